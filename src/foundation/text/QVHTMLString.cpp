/*
 * Turns HTML into plain text by alternating between the scanner, which finds tags, and the
 * typesetter, which receives the text between them and the breaks that the tags imply. Decoding
 * references is a separate pass that callers run when they want it. Attribute reading splits a
 * single tag into tokens and decodes each value through that same pass.
 */
#include "QVHTMLString.h"

#include "QVHTMLScanner.h"
#include "QVHTMLTypesetter.h"

#include <algorithm>
#include <array>
#include <optional>

namespace zinnor {

namespace {

bool isTagSeparator(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')
        || c == QChar(0x85);
}

// The tags that start a new block of text, sorted for bisection.
bool isBlockElement(QStringView name)
{
    static constexpr std::array<QLatin1StringView, 21> names = {
        QLatin1StringView("blockquote"), QLatin1StringView("dd"),   QLatin1StringView("div"), QLatin1StringView("dl"),
        QLatin1StringView("dt"),         QLatin1StringView("form"), QLatin1StringView("h1"),  QLatin1StringView("h2"),
        QLatin1StringView("h3"),         QLatin1StringView("h4"),   QLatin1StringView("h5"),  QLatin1StringView("h6"),
        QLatin1StringView("hr"),         QLatin1StringView("li"),   QLatin1StringView("ol"),  QLatin1StringView("p"),
        QLatin1StringView("table"),      QLatin1StringView("td"),   QLatin1StringView("th"),  QLatin1StringView("tr"),
        QLatin1StringView("ul"),
    };
    // Bisection needs the table sorted by this same case-insensitive order, so a new name must go
    // in at its place: "dl" stands after "div" and before "dt".
    const auto before
        = [](QLatin1StringView element, QStringView key) { return element.compare(key, Qt::CaseInsensitive) < 0; };
    const auto found = std::lower_bound(names.begin(), names.end(), name, before);
    return found != names.end() && found->compare(name, Qt::CaseInsensitive) == 0;
}

// Tokens of one tag's text: quoted strings, "=" and runs of other characters.
class TagParser
{
public:
    explicit TagParser(const QString &tag)
        : m_tag(tag)
    { }

    std::optional<QString> nextToken()
    {
        const qsizetype length = m_tag.size();
        while (m_index < length && (m_tag.at(m_index) == QLatin1Char('>') || isTagSeparator(m_tag.at(m_index))))
            ++m_index;
        if (m_index >= length)
            return std::nullopt;

        const QChar first = m_tag.at(m_index);
        if (first == QLatin1Char('"') || first == QLatin1Char('\'')) {
            // An apostrophe inside double quotes does not close the value, as only the opening
            // character is searched for.
            const qsizetype close = m_tag.indexOf(first, m_index + 1);
            if (close < 0) {
                // Moving to the end makes every later call return nothing too.
                m_index = length;
                return std::nullopt;
            }
            QString token = m_tag.mid(m_index + 1, close - m_index - 1);
            m_index = close + 1;
            // An empty value such as alt="" is a token of its own and must not be mistaken for the
            // end of the tag.
            return token.isNull() ? QString(QLatin1String("")) : token;
        }
        if (first == QLatin1Char('=')) {
            ++m_index;
            return QStringLiteral("=");
        }
        const qsizetype start = m_index;
        // The first unit is none of the characters that stop this loop, so a token has at least
        // one unit and the parser always advances.
        while (m_index < length) {
            const QChar c = m_tag.at(m_index);
            if (isTagSeparator(c) || c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('=')
                || c == QLatin1Char('>'))
                break;
            ++m_index;
        }
        return m_tag.mid(start, m_index - start);
    }

private:
    // Held by reference, so the tag's string must outlive the parser.
    const QString &m_tag;
    qsizetype m_index = 0;
};

} // namespace

QString stringByDeletingHTMLMarkup(const QString &html)
{
    static const QString bullet = QStringLiteral("\u2022 ");
    QVHTMLTypesetter typesetter(html.size());
    QVHTMLScanner scanner(html);
    // Start of the text not yet handed to the typesetter. It is kept apart from the scan location,
    // which jumps to the end when the last search for a tag fails.
    qsizetype textStart = 0;

    for (QVTextRange tag = scanner.nextTagRange(); tag.isFound(); tag = scanner.nextTagRange()) {
        typesetter.appendCharactersFromString(html, {textStart, tag.location - textStart});
        textStart = tag.end();

        const bool closing = tag.length > 2 && html.at(tag.location + 1) == QLatin1Char('/');
        const qsizetype nameStart = tag.location + (closing ? 2 : 1);
        qsizetype nameEnd = nameStart;
        // Stops at "/" so that "<br/>" gives "br", and before the final ">", which is the last
        // unit of the range.
        while (nameEnd < tag.end() - 1 && html.at(nameEnd) != QLatin1Char('/') && !isTagSeparator(html.at(nameEnd)))
            ++nameEnd;
        const QStringView name = QStringView(html).mid(nameStart, nameEnd - nameStart);

        if (name.compare(QLatin1StringView("br"), Qt::CaseInsensitive) == 0) {
            typesetter.appendNewline();
        } else if (isBlockElement(name)) {
            // Opening and closing tags both ask for a block. Requests with no text between them
            // merge, so "</p><p>" gives one line break.
            typesetter.beginNewBlock();
            if (!closing && name.compare(QLatin1StringView("li"), Qt::CaseInsensitive) == 0)
                typesetter.appendCharactersFromString(bullet);
        } else if (!closing && name.compare(QLatin1StringView("script"), Qt::CaseInsensitive) == 0) {
            // Drop the script up to and including its end tag; without one,
            // only up to the next ">".
            scanner.advanceToString(QStringLiteral("</script"), true);
            scanner.advanceToString(QStringLiteral(">"), false);
            // The scan has moved behind the script, so the text must resume there, or the script's
            // source would be copied with the next piece.
            textStart = scanner.scanLocation();
        }
    }
    // Text behind the last complete tag, including a "<" that is never closed.
    typesetter.appendCharactersFromString(html, {textStart, html.size() - textStart});
    return typesetter.string().isNull() ? QString(QLatin1String("")) : typesetter.string();
}

QString stringByReplacingHTMLEscapes(const QString &string)
{
    QString output;
    bool replaced = false;
    qsizetype copied = 0; // the text before this is in the output
    qsizetype search = 0;
    while (search < string.size()) {
        qsizetype ampersand = string.indexOf(QLatin1Char('&'), search);
        if (ampersand < 0)
            break;
        const qsizetype semicolon = string.indexOf(QLatin1Char(';'), ampersand + 1);
        if (semicolon < 0)
            break;
        // "a & b &amp; c": the reference is the one nearest the ";".
        ampersand = string.lastIndexOf(QLatin1Char('&'), semicolon);
        const char32_t character
            = QVHTMLTypesetter::decodeCharacterReferenceInString(string, {ampersand + 1, semicolon - ampersand - 1});
        // Zero means not decodable. Nothing is written then; the reference stays in the uncopied
        // stretch and goes out with the next piece or the tail.
        if (character != 0) {
            if (!replaced) {
                output.reserve(string.size());
                replaced = true;
            }
            // For "a &lt; b" the ampersand is at 2 and the semicolon at 5: "a " is copied, "<" is
            // added, and copied becomes 6, leaving " b" for the tail.
            output.append(QStringView(string).mid(copied, ampersand - copied));
            const char32_t units[] = {character};
            // A character above U+FFFF becomes two UTF-16 units here.
            output.append(QString::fromUcs4(units, 1));
            copied = semicolon + 1;
        }
        // The search resumes behind the semicolon in the source and never looks at the output, so
        // "&amp;lt;" becomes "&lt;" and is not decoded a second time.
        search = semicolon + 1;
    }
    if (!replaced)
        return string;
    output.append(QStringView(string).mid(copied));
    return output;
}

QVariantMap HTMLTagAttributes(const QString &tag)
{
    QVariantMap attributes;
    TagParser parser(tag);
    std::optional<QString> beforeLast;
    std::optional<QString> last;
    while (const std::optional<QString> token = parser.nextToken()) {
        // A value is recognized by the two tokens before it. In "<a HREF = 'x'" the tokens are
        // "<a", "HREF", "=" and "x"; at "x" the pair is "HREF" and "=", which stores href as x.
        // Names without "=" simply slide out of the pair.
        if (beforeLast && last == QStringLiteral("=")) {
            // A name that occurs again replaces the earlier value.
            attributes.insert(beforeLast->toLower(), stringByReplacingHTMLEscapes(*token));
            // Clearing both keeps the value from being taken as the name of the next attribute.
            beforeLast.reset();
            last.reset();
            continue;
        }
        beforeLast = last;
        last = token;
    }
    return attributes;
}

} // namespace zinnor
