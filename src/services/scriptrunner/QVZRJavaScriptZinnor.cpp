/*
 * Answers the calls a script makes on its Zinnor object. Facts such as paths, versions and key
 * flags come from the handler, the system or an Info.plist, while actions such as opening a URL or
 * pasting are handed to the handler's send as a message name with a list of values. Two jobs are
 * done here: execute runs a program and blocks until it ends, and formatDate formats a date
 * through ICU. Wrong arguments end in raise, which sets the exception on the engine and gives the
 * method an undefined value to return.
 */
#include "QVZRJavaScriptZinnor.h"

#include "QVZRJavaScriptValue.h"
#include "QVZRScriptRunnerLogging.h"

#include "QVBundle.h"
#include "QVComputerName.h"
#include "QVPropertyList.h"
#include "QVScriptEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QSysInfo>
#include <QUrl>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <csignal>
#include <memory>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

namespace zinnor {

namespace {

// The script sees the exception once the calling method returns, so no more work should follow
// this call. That is why the callers write return raise(...).
QJSValue raise(QVZRQuenmarkHandler *handler, const QString &message)
{
    QVZRSetExceptionWithNewErrorFromMessage(handler->engine(), message);
    return QJSValue();
}

// What a URL string must be to be sent on: a URL as the platform's strict
// parser reads it (no spaces or other characters that need escaping).
bool parsesAsURL(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid();
}

QString expandedTilde(const QString &path)
{
    if (path == QLatin1String("~"))
        return QDir::homePath();
    if (path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

// The prepare dictionary's values for the processes a script starts.
QVScriptEnvironmentFacts environmentFacts(const QVZRQuenmarkHandler *handler)
{
    const QVariantMap info = handler->scriptInfo();
    QVScriptEnvironmentFacts facts;
    facts.actionPath = handler->actionBundlePath();
    facts.cachePath = info.value(QStringLiteral("actionCachePath")).toString();
    facts.supportPath = info.value(QStringLiteral("actionSupportPath")).toString();
    facts.zinnorBundlePath = handler->zinnorBundlePath();
    facts.scriptType = info.value(QStringLiteral("scriptType")).toString();
    facts.debugLogEnabled = handler->isDebugLogEnabled();
    facts.optionFlags = quint64(handler->optionFlags());
    return facts;
}

void signalGroup(qint64 pid, int signal)
{
    // A negative number makes kill address the process group of that number. The test matters
    // because QProcess reports 0 when nothing runs, and kill with 0 would signal the helper's own
    // group.
    if (pid > 0)
        ::kill(pid_t(-pid), signal);
}

// The platform's calendar identifiers and ICU's names for them.
QByteArray icuCalendarName(const QString &identifier)
{
    static const QHash<QString, QByteArray> names{
        {QStringLiteral("gregorian"), "gregorian"},
        {QStringLiteral("buddhist"), "buddhist"},
        {QStringLiteral("chinese"), "chinese"},
        {QStringLiteral("coptic"), "coptic"},
        {QStringLiteral("ethiopicAmeteMihret"), "ethiopic"},
        {QStringLiteral("ethiopicAmeteAlem"), "ethiopic-amete-alem"},
        {QStringLiteral("hebrew"), "hebrew"},
        {QStringLiteral("ISO8601"), "iso8601"},
        {QStringLiteral("indian"), "indian"},
        {QStringLiteral("islamic"), "islamic"},
        {QStringLiteral("islamicCivil"), "islamic-civil"},
        {QStringLiteral("islamicTabular"), "islamic-tbla"},
        {QStringLiteral("islamicUmmAlQura"), "islamic-umalqura"},
        {QStringLiteral("japanese"), "japanese"},
        {QStringLiteral("persian"), "persian"},
        {QStringLiteral("republicOfChina"), "roc"},
    };
    // The lookup is exact, case included. An unknown identifier gives an empty array, which
    // formatDate takes as an invalid calendar.
    return names.value(identifier);
}

icu::DateFormat::EStyle dateFormatStyle(const QJSValue &value)
{
    // A missing, misspelt or non-string style ends up as short, so formatDate without options
    // gives a short date and a short time.
    const QString name = value.isString() ? value.toString() : QString();
    if (name == QLatin1String("none"))
        return icu::DateFormat::kNone;
    if (name == QLatin1String("medium"))
        return icu::DateFormat::kMedium;
    if (name == QLatin1String("long"))
        return icu::DateFormat::kLong;
    if (name == QLatin1String("full"))
        return icu::DateFormat::kFull;
    return icu::DateFormat::kShort;
}

QString fromUnicodeString(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

icu::UnicodeString toUnicodeString(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
}

} // namespace

QString QVZRJavaScriptZinnor::currentLocale() const
{
    // Quenmark speaks the languages of Zinnor's own resources (its share
    // folder, a bundle with everything at its top), as ZR_CURRENT_LOCALE
    // tells the programs of every runner.
    return QVScriptCurrentLocale(path());
}

QString QVZRJavaScriptZinnor::path() const
{
    return handler()->zinnorBundlePath();
}

QJSValue QVZRJavaScriptZinnor::infoValue(const QString &key) const
{
    // Zinnor's bundle is its share folder, with Info.plist at its top.
    const QString folder = path();
    // Without this test an empty path would lead to /Info.plist at the root of the file system.
    if (folder.isEmpty())
        return QJSValue();
    // The file is read again on each call. Anything that is not a map counts as an empty one, and
    // a missing key or a value that is not a string gives the script undefined.
    const QVariant value = QVPropertyList::readFile(folder + QStringLiteral("/Info.plist")).toMap().value(key);
    return value.typeId() == QMetaType::QString ? QJSValue(value.toString()) : QJSValue();
}

QJSValue QVZRJavaScriptZinnor::version() const
{
    return infoValue(QStringLiteral("CFBundleVersion"));
}

QJSValue QVZRJavaScriptZinnor::shortVersion() const
{
    return infoValue(QStringLiteral("CFBundleShortVersionString"));
}

QJSValue QVZRJavaScriptZinnor::bundleIdentifier() const
{
    return infoValue(QStringLiteral("CFBundleIdentifier"));
}

QString QVZRJavaScriptZinnor::homeDirectory() const
{
    return QDir::homePath();
}

QString QVZRJavaScriptZinnor::userName() const
{
    // getpwuid returns a pointer to storage that a later call may overwrite, so the name is copied
    // out at once. A user ID without an account entry gives null, and the USER variable is used
    // then.
    const struct passwd *entry = ::getpwuid(::getuid());
    if (entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

double QVZRJavaScriptZinnor::userID() const
{
    return double(::getuid());
}

QString QVZRJavaScriptZinnor::hostName() const
{
    return QSysInfo::machineHostName();
}

QString QVZRJavaScriptZinnor::computerName() const
{
    return QVComputerName();
}

QString QVZRJavaScriptZinnor::systemVersion() const
{
    // The kernel release ("6.8.0-45-generic") as "6.8", or "6.8.1".
    static const QRegularExpression numbers(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    // Minor and patch are optional, and an absent one reads as 0: "6" gives "6.0",
    // "6.8.0-45-generic" gives "6.8" and "6.8.1-x" gives "6.8.1".
    const QRegularExpressionMatch match = numbers.match(QSysInfo::kernelVersion());
    if (!match.hasMatch())
        return QSysInfo::kernelVersion();
    const qulonglong major = match.captured(1).toULongLong();
    const qulonglong minor = match.captured(2).toULongLong();
    const qulonglong patch = match.captured(3).toULongLong();
    if (patch == 0)
        return QStringLiteral("%1.%2").arg(major).arg(minor);
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch);
}

double QVZRJavaScriptZinnor::optionFlags() const
{
    return double(handler()->optionFlags());
}

QJSValue QVZRJavaScriptZinnor::options() const
{
    // Splits the bit mask into properties that are the number 1 or 0. With flags 5, which is 1 +
    // 4, commandKey and shiftKey are 1 and the rest 0. The names alternateKey and optionKey read
    // the same bit and so agree.
    const qint64 flags = handler()->optionFlags();
    QJSValue object = handler()->engine()->newObject();
    const auto set = [&](const char *name, qint64 bit) {
        object.setProperty(QString::fromLatin1(name), flags & bit ? 1 : 0);
    };
    set("commandKey", 1);
    set("alternateKey", 2);
    set("optionKey", 2);
    set("shiftKey", 4);
    set("controlKey", 8);
    set("spaceKey", 16);
    set("runInBackground", 32);
    set("liveFeedback", 64);
    return object;
}

QJSValue QVZRJavaScriptZinnor::log(const QJSValue &arguments)
{
    const quint32 count = QVZRJavaScriptArgumentCount(arguments);
    if (count == 0)
        return QJSValue();
    QStringList parts;
    for (quint32 i = 0; i < count; ++i)
        parts.append(arguments.property(i).toString());
    handler()->log(parts.join(u' '));
    return QJSValue();
}

QJSValue QVZRJavaScriptZinnor::debugLog(const QJSValue &arguments)
{
    const quint32 count = QVZRJavaScriptArgumentCount(arguments);
    if (count == 0)
        return QJSValue();
    QStringList parts;
    for (quint32 i = 0; i < count; ++i)
        parts.append(arguments.property(i).toString());
    handler()->debugLog(parts.join(u' '));
    return QJSValue();
}

QJSValue QVZRJavaScriptZinnor::alert(const QJSValue &arguments)
{
    const quint32 count = QVZRJavaScriptArgumentCount(arguments);
    if (count == 0)
        return raise(handler(), QStringLiteral("Expected alert(message, [info, buttonTitle1, ...])"));
    // From the third argument on, each one is a button title: alert("Delete?", "", "OK", "Cancel")
    // gives the buttons OK and Cancel. The handler's number goes back to the script as it is.
    const QString message = arguments.property(0).toString();
    const QString info = count > 1 ? arguments.property(1).toString() : QString();
    QStringList buttons;
    for (quint32 i = 2; i < count; ++i)
        buttons.append(arguments.property(i).toString());
    return double(handler()->alertWithMessage(message, info, buttons));
}

QJSValue QVZRJavaScriptZinnor::openURL(const QJSValue &arguments)
{
    const QJSValue url = arguments.property(0);
    if (QVZRJavaScriptArgumentCount(arguments) == 0 || !url.isString())
        return raise(handler(), QStringLiteral("Expected openURL(url, [appName, hideOthers])"));
    if (!parsesAsURL(url.toString()))
        return raise(handler(), QStringLiteral("String is not a valid URL: %1").arg(url.toString()));
    const QJSValue application = arguments.property(1);
    // The three values stand in the order of the three parts of the name. An application that is
    // not a string is sent as an invalid QVariant to keep its place, and a missing third argument
    // reads as false.
    handler()->send(QStringLiteral("openURL:withApplication:hideOtherApplications:"),
                    {url.toString(), application.isString() ? QVariant(application.toString()) : QVariant(),
                     arguments.property(2).toBool()});
    return QJSValue();
}

QJSValue QVZRJavaScriptZinnor::displayNotification(const QJSValue &arguments)
{
    const QJSValue object = arguments.property(0);
    if (!object.isObject() || QVZRJavaScriptIsFunction(object))
        return raise(handler(), QStringLiteral("Expected displayNotification({ 'string' : '', 'title' : '', "
                                               "'subtitle' : '', 'url' : '', 'delay' : '' })"));
    QVariantList values;
    // The names follow the order of the parts of the message name below, so the two must change
    // together. A missing property adds an invalid QVariant, since leaving it out would move the
    // later values up. Numbers go out as text: a delay of 5 becomes "5".
    for (const char *name : {"string", "title", "subtitle", "url", "delay"}) {
        const QString text = QVZRJavaScriptToStringIfNotUndefined(object.property(QString::fromLatin1(name)));
        values.append(text.isNull() ? QVariant() : QVariant(text));
    }
    handler()->send(QStringLiteral("displayInNotificationCenter:withTitle:subtitle:andURL:afterDelay:"), values);
    return QJSValue();
}

QJSValue QVZRJavaScriptZinnor::displayInLargeType(const QJSValue &arguments)
{
    const QJSValue object = arguments.property(0);
    if (!object.isObject() || QVZRJavaScriptIsFunction(object))
        return raise(handler(), QStringLiteral("Expected displayInLargeType({ 'string' : '', 'title' : '', "
                                               "'font' : '', 'sound' : '', 'delay' : '' })"));
    QVariantList values;
    for (const char *name : {"string", "title", "font", "sound", "delay"}) {
        const QString text = QVZRJavaScriptToStringIfNotUndefined(object.property(QString::fromLatin1(name)));
        values.append(text.isNull() ? QVariant() : QVariant(text));
    }
    handler()->send(QStringLiteral("displayInLargeType:withTitle:usingFontNamed:playSoundNamed:afterDelay:"), values);
    return QJSValue();
}

QJSValue QVZRJavaScriptZinnor::performAction(const QJSValue &arguments)
{
    const quint32 count = QVZRJavaScriptArgumentCount(arguments);
    if (count == 0)
        return raise(handler(), QStringLiteral("Expected performAction(actionName, [argument])"));
    // The count decides, not the value: performAction("a") sends an invalid second value, while
    // performAction("a", undefined) sends the text "undefined".
    handler()->send(QStringLiteral("performAction:withString:"),
                    {arguments.property(0).toString(),
                     count > 1 ? QVariant(arguments.property(1).toString()) : QVariant()});
    return QJSValue();
}

QJSValue QVZRJavaScriptZinnor::performService(const QJSValue &arguments)
{
    const quint32 count = QVZRJavaScriptArgumentCount(arguments);
    if (count == 0)
        return raise(handler(), QStringLiteral("Expected performService(actionName, [argument])"));
    handler()->send(QStringLiteral("performService:withString:"),
                    {arguments.property(0).toString(),
                     count > 1 ? QVariant(arguments.property(1).toString()) : QVariant()});
    return QJSValue();
}

QJSValue QVZRJavaScriptZinnor::hide(const QJSValue &)
{
    handler()->send(QStringLiteral("hide"));
    return QJSValue();
}

QJSValue QVZRJavaScriptZinnor::openCommandURL(const QJSValue &arguments)
{
    const QJSValue command = arguments.property(0);
    if (!command.isString())
        return raise(handler(), QStringLiteral("Expected openCommandURL(commandURL)"));
    QString text = command.toString();
    const QString scheme = QStringLiteral("x-zinnor:");
    // Both forms are taken: "abc" and "x-zinnor:abc" are sent as "x-zinnor:abc".
    if (!text.startsWith(scheme))
        text.prepend(scheme);
    handler()->send(QStringLiteral("openZinnorCommandURLString:"), {text});
    return QJSValue();
}

QJSValue QVZRJavaScriptZinnor::paste(const QJSValue &arguments)
{
    // Only undefined is refused. null is pasted as the text "null", and an object as its string
    // form.
    if (QVZRJavaScriptArgumentCount(arguments) == 0 || arguments.property(0).isUndefined())
        return raise(handler(), QStringLiteral("Expected paste(object)"));
    handler()->send(QStringLiteral("paste:"), {arguments.property(0).toString()});
    return QJSValue();
}

QJSValue QVZRJavaScriptZinnor::setClipboardString(const QJSValue &arguments)
{
    if (QVZRJavaScriptArgumentCount(arguments) == 0 || arguments.property(0).isUndefined())
        return raise(handler(), QStringLiteral("Expected setClipboardString(object)"));
    handler()->send(QStringLiteral("setClipboardString:"), {arguments.property(0).toString()});
    return QJSValue();
}

QJSValue QVZRJavaScriptZinnor::getClipboardString(const QJSValue &)
{
    const QString text = handler()->clipboardString();
    return text.isNull() ? QJSValue() : QJSValue(text);
}

QJSValue QVZRJavaScriptZinnor::clearClipboard(const QJSValue &)
{
    handler()->send(QStringLiteral("clearClipboard"));
    return QJSValue();
}

// Serves launch paths and AppleScript files alike. "~/a" goes to the home folder, "/bin/ls" stays,
// and "run.sh" becomes Contents/Scripts/run.sh in the action's bundle; PATH is not searched. An
// empty path stays empty, so that executeWithLaunchPath can report it instead of trying to start
// the folder.
QString QVZRJavaScriptZinnor::resolvedLaunchPath(const QString &given) const
{
    const QString path = expandedTilde(given);
    // A bare name is a program of the action's own: others are given by
    // absolute path.
    if (!path.isEmpty() && !QDir::isAbsolutePath(path))
        return handler()->actionBundlePath() + QStringLiteral("/Contents/Scripts/") + path;
    return path;
}

QJSValue QVZRJavaScriptZinnor::execute(const QJSValue &arguments)
{
    const QString usage = QStringLiteral("Expected execute(launchPath, [...]) or execute(argumentArray)");
    const quint32 count = QVZRJavaScriptArgumentCount(arguments);
    if (count == 0)
        return raise(handler(), usage);
    QString launchPath;
    QStringList programArguments;
    const QJSValue first = arguments.property(0);
    // The two forms differ in strictness. execute("/bin/echo", "a", 3) turns its arguments into
    // text and passes "a" and "3"; execute(["/bin/echo", "a", 3]) raises and names index 2.
    if (QVZRJavaScriptIsArray(first)) {
        const quint32 length = first.property(QStringLiteral("length")).toUInt();
        if (length == 0)
            return raise(handler(), usage);
        // The launch path must be a string too: anything else is named as
        // the argument at index 0.
        for (quint32 i = 0; i < length; ++i) {
            const QJSValue element = first.property(i);
            if (!element.isString())
                return raise(handler(),
                             QStringLiteral("All arguments must be of type String, but argument at index %1 is not: %2")
                                 .arg(i)
                                 .arg(element.toString()));
            if (i == 0)
                launchPath = element.toString();
            else
                programArguments.append(element.toString());
        }
    } else {
        launchPath = first.toString();
        for (quint32 i = 1; i < count; ++i)
            programArguments.append(arguments.property(i).toString());
    }
    return executeWithLaunchPath(resolvedLaunchPath(launchPath), programArguments);
}

QJSValue QVZRJavaScriptZinnor::executeAppleScript(const QJSValue &arguments)
{
    if (QVZRJavaScriptArgumentCount(arguments) == 0)
        return raise(handler(), QStringLiteral("Expected executeAppleScript(script, ...)"));
    return raise(handler(), QStringLiteral("AppleScript is not available on this system"));
}

QJSValue QVZRJavaScriptZinnor::executeAppleScriptFile(const QJSValue &arguments)
{
    if (QVZRJavaScriptArgumentCount(arguments) == 0)
        return raise(handler(), QStringLiteral("Expected executeAppleScriptFile(path, [argument1, ...])"));
    const QString path = resolvedLaunchPath(arguments.property(0).toString());
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable())
        return raise(handler(), QStringLiteral("File not readable at path: %1").arg(path));
    return raise(handler(), QStringLiteral("AppleScript is not available on this system"));
}

// Blocks the script until the program has ended, then returns its standard output as text. The
// exit code is not looked at, so a program that fails after its start still gives its output. An
// invalidated handler or output that is not valid UTF-8 gives undefined without an exception.
QJSValue QVZRJavaScriptZinnor::executeWithLaunchPath(const QString &launchPath, const QStringList &arguments)
{
    const QString failure = QStringLiteral("Executing command failed: %1");
    if (launchPath.isEmpty())
        return raise(handler(), failure.arg(QStringLiteral("launch path not accessible")));
    QProcess process;
    process.setProgram(launchPath);
    process.setArguments(arguments);
    process.setWorkingDirectory(handler()->actionBundlePath() + QStringLiteral("/Contents/Scripts"));
    // The helper's own environment comes first and the script variables go over it, so on an equal
    // name the script variable wins.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QMap<QString, QString> variables = QVScriptEnvironmentVariables(environmentFacts(handler()));
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        environment.insert(it.key(), it.value());
    process.setProcessEnvironment(environment);
    // With the null device as its input, a program that reads gets end of file at once instead of
    // waiting. Its error output is discarded and does not mix into the result.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // A group of its own, so that what the program starts ends with it.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(-1))
        return raise(handler(), failure.arg(process.errorString()));
    // Since the child made itself a group leader, its process ID is also the group's ID. It is
    // kept here because QProcess reports 0 once the program has ended.
    const qint64 group = process.processId();

    QByteArray output;
    bool tooLarge = false;
    QElapsedTimer terminating;
    // Short waits, so that the end of the connection is noticed while the
    // program runs: the script is stopped then, and so is its program.
    while (process.state() != QProcess::NotRunning) {
        // Returns on new output, at the end of the program or after 100 ms. No event loop runs in
        // this method, so this call is also what lets QProcess notice the end and the loop finish.
        process.waitForReadyRead(100);
        output += process.readAllStandardOutput();
        // Output of exactly MaximumOutputSize bytes is still accepted. The flag makes this kill
        // happen once; the loop then goes on until QProcess has seen the end.
        if (output.size() > MaximumOutputSize && !tooLarge) {
            tooLarge = true;
            signalGroup(group, SIGKILL);
        }
        if (handler()->isInvalidated()) {
            // The timer doubles as the record that SIGTERM was sent, being invalid until it
            // starts. Later rounds measure from there, and past the grace period they send SIGKILL
            // until the program is gone.
            if (!terminating.isValid()) {
                terminating.start();
                signalGroup(group, SIGTERM);
            } else if (terminating.elapsed() > TerminationGraceMilliseconds) {
                signalGroup(group, SIGKILL);
            }
        }
    }
    output += process.readAllStandardOutput();
    // Tested before tooLarge, so that a stopped script gets no exception about its output.
    if (handler()->isInvalidated())
        return QJSValue();
    if (tooLarge)
        return raise(handler(), failure.arg(QStringLiteral("output too large")));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding takes place in this conversion to QString, so hasError must be asked after it.
    // As the decoder is stateless, output that ends in the middle of a character counts as an
    // error too.
    const QString text = decoder.decode(output);
    if (decoder.hasError())
        return QJSValue();
    return text;
}

QJSValue QVZRJavaScriptZinnor::openQuickLook(const QJSValue &arguments)
{
    const QJSValue given = arguments.property(0);
    if (given.isUndefined())
        return QJSValue();
    QJSValueList taken;
    // A single string is treated as a list of one. A value that is neither a string nor an array
    // leaves the list empty, and the request is still sent.
    if (given.isString()) {
        taken.append(given);
    } else if (QVZRJavaScriptIsArray(given)) {
        const qint32 length = given.property(QStringLiteral("length")).toInt();
        for (qint32 i = 0; i < length; ++i)
            taken.append(given.property(quint32(i)));
    }
    QVariantList urls;
    // Nothing is sent until all entries have passed, so one bad entry stops the whole request. The
    // messages show the whole argument and not the entry.
    for (const QJSValue &value : taken) {
        if (!value.isString())
            return raise(handler(), QStringLiteral("Argument is not a String: %1").arg(given.toString()));
        if (!parsesAsURL(value.toString()))
            return raise(handler(), QStringLiteral("Argument is not a valid URL: %1").arg(given.toString()));
        urls.append(value.toString());
    }
    handler()->send(QStringLiteral("openQuickLookForURLs:"), {urls});
    return QJSValue();
}

QJSValue QVZRJavaScriptZinnor::closeQuickLook(const QJSValue &)
{
    handler()->send(QStringLiteral("closeQuickLook"));
    return QJSValue();
}

// Builds an ICU formatter from the options. Locale, time zone and calendar are checked in that
// order and an invalid one raises; the styles fall back to short instead. The calendar is stored
// in the locale, so it has to be set after the locale is chosen and before the formatter is made.
QJSValue QVZRJavaScriptZinnor::formatDate(const QJSValue &arguments)
{
    const QJSValue date = arguments.property(0);
    if (!QVZRJavaScriptIsDate(date))
        return raise(handler(), QStringLiteral("Expected formatDate(date, [options])"));
    const QJSValue options = arguments.property(1);
    const auto option = [&options](const char *name) {
        return options.isObject() ? options.property(QString::fromLatin1(name)) : QJSValue();
    };

    icu::Locale locale = icu::Locale::getDefault();
    const QJSValue localeName = option("locale");
    if (!localeName.isUndefined()) {
        const QString name = localeName.toString();
        // createCanonical evens out spellings, so "en-US" and "en_US" mean the same locale. A name
        // without a language part is refused.
        locale = icu::Locale::createCanonical(name.toUtf8().constData());
        if (name.isEmpty() || locale.isBogus() || *locale.getLanguage() == '\0')
            return raise(handler(), QStringLiteral("Invalid locale identifier: %1").arg(name));
    }
    std::unique_ptr<icu::TimeZone> zone;
    const QJSValue zoneName = option("timeZone");
    if (!zoneName.isUndefined()) {
        const QString name = zoneName.toString();
        // ICU does not fail on an unknown name but returns its unknown zone, which is why the
        // result is compared with getUnknown. The caller owns the returned object.
        zone.reset(icu::TimeZone::createTimeZone(toUnicodeString(name)));
        if (!zone || *zone == icu::TimeZone::getUnknown())
            return raise(handler(), QStringLiteral("Invalid time zone identifier: %1").arg(name));
    }
    const QJSValue calendarName = option("calendar");
    if (!calendarName.isUndefined()) {
        const QString name = calendarName.toString();
        const QByteArray icuName = icuCalendarName(name);
        // ICU functions do nothing when the status they are given already holds a failure, so it
        // must start as U_ZERO_ERROR. "buddhist" on the locale de gives de@calendar=buddhist.
        UErrorCode status = U_ZERO_ERROR;
        if (!icuName.isEmpty())
            locale.setKeywordValue("calendar", icuName.constData(), status);
        if (icuName.isEmpty() || U_FAILURE(status))
            return raise(handler(), QStringLiteral("Invalid calendar identifier: %1").arg(name));
    }

    const icu::DateFormat::EStyle dateStyle = dateFormatStyle(option("dateStyle"));
    const icu::DateFormat::EStyle timeStyle = dateFormatStyle(option("timeStyle"));
    if (dateStyle == icu::DateFormat::kNone && timeStyle == icu::DateFormat::kNone)
        return QString();
    const bool relative = option("relativeDateFormatting").toBool();
    // Relative wording, such as "today" for the current day, concerns the date only, so the flag
    // is added to the date style and the time style is left alone.
    const icu::DateFormat::EStyle effectiveDateStyle
        = relative && dateStyle != icu::DateFormat::kNone
        ? icu::DateFormat::EStyle(dateStyle | icu::DateFormat::kRelative)
        : dateStyle;
    std::unique_ptr<icu::DateFormat> formatter(
        icu::DateFormat::createDateTimeInstance(effectiveDateStyle, timeStyle, locale));
    if (!formatter)
        return raise(handler(), QStringLiteral("Invalid locale identifier: %1").arg(localeName.toString()));
    // setTimeZone copies the zone, so the unique_ptr keeps its own. Without the option, ICU's
    // default zone applies.
    if (zone)
        formatter->setTimeZone(*zone);
    icu::UnicodeString text;
    // UDate also counts milliseconds since the start of 1970 in UTC, so no scaling is needed.
    formatter->format(UDate(date.toDateTime().toMSecsSinceEpoch()), text);
    return fromUnicodeString(text);
}

} // namespace zinnor

#include "moc_QVZRJavaScriptZinnor.cpp"
