/*
 * Splits a command URL by plain text search and gathers its query into a map of arguments.
 * commandURLWithString() finds the colon, then the query, then the slash in what is left, and
 * hands each "&" part of the query to addArgument(), which has decodedPercentEscapes() decode the
 * value. URLRepresentation() starts again from the stored whole string, not from the parts, and
 * uses the same decoder.
 */
#include "QVCommandURL.h"

#include "QVHexDigits.h"

#include <QStringDecoder>
#include <QStringList>

namespace zinnor {

namespace {

// Decodes "%XX" escapes. Nothing when a "%" is not followed by two hexadecimal
// digits or the decoded bytes are not UTF-8.
std::optional<QString> decodedPercentEscapes(const QString &string)
{
    // Converted to UTF-8 first, so that plain characters and escaped ones end up in one byte
    // sequence and are checked together: "é%C3%A9" gives the bytes C3 A9 C3 A9, which is "éé".
    const QByteArray encoded = string.toUtf8();
    QByteArray bytes;
    bytes.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            bytes.append(encoded[i]);
            continue;
        }
        if (i + 2 >= encoded.size())
            return std::nullopt;
        const int high = QVHexDigitValue(encoded[i + 1]);
        const int low = QVHexDigitValue(encoded[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.append(char(high * 16 + low));
        i += 2;
    }
    // Stateless makes a sequence cut off at the end, such as a lone "%C3", an error instead of
    // something a later call might complete. ConvertInitialBom keeps a leading U+FEFF that would
    // otherwise be dropped.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString decoded = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded.isNull() ? QString(QLatin1String("")) : decoded;
}

void addArgument(QVariantMap &arguments, const QString &pair, bool convertPlusToSpace)
{
    const qsizetype equals = pair.indexOf(QLatin1Char('='));
    if (equals < 0) {
        arguments.insert(pair, QString(QLatin1String(""))); // a bare flag
        return;
    }
    // Only the first "=" divides the pair: "q=a=b" gives the key "q" and the value "a=b".
    const QString key = pair.left(equals);
    QString rawValue = pair.mid(equals + 1);
    if (convertPlusToSpace)
        rawValue.replace(QLatin1Char('+'), QLatin1Char(' '));
    // Decoding comes after the replacement of "+", so an escaped plus survives it: with
    // convertPlusToSpace, "a+b%2Bc" gives "a b+c".
    const std::optional<QString> value = decodedPercentEscapes(rawValue);

    if (key.endsWith(QLatin1Char(']'))) {
        const qsizetype bracket = key.lastIndexOf(QLatin1Char('['));
        const QString name = bracket >= 0 ? key.left(bracket) : key.chopped(1);
        if (!value)
            return; // an undecodable value adds nothing to the list
        // operator[] creates a missing entry, so it must come after the return above; otherwise an
        // undecodable value would leave an invalid QVariant under the name.
        QVariant &stored = arguments[name];
        // A plain value given earlier under the name becomes the list's first element.
        if (stored.typeId() != QMetaType::QStringList)
            stored = stored.isValid() ? QStringList{stored.toString()} : QStringList();
        // The list grows where it is stored: a copy per value would make a
        // long query quadratic.
        static_cast<QStringList *>(stored.data())->append(*value);
        return;
    }
    if (value)
        arguments.insert(key, *value);
    else
        arguments.remove(key);
}

} // namespace

std::optional<QVCommandURL> QVCommandURL::commandURLWithString(const QString &string, bool convertPlusToSpace)
{
    const qsizetype colon = string.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::nullopt;

    QVCommandURL url;
    url.m_URLString = string;

    qsizetype start = colon + 1;
    // Skip "//" only when something follows it: "scheme://" keeps its slashes.
    if (string.size() > start + 2 && QStringView(string).mid(start, 2) == u"//")
        start += 2;

    // Searched from the start of the command, so a "?" before the colon does not begin the query.
    const qsizetype question = string.indexOf(QLatin1Char('?'), start);
    const qsizetype commandEnd = question >= 0 ? question : string.size();
    if (question >= 0) {
        url.m_query = string.mid(question + 1);
        if (url.m_query.isNull()) // "?" at the end: an empty query, not none
            url.m_query = QLatin1String("");
    }

    const QStringView commandPart = QStringView(string).mid(start, commandEnd - start);
    const qsizetype slash = commandPart.indexOf(QLatin1Char('/'));
    const QStringView commandText = slash >= 0 ? commandPart.left(slash) : commandPart;
    if (slash >= 0 && slash + 1 < commandPart.size())
        url.m_subcommand = commandPart.mid(slash + 1).toString();
    if (!commandText.isEmpty())
        url.m_command = commandText.toString();

    if (!url.m_query.isNull()) {
        const QStringList pairs = url.m_query.split(QLatin1Char('&'));
        for (const QString &pair : pairs)
            addArgument(url.m_arguments, pair, convertPlusToSpace);
    }
    return url;
}

QUrl QVCommandURL::URLRepresentation() const
{
    const std::optional<QString> decoded = decodedPercentEscapes(m_URLString);
    if (!decoded)
        return QUrl();
    const QUrl url(*decoded);
    if (url.isValid() && !url.host().isEmpty())
        return url;
    if (url.isValid() && !url.scheme().isEmpty()
        && decoded->startsWith(url.scheme() + QStringLiteral("://"), Qt::CaseInsensitive))
        return url;
    const qsizetype colon = decoded->indexOf(QLatin1Char(':'));
    if (colon < 0)
        return QUrl();
    QString withSlashes = *decoded;
    withSlashes.insert(colon + 1, QStringLiteral("//"));
    const QUrl hosted(withSlashes);
    return hosted.isValid() ? hosted : QUrl();
}

} // namespace zinnor
