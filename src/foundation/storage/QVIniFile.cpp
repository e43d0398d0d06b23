/*
 * Turns an INI file into a map of section names to maps of string values. The bytes are read whole
 * under a size limit, decoded to text, then walked line by line while the current section is
 * remembered. No result means the read failed; a file without entries gives an empty map.
 */
#include "QVIniFile.h"

#include "QVLineEnumerator.h"
#include "QVRegularFile.h"

#include <QMap>
#include <QStringDecoder>

namespace zinnor {

namespace {

QString decodedText(const QByteArray &data)
{
    // Without an expected first character, only a byte order mark is recognised here.
    if (const std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(data)) {
        QStringDecoder decoder(*encoding);
        const QString text = decoder(data);
        if (!decoder.hasError())
            return text;
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8(data);
    if (!utf8.hasError())
        return text;
    // Latin-1 accepts any byte, so decoding cannot fail.
    return QString::fromLatin1(data);
}

QString trimmedOfSpacesAndTabs(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(start, end - start).toString();
}

} // namespace

std::optional<QVariantMap> dictionaryWithContentsOfIniFile(const QString &path)
{
    const std::optional<QByteArray> data = QVReadRegularFile(path, QVIniFileMaximumSize);
    if (!data)
        return std::nullopt;
    const QString text = decodedText(*data);

    QMap<QString, QVariantMap> sections;
    std::optional<QString> currentSection;
    QVLineEnumerator lines(text);
    while (const std::optional<QString> line = lines.nextObject()) {
        if (line->isEmpty() || line->startsWith(u';'))
            continue;
        // Tested before the equals sign, so "[a=b]" opens a section named "a=b".
        if (line->startsWith(u'[') && line->endsWith(u']') && line->size() >= 2) {
            currentSection = line->mid(1, line->size() - 2);
            // Inserting replaces: a repeated header starts its section empty again.
            sections.insert(*currentSection, QVariantMap());
            continue;
        }
        const qsizetype equals = line->indexOf(u'=');
        if (equals < 0)
            continue;
        if (!currentSection) {
            currentSection = QStringLiteral("");
            sections.insert(*currentSection, QVariantMap());
        }
        // Only the first equals sign splits, so "a = b=c" stores "b=c" under "a"; a repeated key
        // keeps its last value.
        sections[*currentSection].insert(trimmedOfSpacesAndTabs(QStringView(*line).left(equals)),
                                         trimmedOfSpacesAndTabs(QStringView(*line).mid(equals + 1)));
    }

    QVariantMap result;
    for (auto it = sections.cbegin(); it != sections.cend(); ++it)
        result.insert(it.key(), it.value());
    return result;
}

} // namespace zinnor
