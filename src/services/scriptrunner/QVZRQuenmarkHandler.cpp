#include "QVZRQuenmarkHandler.h"

#include "QVZRJavaScriptData.h"
#include "QVZRJavaScriptValue.h"
#include "QVZRScriptRunnerLogging.h"

#include "QVBundle.h"
#include "QVError.h"
#include "QVRegularFile.h"
#include "QVStringsFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJSEngine>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QStringDecoder>
#include <algorithm>
#include <unistd.h>

namespace zinnor {

struct QVZRQuenmarkHandler::Shared {
    QMutex mutex;
    QWaitCondition changed;
    QJSEngine *engine = nullptr;
    bool invalidated = false;
    bool cleanedUp = false;
    QHash<quint64, QVariant> answers;
};

namespace {

// The largest script or included file read: real ones are kilobytes.
constexpr qint64 MaximumScriptSize = 16 * 1024 * 1024;

QList<std::pair<QString, QVZRQuenmarkHandler::GlobalMaker>> &globalMakers()
{
    static QList<std::pair<QString, QVZRQuenmarkHandler::GlobalMaker>> makers;
    return makers;
}

// Reads a script as UTF-8 text; null and why when it cannot be read.
std::optional<QString> readScript(const QString &path, QString *why)
{
    QVError error;
    const std::optional<QByteArray> bytes = QVReadRegularFile(path, MaximumScriptSize, &error);
    if (!bytes) {
        *why = error.localizedDescription();
        return std::nullopt;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(*bytes);
    if (decoder.hasError()) {
        *why = QStringLiteral("The file “%1” couldn’t be opened because the text encoding of its contents can’t be "
                              "determined.")
                   .arg(QFileInfo(path).fileName());
        return std::nullopt;
    }
    return text;
}

// The lines of a text as the platform's line enumeration gives them: every
// terminator (CR, LF, CR LF, NEL, LS, PS) ends a line, a last terminator
// starts no empty line.
QStringList linesOf(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == u'\n' || c == u'\r' || c == QChar(0x85) || c == QChar(0x2028) || c == QChar(0x2029)) {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            start = ++i;
            continue;
        }
        ++i;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

// Inside the folder by whole components: "/a/b" holds "/a/b/c", not "/a/bc".
bool isInsideFolder(const QString &path, const QString &folder)
{
    return !folder.isEmpty() && path.size() > folder.size() && path.startsWith(folder)
        && (folder.endsWith(u'/') || path.at(folder.size()) == u'/');
}

QString describe(const QVariant &value)
{
    if (value.typeId() == QMetaType::QVariantMap) {
        QStringList entries;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            entries.append(QStringLiteral("%1 = %2;").arg(it.key(), describe(it.value())));
        return QStringLiteral("{") + entries.join(u' ') + QStringLiteral("}");
    }
    if (value.typeId() == QMetaType::QVariantList) {
        QStringList entries;
        for (const QVariant &element : value.toList())
            entries.append(describe(element));
        return QStringLiteral("(") + entries.join(QStringLiteral(", ")) + QStringLiteral(")");
    }
    return value.toString();
}

// The script-facing side of the handler, made on the handler's thread: the
// engine calls these through the wrappers that setUpContext installs.
class ScriptAPI : public QObject
{
    Q_OBJECT
public:
    explicit ScriptAPI(QVZRQuenmarkHandler *handler)
        : m_handler(handler)
    {
    }
    Q_INVOKABLE QJSValue include(const QJSValue &arguments) { return m_handler->include(arguments); }
    Q_INVOKABLE QJSValue localize(const QJSValue &self, const QJSValue &arguments)
    {
        return m_handler->localize(self, arguments);
    }
    Q_INVOKABLE QJSValue toBase64String(const QJSValue &self, const QJSValue &options)
    {
        return QVZRStringConversions::toBase64String(m_handler->engine(), self, options);
    }
    Q_INVOKABLE QJSValue toBase64Data(const QJSValue &self, const QJSValue &options)
    {
        return QVZRStringConversions::toBase64Data(m_handler->engine(), self, options);
    }
    Q_INVOKABLE QJSValue toData(const QJSValue &self, const QJSValue &options)
    {
        return QVZRStringConversions::toData(m_handler->engine(), self, options);
    }
    Q_INVOKABLE QJSValue toStringFromBase64String(const QJSValue &self, const QJSValue &options)
    {
        return QVZRStringConversions::toStringFromBase64String(m_handler->engine(), self, options);
    }
    Q_INVOKABLE QJSValue toDataFromBase64String(const QJSValue &self, const QJSValue &options)
    {
        return QVZRStringConversions::toDataFromBase64String(m_handler->engine(), self, options);
    }

private:
    QVZRQuenmarkHandler *m_handler;
};

} // namespace

QVZRQuenmarkHandler::QVZRQuenmarkHandler(std::shared_ptr<QVZRQuenmarkCallbackSender> sender)
    : m_sender(std::move(sender))
    , m_shared(std::make_shared<Shared>())
{
    m_thread.setObjectName(QStringLiteral("JavaScriptQueue"));
    // Deep recursion in a script needs more than a thread's default stack.
    m_thread.setStackSize(16 * 1024 * 1024);
    m_threadContext = new QObject;
    m_threadContext->moveToThread(&m_thread);
    m_thread.start();
}

QVZRQuenmarkHandler::~QVZRQuenmarkHandler()
{
    invalidate();
    waitForCleanUp(-1);
    m_thread.quit();
    m_thread.wait();
    delete m_threadContext;
}

void QVZRQuenmarkHandler::setGlobalMakers(QList<std::pair<QString, GlobalMaker>> makers)
{
    globalMakers() = std::move(makers);
}

void QVZRQuenmarkHandler::onScriptThread(std::function<void()> work)
{
    const std::shared_ptr<Shared> shared = m_shared;
    QMetaObject::invokeMethod(
        m_threadContext,
        [shared, work = std::move(work)] {
            {
                QMutexLocker locker(&shared->mutex);
                if (shared->invalidated)
                    return;
            }
            work();
        },
        Qt::QueuedConnection);
}

QString QVZRQuenmarkHandler::actionBundlePath() const
{
    return m_scriptInfo.value(QStringLiteral("actionBundlePath")).toString();
}

QString QVZRQuenmarkHandler::zinnorBundlePath() const
{
    return m_scriptInfo.value(QStringLiteral("zinnorBundlePath")).toString();
}

QString QVZRQuenmarkHandler::scriptPath() const
{
    return m_scriptInfo.value(QStringLiteral("scriptPath")).toString();
}

qint64 QVZRQuenmarkHandler::optionFlags() const
{
    return m_scriptInfo.value(QStringLiteral("optionFlags")).toLongLong();
}

bool QVZRQuenmarkHandler::isDebugLogEnabled() const
{
    return m_scriptInfo.value(QStringLiteral("debugLogEnabled")).toBool();
}

QVZRQuenmarkHandler::Reply QVZRQuenmarkHandler::unlessInvalidated(Reply reply) const
{
    // A script stopped by the end of its connection answers nobody.
    return [shared = m_shared, reply = std::move(reply)](const QVariant &value, const QString &errorText) {
        {
            QMutexLocker locker(&shared->mutex);
            if (shared->invalidated)
                return;
        }
        reply(value, errorText);
    };
}

void QVZRQuenmarkHandler::prepare(const QVariantMap &dictionary, Reply givenReply)
{
    onScriptThread([this, dictionary, reply = unlessInvalidated(std::move(givenReply))] {
        if (m_prepared)
            return;
        m_prepared = true;
        m_scriptInfo = dictionary;
        QString why;
        const std::optional<QString> script = readScript(scriptPath(), &why);
        if (!script) {
            reply(QVariant(), why);
            return;
        }
        m_scriptRead = true;
        setUpContext();
        QStringList trace;
        const QJSValue result = m_engine->evaluate(*script, QString(), 1, &trace);
        if (!trace.isEmpty() || m_engine->hasError()) {
            const QJSValue exception = m_engine->hasError() ? m_engine->catchError() : result;
            logUnhandledException(exception);
            reply(QVariant(), QVZRJavaScriptExceptionDisplayString(exception));
            return;
        }
        QVariantList functionNames;
        const QJSValue global = m_engine->globalObject();
        for (const QString &name : QVZRJavaScriptPropertyNames(m_engine, global)) {
            if (global.property(name).isCallable())
                functionNames.append(name);
        }
        reply(QVariantMap{{QStringLiteral("functionNames"), functionNames}}, QString());
    });
}

void QVZRQuenmarkHandler::setUpContext()
{
    if (m_engine)
        return;
    m_engine = new QJSEngine;
    {
        QMutexLocker locker(&m_shared->mutex);
        m_shared->engine = m_engine;
    }
    const QString path = scriptPath();
    m_scriptName = QFileInfo(path).fileName();
    m_defaultTableName = QFileInfo(path).completeBaseName();
    if (m_defaultTableName.isEmpty())
        m_defaultTableName = m_scriptName;

    auto *api = new ScriptAPI(this);
    api->setParent(m_engine);
    static const QString installer = QStringLiteral(R"((function(api, tableName) {
        function define(name, value) {
            Object.defineProperty(String.prototype, name,
                { value: value, enumerable: false, configurable: false, writable: true });
        }
        function self(value) {
            try { return String(value); } catch (e) { return undefined; }
        }
        define("localizationTable", tableName);
        define("localize", function() { return api.localize(self(this), Array.prototype.slice.call(arguments)); });
        define("toBase64String", function(options) { return api.toBase64String(self(this), options); });
        define("toBase64Data", function(options) { return api.toBase64Data(self(this), options); });
        define("toData", function(options) { return api.toData(self(this), options); });
        define("toStringFromBase64String",
            function(options) { return api.toStringFromBase64String(self(this), options); });
        define("toDataFromBase64String",
            function(options) { return api.toDataFromBase64String(self(this), options); });
        return function include() { return api.include(Array.prototype.slice.call(arguments)); };
    }))");
    QJSEngine::setObjectOwnership(api, QJSEngine::CppOwnership);
    const QJSValue include
        = m_engine->evaluate(installer, QVZRJavaScriptHelperFileName).call({m_engine->newQObject(api), QJSValue(m_defaultTableName)});
    m_engine->globalObject().setProperty(QStringLiteral("include"), include);

    for (const auto &[name, make] : globalMakers()) {
        QVZRJavaScriptExportedObject *object = make(this);
        if (!object)
            continue;
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        m_globals.append({name, object});
        m_engine->globalObject().setProperty(name, scriptObjectFor(object));
    }
}

QJSValue QVZRQuenmarkHandler::scriptObjectFor(QVZRJavaScriptExportedObject *object)
{
    // A script object of plain properties in front of the native one: a
    // method taking one QJSValue gets the call's whole argument array, so
    // it sees exactly what the script passed (how many, and undefined
    // apart from missing); properties are read afresh on every access.
    static const QString builder = QStringLiteral(R"((function(native, variadic, fixed, readable, writable) {
        var object = {};
        variadic.forEach(function(name) {
            Object.defineProperty(object, name, { enumerable: true, value: function() {
                return native[name](Array.prototype.slice.call(arguments)); } });
        });
        fixed.forEach(function(name) {
            Object.defineProperty(object, name, { enumerable: true, value: function() {
                return native[name].apply(native, arguments); } });
        });
        readable.forEach(function(name) {
            var access = { enumerable: true, get: function() { return native[name]; } };
            if (writable.indexOf(name) >= 0)
                access.set = function(value) { native[name] = value; };
            Object.defineProperty(object, name, access);
        });
        return object;
    }))");
    QStringList variadic;
    QStringList fixed;
    QStringList readable;
    QStringList writable;
    const QMetaObject *meta = object->metaObject();
    const QMetaObject &base = QVZRJavaScriptExportedObject::staticMetaObject;
    for (int i = base.methodCount(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Method || method.access() != QMetaMethod::Public)
            continue;
        const QString name = QString::fromLatin1(method.name());
        if (variadic.contains(name) || fixed.contains(name))
            continue;
        if (method.parameterCount() == 1 && method.parameterMetaType(0) == QMetaType::fromType<QJSValue>())
            variadic.append(name);
        else
            fixed.append(name);
    }
    for (int i = base.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        readable.append(QString::fromLatin1(property.name()));
        if (property.isWritable())
            writable.append(readable.last());
    }
    const auto list = [this](const QStringList &names) {
        QJSValue array = m_engine->newArray(quint32(names.size()));
        for (qsizetype i = 0; i < names.size(); ++i)
            array.setProperty(quint32(i), names.at(i));
        return array;
    };
    return m_engine->evaluate(builder, QVZRJavaScriptHelperFileName)
        .call({m_engine->newQObject(object), list(variadic), list(fixed), list(readable), list(writable)});
}

bool QVZRQuenmarkHandler::isInvalidated() const
{
    QMutexLocker locker(&m_shared->mutex);
    return m_shared->invalidated;
}

void QVZRQuenmarkHandler::logUnhandledException(const QJSValue &exception)
{
    QVariantMap properties = QVZRJavaScriptToPropertyListValue(m_engine, exception).toMap();
    if (exception.isObject()) {
        const QJSValue line = exception.property(QStringLiteral("lineNumber"));
        if (line.isNumber() && !properties.contains(QStringLiteral("line")))
            properties.insert(QStringLiteral("line"), line.toInt());
    }
    log(QStringLiteral("Unhandled Exception in script \"%1\": %2 %3")
            .arg(m_scriptName, exception.toString(), describe(properties)));
}

void QVZRQuenmarkHandler::callFunctionNamed(const QString &name, const QVariantList &arguments, Reply givenReply)
{
    onScriptThread([this, name, arguments, reply = unlessInvalidated(std::move(givenReply))] {
        if (!m_engine) {
            // No script was prepared: there is nothing to call.
            reply(QVariant(), QStringLiteral("The script does not implement a function named “%1”.").arg(name));
            return;
        }
        const QJSValue function = m_engine->globalObject().property(name);
        if (function.isUndefined()) {
            reply(QVariant(), QStringLiteral("The script does not implement a function named “%1”.").arg(name));
            return;
        }
        if (!function.isCallable()) {
            reply(QVariant(), QStringLiteral("“%1” is defined, but not a function.").arg(name));
            return;
        }
        QJSValueList values;
        for (const QVariant &argument : arguments)
            values.append(QVZRJavaScriptFromPropertyListValue(m_engine, argument));
        QJSValue exception;
        bool threw = false;
        const QJSValue result = QVZRJavaScriptCall(m_engine, function, QJSValue(), values, &exception, &threw);
        if (threw) {
            logUnhandledException(exception);
            reply(QVariant(), QVZRJavaScriptExceptionDisplayString(exception));
            return;
        }
        reply(resultItemsPropertiesForValue(result), QString());
    });
}

QVariantList QVZRQuenmarkHandler::resultItemsPropertiesForValue(const QJSValue &value) const
{
    QVariantList items;
    const auto addObject = [this, &items](const QJSValue &object) {
        const QVariant converted = QVZRJavaScriptToPropertyListValue(m_engine, object);
        if (converted.typeId() == QMetaType::QVariantMap)
            items.append(converted);
    };
    if (value.isArray()) {
        const qint32 length = value.property(QStringLiteral("length")).toInt();
        for (qint32 i = 0; i < length; ++i) {
            const QJSValue element = value.property(quint32(i));
            if (element.isString() || element.isNumber() || element.isBool())
                items.append(QVariantMap{{QStringLiteral("title"), element.toString()}});
            else if (!element.isUndefined() && !element.isNull())
                addObject(element);
        }
    } else if (value.isString()) {
        const QString key = m_scriptInfo.value(QStringLiteral("resultType")).toString() == QLatin1String("path")
                                ? QStringLiteral("path")
                                : QStringLiteral("title");
        for (const QString &line : linesOf(value.toString()))
            items.append(QVariantMap{{key, line}});
    } else if (value.isObject()) {
        addObject(value);
    }
    return items;
}

QStringList QVZRQuenmarkHandler::includeFolders() const
{
    // The action's approval covers its own bundle, and Zinnor's shared
    // scripts come with Zinnor. A folder of the bundle that is a link out
    // of it counts for nothing.
    QStringList folders;
    const QString bundle = QFileInfo(actionBundlePath()).canonicalFilePath();
    if (!bundle.isEmpty()) {
        for (const QString &name : {QStringLiteral("/Contents/Scripts"), QStringLiteral("/Contents/Resources")}) {
            const QString folder = QFileInfo(actionBundlePath() + name).canonicalFilePath();
            if (!folder.isEmpty() && isInsideFolder(folder, bundle))
                folders.append(folder);
        }
    }
    const QString shared = QFileInfo(sharedScriptsFolder()).canonicalFilePath();
    if (!shared.isEmpty())
        folders.append(shared);
    return folders;
}

QString QVZRQuenmarkHandler::sharedScriptsFolder() const
{
    return zinnorBundlePath() + QStringLiteral("/Actions/Shared Scripts");
}

QJSValue QVZRQuenmarkHandler::include(const QJSValue &arguments)
{
    const QJSValue nameValue = arguments.property(0);
    if (!nameValue.isString()) {
        QVZRSetExceptionWithNewErrorFromMessage(m_engine, QStringLiteral("Expected include(scriptName)"));
        return QJSValue();
    }
    QString name = nameValue.toString();
    if (name == QLatin1String("~") || name.startsWith(QLatin1String("~/")))
        name = QDir::homePath() + name.mid(1);
    // Every link of the path is followed, through chains and "..", before
    // the file is judged: what runs is where the path leads.
    const auto resolved = [](const QString &path) { return QFileInfo(path).canonicalFilePath(); };
    QString path;
    QString canonical;
    if (QDir::isAbsolutePath(name)) {
        path = name;
        canonical = resolved(path);
    } else {
        const QString own = actionBundlePath() + QStringLiteral("/Contents/Scripts/") + name;
        const QString shared = sharedScriptsFolder() + u'/' + name;
        canonical = resolved(own);
        path = own;
        if (canonical.isEmpty() && !resolved(shared).isEmpty()) {
            path = shared;
            canonical = resolved(shared);
        }
    }
    if (canonical.isEmpty()) {
        // Nothing there: the reader words why.
        QVError error;
        const int descriptor = QVOpenRegularFile(path, &error);
        if (descriptor >= 0) {
            ::close(descriptor);
            error = QVError(QVFileErrorDomain, QVFileNoSuchFileError,
                            QStringLiteral("The file “%1” doesn’t exist.").arg(path));
        }
        QVZRSetExceptionWithNewErrorFromMessage(
            m_engine, QStringLiteral("Error loading script: %1 %2").arg(error.localizedDescription(), path));
        return QJSValue();
    }
    const QStringList folders = includeFolders();
    if (std::none_of(folders.cbegin(), folders.cend(),
                     [&canonical](const QString &folder) { return isInsideFolder(canonical, folder); })) {
        QVZRSetExceptionWithNewErrorFromMessage(
            m_engine, QStringLiteral("Error loading script: The file “%1” lies outside the action’s bundle and "
                                     "Zinnor’s shared scripts. %2")
                          .arg(QFileInfo(path).fileName(), canonical));
        return QJSValue();
    }
    QString why;
    const std::optional<QString> text = readScript(canonical, &why);
    if (!text) {
        QVZRSetExceptionWithNewErrorFromMessage(m_engine, QStringLiteral("Error loading script: %1 %2").arg(why, path));
        return QJSValue();
    }
    QStringList trace;
    const QJSValue result = m_engine->evaluate(*text, QString(), 1, &trace);
    if (!trace.isEmpty()) {
        m_engine->throwError(result);
        return QJSValue();
    }
    return result;
}

const QHash<QString, QString> *QVZRQuenmarkHandler::localizationTableNamed(const QString &name)
{
    const auto cached = m_localizationTables.constFind(name);
    if (cached != m_localizationTables.cend())
        return &cached.value();
    const std::shared_ptr<QVBundle> bundle = QVBundle::bundleWithPath(actionBundlePath(), true);
    if (!bundle)
        return nullptr;
    const QString path = bundle->pathForResource(name, QStringLiteral("strings"));
    if (path.isEmpty())
        return nullptr;
    QVError error;
    QHash<QString, QString> table = QVStringsFile::readFile(path, &error);
    if (!error.isNull())
        return nullptr;
    return &m_localizationTables.insert(name, std::move(table)).value();
}

QJSValue QVZRQuenmarkHandler::localize(const QJSValue &self, const QJSValue &arguments)
{
    QString table;
    const QJSValue given = arguments.property(0);
    if (given.isString()) {
        table = given.toString();
    } else if (arguments.property(QStringLiteral("length")).toInt() > 0 && !given.isUndefined()) {
        QVZRSetExceptionWithNewErrorFromMessage(m_engine, QStringLiteral("Expected String.localize(tableName)"));
        return QJSValue();
    } else {
        const QJSValue stored = m_engine->globalObject()
                                    .property(QStringLiteral("String"))
                                    .property(QStringLiteral("prototype"))
                                    .property(QStringLiteral("localizationTable"));
        table = stored.isString() ? stored.toString() : m_defaultTableName;
    }
    const QHash<QString, QString> *strings = localizationTableNamed(table);
    if (!strings) {
        QVZRSetExceptionWithNewErrorFromMessage(
            m_engine, QStringLiteral("No localization table named \"%1\" found.").arg(table));
        return QJSValue();
    }
    const QString key = self.toString();
    return strings->value(key, key);
}

void QVZRQuenmarkHandler::log(const QString &text)
{
    send(QStringLiteral("log"), {text});
}

void QVZRQuenmarkHandler::debugLog(const QString &text)
{
    if (isDebugLogEnabled())
        send(QStringLiteral("debugLog"), {text});
}

void QVZRQuenmarkHandler::send(const QString &callback, const QVariantList &arguments)
{
    if (m_sender)
        m_sender->send(callback, arguments);
}

QVariant QVZRQuenmarkHandler::waitForAnswer(const QString &callback, const QVariantList &arguments)
{
    if (!m_sender)
        return QVariant();
    static std::atomic<quint64> counter{0};
    const quint64 ticket = ++counter;
    const std::shared_ptr<Shared> shared = m_shared;
    m_sender->sendWithReply(callback, arguments, [shared, ticket](const QVariant &answer) {
        QMutexLocker locker(&shared->mutex);
        shared->answers.insert(ticket, answer.isValid() ? answer : QVariant(QMetaType::fromType<std::nullptr_t>()));
        shared->changed.wakeAll();
    });
    QMutexLocker locker(&shared->mutex);
    while (!shared->answers.contains(ticket) && !shared->invalidated)
        shared->changed.wait(&shared->mutex);
    const QVariant answer = shared->answers.take(ticket);
    return answer.typeId() == QMetaType::Nullptr ? QVariant() : answer;
}

qint64 QVZRQuenmarkHandler::alertWithMessage(const QString &message, const QString &info,
                                             const QStringList &buttonTitles)
{
    const QVariant answer = waitForAnswer(QStringLiteral("alertWithMessage:info:buttonTitles:reply:"),
                                          {message, info, QVariant(buttonTitles)});
    return answer.isValid() ? answer.toLongLong() : -1;
}

QString QVZRQuenmarkHandler::clipboardString()
{
    const QVariant answer = waitForAnswer(QStringLiteral("fetchClipboardStringWithReply:"), {});
    return answer.typeId() == QMetaType::QString ? answer.toString() : QString();
}

void QVZRQuenmarkHandler::invalidate()
{
    {
        QMutexLocker locker(&m_shared->mutex);
        if (m_shared->invalidated)
            return;
        m_shared->invalidated = true;
        if (m_shared->engine)
            m_shared->engine->setInterrupted(true);
        m_shared->changed.wakeAll();
    }
    const std::shared_ptr<Shared> shared = m_shared;
    QMetaObject::invokeMethod(
        m_threadContext,
        [this, shared] {
            cleanUpOnScriptThread();
            QMutexLocker locker(&shared->mutex);
            shared->cleanedUp = true;
            shared->changed.wakeAll();
        },
        Qt::QueuedConnection);
}

void QVZRQuenmarkHandler::cleanUpOnScriptThread()
{
    // The script has stopped; the globals' clean-up (saving preferences)
    // still reads its values through the engine.
    if (m_engine)
        m_engine->setInterrupted(false);
    for (const auto &[name, object] : m_globals) {
        object->cleanUp();
        if (m_engine)
            m_engine->globalObject().deleteProperty(name);
    }
    {
        QMutexLocker locker(&m_shared->mutex);
        m_shared->engine = nullptr;
    }
    delete m_engine;
    m_engine = nullptr;
    for (const auto &[name, object] : m_globals)
        delete object;
    m_globals.clear();
}

bool QVZRQuenmarkHandler::waitForCleanUp(int milliseconds)
{
    QDeadlineTimer deadline = milliseconds < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(milliseconds);
    QMutexLocker locker(&m_shared->mutex);
    while (!m_shared->cleanedUp) {
        if (!m_shared->changed.wait(&m_shared->mutex, deadline))
            return m_shared->cleanedUp;
    }
    return true;
}

} // namespace zinnor

#include "QVZRQuenmarkHandler.moc"

#include "moc_QVZRQuenmarkHandler.cpp"
