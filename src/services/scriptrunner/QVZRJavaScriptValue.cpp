/*
 * Moves values between C++ and a script engine: raises script errors, tests and prints values,
 * calls script functions and converts to and from property-list data. Helper functions written in
 * script are evaluated once per engine and kept as dynamic properties on it. Enumeration fetches
 * the names first and then reads the values through QVZRJavaScriptCall, so a getter that throws
 * costs one property and not the whole walk. Conversion of a plain object to a property list
 * recurses through that enumeration, with a depth count as its brake.
 */
#include "QVZRJavaScriptValue.h"

#include "QVZRJavaScriptData.h"
#include "QVZRScriptRunnerLogging.h"

#include <QDateTime>

namespace zinnor {

namespace {

// Small functions written in the script language, made once per engine:
// what the engine's C++ interface cannot tell apart (a thrown value from a
// returned one, enumerable names from all of them).
QJSValue helper(QJSEngine *engine, const char *name)
{
    // The call function wraps its result as { ok, value }, so a function that returns an Error
    // object gives ok true and one that throws it gives ok false. The for-in loop in names also
    // reports inherited enumerable names, and Object(o) lets a string be walked: "ab" yields "0"
    // and "1".
    static const char *const source = R"((function() {
        return {
            call: function(f, self, args) {
                try { return { ok: true, value: f.apply(self, args) }; }
                catch (e) { return { ok: false, value: e }; }
            },
            names: function(o) {
                var names = [];
                for (var k in Object(o)) names.push(String(k));
                return names;
            },
            instanceOf: function(v, c) { return typeof c === "function" && v instanceof c; }
        };
    })())";
    QVariant stored = engine->property("_zinnorHelpers");
    QJSValue helpers = stored.value<QJSValue>();
    if (!stored.isValid()) {
        helpers = engine->evaluate(QString::fromLatin1(source), QVZRJavaScriptHelperFileName);
        engine->setProperty("_zinnorHelpers", QVariant::fromValue(helpers));
    }
    return helpers.property(QString::fromLatin1(name));
}

} // namespace

QJSValue QVZRSetExceptionWithNewErrorFromMessage(QJSEngine *engine, const QString &message)
{
    QJSValue error = engine->newErrorObject(QJSValue::GenericError, message);
    // The error is made inside the helper's own wrappers; the line that
    // matters to the script's author is the line of the script that called.
    const QStringList frames = error.property(QStringLiteral("stack")).toString().split(u'\n');
    for (const QString &frame : frames) {
        const qsizetype at = frame.lastIndexOf(u'@');
        const qsizetype colon = frame.lastIndexOf(u':');
        if (at < 0 || colon < at || frame.mid(at + 1, colon - at - 1).endsWith(QVZRJavaScriptHelperFileName))
            continue;
        bool isNumber = false;
        const int line = frame.mid(colon + 1).toInt(&isNumber);
        if (isNumber && line > 0)
            error.setProperty(QStringLiteral("lineNumber"), line);
        // Only the first frame outside the helper's code counts. If its line is not a positive
        // number, the error keeps the line it already had.
        break;
    }
    // This only marks the exception on the engine; the C++ caller runs on and has to return by
    // itself.
    engine->throwError(error);
    return error;
}

quint32 QVZRJavaScriptArgumentCount(const QJSValue &arguments)
{
    return arguments.property(QStringLiteral("length")).toUInt();
}

bool QVZRJavaScriptIsFunction(const QJSValue &value)
{
    return value.isCallable();
}

bool QVZRJavaScriptIsArray(const QJSValue &value)
{
    return value.isArray();
}

bool QVZRJavaScriptIsDate(const QJSValue &value)
{
    return value.isDate();
}

bool QVZRJavaScriptIsInstanceOfConstructor(QJSEngine *engine, const QJSValue &value, const QString &name)
{
    // A name the global object lacks reads as undefined, and the script function then answers
    // false because that is no function.
    return helper(engine, "instanceOf").call({value, engine->globalObject().property(name)}).toBool();
}

QString QVZRJavaScriptToStringIfNotUndefined(const QJSValue &value)
{
    if (value.isUndefined())
        return QString();
    return value.toString();
}

QString QVZRJavaScriptExceptionDisplayString(const QJSValue &exception)
{
    // The engine names the line of an error "lineNumber"; an object that a
    // script throws itself may carry "line".
    QJSValue line;
    if (exception.isObject()) {
        // A numeric "line" wins: { line: 7, lineNumber: 40 } is shown with 7. A "line" that is not
        // a number, such as a string, gives way to lineNumber.
        line = exception.property(QStringLiteral("line"));
        if (!line.isNumber())
            line = exception.property(QStringLiteral("lineNumber"));
    }
    if (line.isNumber())
        return QStringLiteral("%1 (line %2)").arg(exception.toString(), line.toString());
    return exception.toString();
}

QStringList QVZRJavaScriptPropertyNames(QJSEngine *engine, const QJSValue &value, bool *isNull)
{
    if (isNull)
        *isNull = value.isUndefined() || value.isNull();
    if (value.isUndefined() || value.isNull())
        return {};
    const QJSValue names = helper(engine, "names").call({value});
    QStringList result;
    const int length = names.property(QStringLiteral("length")).toInt();
    result.reserve(length);
    for (int i = 0; i < length; ++i)
        result.append(names.property(quint32(i)).toString());
    return result;
}

void QVZRJavaScriptEnumerateProperties(QJSEngine *engine, const QJSValue &object,
                                       const std::function<void(const QString &, const QJSValue &, bool *stop)> &block)
{
    if (object.isUndefined() || object.isNull())
        return;
    static const QString reader = QStringLiteral("(function(o, k) { return o[k]; })");
    QVariant stored = engine->property("_zinnorReader");
    QJSValue read = stored.value<QJSValue>();
    if (!stored.isValid()) {
        read = engine->evaluate(reader, QVZRJavaScriptHelperFileName);
        engine->setProperty("_zinnorReader", QVariant::fromValue(read));
    }
    bool stop = false;
    // The names are a snapshot taken before the first read. A property that the block deletes on
    // the way is still visited, and reads as undefined unless a prototype has one of that name.
    for (const QString &name : QVZRJavaScriptPropertyNames(engine, object)) {
        QJSValue exception;
        bool threw = false;
        const QJSValue value = QVZRJavaScriptCall(engine, read, QJSValue(), {object, name}, &exception, &threw);
        if (threw) {
            qCWarning(lcScriptRunner).noquote() << "Exception while enumerating over object:"
                                                << QVZRJavaScriptExceptionDisplayString(exception);
            continue;
        }
        block(name, value, &stop);
        if (stop)
            break;
    }
}

QVariant QVZRJavaScriptToPropertyListValue(QJSEngine *engine, const QJSValue &value, int depth)
{
    // Deeper than any real result; keeps a cyclic object from looping.
    constexpr int maximumDepth = 128;
    // The outermost value has depth 0, so levels 0 to 128 are converted and level 129 is dropped.
    // An object whose one property is itself gives 129 nested maps, the innermost empty.
    if (value.isUndefined() || value.isNull() || value.isCallable() || depth > maximumDepth)
        return QVariant();
    if (value.isBool())
        return value.toBool();
    if (value.isNumber()) {
        const double number = value.toNumber();
        // Script numbers are doubles, so whole ones are turned back into integers: 3 becomes the
        // qint64 3, while 2.5 and 1e16 stay doubles.
        if (number == double(qint64(number)) && qAbs(number) < 9.0e15)
            return qint64(number);
        return number;
    }
    if (value.isString())
        return value.toString();
    // Dates, wrapped objects and arrays are objects too, so their tests must come before the
    // isObject branch, which would turn them into maps.
    if (value.isDate())
        return value.toDateTime().toUTC();
    if (value.isQObject()) {
        if (const auto *data = qobject_cast<QVZRJavaScriptData *>(value.toQObject()))
            return data->data();
        return QVariant();
    }
    if (value.isArray()) {
        QVariantList list;
        const quint32 length = value.property(QStringLiteral("length")).toUInt();
        for (quint32 i = 0; i < length; ++i) {
            // A dropped element leaves no gap: [1, undefined, 3] becomes a list of 1 and 3, so
            // positions can shift.
            const QVariant element = QVZRJavaScriptToPropertyListValue(engine, value.property(i), depth + 1);
            if (element.isValid())
                list.append(element);
        }
        return list;
    }
    if (value.isObject()) {
        QVariantMap map;
        QVZRJavaScriptEnumerateProperties(engine, value, [&](const QString &name, const QJSValue &property, bool *) {
            const QVariant converted = QVZRJavaScriptToPropertyListValue(engine, property, depth + 1);
            if (converted.isValid())
                map.insert(name, converted);
        });
        return map;
    }
    return QVariant();
}

QJSValue QVZRJavaScriptFromPropertyListValue(QJSEngine *engine, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        QJSValue array = engine->newArray(quint32(list.size()));
        for (qsizetype i = 0; i < list.size(); ++i)
            array.setProperty(quint32(i), QVZRJavaScriptFromPropertyListValue(engine, list.at(i)));
        return array;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        QJSValue object = engine->newObject();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object.setProperty(it.key(), QVZRJavaScriptFromPropertyListValue(engine, it.value()));
        return object;
    }
    case QMetaType::QByteArray:
        return QVZRJavaScriptData::wrap(engine, value.toByteArray());
    case QMetaType::Bool:
        return QJSValue(value.toBool());
    case QMetaType::QString:
        return QJSValue(value.toString());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return QJSValue(value.toDouble());
    case QMetaType::QDateTime:
        return engine->toScriptValue(value.toDateTime());
    default:
        // An invalid variant becomes null, not undefined. Other types are left to the engine's own
        // conversion.
        return value.isValid() ? engine->toScriptValue(value) : QJSValue(QJSValue::NullValue);
    }
}

QJSValue QVZRJavaScriptCall(QJSEngine *engine, const QJSValue &function, const QJSValue &thisObject,
                            const QJSValueList &arguments, QJSValue *exception, bool *threw)
{
    QJSValue list = engine->newArray(quint32(arguments.size()));
    for (qsizetype i = 0; i < arguments.size(); ++i)
        list.setProperty(quint32(i), arguments.at(i));
    const QJSValue outcome = helper(engine, "call").call({function, thisObject, list});
    // Asked before outcome is read: when the engine itself stops the call, there is no { ok, value
    // } object to look at. catchError also clears the error, so it does not reach the calling
    // script a second time.
    if (engine->hasError()) {
        // Interrupted or out of stack: the engine's own error.
        *threw = true;
        *exception = engine->catchError();
        return QJSValue();
    }
    *threw = !outcome.property(QStringLiteral("ok")).toBool();
    // threw is needed besides exception because a script may throw undefined, which would leave
    // exception looking as if nothing had happened.
    if (*threw) {
        *exception = outcome.property(QStringLiteral("value"));
        return QJSValue();
    }
    *exception = QJSValue();
    return outcome.property(QStringLiteral("value"));
}

} // namespace zinnor
