/*
 * Carries bytes between scripts and native code and converts them to and from text and Base64. A
 * script string is first encoded by QVZRTextEncoding, then wrapped as a data object or written as
 * Base64; the way back decodes Base64 first and the text encoding second. The two helper
 * namespaces know nothing of the engine and report failure as an empty optional, which the
 * script-facing methods turn into a pending exception. dataWithJavaScriptValue is the entrance for
 * bytes a script passes in, and wrap the exit for bytes it receives.
 */
#include "QVZRJavaScriptData.h"

#include "QVZRJavaScriptValue.h"

#include <unicode/ucnv.h>

#include <memory>

namespace zinnor {

namespace {

// Typed arrays are decided once per process, by the first engine that asks.
bool hasTypedArraySupport(QJSEngine *engine)
{
    static const bool present = !engine->globalObject().property(QStringLiteral("ArrayBuffer")).isUndefined();
    return present;
}

// Returns undefined so that a caller can raise and leave in a single return statement; the script
// meets the pending exception, not this value.
QJSValue raiseInEngine(QJSEngine *engine, const QString &message)
{
    QVZRSetExceptionWithNewErrorFromMessage(engine, message);
    return QJSValue();
}

// Closes the ICU converter when its owner goes out of scope, which covers the early returns in
// encode and decode.
struct ConverterCloser {
    void operator()(UConverter *converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter openConverter(const QString &name)
{
    // A name of 64 characters is the longest accepted. An empty or longer one counts as unknown
    // without ICU being asked.
    if (name.isEmpty() || name.size() > 64)
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name.toLatin1().constData(), &status));
    // Only real failures count. ICU also reports warnings through the status, for instance for an
    // ambiguous alias, and the converter is usable then.
    if (U_FAILURE(status))
        return nullptr;
    return converter;
}

// The encoding a string conversion's options name: their "encoding" when it
// is a known name, else UTF-8.
QString encodingFromOptions(const QJSValue &options)
{
    // An unknown name or one that is not a string falls back to UTF-8 without an error, unlike
    // toStringUsingEncoding, which raises for an unknown name.
    if (options.isObject()) {
        const QJSValue encoding = options.property(QStringLiteral("encoding"));
        if (encoding.isString() && QVZRTextEncoding::isKnown(encoding.toString()))
            return encoding.toString();
    }
    return QStringLiteral("utf-8");
}

} // namespace

// The engine is kept as a plain pointer and used by later calls, so it has to outlive the object.
QVZRJavaScriptData::QVZRJavaScriptData(QJSEngine *engine, QByteArray data)
    : m_engine(engine)
    , m_data(std::move(data))
{
}

QJSValue QVZRJavaScriptData::wrap(QJSEngine *engine, const QByteArray &data)
{
    auto *object = new QVZRJavaScriptData(engine, data);
    // The object is made without a parent, so its lifetime rests on the script's references to it.
    QJSEngine::setObjectOwnership(object, QJSEngine::JavaScriptOwnership);
    return engine->newQObject(object);
}

std::optional<QByteArray> QVZRJavaScriptData::dataWithJavaScriptValue(QJSEngine *engine, const QJSValue &value)
{
    // A wrapped object gives its bytes directly, without running any script, so this case works
    // even where the engine has no typed arrays.
    if (const auto *data = qobject_cast<QVZRJavaScriptData *>(value.toQObject()))
        return data->m_data;
    if (!hasTypedArraySupport(engine)) {
        QVZRSetExceptionWithNewErrorFromMessage(engine, QStringLiteral("Expected NSData, but got: %1").arg(value.toString()));
        return std::nullopt;
    }
    // The byte range as a buffer of its own, copied by the engine in one go.
    static const QString source = QStringLiteral(R"((function(v) {
        if (v instanceof ArrayBuffer) return v.slice(0);
        if (ArrayBuffer.isView(v)) return v.buffer.slice(v.byteOffset, v.byteOffset + v.byteLength);
        return undefined;
    }))");
    // The helper function is kept as a property of the engine and so compiled once for each
    // engine. It cannot be a static like its source, because a script function belongs to the
    // engine that made it.
    QVariant stored = engine->property("_zinnorByteRange");
    QJSValue byteRange = stored.value<QJSValue>();
    if (!stored.isValid()) {
        byteRange = engine->evaluate(source, QVZRJavaScriptHelperFileName);
        engine->setProperty("_zinnorByteRange", QVariant::fromValue(byteRange));
    }
    QJSValue exception;
    bool threw = false;
    // A view yields just its own range: one with byteOffset 2 and byteLength 3 over a ten-byte
    // buffer gives slice(2, 5), three bytes. Passing on v.buffer itself would give all ten.
    const QJSValue buffer = QVZRJavaScriptCall(engine, byteRange, QJSValue(), {value}, &exception, &threw);
    if (threw) {
        QVZRSetExceptionWithNewErrorFromMessage(
            engine, QStringLiteral("Internal error while creating data representation: %1")
                        .arg(QVZRJavaScriptExceptionDisplayString(exception)));
        return std::nullopt;
    }
    // The helper returns undefined for a value that is neither a buffer nor a view. That is the
    // caller's mistake, so its message differs from the one for an exception inside the helper.
    if (buffer.isUndefined()) {
        QVZRSetExceptionWithNewErrorFromMessage(
            engine, QStringLiteral("Expected wrapped NSData, ArrayBuffer or ArrayBufferView argument, but got: %1")
                        .arg(value.toString()));
        return std::nullopt;
    }
    return qjsvalue_cast<QByteArray>(buffer);
}

QJSValue QVZRJavaScriptData::toUint8Array()
{
    if (!hasTypedArraySupport(m_engine))
        return raiseInEngine(m_engine, QStringLiteral("Support for Uint8Array is not available"));
    const QJSValue constructor = m_engine->globalObject().property(QStringLiteral("Uint8Array"));
    // The engine turns a QByteArray into an ArrayBuffer, and the constructor lays a Uint8Array
    // over it.
    const QJSValue array = constructor.callAsConstructor({m_engine->toScriptValue(m_data)});
    // With an error pending the answer is undefined, not whatever the constructor call handed
    // back.
    if (m_engine->hasError())
        return QJSValue();
    return array;
}

// Serves a script call without arguments; the undefined options it passes on give a single line
// without breaks.
QJSValue QVZRJavaScriptData::toBase64String()
{
    return toBase64String(QJSValue());
}

QJSValue QVZRJavaScriptData::toBase64String(const QJSValue &options)
{
    return QVZRBase64::encode(m_data, QVZRBase64::encodingOptionsFromObject(options));
}

QJSValue QVZRJavaScriptData::toUTF8String()
{
    // Decoding is strict: a malformed byte sequence raises an error and is not replaced by a
    // substitute character.
    const std::optional<QString> text = QVZRTextEncoding::decode(m_data, QStringLiteral("utf-8"));
    if (!text)
        return raiseInEngine(m_engine, QStringLiteral("Unable to convert data to string in UTF-8 encoding"));
    return *text;
}

QJSValue QVZRJavaScriptData::toStringUsingEncoding(const QJSValue &name)
{
    const QString encoding = name.toString();
    // The name is tested on its own because decode answers null both for an unknown name and for
    // invalid bytes, and the script is to be told which it was.
    if (!QVZRTextEncoding::isKnown(encoding))
        return raiseInEngine(m_engine,
                             QStringLiteral("Unable to find encoding for encoding name \"%1\"").arg(encoding));
    const std::optional<QString> text = QVZRTextEncoding::decode(m_data, encoding);
    if (!text)
        return raiseInEngine(m_engine,
                             QStringLiteral("Unable to convert data to string in \"%1\" encoding").arg(encoding));
    return *text;
}

QVZRBase64::EncodingOptions QVZRBase64::encodingOptionsFromObject(const QJSValue &options)
{
    EncodingOptions result;
    if (!options.isObject())
        return result;
    const int length = options.property(QStringLiteral("lineLength")).toInt();
    // Other lengths leave lineLength at 0, so a request for 70 gives one unbroken line. An absent
    // property converts to 0 and ends the same way.
    if (length == 64 || length == 76)
        result.lineLength = length;
    result.carriageReturn = options.property(QStringLiteral("endLineWithCarriageReturn")).toBool();
    result.lineFeed = options.property(QStringLiteral("endLineWithLineFeed")).toBool();
    return result;
}

bool QVZRBase64::ignoresUnknownCharactersFromObject(const QJSValue &options)
{
    // Without an options object the answer is false, so decoding is strict unless the script asks
    // otherwise.
    return options.isObject() && options.property(QStringLiteral("ignoreUnknownCharacters")).toBool();
}

QString QVZRBase64::encode(const QByteArray &bytes, const EncodingOptions &options)
{
    const QByteArray text = bytes.toBase64();
    // Text that fits on one line is returned as it is: 48 bytes make exactly 64 characters and get
    // no line break.
    if (options.lineLength == 0 || text.size() <= options.lineLength)
        return QString::fromLatin1(text);
    QByteArray ending;
    if (options.carriageReturn)
        ending += '\r';
    if (options.lineFeed)
        ending += '\n';
    // Line breaks were asked for by length but no ending was chosen, so carriage return and line
    // feed are both used, the same as when both options are set.
    if (ending.isEmpty())
        ending = "\r\n";
    QByteArray lines;
    // For 100 bytes the text has 136 characters. At length 64 that makes room for 136 / 64 = 2
    // endings of two bytes, 140 in all, which the lines of 64, 64 and 8 characters fill exactly.
    lines.reserve(text.size() + text.size() / options.lineLength * ending.size());
    for (qsizetype start = 0; start < text.size(); start += options.lineLength) {
        // The ending goes before each line but the first, so the result does not end in a line
        // break.
        if (start > 0)
            lines += ending;
        lines += text.mid(start, options.lineLength);
    }
    return QString::fromLatin1(lines);
}

std::optional<QByteArray> QVZRBase64::decode(const QByteArray &text, bool ignoreUnknownCharacters)
{
    QByteArray input = text;
    if (ignoreUnknownCharacters) {
        // The padding sign is kept along with the alphabet, since the decoder still needs it: "SG
        // k=" with a line break after it becomes "SGk=", which decodes to "Hi".
        input.removeIf([](char c) {
            return !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+'
                     || c == '/' || c == '=');
        });
    }
    // The decoder skips bad characters by default; this option makes it stop, so that a line break
    // or a stray space in strict mode gives null and not a guess at the bytes.
    auto result = QByteArray::fromBase64Encoding(input, QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return *result;
}

bool QVZRTextEncoding::isKnown(const QString &name)
{
    // Opens a converter and closes it again at once. A caller that goes on to encode or decode
    // opens its own.
    return openConverter(name) != nullptr;
}

std::optional<QByteArray> QVZRTextEncoding::encode(const QString &text, const QString &name)
{
    Converter converter = openConverter(name);
    if (!converter)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // ICU's default is to write a substitute for a character the encoding lacks. Stopping makes it
    // an error: "€" in ISO-8859-1 gives null and not a changed text.
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    const auto *source = reinterpret_cast<const UChar *>(text.utf16());
    // The first pass has no buffer and only measures. "é" in UTF-8 gives length 2 together with
    // the overflow status, which is the expected outcome here and so is let through below.
    const int32_t length = ucnv_fromUChars(converter.get(), nullptr, 0, source, int32_t(text.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return std::nullopt;
    QByteArray bytes(length, Qt::Uninitialized);
    // The overflow status must be cleared, because ICU functions do nothing when they are entered
    // with a failure status.
    status = U_ZERO_ERROR;
    // The second pass has to start from the converter's initial state, as the first did, or its
    // output might not match the measured length.
    ucnv_resetFromUnicode(converter.get());
    // The buffer holds exactly the measured bytes, with no room for a terminating zero. ICU
    // reports that as a warning, which U_FAILURE does not count.
    ucnv_fromUChars(converter.get(), bytes.data(), length, source, int32_t(text.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    return bytes;
}

// Mirrors encode: one pass measures the UTF-16 length and a second fills a string of that size.
// The length counts code units, so a character outside the basic plane takes two.
std::optional<QString> QVZRTextEncoding::decode(const QByteArray &bytes, const QString &name)
{
    Converter converter = openConverter(name);
    if (!converter)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // Invalid bytes stop the conversion; by default ICU would put replacement characters into the
    // text.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    const int32_t length = ucnv_toUChars(converter.get(), nullptr, 0, bytes.constData(), int32_t(bytes.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return std::nullopt;
    QString text(length, Qt::Uninitialized);
    // The measuring pass normally leaves the overflow status behind, and the filling pass would
    // return at once if it were still set.
    status = U_ZERO_ERROR;
    ucnv_resetToUnicode(converter.get());
    ucnv_toUChars(converter.get(), reinterpret_cast<UChar *>(text.data()), length, bytes.constData(),
                  int32_t(bytes.size()), &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        return std::nullopt;
    return text;
}

namespace {

// The first step of every string conversion: `this` as a string.
std::optional<QString> selfString(QJSEngine *engine, const QJSValue &self)
{
    // Nothing is converted here: calling one of these functions on a number or an object raises an
    // error.
    if (!self.isString()) {
        raiseInEngine(engine, QStringLiteral("Unable to convert object to String"));
        return std::nullopt;
    }
    return self.toString();
}

} // namespace

// The "encoding" option decides which bytes are encoded and the line options how the Base64 text
// is broken; both are read from the same options object.
QJSValue QVZRStringConversions::toBase64String(QJSEngine *engine, const QJSValue &self, const QJSValue &options)
{
    const std::optional<QString> text = selfString(engine, self);
    if (!text)
        return QJSValue();
    const std::optional<QByteArray> bytes = QVZRTextEncoding::encode(*text, encodingFromOptions(options));
    if (!bytes)
        return raiseInEngine(engine, QStringLiteral("Unable to interpret string as Base64 encoded data"));
    return QVZRBase64::encode(*bytes, QVZRBase64::encodingOptionsFromObject(options));
}

// The data object holds the characters of the Base64 text, not the bytes they stand for: "Hi"
// gives the four bytes of "SGk=". Base64 is plain ASCII, so toLatin1 loses nothing.
QJSValue QVZRStringConversions::toBase64Data(QJSEngine *engine, const QJSValue &self, const QJSValue &options)
{
    const std::optional<QString> text = selfString(engine, self);
    if (!text)
        return QJSValue();
    const std::optional<QByteArray> bytes = QVZRTextEncoding::encode(*text, encodingFromOptions(options));
    if (!bytes)
        return raiseInEngine(engine, QStringLiteral("Unable to interpret string as Base64 encoded data"));
    return QVZRJavaScriptData::wrap(
        engine, QVZRBase64::encode(*bytes, QVZRBase64::encodingOptionsFromObject(options)).toLatin1());
}

// Wraps the encoded bytes without any Base64 step: "é" gives two bytes in UTF-8 and one in
// ISO-8859-1.
QJSValue QVZRStringConversions::toData(QJSEngine *engine, const QJSValue &self, const QJSValue &options)
{
    const std::optional<QString> text = selfString(engine, self);
    if (!text)
        return QJSValue();
    const std::optional<QByteArray> bytes = QVZRTextEncoding::encode(*text, encodingFromOptions(options));
    if (!bytes)
        return raiseInEngine(engine, QStringLiteral("Unable to convert string to Base64 encoded data"));
    return QVZRJavaScriptData::wrap(engine, *bytes);
}

QJSValue QVZRStringConversions::toStringFromBase64String(QJSEngine *engine, const QJSValue &self,
                                                         const QJSValue &options)
{
    const std::optional<QString> text = selfString(engine, self);
    if (!text)
        return QJSValue();
    // UTF-8 leaves the Base64 alphabet unchanged and turns other characters into bytes outside it,
    // which are then refused or skipped as the options say.
    const std::optional<QByteArray> bytes
        = QVZRBase64::decode(text->toUtf8(), QVZRBase64::ignoresUnknownCharactersFromObject(options));
    if (!bytes)
        return raiseInEngine(engine, QStringLiteral("Unable to interpret string as Base64 encoded data"));
    // The "encoding" option describes the decoded bytes, not the Base64 text. This second step
    // fails separately when the Base64 was sound but its bytes are not valid in that encoding.
    const std::optional<QString> decoded = QVZRTextEncoding::decode(*bytes, encodingFromOptions(options));
    if (!decoded)
        return raiseInEngine(engine, QStringLiteral("Unable to convert Base64 data to string in given encoding"));
    return *decoded;
}

// Stops after the Base64 step, so "encoding" is not consulted and the bytes need not be text at
// all.
QJSValue QVZRStringConversions::toDataFromBase64String(QJSEngine *engine, const QJSValue &self,
                                                       const QJSValue &options)
{
    const std::optional<QString> text = selfString(engine, self);
    if (!text)
        return QJSValue();
    const std::optional<QByteArray> bytes
        = QVZRBase64::decode(text->toUtf8(), QVZRBase64::ignoresUnknownCharactersFromObject(options));
    if (!bytes)
        return raiseInEngine(engine, QStringLiteral("Unable to interpret string as Base64 encoded data"));
    return QVZRJavaScriptData::wrap(engine, *bytes);
}

} // namespace zinnor

#include "moc_QVZRJavaScriptData.cpp"
