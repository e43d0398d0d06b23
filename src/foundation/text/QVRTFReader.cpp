/*
 * Reads RTF in one forward pass that turns bytes, escapes and control words into text. Text bytes
 * gather in a buffer and are decoded together by flush(), which also runs before any other text is
 * added, so the output keeps the source order. An opening brace saves the group state and a
 * closing one restores it, which ends skipped destinations and fallback counts set inside the
 * group. When source ranges are wanted, they grow in step with the text and are dropped as a whole
 * once one unit cannot be mapped.
 */
#include "QVRTFReader.h"

#include "QVHexDigits.h"

#include <QList>
#include <QSet>
#include <QStringDecoder>

namespace zinnor {

namespace {

// Destinations whose content is no body text.
const QSet<QByteArray> &skippedDestinations()
{
    static const QSet<QByteArray> words{
        "fonttbl",
        "colortbl",
        "expandedcolortbl",
        "stylesheet",
        "info",
        "pict",
        "nonshppict",
        "header",
        "headerl",
        "headerr",
        "headerf",
        "footer",
        "footerl",
        "footerr",
        "footerf",
        "fldinst",
        "object",
        "themedata",
        "colorschememapping",
        "latentstyles",
        "datastore",
        "xmlnstbl",
        "listtable",
        "listoverridetable",
        "rsidtbl",
        "generator",
        "filetbl",
        "revtbl",
    };
    return words;
}

// A word without an entry gives a null string, which the reader takes as a control word that shows
// nothing. The lookup is case-sensitive.
QString namedCharacter(const QByteArray &word)
{
    static const QHash<QByteArray, QString> characters{
        {"par", QStringLiteral("\n")},           {"line", QStringLiteral("\n")},
        {"sect", QStringLiteral("\n")},          {"page", QStringLiteral("\n")},
        {"row", QStringLiteral("\n")},           {"cell", QStringLiteral("\t")},
        {"tab", QStringLiteral("\t")},           {"emdash", QStringLiteral("\u2014")},
        {"endash", QStringLiteral("\u2013")},    {"lquote", QStringLiteral("\u2018")},
        {"rquote", QStringLiteral("\u2019")},    {"ldblquote", QStringLiteral("\u201C")},
        {"rdblquote", QStringLiteral("\u201D")}, {"bullet", QStringLiteral("\u2022")},
        {"emspace", QStringLiteral(" ")},        {"enspace", QStringLiteral(" ")},
    };
    return characters.value(word);
}

QStringDecoder decoderForCodePage(int codePage)
{
    QByteArray name;
    switch (codePage) {
    case 10000:
        name = "macintosh";
        break;
    case 437:
        name = "IBM437";
        break;
    case 850:
        name = "cp850";
        break;
    default:
        if (codePage >= 1250 && codePage <= 1258)
            name = "windows-" + QByteArray::number(codePage);
        else
            name = "windows-1252";
        break;
    }
    // Which names Qt can decode depends on how it was built, so a name it does not know falls back
    // to Latin-1, which turns every byte into one unit.
    QStringDecoder decoder(name.constData());
    return decoder.isValid() ? std::move(decoder) : QStringDecoder(QStringDecoder::Latin1);
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

QString QVPlainTextFromRTF(const QByteArray &rtf)
{
    return QVPlainTextFromRTF(rtf, nullptr);
}

QString QVPlainTextFromRTF(const QByteArray &rtf, QList<QVRTFSourceRange> *sourceRanges)
{
    // Cleared before the signature check, so that a caller never keeps ranges of an earlier
    // document.
    if (sourceRanges)
        sourceRanges->clear();
    if (!rtf.startsWith("{\\rtf"))
        return QString();

    // What a group inherits and its closing brace undoes. A new group starts with a copy of the
    // outer state, so groups nested in a skipped destination are skipped too.
    struct GroupState
    {
        bool skip = false;
        int unicodeSkipCount = 1; // the "\ucN" of the group
    };
    QList<GroupState> stack;
    GroupState state;
    QStringDecoder decoder = decoderForCodePage(1252);
    QString text = QStringLiteral(""); // a document without text is empty, not null
    QByteArray pendingBytes; // text bytes in the code page, decoded together
    int charactersToSkip = 0; // the fallback of the last "\uN"

    // The source ranges: kept only while every unit can be mapped.
    QList<QVRTFSourceRange> *ranges = sourceRanges;
    QList<QVRTFSourceRange> pendingRanges; // one per pending byte
    qsizetype lastUnicode = -1; // the unit of the last "\uN", which its fallback joins
    qsizetype tokenStart = 0; // where the token being read began

    // Gives up the mapping for good: the caller's list is emptied and the null pointer stops later
    // additions, while the text itself is still read to the end.
    auto unmappable = [&] {
        if (ranges) {
            ranges->clear();
            ranges = nullptr;
        }
    };
    // Decodes the gathered bytes and adds their ranges, provided there is one unit per byte. In
    // code page 1252 "a\'e9" gives two units, with ranges of 1 and 4 bytes. The skip flag is not
    // looked at, because bytes are gathered only while it is off.
    auto flush = [&] {
        if (!pendingBytes.isEmpty()) {
            const QString decoded = decoder(pendingBytes);
            text += decoded;
            if (ranges) {
                if (decoded.size() == pendingRanges.size())
                    *ranges += pendingRanges;
                else
                    unmappable();
            }
            pendingBytes.clear();
            pendingRanges.clear();
        }
    };
    // Takes one text byte, whether plain, escaped or from "\'hh". An owed fallback uses it up
    // first, even in a skipped group, so each "\'hh" counts as one fallback character.
    auto appendByte = [&](char byte, qsizetype end) {
        if (charactersToSkip > 0) {
            --charactersToSkip;
            // The fallback joins its "\uN" when it follows it directly (line
            // breaks in the source aside): the two are then removed together.
            if (ranges && lastUnicode >= 0) {
                QVRTFSourceRange &range = (*ranges)[lastUnicode];
                qsizetype gap = range.end;
                while (gap < tokenStart && (rtf.at(gap) == '\r' || rtf.at(gap) == '\n'))
                    ++gap;
                if (lastUnicode == ranges->size() - 1 && gap == tokenStart)
                    range.end = end;
                else
                    unmappable();
            }
            return;
        }
        if (!state.skip) {
            pendingBytes.append(byte);
            pendingRanges.append({tokenStart, end});
        }
    };
    // Adds text that does not go through the decoder. The flush comes first so that bytes read
    // earlier stay in front of it; every unit of the string gets the range of the whole token.
    auto appendText = [&](const QString &string, qsizetype end) {
        flush();
        if (!state.skip) {
            // Text while a fallback is still owed: what follows it would be
            // read differently once either is removed.
            if (charactersToSkip > 0)
                unmappable();
            text += string;
            if (ranges) {
                for (qsizetype unit = 0; unit < string.size(); ++unit)
                    ranges->append({tokenStart, end});
            }
        }
    };

    const qsizetype size = rtf.size();
    qsizetype i = 0;
    while (i < size) {
        tokenStart = i;
        const char c = rtf.at(i);
        if (c == '{') {
            flush();
            stack.append(state);
            ++i;
            continue;
        }
        if (c == '}') {
            flush();
            // A closing brace without a partner leaves the state as it is.
            if (!stack.isEmpty())
                state = stack.takeLast();
            // A fallback does not reach past the end of its group, so whatever is still owed is
            // dropped here.
            charactersToSkip = 0;
            ++i;
            continue;
        }
        // A bare line break only wraps the source; one after a backslash is a paragraph break and
        // is handled with the control symbols.
        if (c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (c != '\\') {
            ++i;
            appendByte(c, i);
            continue;
        }

        // A control word or symbol.
        if (++i >= size)
            break;
        const char symbol = rtf.at(i);
        if (!isLetter(symbol)) {
            ++i;
            switch (symbol) {
            case '\'':
                // "\'e9" gives 14 * 16 + 9 = 233. Without two hexadecimal digits nothing is added,
                // and reading goes on right after the apostrophe.
                if (i + 1 < size && QVHexDigitValue(rtf.at(i)) >= 0 && QVHexDigitValue(rtf.at(i + 1)) >= 0) {
                    const char byte = char(QVHexDigitValue(rtf.at(i)) * 16 + QVHexDigitValue(rtf.at(i + 1)));
                    i += 2;
                    appendByte(byte, i);
                }
                break;
            case '\\':
            case '{':
            case '}':
                appendByte(symbol, i);
                break;
            case '~':
                appendText(QStringLiteral("\u00A0"), i);
                break;
            case '_':
                appendText(QStringLiteral("\u2011"), i);
                break;
            case '*':
                // Holds until the closing brace of this group restores the outer state. Bytes
                // gathered before it are still written.
                state.skip = true;
                break;
            case '\n':
            case '\r':
                appendText(QStringLiteral("\n"), i);
                break;
            default:
                break; // "\-" (optional hyphen) and the rest show nothing
            }
            continue;
        }
        const qsizetype wordStart = i;
        while (i < size && isLetter(rtf.at(i)))
            ++i;
        const QByteArray word = rtf.sliced(wordStart, i - wordStart);
        bool hasParameter = false;
        int parameter = 0;
        const qsizetype parameterStart = i;
        // A "-" without digits, or a number too large for an int, is consumed but leaves
        // hasParameter false, so the words that need a parameter are then ignored.
        if (i < size && (rtf.at(i) == '-' || isDigit(rtf.at(i)))) {
            ++i;
            while (i < size && isDigit(rtf.at(i)))
                ++i;
            parameter = rtf.sliced(parameterStart, i - parameterStart).toInt(&hasParameter);
        }
        if (i < size && rtf.at(i) == ' ')
            ++i; // the delimiter belongs to the control word

        if (skippedDestinations().contains(word)) {
            flush();
            state.skip = true;
        } else if (word == "u" && hasParameter) {
            // Parameters above 32767 are written as negative numbers: -10179 + 65536 = 55357,
            // which is 0xD83D, the first half of a surrogate pair.
            const char16_t unit = char16_t(parameter < 0 ? parameter + 65536 : parameter);
            appendText(QString(QChar(unit)), i);
            // Set only after appendText(), which would take a count above 0 as a fallback still
            // owed from before and give up the mapping. The index below also needs the unit to be
            // in the list already.
            charactersToSkip = state.unicodeSkipCount;
            lastUnicode = ranges && !state.skip ? ranges->size() - 1 : -1;
        } else if (word == "uc" && hasParameter) {
            state.unicodeSkipCount = qMax(0, parameter);
        } else if (word == "ansicpg" && hasParameter) {
            // Bytes gathered so far belong to the old code page and must be decoded before the
            // decoder is replaced; the three words below do the same.
            flush();
            decoder = decoderForCodePage(parameter);
        } else if (word == "mac") {
            flush();
            decoder = decoderForCodePage(10000);
        } else if (word == "pc") {
            flush();
            decoder = decoderForCodePage(437);
        } else if (word == "pca") {
            flush();
            decoder = decoderForCodePage(850);
        } else if (word == "bin" && hasParameter) {
            // This may move past the end of the data, which simply ends the loop.
            i += qMax(0, parameter); // binary data is never text
        } else {
            const QString character = namedCharacter(word);
            if (!character.isEmpty())
                appendText(character, i);
        }
    }
    // Writes the bytes left over when the data ends without a closing brace.
    flush();
    return text;
}

} // namespace zinnor
