// A new user's first minutes with the built zinnor on the virtual display.
// It starts in a home folder of its own that has no index settings yet, so it
// indexes what a new user gets: the applications and the home folder. Then
// Super+Space, a few letters and Return open a document in the desktop's
// default text editor, and the first letters of an application launch it;
// each time the window goes away.
//
// The applications of the fixture are desktop entries whose command is a
// small script that writes its arguments to a file of its own, so the test
// sees exactly what was opened and with which arguments.
#include "RunningZinnor.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class EndToEnd : public RunningZinnor
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RunningZinnor::SetUp());
        ASSERT_NO_FATAL_FAILURE(makeFixture());
    }

    // The file in which the application of that desktop file name writes its
    // arguments when it is started.
    QString argumentsFile(const QString &application) const
    {
        return outsideFile(QStringLiteral("opened/") + application);
    }

    // A desktop entry whose command records its arguments.
    void writeApplication(const QString &id, const QString &name, const QString &fieldCode,
                          const QString &mimeTypes = {})
    {
        QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2 %3 %4\n")
                            .arg(name, outsideFile(QStringLiteral("tools/record")), argumentsFile(id), fieldCode);
        if (!mimeTypes.isEmpty())
            entry += QStringLiteral("MimeType=%1\n").arg(mimeTypes);
        ASSERT_TRUE(QVTest::writeFile(homeFile(QStringLiteral(".local/share/applications/%1.desktop").arg(id)),
                                      entry.toUtf8()));
    }

    void makeFixture()
    {
        // The recording script lives outside the home folder, so that the
        // index does not list it among the user's files.
        ASSERT_TRUE(writeScript(outsideFile(QStringLiteral("tools/record")),
                                "#!/bin/sh\n"
                                "out=\"$1\"\n"
                                "shift\n"
                                "printf '%s\\n' \"$@\" > \"$out.part\" && mv \"$out.part\" \"$out\"\n"));
        ASSERT_TRUE(QDir(m_root.path()).mkpath(QStringLiteral("opened")));

        ASSERT_NO_FATAL_FAILURE(writeApplication(QStringLiteral("quillpad"), QStringLiteral("Quillpad"),
                                                 QStringLiteral("%F"),
                                                 QStringLiteral("text/plain;text/markdown;")));
        ASSERT_NO_FATAL_FAILURE(
            writeApplication(QStringLiteral("zebrafinch"), QStringLiteral("Zebrafinch"), QStringLiteral("%U")));
        // Quillpad is the text editor of this desktop.
        ASSERT_TRUE(QVTest::writeFile(homeFile(QStringLiteral(".config/mimeapps.list")),
                                      "[Default Applications]\n"
                                      "text/plain=quillpad.desktop\n"
                                      "text/markdown=quillpad.desktop\n"));

        ASSERT_TRUE(QVTest::writeFile(homeFile(QStringLiteral("Documents/readme.txt")), "Read me first.\n"));
        ASSERT_TRUE(QVTest::writeFile(homeFile(QStringLiteral("Documents/report.pdf")), "%PDF-1.4\n%%EOF\n"));
        ASSERT_TRUE(QVTest::writeFile(homeFile(QStringLiteral("Documents/notes.md")), "# Notes\n"));

        // The indexing engine logs each finished rule, which is how the test
        // knows that indexing is done. No index settings: this is a first
        // start.
        ASSERT_TRUE(writeSettings({{QStringLiteral("DebugOptions"), 1}}));
        ASSERT_FALSE(QFileInfo::exists(homeFile(QStringLiteral(".local/share/Zinnor/Configuration.plist"))));
    }

    // Starts zinnor, waits for its first indexing of the applications and
    // the folders, and sends its window away behind another one.
    void startAndWaitForTheIndex(QWidget &other)
    {
        ASSERT_NO_FATAL_FAILURE(startAndWaitForRules(
            {QByteArrayLiteral("Applications"), QByteArrayLiteral("Home Folder"), QByteArrayLiteral("Documents")}));
        ASSERT_NO_FATAL_FAILURE(sendTheWindowAwayBehind(other));
    }

    // Types the text into the focused window and presses Return.
    static void typeAndReturn(const QString &text)
    {
        ASSERT_NO_FATAL_FAILURE(type(text));
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Return")));
    }

    // What the application wrote when it was started: its arguments, one a
    // line; nullopt when it was not started in time.
    std::optional<QStringList> waitForArguments(const QString &application) const
    {
        const QString path = argumentsFile(application);
        if (!QVTest::waitUntil([&] { return QFileInfo::exists(path); }, kStepTimeoutMs))
            return std::nullopt;
        return QString::fromUtf8(QVTest::readFile(path)).split(u'\n', Qt::SkipEmptyParts);
    }

    // Which of the fixture's applications were started, for the messages.
    QString startedApplications() const
    {
        const QStringList started = QDir(outsideFile(QStringLiteral("opened"))).entryList(QDir::Files);
        QStringList lines;
        for (const QString &name : started)
            lines.append(name + QStringLiteral(": ") + QString::fromUtf8(QVTest::readFile(argumentsFile(name))).trimmed());
        return lines.isEmpty() ? QStringLiteral("none") : lines.join(QStringLiteral("; "));
    }
};

} // namespace

TEST_F(EndToEnd, FirstLettersAndReturnOpenADocumentInTheEditorThenLaunchAnApplication)
{
    QWidget other;
    ASSERT_NO_FATAL_FAILURE(startAndWaitForTheIndex(other));

    // "readm" matches readme.txt, not report.pdf nor a built-in action
    // ("Remove Duplicate Lines" comes first for "rd", "Convert to
    // dromedaryCase" for "rdm"), and Return opens it in the default text
    // editor.
    const QString window = bringUpTheWindow();
    ASSERT_FALSE(window.isEmpty());
    ASSERT_NO_FATAL_FAILURE(typeAndReturn(QStringLiteral("readm")));
    const std::optional<QStringList> editorArguments = waitForArguments(QStringLiteral("quillpad"));
    ASSERT_TRUE(editorArguments) << "Return after \"readm\" did not open anything in the text editor; started: "
                                 << qPrintable(startedApplications());
    EXPECT_EQ(*editorArguments, QStringList{homeFile(QStringLiteral("Documents/readme.txt"))})
        << "readme.txt should have been the first row for \"readm\"";
    EXPECT_TRUE(QVTest::waitUntil([&] { return !visibleWindows().contains(window); }, kStepTimeoutMs))
        << "the window stayed on screen after opening the document";

    // The first letters of an application's name, and Return launches it.
    const QString again = bringUpTheWindow();
    ASSERT_FALSE(again.isEmpty());
    ASSERT_NO_FATAL_FAILURE(typeAndReturn(QStringLiteral("zebr")));
    const std::optional<QStringList> applicationArguments = waitForArguments(QStringLiteral("zebrafinch"));
    ASSERT_TRUE(applicationArguments) << "Return after \"zebr\" did not launch Zebrafinch; started: "
                                      << qPrintable(startedApplications());
    EXPECT_EQ(*applicationArguments, QStringList()) << "the application was launched with arguments";
    EXPECT_TRUE(QVTest::waitUntil([&] { return !visibleWindows().contains(again); }, kStepTimeoutMs))
        << "the window stayed on screen after launching the application";
    EXPECT_EQ(m_process.state(), QProcess::Running);
}

TEST_F(EndToEnd, FilesDeepInTheUserFoldersAreFoundByTheirFirstLetters)
{
    // A report and a photo a few folders down in Documents and Pictures, and
    // the viewer that the desktop opens both with.
    ASSERT_TRUE(QVTest::writeFile(homeFile(QStringLiteral("Documents/Reports/2023/Q1 Report.pdf")),
                                  "%PDF-1.4\n%%EOF\n"));
    ASSERT_TRUE(QVTest::writeFile(homeFile(QStringLiteral("Pictures/2023/IMG_0001.jpg")), "\xFF\xD8\xFF\xD9"));
    ASSERT_NO_FATAL_FAILURE(writeApplication(QStringLiteral("leafview"), QStringLiteral("Leafview"),
                                             QStringLiteral("%F"), QStringLiteral("application/pdf;image/jpeg;")));
    ASSERT_TRUE(QVTest::writeFile(homeFile(QStringLiteral(".config/mimeapps.list")),
                                  "[Default Applications]\n"
                                  "text/plain=quillpad.desktop\n"
                                  "text/markdown=quillpad.desktop\n"
                                  "application/pdf=leafview.desktop\n"
                                  "image/jpeg=leafview.desktop\n"));

    QWidget other;
    ASSERT_NO_FATAL_FAILURE(startAndWaitForTheIndex(other));
    ASSERT_TRUE(waitForText("indexing Pictures completed", true, kIndexingTimeoutMs))
        << "a new configuration has no rule for the Pictures folder";

    const struct
    {
        QString typed;
        QString opened;
    } cases[] = {
        {QStringLiteral("q1rep"), homeFile(QStringLiteral("Documents/Reports/2023/Q1 Report.pdf"))},
        {QStringLiteral("img0001"), homeFile(QStringLiteral("Pictures/2023/IMG_0001.jpg"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.typed));
        QFile::remove(argumentsFile(QStringLiteral("leafview")));
        ASSERT_FALSE(bringUpTheWindow().isEmpty());
        ASSERT_NO_FATAL_FAILURE(typeAndReturn(c.typed));
        const std::optional<QStringList> arguments = waitForArguments(QStringLiteral("leafview"));
        ASSERT_TRUE(arguments) << "Return after \"" << qPrintable(c.typed)
                               << "\" opened nothing in the viewer; started: " << qPrintable(startedApplications());
        EXPECT_EQ(*arguments, QStringList{c.opened});
    }
}
