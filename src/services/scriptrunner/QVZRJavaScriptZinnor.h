// The script global "Zinnor": facts about the application, the user and the
// system, the keys held for the run, and what a script asks of Zinnor (log
// lines, alerts, URLs, notifications, Large Type, other actions and
// services, pasting, the clipboard, Quick Look), programs run for the
// script, and date formatting. It checks and converts the script's
// arguments and sends the callbacks; Zinnor decides what they do.
#pragma once

#include "QVZRQuenmarkHandler.h"

#include <QJSValue>
#include <QStringList>

namespace zinnor {

class QVZRJavaScriptZinnor : public QVZRJavaScriptExportedObject
{
    Q_OBJECT
    Q_PROPERTY(QString currentLocale READ currentLocale)
    Q_PROPERTY(QString path READ path)
    Q_PROPERTY(QJSValue version READ version)
    Q_PROPERTY(QJSValue shortVersion READ shortVersion)
    Q_PROPERTY(QJSValue bundleIdentifier READ bundleIdentifier)
    Q_PROPERTY(QString homeDirectory READ homeDirectory)
    Q_PROPERTY(QString userName READ userName)
    Q_PROPERTY(double userID READ userID)
    Q_PROPERTY(QString hostName READ hostName)
    Q_PROPERTY(QString computerName READ computerName)
    Q_PROPERTY(QString systemVersion READ systemVersion)
    Q_PROPERTY(double optionFlags READ optionFlags)
    Q_PROPERTY(QJSValue options READ options)
public:
    using QVZRJavaScriptExportedObject::QVZRJavaScriptExportedObject;

    // How long a program run for the script has after SIGTERM, at the end
    // of the connection, before it is killed.
    static constexpr int TerminationGraceMilliseconds = 5000;
    // The most output a program may write for the script; real tools stay
    // far below it, a runaway one would fill the helper's memory.
    static constexpr qint64 MaximumOutputSize = 64 * 1024 * 1024;

    QString currentLocale() const;
    QString path() const;
    QJSValue version() const;
    QJSValue shortVersion() const;
    QJSValue bundleIdentifier() const;
    QString homeDirectory() const;
    QString userName() const;
    double userID() const;
    QString hostName() const;
    QString computerName() const;
    QString systemVersion() const;
    double optionFlags() const;
    QJSValue options() const;

    // Each takes the call's arguments as an array.
    Q_INVOKABLE QJSValue log(const QJSValue &arguments);
    Q_INVOKABLE QJSValue debugLog(const QJSValue &arguments);
    Q_INVOKABLE QJSValue alert(const QJSValue &arguments);
    Q_INVOKABLE QJSValue openURL(const QJSValue &arguments);
    Q_INVOKABLE QJSValue displayNotification(const QJSValue &arguments);
    Q_INVOKABLE QJSValue displayInLargeType(const QJSValue &arguments);
    Q_INVOKABLE QJSValue performAction(const QJSValue &arguments);
    Q_INVOKABLE QJSValue performService(const QJSValue &arguments);
    Q_INVOKABLE QJSValue hide(const QJSValue &arguments);
    Q_INVOKABLE QJSValue openCommandURL(const QJSValue &arguments);
    Q_INVOKABLE QJSValue paste(const QJSValue &arguments);
    Q_INVOKABLE QJSValue setClipboardString(const QJSValue &arguments);
    Q_INVOKABLE QJSValue getClipboardString(const QJSValue &arguments);
    Q_INVOKABLE QJSValue clearClipboard(const QJSValue &arguments);
    Q_INVOKABLE QJSValue execute(const QJSValue &arguments);
    Q_INVOKABLE QJSValue executeAppleScript(const QJSValue &arguments);
    Q_INVOKABLE QJSValue executeAppleScriptFile(const QJSValue &arguments);
    Q_INVOKABLE QJSValue openQuickLook(const QJSValue &arguments);
    Q_INVOKABLE QJSValue closeQuickLook(const QJSValue &arguments);
    Q_INVOKABLE QJSValue formatDate(const QJSValue &arguments);

private:
    QJSValue infoValue(const QString &key) const;
    QString resolvedLaunchPath(const QString &path) const;
    QJSValue executeWithLaunchPath(const QString &launchPath, const QStringList &arguments);
};

} // namespace zinnor
