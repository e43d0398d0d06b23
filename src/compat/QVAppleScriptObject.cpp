/*
 * Turns script arguments into Apple events and answers each attempt to run one with a null result
 * and a not-available error. The execute methods build an argument list, wrap it with
 * subroutineEvent() or openEvent() and pass it to executeAppleEvent(), the one place where an
 * event would be run. Errors travel as dictionaries, which the error helpers turn into text, a
 * QVError, a log line or an alert. The overloads without an error parameter call their
 * counterparts through logging(), or do the same by hand, so that a reported error reaches the
 * log.
 */
#include "QVAppleScriptObject.h"

#include "QVLocalization.h"
#include "QVModalAlert.h"
#include "QVCompatLogging.h"

#include <QDir>
#include <QFileInfo>

namespace zinnor {

namespace {

// Event classes, event ids and parameter keywords, packed with the first character in the highest
// byte: "aevt" becomes 0x61657674.
constexpr quint32 kCoreSuite = QVFourCharCode("aevt");
constexpr quint32 kOpenDocuments = QVFourCharCode("odoc");
constexpr quint32 kAppleScriptSuite = QVFourCharCode("ascr");
constexpr quint32 kSubroutine = QVFourCharCode("psbr");
constexpr quint32 keySubroutineName = QVFourCharCode("snam");
constexpr quint32 keyDirectObject = QVFourCharCode("----");

// Shortens a path inside the home directory for display. With home "/home/user",
// "/home/user/a.scpt" becomes "~/a.scpt". The slash in the prefix test keeps
// "/home/username/a.scpt" as it is.
QString tildeAbbreviatedPath(const QString &path)
{
    const QString home = QDir::homePath();
    if (path == home)
        return QStringLiteral("~");
    if (path.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}

// Lets callers pass null when they don't want the details. A dictionary that is passed gets
// replaced as a whole, so no keys of an earlier error remain in it.
void setErrorInfo(QVariantMap *errorInfo, const QVariantMap &value)
{
    if (errorInfo)
        *errorInfo = value;
}

} // namespace

// Holds only a number and a message, so its text has no range or application part. The message is
// looked up anew on each call.
QVariantMap QVAppleScriptNotAvailableErrorInfo()
{
    return {
        {QVAppleScriptErrorNumber, QVAppleScriptNotAvailableErrorNumber},
        {QVAppleScriptErrorMessage, QVLocalizedString(QStringLiteral("AppleScript is not available on this system"))},
    };
}

QVError QVAppleScriptNotAvailableError()
{
    return QVAppleScriptObject::errorFromErrorDictionary(QVAppleScriptNotAvailableErrorInfo());
}

QVAppleScriptObject::QVAppleScriptObject(QString source)
    : m_source(std::move(source))
{ }

// Fails for any source, without looking at it.
bool QVAppleScriptObject::compile(QVariantMap *errorInfo)
{
    setErrorInfo(errorInfo, QVAppleScriptNotAvailableErrorInfo());
    return false;
}

// Builds one line from whichever keys are present. Number 5, message "Bad", range {3, 7} and
// application "App" give "Error 5: Bad (Range: 3, 7) (Application: App)"; an empty dictionary
// gives "Error (null)".
QString QVAppleScriptObject::errorStringFromErrorDictionary(const QVariantMap &errorInfo)
{
    const QVariant number = errorInfo.value(QVAppleScriptErrorNumber);
    QString text = QStringLiteral("Error ") + (number.isValid() ? number.toString() : QStringLiteral("(null)"));

    QString message = errorInfo.value(QVAppleScriptErrorMessage).toString();
    // The brief message is used only when the full one is null. An empty but non-null message
    // counts as present and is kept.
    if (message.isNull())
        message = errorInfo.value(QVAppleScriptErrorBriefMessage).toString();
    // scriptAtPath() reports a missing file by number alone, so the wording for that case is
    // supplied here.
    if (message.isNull() && number.isValid() && number.toLongLong() == QVAppleScriptFileNotFoundErrorNumber)
        message = QVLocalizedString(QStringLiteral("File not found"));
    if (!message.isNull())
        text += QStringLiteral(": ") + message;

    // A missing range converts to an empty list, so the size test covers both an absent and a
    // malformed entry.
    const QVariantList range = errorInfo.value(QVAppleScriptErrorRange).toList();
    if (range.size() == 2)
        text += QStringLiteral(" (Range: %1, %2)").arg(range[0].toULongLong()).arg(range[1].toULongLong());
    const QString application = errorInfo.value(QVAppleScriptErrorAppName).toString();
    if (!application.isNull())
        text += QStringLiteral(" (Application: %1)").arg(application);
    return text;
}

// The code is 0 when the dictionary has no number. The whole dictionary goes along with the error,
// so details such as the range stay available besides the text.
QVError QVAppleScriptObject::errorFromErrorDictionary(const QVariantMap &errorInfo)
{
    return QVError(QVAppleScriptErrorDomain, errorInfo.value(QVAppleScriptErrorNumber).toLongLong(),
                   errorStringFromErrorDictionary(errorInfo), errorInfo);
}

void QVAppleScriptObject::logError(const QVariantMap &errorInfo)
{
    qCWarning(lcCompat, "AppleScript %s", qUtf8Printable(errorStringFromErrorDictionary(errorInfo)));
}

void QVAppleScriptObject::runAlertPanelForError(const QVariantMap &errorInfo, const QString &path)
{
    // A null path selects the wording that names no file; an empty non-null path does not.
    const QString message = path.isNull()
        ? QVLocalizedString(QStringLiteral("Unable to execute AppleScript"))
        : QVLocalizedString(QStringLiteral("Unable to execute AppleScript at path %@")).arg(tildeAbbreviatedPath(path));
    QVRunModalAlert({QVAlertRequest::Style::warning,
                     message,
                     errorStringFromErrorDictionary(errorInfo),
                     {QVLocalizedString(QStringLiteral("OK"))}});
}

// Never yields an object. Whether the file exists only decides which error is reported, and that
// error is logged even when the caller passes no dictionary.
std::shared_ptr<QVAppleScriptObject> QVAppleScriptObject::scriptAtPath(const QString &path, QVariantMap *errorInfo)
{
    const QVariantMap error = QFileInfo::exists(path)
        ? QVAppleScriptNotAvailableErrorInfo()
        : QVariantMap{{QVAppleScriptErrorNumber, QVAppleScriptFileNotFoundErrorNumber}};
    logError(error);
    setErrorInfo(errorInfo, error);
    return nullptr;
}

QVAppleEventDescriptor QVAppleScriptObject::executeScriptAtPath(const QString &path, const QString &string,
                                                                QVariantMap *errorInfo)
{
    // When loading fails, errorInfo already holds the reason from scriptAtPath(), so the null
    // result needs no further report.
    const auto script = scriptAtPath(path, errorInfo);
    return script ? script->executeWithString(string, errorInfo) : QVAppleEventDescriptor();
}

QVAppleEventDescriptor QVAppleScriptObject::executeScriptAtPath(const QString &path, const QStringList &paths,
                                                                QVariantMap *errorInfo)
{
    const auto script = scriptAtPath(path, errorInfo);
    return script ? script->executeWithPaths(paths, errorInfo) : QVAppleEventDescriptor();
}

QVAppleEventDescriptor QVAppleScriptObject::executeScriptAtPath(const QString &path, const QUrl &url,
                                                                QVariantMap *errorInfo)
{
    // A local file is passed as a path, to arrive as an alias; any other URL is passed as its
    // encoded text. The argument's type, QStringList or QString, is what selects the overload.
    if (url.isLocalFile())
        return executeScriptAtPath(path, QStringList{url.toLocalFile()}, errorInfo);
    return executeScriptAtPath(path, QString::fromUtf8(url.toEncoded()), errorInfo);
}

// No value means that the handlers are unknown, which differs from an empty list, meaning that
// there are none. Callers treat the two differently.
std::optional<QStringList> QVAppleScriptObject::handlerNames() const
{
    return std::nullopt;
}

// Unknown handlers count as not implemented here, whereas executeWithString() goes ahead when they
// are unknown.
bool QVAppleScriptObject::implementsHandlerWithName(const QString &name) const
{
    const std::optional<QStringList> names = handlerNames();
    return names && names->contains(name);
}

bool QVAppleScriptObject::hasRunHandler() const
{
    // Event handlers are named by event class and id run together, here 'aevt' and 'oapp'. Named
    // subroutines go by their plain name.
    return implementsHandlerWithName(QStringLiteral("aevtoapp"));
}

bool QVAppleScriptObject::acceptsFileArgument() const
{
    // The same class and id that openEvent() puts in its event.
    return implementsHandlerWithName(QStringLiteral("aevtodoc"));
}

bool QVAppleScriptObject::acceptsStringArgument() const
{
    return implementsHandlerWithName(QStringLiteral("handle_string"));
}

// The arguments must be a list with one item for each handler parameter. A list meant as a single
// parameter therefore has to be wrapped in another list.
QVAppleEventDescriptor QVAppleScriptObject::subroutineEvent(const QString &handlerName,
                                                            const QVAppleEventDescriptor &arguments)
{
    QVAppleEventDescriptor event = QVAppleEventDescriptor::appleEvent(kAppleScriptSuite, kSubroutine);
    event.setDescriptor(QVAppleEventDescriptor::descriptorWithString(handlerName), keySubroutineName);
    event.setDescriptor(arguments, keyDirectObject);
    return event;
}

// Unlike in subroutineEvent(), the alias list is itself the direct object and gets no outer
// argument list.
QVAppleEventDescriptor QVAppleScriptObject::openEvent(const QVAppleEventDescriptor &aliases)
{
    QVAppleEventDescriptor event = QVAppleEventDescriptor::appleEvent(kCoreSuite, kOpenDocuments);
    event.setDescriptor(aliases, keyDirectObject);
    return event;
}

// The execute methods that send an event all end here, so this is where the error for them is set.
// Paths that return before reaching it leave errorInfo untouched.
QVAppleEventDescriptor QVAppleScriptObject::executeAppleEvent(const QVAppleEventDescriptor &event,
                                                              QVariantMap *errorInfo)
{
    Q_UNUSED(event)
    setErrorInfo(errorInfo, QVAppleScriptNotAvailableErrorInfo());
    return QVAppleEventDescriptor();
}

QVAppleEventDescriptor QVAppleScriptObject::execute(QVariantMap *errorInfo)
{
    // A plain run carries no event, which the null descriptor expresses.
    return executeAppleEvent(QVAppleEventDescriptor(), errorInfo);
}

QVAppleEventDescriptor QVAppleScriptObject::executeWithString(const QString &string, QVariantMap *errorInfo)
{
    // Null means "no argument" and leads to a plain run. An empty but non-null string is still an
    // argument and goes to the handler.
    if (string.isNull())
        return execute(errorInfo);
    const std::optional<QStringList> names = handlerNames();
    // Stops only when the handler list is known and lacks this handler; errorInfo is then left as
    // it was.
    if (names && !names->contains(QStringLiteral("handle_string")))
        return QVAppleEventDescriptor();
    QVAppleEventDescriptor arguments = QVAppleEventDescriptor::listDescriptor();
    arguments.appendDescriptor(QVAppleEventDescriptor::descriptorWithString(string));
    return executeAppleEvent(subroutineEvent(QStringLiteral("handle_string"), arguments), errorInfo);
}

// The handler gets one parameter that is a list: "a" and "b" are sent as {{"a", "b"}}.
// executeHandlerWithStrings() sends {"a", "b"}, two parameters. With no strings nothing is sent
// and no error is set.
QVAppleEventDescriptor QVAppleScriptObject::executeWithStrings(const QStringList &strings, QVariantMap *errorInfo)
{
    if (strings.isEmpty())
        return QVAppleEventDescriptor();
    QVAppleEventDescriptor arguments = QVAppleEventDescriptor::listDescriptor();
    arguments.appendDescriptor(QVAppleEventDescriptor::descriptorWithStrings(strings));
    return executeAppleEvent(subroutineEvent(QStringLiteral("handle_strings"), arguments), errorInfo);
}

QVAppleEventDescriptor QVAppleScriptObject::executeWithPaths(const QStringList &paths, QVariantMap *errorInfo)
{
    const QVAppleEventDescriptor aliases = QVAppleEventDescriptor::descriptorWithAliasesForPaths(paths);
    // Without aliases there is nothing to open, so this returns with no event built and errorInfo
    // unchanged.
    if (aliases.isNull())
        return QVAppleEventDescriptor();
    return executeAppleEvent(openEvent(aliases), errorInfo);
}

QVAppleEventDescriptor QVAppleScriptObject::executeWithPaths(const QStringList &paths, const QStringList &strings,
                                                             QVariantMap *errorInfo)
{
    return executeHandler(QStringLiteral("handle_files_and_strings"), paths, strings, errorInfo);
}

QVAppleEventDescriptor QVAppleScriptObject::executeHandler(const QString &name, const QStringList &paths,
                                                           const QStringList &strings, QVariantMap *errorInfo)
{
    QVAppleEventDescriptor arguments = QVAppleEventDescriptor::listDescriptor();
    const QVAppleEventDescriptor aliases = QVAppleEventDescriptor::descriptorWithAliasesForPaths(paths);
    // With no aliases the item is left out instead of being sent as an empty list, so the string
    // list then becomes the first argument.
    if (!aliases.isNull())
        arguments.appendDescriptor(aliases);
    arguments.appendDescriptor(QVAppleEventDescriptor::descriptorWithStrings(strings));
    return executeAppleEvent(subroutineEvent(name, arguments), errorInfo);
}

// Sends two parameters, the string and then the list: "x" with "a" and "b" becomes {"x", {"a",
// "b"}}.
QVAppleEventDescriptor QVAppleScriptObject::executeHandler(const QString &name, const QString &string,
                                                           const QStringList &strings, QVariantMap *errorInfo)
{
    QVAppleEventDescriptor arguments = QVAppleEventDescriptor::listDescriptor();
    arguments.appendDescriptor(QVAppleEventDescriptor::descriptorWithString(string));
    arguments.appendDescriptor(QVAppleEventDescriptor::descriptorWithStrings(strings));
    return executeAppleEvent(subroutineEvent(name, arguments), errorInfo);
}

// Each string becomes a parameter of its own, so the number of strings must match what the handler
// takes. No strings gives a call with an empty argument list.
QVAppleEventDescriptor QVAppleScriptObject::executeHandlerWithStrings(const QString &name, const QStringList &strings,
                                                                      QVariantMap *errorInfo)
{
    QVAppleEventDescriptor arguments = QVAppleEventDescriptor::listDescriptor();
    for (const QString &string : strings)
        arguments.appendDescriptor(QVAppleEventDescriptor::descriptorWithString(string));
    return executeAppleEvent(subroutineEvent(name, arguments), errorInfo);
}

QVAppleEventDescriptor QVAppleScriptObject::executeHandlerWithString(const QString &name, const QString &string,
                                                                     QVariantMap *errorInfo)
{
    // A null string is replaced by an empty non-null one, so unlike in executeWithString() null
    // does not turn into a plain run.
    return executeHandlerWithStrings(name, QStringList{string.isNull() ? QStringLiteral("") : string}, errorInfo);
}

QVAppleEventDescriptor QVAppleScriptObject::executeHandlerWithDictionary(const QString &name,
                                                                         const QVariantMap &dictionary,
                                                                         QVariantMap *errorInfo)
{
    QVAppleEventDescriptor arguments = QVAppleEventDescriptor::listDescriptor();
    // The whole dictionary is one parameter, a record, however many entries it has.
    arguments.appendDescriptor(QVAppleEventDescriptor::descriptorWithDictionary(dictionary));
    return executeAppleEvent(subroutineEvent(name, arguments), errorInfo);
}

QVAppleEventDescriptor QVAppleScriptObject::executeHandlerWithPlistArguments(const QString &name,
                                                                             const QVariantList &values,
                                                                             QVariantMap *errorInfo)
{
    QVAppleEventDescriptor arguments = QVAppleEventDescriptor::listDescriptor();
    for (const QVariant &value : values) {
        const QVAppleEventDescriptor descriptor = QVAppleEventDescriptor::descriptorWithPlist(value);
        // One value that cannot be converted cancels the call. Skipping it would shift the later
        // arguments: the third of three values would arrive as the second parameter. errorInfo is
        // not set in this case.
        if (descriptor.isNull())
            return QVAppleEventDescriptor();
        arguments.appendDescriptor(descriptor);
    }
    return executeAppleEvent(subroutineEvent(name, arguments), errorInfo);
}

// No value means that the script gave no list, whereas an empty list is a valid result. The
// elements are what propertyList() makes of each item, so they need not be strings.
std::optional<QVariantList> QVAppleScriptObject::executeAndReturnStringArray(QVariantMap *errorInfo)
{
    const QVAppleEventDescriptor result = execute(errorInfo);
    if (result.descriptorType() != QVFourCharCode("list"))
        return std::nullopt;
    return result.propertyList().toList();
}

// Follows the rules of executeWithString(), so a null string runs the script without an argument.
QVariant QVAppleScriptObject::propertyListForExecuteWithString(const QString &string, QVariantMap *errorInfo)
{
    return executeWithString(string, errorInfo).propertyList();
}

QVariant QVAppleScriptObject::propertyListForExecuteWithPaths(const QStringList &paths, QVariantMap *errorInfo)
{
    return executeWithPaths(paths, errorInfo).propertyList();
}

namespace {

// Runs the call with a dictionary of its own and logs it if anything was put there. A call that
// returns early without setting an error therefore logs nothing. The lambdas below may capture by
// reference because they are called before this returns.
template<typename Run> QVAppleEventDescriptor logging(Run run)
{
    QVariantMap errorInfo;
    QVAppleEventDescriptor result = run(&errorInfo);
    if (!errorInfo.isEmpty())
        QVAppleScriptObject::logError(errorInfo);
    return result;
}

} // namespace

QVAppleEventDescriptor QVAppleScriptObject::execute()
{
    // The extra pointer argument selects the overload that reports errors; without it this method
    // would call itself.
    return logging([this](QVariantMap *error) { return execute(error); });
}

QVAppleEventDescriptor QVAppleScriptObject::executeWithString(const QString &string)
{
    return logging([&](QVariantMap *error) { return executeWithString(string, error); });
}

QVAppleEventDescriptor QVAppleScriptObject::executeWithStrings(const QStringList &strings)
{
    return logging([&](QVariantMap *error) { return executeWithStrings(strings, error); });
}

QVAppleEventDescriptor QVAppleScriptObject::executeWithPaths(const QStringList &paths)
{
    return logging([&](QVariantMap *error) { return executeWithPaths(paths, error); });
}

QVAppleEventDescriptor QVAppleScriptObject::executeWithPaths(const QStringList &paths, const QStringList &strings)
{
    return logging([&](QVariantMap *error) { return executeWithPaths(paths, strings, error); });
}

QVAppleEventDescriptor QVAppleScriptObject::executeHandler(const QString &name, const QStringList &paths,
                                                           const QStringList &strings)
{
    return logging([&](QVariantMap *error) { return executeHandler(name, paths, strings, error); });
}

QVAppleEventDescriptor QVAppleScriptObject::executeHandler(const QString &name, const QString &string,
                                                           const QStringList &strings)
{
    return logging([&](QVariantMap *error) { return executeHandler(name, string, strings, error); });
}

QVAppleEventDescriptor QVAppleScriptObject::executeHandlerWithStrings(const QString &name, const QStringList &strings)
{
    return logging([&](QVariantMap *error) { return executeHandlerWithStrings(name, strings, error); });
}

// Repeats the steps of logging() because that template returns a descriptor, while this result is
// an optional list.
std::optional<QVariantList> QVAppleScriptObject::executeAndReturnStringArray()
{
    QVariantMap errorInfo;
    std::optional<QVariantList> result = executeAndReturnStringArray(&errorInfo);
    if (!errorInfo.isEmpty())
        logError(errorInfo);
    return result;
}

} // namespace zinnor
