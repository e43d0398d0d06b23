// The vocabulary for running AppleScripts inside the application: loading a
// script file, asking which handlers it defines, running its run handler, its
// open handler with files, or a named handler with strings, paths, a record
// or property-list values ("handle_string", "handle_strings",
// "handle_files_and_strings" are the handlers of Zinnor's scripts), and
// turning AppleScript error dictionaries into text, log lines, alerts and
// error values. The inter-application services, the application's scripts by
// name, the script items and the AppleScript actions call it.
//
// AppleScript is not available on this system. A script object can be made
// from source text, but it never compiles, its handler names cannot be
// determined, and every run answers a null result with the error dictionary
// of QVAppleScriptNotAvailableErrorInfo() ("AppleScript is not available on
// this system"); nothing ever reports success. Calls refused before running
// (a required argument missing, an argument that cannot be converted) answer
// a null result without an error dictionary, as they always did, so callers'
// fallbacks see the same answers as before.
//
// Error dictionaries carry the keys below; error values are in
// QVAppleScriptErrorDomain with the dictionary's number as code.
#pragma once

#include "QVAppleEventDescriptor.h"
#include "QVError.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace zinnor {

inline const QString QVAppleScriptErrorDomain = QStringLiteral("QVAppleScriptErrorDomain");

// Keys of an error dictionary.
inline const QString QVAppleScriptErrorNumber = QStringLiteral("AppleScriptErrorNumber"); // integer
inline const QString QVAppleScriptErrorMessage = QStringLiteral("AppleScriptErrorMessage"); // string
inline const QString QVAppleScriptErrorBriefMessage = QStringLiteral("AppleScriptErrorBriefMessage"); // string
inline const QString QVAppleScriptErrorRange = QStringLiteral("AppleScriptErrorRange"); // [location, length]
inline const QString QVAppleScriptErrorAppName = QStringLiteral("AppleScriptErrorAppName"); // string

// The error number of "AppleScript is not available on this system" (the
// scripting component's general failure).
inline constexpr qint64 QVAppleScriptNotAvailableErrorNumber = -1750;
// The error number of a script file that does not exist.
inline constexpr qint64 QVAppleScriptFileNotFoundErrorNumber = -43;

// The error dictionary of every run: the number above and the localized
// message "AppleScript is not available on this system".
QVariantMap QVAppleScriptNotAvailableErrorInfo();
// The same as an error value.
QVError QVAppleScriptNotAvailableError();

class QVAppleScriptObject
{
public:
    // A script from source text; it is not compiled.
    explicit QVAppleScriptObject(QString source);

    const QString &source() const { return m_source; }
    bool isCompiled() const { return false; }
    // Always false with the not-available error dictionary.
    bool compile(QVariantMap *errorInfo = nullptr);

    // --- Error dictionaries ---------------------------------------------------

    // "Error <number>", then ": <message>" (the message, else the brief
    // message, else the localized "File not found" for -43), then
    // " (Range: <location>, <length>)" and " (Application: <name>)" when present.
    static QString errorStringFromErrorDictionary(const QVariantMap &errorInfo);
    static QVError errorFromErrorDictionary(const QVariantMap &errorInfo);
    // Logs "AppleScript <error text>".
    static void logError(const QVariantMap &errorInfo);
    // The modal alert "Unable to execute AppleScript at path <~path>" (or
    // without a path) with the error text and the button "OK".
    static void runAlertPanelForError(const QVariantMap &errorInfo, const QString &path = QString());

    // --- Scripts from files --------------------------------------------------

    // The script of a file: never, with the error dictionary logged and
    // handed out (-43 for a missing file, else not available).
    static std::shared_ptr<QVAppleScriptObject> scriptAtPath(const QString &path, QVariantMap *errorInfo = nullptr);
    static QVAppleEventDescriptor executeScriptAtPath(const QString &path, const QString &string,
                                                      QVariantMap *errorInfo = nullptr);
    static QVAppleEventDescriptor executeScriptAtPath(const QString &path, const QStringList &paths,
                                                      QVariantMap *errorInfo = nullptr);
    // A file URL runs the open handler with its path, any other URL
    // "handle_string" with its text.
    static QVAppleEventDescriptor executeScriptAtPath(const QString &path, const QUrl &url,
                                                      QVariantMap *errorInfo = nullptr);

    // --- Handlers ------------------------------------------------------------

    // The handler names of the compiled script; nothing when they cannot be
    // determined (always here). The run handler is "aevtoapp", the open
    // handler "aevtodoc".
    std::optional<QStringList> handlerNames() const;
    bool implementsHandlerWithName(const QString &name) const;
    bool hasRunHandler() const;
    bool acceptsFileArgument() const;
    bool acceptsStringArgument() const;

    // --- Running (each answers the result descriptor, or null) ---------------

    QVAppleEventDescriptor execute(QVariantMap *errorInfo);
    // A null string runs the run handler; otherwise "handle_string" with the
    // string, unless the handler names are known and lack it (null result,
    // no error).
    QVAppleEventDescriptor executeWithString(const QString &string, QVariantMap *errorInfo);
    // No strings: a null result without running.
    QVAppleEventDescriptor executeWithStrings(const QStringList &strings, QVariantMap *errorInfo);
    // The open handler with the files that exist; none: a null result
    // without running.
    QVAppleEventDescriptor executeWithPaths(const QStringList &paths, QVariantMap *errorInfo);
    QVAppleEventDescriptor executeWithPaths(const QStringList &paths, const QStringList &strings,
                                            QVariantMap *errorInfo);
    QVAppleEventDescriptor executeHandler(const QString &name, const QStringList &paths, const QStringList &strings,
                                          QVariantMap *errorInfo);
    QVAppleEventDescriptor executeHandler(const QString &name, const QString &string, const QStringList &strings,
                                          QVariantMap *errorInfo);
    QVAppleEventDescriptor executeHandlerWithStrings(const QString &name, const QStringList &strings,
                                                     QVariantMap *errorInfo);
    // A null string counts as the empty string.
    QVAppleEventDescriptor executeHandlerWithString(const QString &name, const QString &string, QVariantMap *errorInfo);
    QVAppleEventDescriptor executeHandlerWithDictionary(const QString &name, const QVariantMap &dictionary,
                                                        QVariantMap *errorInfo);
    // Each value converted as its own argument; a value that cannot be
    // converted gives a null result without running.
    QVAppleEventDescriptor executeHandlerWithPlistArguments(const QString &name, const QVariantList &arguments,
                                                            QVariantMap *errorInfo);
    // The result's property-list form when it is a list, else nothing.
    std::optional<QVariantList> executeAndReturnStringArray(QVariantMap *errorInfo);
    QVariant propertyListForExecuteWithString(const QString &string, QVariantMap *errorInfo);
    QVariant propertyListForExecuteWithPaths(const QStringList &paths, QVariantMap *errorInfo);

    // Logging forms: the same, with any error logged by logError().
    QVAppleEventDescriptor execute();
    QVAppleEventDescriptor executeWithString(const QString &string);
    QVAppleEventDescriptor executeWithStrings(const QStringList &strings);
    QVAppleEventDescriptor executeWithPaths(const QStringList &paths);
    QVAppleEventDescriptor executeWithPaths(const QStringList &paths, const QStringList &strings);
    QVAppleEventDescriptor executeHandler(const QString &name, const QStringList &paths, const QStringList &strings);
    QVAppleEventDescriptor executeHandler(const QString &name, const QString &string, const QStringList &strings);
    QVAppleEventDescriptor executeHandlerWithStrings(const QString &name, const QStringList &strings);
    std::optional<QVariantList> executeAndReturnStringArray();

    // The subroutine event ('ascr'/'psbr') for a named handler with its
    // argument list, and the open event ('aevt'/'odoc') with files, as they
    // are sent to a script.
    static QVAppleEventDescriptor subroutineEvent(const QString &handlerName, const QVAppleEventDescriptor &arguments);
    static QVAppleEventDescriptor openEvent(const QVAppleEventDescriptor &aliases);

private:
    // Where every run ends: the event would be sent to the script.
    QVAppleEventDescriptor executeAppleEvent(const QVAppleEventDescriptor &event, QVariantMap *errorInfo);

    QString m_source;
};

} // namespace zinnor
