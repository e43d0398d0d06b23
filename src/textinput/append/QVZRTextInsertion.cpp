#include "QVZRTextInsertion.h"

#include "QVRTFReader.h"

#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>

namespace zinnor {

namespace {

struct FileEncoding
{
    QStringConverter::Encoding encoding = QStringConverter::Utf8;
    qsizetype markLength = 0;
};

bool isValidUtf8WithoutNul(const QByteArray &bytes)
{
    return !bytes.contains('\0') && QByteArrayView(bytes).isValidUtf8();
}

FileEncoding encodingOfFile(const QByteArray &file)
{
    const auto startsWith = [&file](std::initializer_list<unsigned char> mark) {
        if (file.size() < qsizetype(mark.size()))
            return false;
        qsizetype i = 0;
        for (const unsigned char byte : mark)
            if (static_cast<unsigned char>(file.at(i++)) != byte)
                return false;
        return true;
    };
    if (startsWith({0xEF, 0xBB, 0xBF}))
        return {QStringConverter::Utf8, 3};
    if (startsWith({0xFF, 0xFE, 0x00, 0x00}))
        return {QStringConverter::Utf32LE, 4};
    if (startsWith({0x00, 0x00, 0xFE, 0xFF}))
        return {QStringConverter::Utf32BE, 4};
    if (startsWith({0xFF, 0xFE}))
        return {QStringConverter::Utf16LE, 2};
    if (startsWith({0xFE, 0xFF}))
        return {QStringConverter::Utf16BE, 2};
    if (isValidUtf8WithoutNul(file))
        return {QStringConverter::Utf8, 0};
    return {QStringConverter::Latin1, 0};
}

bool endsWithLineBreak(const QString &text)
{
    return text.endsWith(u'\n') || text.endsWith(u'\r');
}

// The text in the encoding, or nothing when the encoding cannot hold it.
std::optional<QByteArray> encoded(const QString &text, QStringConverter::Encoding encoding)
{
    if (encoding == QStringConverter::Latin1) {
        for (const QChar c : text)
            if (c.unicode() > 0xFF)
                return std::nullopt;
        return text.toLatin1();
    }
    QStringEncoder encoder(encoding, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

// ---------------------------------------------------------------------------
// RTF.

// One token of RTF at a position: a group's "{" or "}", a control word with
// its parameter and delimiting space, a control symbol, or text.
struct Token
{
    enum Kind { open, close, word, symbol, text, end } kind = end;
    qsizetype start = 0;
    qsizetype length = 0;
    QByteArray name; // a control word's name, a control symbol's character
};

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

Token tokenAt(const QByteArray &rtf, qsizetype i)
{
    const qsizetype size = rtf.size();
    if (i >= size)
        return {Token::end, i, 0, {}};
    const char c = rtf.at(i);
    if (c == '{')
        return {Token::open, i, 1, {}};
    if (c == '}')
        return {Token::close, i, 1, {}};
    if (c != '\\')
        return {Token::text, i, 1, {}};
    if (i + 1 >= size)
        return {Token::symbol, i, 1, {}};
    const char next = rtf.at(i + 1);
    if (!isLetter(next)) {
        // "\'hh" takes two hex digits with it.
        const qsizetype length = next == '\'' ? std::min<qsizetype>(4, size - i) : 2;
        return {Token::symbol, i, length, QByteArray(1, next)};
    }
    qsizetype j = i + 1;
    while (j < size && isLetter(rtf.at(j)))
        ++j;
    Token token{Token::word, i, 0, rtf.mid(i + 1, j - i - 1)};
    if (j < size && rtf.at(j) == '-')
        ++j;
    while (j < size && isDigit(rtf.at(j)))
        ++j;
    if (j < size && rtf.at(j) == ' ')
        ++j;
    token.length = j - i;
    return token;
}

// The parameter of "\binN": that many bytes of data follow the word.
qsizetype binaryLength(const QByteArray &rtf, const Token &token)
{
    if (token.name != "bin")
        return 0;
    const QByteArray digits = rtf.mid(token.start + 4, token.length - 4).trimmed();
    bool ok = false;
    const qlonglong length = digits.toLongLong(&ok);
    return ok && length > 0 ? qsizetype(std::min<qlonglong>(length, rtf.size())) : 0;
}

// The position of the matching "}" of the group that opens at start, or -1
// when the braces do not balance; every brace of the document is checked
// when start is the document's first "{".
qsizetype groupEnd(const QByteArray &rtf, qsizetype start)
{
    int depth = 0;
    for (qsizetype i = start; i < rtf.size();) {
        const Token token = tokenAt(rtf, i);
        if (token.kind == Token::open) {
            ++depth;
        } else if (token.kind == Token::close) {
            if (--depth == 0)
                return i;
        }
        i += token.length + binaryLength(rtf, token);
    }
    return -1;
}

// Whether a control word without its delimiting space ends at the position.
bool endsControlWordWithoutDelimiter(const QByteArray &rtf, qsizetype from, qsizetype at)
{
    Token last;
    for (qsizetype i = from; i < at;) {
        last = tokenAt(rtf, i);
        i += last.length + binaryLength(rtf, last);
    }
    return last.kind == Token::word && last.start + last.length == at && rtf.at(at - 1) != ' ';
}

// Groups and control words of the header and of the document's format:
// prepended text goes after them.
bool isHeaderGroup(const QByteArray &rtf, qsizetype start)
{
    static const QSet<QByteArray> destinations{
        "fonttbl",    "filetbl",       "colortbl",     "stylesheet",         "listtable",    "listoverridetable",
        "revtbl",     "rsidtbl",       "info",         "generator",          "expandedcolortbl", "pgdsctbl",
        "latentstyles", "themedata", "colorschememapping", "datastore", "xmlnstbl", "mmathPr", "defchp", "defpap",
    };
    const Token first = tokenAt(rtf, start + 1);
    if (first.kind == Token::symbol && first.name == "*")
        return true;
    return first.kind == Token::word && destinations.contains(first.name);
}

// Control words that stand for text or a break: prepended text goes before
// them.
bool producesText(const QByteArray &word)
{
    static const QSet<QByteArray> words{
        "par",     "line",    "tab",     "u",       "sect",     "page",      "column",    "cell",
        "row",     "nestcell", "bullet",  "emdash",  "endash",   "emspace",   "enspace",   "qmspace",
        "lquote",  "rquote",  "ldblquote", "rdblquote", "zwj",   "zwnj",      "ltrmark",   "rtlmark",
        "softline", "chpgn",  "chdate",  "chtime",  "chftn",    "sectd",     "bin",
    };
    return words.contains(word);
}

} // namespace

QString QVZRTextInsertionLines(const QString &typed)
{
    QString lines = typed;
    lines.replace(u'\\', u'\n');
    if (!lines.endsWith(u'\n'))
        lines += u'\n';
    return lines;
}

std::optional<QVZRPlainTextInsertion> QVZRInsertionIntoPlainText(const QByteArray &file, const QString &lines,
                                                               bool atStart)
{
    const FileEncoding encoding = encodingOfFile(file);
    QString text = lines;
    if (!atStart) {
        QStringDecoder decoder(encoding.encoding, QStringConverter::Flag::Stateless);
        const QString existing = decoder.decode(QByteArrayView(file).sliced(encoding.markLength));
        if (!existing.isEmpty() && !endsWithLineBreak(existing))
            text.prepend(u'\n');
    }
    const std::optional<QByteArray> bytes = encoded(text, encoding.encoding);
    if (!bytes)
        return std::nullopt;
    return QVZRPlainTextInsertion{atStart ? encoding.markLength : file.size(), *bytes};
}

QByteArray QVZRRTFEscapedText(const QString &text)
{
    QByteArray rtf;
    rtf.reserve(text.size() + 16);
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit == u'\n') {
            rtf += "\\par\n";
        } else if (unit == u'\r') {
            continue;
        } else if (unit == u'\t') {
            rtf += "\\tab ";
        } else if (unit == u'\\' || unit == u'{' || unit == u'}') {
            rtf += '\\';
            rtf += char(unit);
        } else if (unit < 0x20 || unit == 0x7F) {
            continue;
        } else if (unit < 0x80) {
            rtf += char(unit);
        } else {
            // A signed 16-bit number; "?" for readers without Unicode.
            rtf += "\\u" + QByteArray::number(qint16(unit)) + '?';
        }
    }
    return rtf;
}

std::optional<QByteArray> QVZRRTFWithInsertedLines(const QByteArray &rtf, const QString &lines, bool atStart)
{
    qsizetype begin = 0;
    while (begin < rtf.size() && QChar::isSpace(uchar(rtf.at(begin))))
        ++begin;
    if (!QByteArrayView(rtf).sliced(begin).startsWith("{\\rtf"))
        return std::nullopt;
    const qsizetype end = groupEnd(rtf, begin);
    if (end < 0)
        return std::nullopt;
    // Nothing but white space may follow the document.
    for (qsizetype i = end + 1; i < rtf.size(); ++i)
        if (!QChar::isSpace(uchar(rtf.at(i))) && rtf.at(i) != '\0')
            return std::nullopt;

    QByteArray text = QVZRRTFEscapedText(lines);
    qsizetype at = end;
    if (atStart) {
        // After "{\rtf1", the header groups and the format's control words.
        at = begin + 1;
        while (at < end) {
            const Token token = tokenAt(rtf, at);
            if (token.kind == Token::open && isHeaderGroup(rtf, at)) {
                at = groupEnd(rtf, at) + 1;
            } else if (token.kind == Token::word && !producesText(token.name)) {
                at += token.length;
            } else if (token.kind == Token::text && (rtf.at(at) == '\r' || rtf.at(at) == '\n')) {
                ++at;
            } else {
                break;
            }
        }
    } else {
        const QString existing = QVPlainTextFromRTF(rtf);
        if (!existing.isEmpty() && !endsWithLineBreak(existing))
            text.prepend("\\par\n");
    }
    // A control word just before the text must not run on into it.
    if (endsControlWordWithoutDelimiter(rtf, begin, at))
        text.prepend(' ');
    QByteArray result = rtf;
    result.insert(at, text);
    return result;
}

} // namespace zinnor
