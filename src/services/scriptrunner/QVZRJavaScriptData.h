// Bytes in scripts: the data object that wraps a byte buffer for a script
// (toUint8Array, toBase64String, toUTF8String, toStringUsingEncoding), the
// Base64 options scripts give, text encodings by IANA name (ICU's
// converters), and the conversions that the helper installs on
// String.prototype. Every failure raises an Error in the calling script and
// answers undefined.
#pragma once

#include <QByteArray>
#include <QJSEngine>
#include <QJSValue>
#include <QObject>
#include <QString>
#include <optional>

namespace zinnor {

class QVZRJavaScriptData : public QObject
{
    Q_OBJECT
public:
    QVZRJavaScriptData(QJSEngine *engine, QByteArray data);

    // A new data object of the engine, owned by its garbage collector.
    static QJSValue wrap(QJSEngine *engine, const QByteArray &data);
    // The bytes of a data object, a Uint8Array, an ArrayBuffer or any view
    // of one (its byte range); otherwise raises "Expected wrapped NSData,
    // ArrayBuffer or ArrayBufferView argument, but got: <value>".
    static std::optional<QByteArray> dataWithJavaScriptValue(QJSEngine *engine, const QJSValue &value);

    const QByteArray &data() const { return m_data; }

    Q_INVOKABLE QJSValue toUint8Array();
    Q_INVOKABLE QJSValue toBase64String();
    Q_INVOKABLE QJSValue toBase64String(const QJSValue &options);
    Q_INVOKABLE QJSValue toUTF8String();
    Q_INVOKABLE QJSValue toStringUsingEncoding(const QJSValue &name);

private:
    QJSEngine *m_engine;
    QByteArray m_data;
};

namespace QVZRBase64 {

struct EncodingOptions {
    int lineLength = 0; // 0, 64 or 76
    bool carriageReturn = false;
    bool lineFeed = false;
};
// From a script's options object (undefined: one line without breaks).
EncodingOptions encodingOptionsFromObject(const QJSValue &options);
// From a script's options object: whether characters outside the alphabet
// are skipped.
bool ignoresUnknownCharactersFromObject(const QJSValue &options);

QString encode(const QByteArray &bytes, const EncodingOptions &options);
// Null when the text is not Base64 (with the characters allowed).
std::optional<QByteArray> decode(const QByteArray &text, bool ignoreUnknownCharacters);

} // namespace QVZRBase64

namespace QVZRTextEncoding {

// Whether ICU knows the IANA character-set name (in any letter case).
bool isKnown(const QString &name);
// The text's bytes in the named encoding; null when a character cannot be
// represented there (or the name is unknown).
std::optional<QByteArray> encode(const QString &text, const QString &name);
// The bytes decoded; null when they are not valid in that encoding.
std::optional<QString> decode(const QByteArray &bytes, const QString &name);

} // namespace QVZRTextEncoding

// The String.prototype conversions; `self` is the string they are called
// on, `options` their optional argument.
namespace QVZRStringConversions {

QJSValue toBase64String(QJSEngine *engine, const QJSValue &self, const QJSValue &options);
QJSValue toBase64Data(QJSEngine *engine, const QJSValue &self, const QJSValue &options);
QJSValue toData(QJSEngine *engine, const QJSValue &self, const QJSValue &options);
QJSValue toStringFromBase64String(QJSEngine *engine, const QJSValue &self, const QJSValue &options);
QJSValue toDataFromBase64String(QJSEngine *engine, const QJSValue &self, const QJSValue &options);

} // namespace QVZRStringConversions

} // namespace zinnor
