// What the end-to-end tests share: the built zinnor started in a home folder
// of its own on the virtual display, its output and log read as they come,
// and the user's side of it (hot keys, typing, the clipboard) through xdotool
// and xclip, as a user of the desktop would reach it.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <gtest/gtest.h>

class QWidget;

namespace zinnor {

class RunningZinnor : public ::testing::Test
{
protected:
    // Generous: a loaded machine may take seconds for what usually takes
    // milliseconds; the waits end as soon as their condition holds.
    static constexpr int kStartUpTimeoutMs = 60000;
    static constexpr int kIndexingTimeoutMs = 120000;
    static constexpr int kStepTimeoutMs = 60000;

    // The display is there, and a private runtime folder.
    void SetUp() override;
    // Stops zinnor; on a failure prints what it wrote.
    void TearDown() override;

    QString home() const { return m_root.filePath(QStringLiteral("home")); }
    QString homeFile(const QString &relative) const { return home() + u'/' + relative; }
    // A path beside the home folder, which the index does not list.
    QString outsideFile(const QString &relative) const { return m_root.filePath(relative); }
    QString settingsFile() const { return homeFile(QStringLiteral(".config/org.zinnor.Zinnor.plist")); }

    // Settings of this settings generation in which windows come and go
    // without animation, with the further settings given.
    static bool writeSettingsFile(const QString &path, const QVariantMap &more = {});
    bool writeSettings(const QVariantMap &more = {}) const { return writeSettingsFile(settingsFile(), more); }
    // An executable shell script.
    static bool writeScript(const QString &path, const QByteArray &script);
    // The recorder, a program beside the home (so that the index does not
    // list it) that stands in for the programs zinnor starts: its first
    // argument names the file into which it writes the others, a line each,
    // the file appearing whole. Whether it and the folder of recordFile()
    // were made.
    bool writeRecorder() const;
    QString recorder() const { return outsideFile(QStringLiteral("tools/record")); }
    // Where the recorder started for `name` by writeRecordingEntry() writes.
    QString recordFile(const QString &name) const { return outsideFile(QStringLiteral("opened/") + name); }
    // A desktop entry in the home whose command runs the recorder into
    // recordFile(`record`) with `arguments` (field codes or words), the
    // further lines `more` after it; whether it was written.
    bool writeRecordingEntry(const QString &id, const QString &name, const QString &record, const QString &arguments,
                             const QString &more = {}) const;

    // The environment of a zinnor in the test's home on Qt's X11 platform.
    // Desktop-specific mimeapps.list files would outrank the fixture's, so
    // no desktop is named.
    virtual QProcessEnvironment environment() const;

    // Starts zinnor in its home; what it wrote before is forgotten.
    void start(const QStringList &arguments = {});
    // Starts zinnor and waits for the end of its start-up.
    void startAndWaitForStartUp();
    // Starts zinnor and waits until the rules have been indexed.
    void startAndWaitForRules(const QList<QByteArray> &rules);
    // Lets another window take the focus, which sends zinnor's window away if
    // it was shown at start. On a bare virtual display the focus does not
    // always move; then Escape sends it away.
    void sendTheWindowAwayBehind(QWidget &other);

    // Waits until zinnor wrote the text (count times in all) to its output
    // or, inLog, to its log; whether it did before it ended or the time ran
    // out.
    bool waitForText(const QByteArray &text, bool inLog, int timeoutMs, int count = 1);
    // Likewise for a line of the log that matches.
    bool waitForLogLine(const QRegularExpression &pattern, int timeoutMs);
    // Reads what zinnor wrote so far.
    void readOutput();

    // The visible, named windows of zinnor.
    QStringList visibleWindows() const;
    // The hot key, as the user presses it; the window of zinnor that then
    // holds the keyboard focus (empty, and the test failed, when none does).
    QString bringUpTheWindow(const QString &hotKey = QStringLiteral("super+space"));

    // xdotool commands that must succeed.
    static void xdotoolAction(const QStringList &arguments);
    static void type(const QString &text, int delayMs = 60);
    static void press(const QString &keys);

    // printf 'TEXT' | xclip -selection clipboard, and back once the clipboard
    // holds TEXT.
    static bool copyWithXclip(const QString &text);
    // The clipboard's text, or its list of URLs when it has no text.
    static QString clipboardText();
    // The clipboard's types, for the messages.
    static QString clipboardTargets();

    QTemporaryDir m_root;
    QProcess m_process;
    // Starts as an earlier user who has seen the welcome (see PastTheWelcome.h);
    // the welcome's own tests start as a new user.
    bool m_startsPastTheWelcome = true;
    QByteArray m_output;
    QByteArray m_errors;
};

} // namespace zinnor
