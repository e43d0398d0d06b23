/*
 * Turns a suggestion answer into a list in two steps, decoding and parsing. QVZRDecodeWebAnswer()
 * gives the text or nothing, and does not replace bad bytes with substitutes. The two XML readers
 * share walk(), which keeps the path of open elements and settles the status; they differ in the
 * visitor they pass, which picks elements and fills the list. The dictionary's reader splits lines
 * and has no status to report.
 */
#include "QVZRWebSuggestions.h"

#include "QVOutsideXmlReader.h"

#include <QRegularExpression>
#include <QStringList>

#include <unicode/ucnv.h>

#include <memory>

namespace zinnor {

namespace {

// For text/xml; Charset="ISO-8859-1" the result is ISO-8859-1: the parameter name is matched in
// any case, the value keeps its own, and surrounding quotes go. The first charset parameter
// decides, and an empty value counts as none for the caller.
QByteArray charsetOfContentType(const QByteArray &contentType)
{
    for (const QByteArray &parameter : contentType.split(';')) {
        const QByteArray trimmed = parameter.trimmed();
        if (trimmed.toLower().startsWith("charset=")) {
            QByteArray value = trimmed.mid(8).trimmed();
            // Without the size test a lone quote would count as both the opening and the closing
            // one.
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
                value = value.mid(1, value.size() - 2);
            return value;
        }
    }
    return QByteArray();
}

// Walks the document and calls the visitor with the local names of the open
// elements (outermost first) at each element start; the reader is positioned
// on that start.
template<class Visitor>
QVZRWebSuggestionsResult walk(const QString &xml, Visitor visit)
{
    QVZRWebSuggestionsResult result;
    QVOutsideXmlReader reader(xml);
    QStringList path;
    bool matched = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            path.append(reader.name().toString());
            // The visitor must stand left of the ||. With the operands swapped it would no longer
            // be called after the first match, and the list would end at one suggestion.
            matched = visit(reader, path, result.suggestions) || matched;
            // The visitor may have read the element to its end.
            if (reader.tokenType() == QXmlStreamReader::EndElement)
                path.removeLast();
        } else if (token == QXmlStreamReader::EndElement) {
            if (!path.isEmpty())
                path.removeLast();
        }
    }
    // An error discards the suggestions found before it, so an answer cut off halfway is
    // unreadable as a whole. It is tested before the match, so broken XML is not reported as
    // notFound.
    if (reader.hasError()) {
        return {QVZRWebSuggestionsResult::Status::unreadable, {},
                QStringLiteral("%1 at line %2, column %3")
                    .arg(reader.errorString())
                    .arg(reader.lineNumber())
                    .arg(reader.columnNumber())};
    }
    if (!matched)
        result.status = QVZRWebSuggestionsResult::Status::notFound;
    return result;
}

} // namespace

std::optional<QString> QVZRDecodeWebAnswer(const QByteArray &bytes, const QByteArray &contentType)
{
    const QByteArray charset = charsetOfContentType(contentType);
    if (charset.isEmpty() || charset.compare("utf-8", Qt::CaseInsensitive) == 0) {
        // fromUtf8() would silently put replacement characters for bad bytes, so validity is
        // tested first.
        if (!QByteArrayView(bytes).isValidUtf8())
            return std::nullopt;
        return QString::fromUtf8(bytes);
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open(charset.constData(), &status),
                                                                    &ucnv_close);
    if (U_FAILURE(status) || !converter)
        return std::nullopt;
    // By default ICU substitutes bytes it cannot convert and reports success. The stop callback
    // turns them into a failure status, which the test after the conversion sees.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    // A byte never becomes more than two UTF-16 units.
    QString text(qsizetype(bytes.size()) * 2 + 1, Qt::Uninitialized);
    // The length counts UTF-16 units without the terminating zero, for which the buffer has its
    // one extra unit: 3 bytes get room for 7 units.
    const int32_t length
        = ucnv_toUChars(converter.get(), reinterpret_cast<UChar *>(text.data()), int32_t(text.size()),
                        bytes.constData(), int32_t(bytes.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    text.truncate(length);
    return text;
}

QVZRWebSuggestionsResult QVZRGoogleSuggestions(const QString &xml)
{
    static const QStringList wanted{QStringLiteral("toplevel"), QStringLiteral("CompleteSuggestion"),
                                    QStringLiteral("suggestion")};
    return walk(xml, [](QXmlStreamReader &reader, const QStringList &path, QList<QVZRWebSuggestion> &found) {
        if (path != wanted || !reader.attributes().hasAttribute(QStringLiteral("data")))
            return false;
        // The attribute's value is only a view into the reader's data, so it is copied before the
        // reader moves on.
        found.append({reader.attributes().value(QStringLiteral("data")).toString(), QString(), 0});
        return true;
    });
}

QVZRWebSuggestionsResult QVZROpenSearchSuggestions(const QString &xml)
{
    static const QStringList wanted{QStringLiteral("SearchSuggestion"), QStringLiteral("Section"),
                                    QStringLiteral("Item")};
    return walk(xml, [](QXmlStreamReader &reader, const QStringList &path, QList<QVZRWebSuggestion> &found) {
        if (path != wanted)
            return false;
        QString text;
        QString description;
        bool hasText = false;
        bool hasDescription = false;
        // The item's own child elements; deeper ones are skipped.
        while (reader.readNextStartElement()) {
            const QStringView name = reader.name();
            if (name == QLatin1String("Text") && !hasText) {
                // This leaves the reader on the child's end tag, from where readNextStartElement()
                // goes on to the next sibling. Markup inside the text is read along instead of
                // raising an error.
                text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
                hasText = true;
            } else if (name == QLatin1String("Description") && !hasDescription) {
                description = reader.readElementText(QXmlStreamReader::IncludeChildElements);
                hasDescription = true;
            } else {
                // Skipping takes the whole subtree; otherwise the loop would enter it and could
                // take a nested "Text" for the item's own. Second "Text" or "Description" elements
                // end here too.
                reader.skipCurrentElement();
            }
        }
        // The loop stopped on the item's end tag. walk() looks for exactly that to drop the item
        // from its path, as it will not meet this tag again.
        found.append({text, QVZRWithoutParenthesizedParts(description), 0});
        return true;
    });
}

QList<QVZRWebSuggestion> QVZRDictionarySuggestions(const QString &text)
{
    QList<QVZRWebSuggestion> suggestions;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QList<QStringView> fields = line.split(u'\t');
        if (fields.size() != 2)
            continue;
        // Blanks around the marker are ignored, and one that is not a number becomes 0 while the
        // line is kept.
        suggestions.append({fields.at(0).toString(), QString(), fields.at(1).trimmed().toLongLong()});
    }
    return suggestions;
}

QString QVZRWithoutParenthesizedParts(const QString &text)
{
    QString result;
    result.reserve(text.size());
    // Where each open parenthesis stands in the result; a part is cut when
    // its closing one comes.
    QList<qsizetype> opened;
    // Nested parts are cut from the inside out: "a (b (c) d) e" shrinks to "a (b" at the first
    // closing parenthesis, then to "a" at the second, and ends as "a e". An opening one that is
    // never closed, or a closing one with none open, stays as text.
    for (const QChar c : text) {
        if (c == u'(') {
            opened.append(result.size());
            result.append(c);
        } else if (c == u')' && !opened.isEmpty()) {
            // The part goes with the space before it.
            result.truncate(opened.takeLast());
            // This cannot eat past an outer open parenthesis, which is no space, so the positions
            // still in the list remain valid.
            while (!result.isEmpty() && result.back().isSpace())
                result.chop(1);
        } else {
            result.append(c);
        }
    }
    static const QRegularExpression spaces(QStringLiteral("\\s{2,}"));
    return result.replace(spaces, QStringLiteral(" ")).trimmed();
}

} // namespace zinnor
