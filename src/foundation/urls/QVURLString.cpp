/*
 * Works on URL texts as plain strings, without building a QUrl: one half locates the scheme and
 * the host, the other escapes characters. The host search builds on the scheme's range, and the
 * text getters cut out what the range functions report. Both encoders share percentEncoded(), each
 * passing its own test, based on isAllowedInURLQuery(), for the bytes that may stay.
 */
#include "QVURLString.h"

namespace zinnor {

namespace {

// Compared by range because QChar::isLetter() would also accept letters such as "é".
bool isASCIILetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isASCIIDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isHexDigit(QChar c)
{
    return isASCIIDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

} // namespace

// Bytes above 0x7F are negative where char is signed; either way they match no range and no case,
// and the answer is false.
bool isAllowedInURLQuery(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
    case ':':
    case '@':
    case '/':
    case '?':
        return true;
    default:
        return false;
    }
}

namespace {

// Each UTF-8 byte is tested and escaped on its own, so "é" becomes "%C3%A9". The test has to
// refuse bytes above 0x7F, because a byte that is kept is appended as one Latin-1 character.
template<typename Allowed> QString percentEncoded(const QString &string, Allowed allowed)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = string.toUtf8();
    QString encoded;
    encoded.reserve(bytes.size());
    for (const char byte : bytes) {
        if (allowed(byte)) {
            encoded.append(QLatin1Char(byte));
        } else {
            const auto value = static_cast<unsigned char>(byte);
            encoded.append(QLatin1Char('%'));
            encoded.append(QLatin1Char(hex[value >> 4]));
            encoded.append(QLatin1Char(hex[value & 0xF]));
        }
    }
    return encoded;
}

} // namespace

QVTextRange rangeOfURLScheme(const QString &string)
{
    if (string.isEmpty() || !isASCIILetter(string.at(0)))
        return {};
    for (qsizetype i = 1; i < string.size(); ++i) {
        const QChar c = string.at(i);
        if (isASCIILetter(c) || isASCIIDigit(c) || c == QLatin1Char('+') || c == QLatin1Char('-')
            || c == QLatin1Char('.'))
            continue;
        // The first character that cannot belong to a scheme decides: "mailto:x" gives {0, 6},
        // while "a/b:c" stops at the "/" and has no scheme.
        return c == QLatin1Char(':') ? QVTextRange{0, i} : QVTextRange{};
    }
    return {};
}

QString URLScheme(const QString &string)
{
    const QVTextRange range = rangeOfURLScheme(string);
    return range.isFound() ? string.mid(range.location, range.length) : QString();
}

QVTextRange rangeOfURLHost(const QString &string)
{
    const QVTextRange scheme = rangeOfURLScheme(string);
    if (!scheme.isFound() || QStringView(string).mid(scheme.end(), 3) != u"://")
        return {};
    const qsizetype authorityStart = scheme.end() + 3;
    qsizetype authorityEnd = string.indexOf(QLatin1Char('/'), authorityStart);
    if (authorityEnd < 0)
        authorityEnd = string.size();
    const QStringView authority = QStringView(string).mid(authorityStart, authorityEnd - authorityStart);
    const qsizetype at = authority.indexOf(QLatin1Char('@'));
    const qsizetype hostStart = authorityStart + (at >= 0 ? at + 1 : 0);
    qsizetype hostEnd = string.indexOf(QLatin1Char(':'), hostStart);
    if (hostEnd < 0 || hostEnd > authorityEnd)
        hostEnd = authorityEnd;
    if (hostEnd <= hostStart)
        return {};
    return {hostStart, hostEnd - hostStart};
}

QString URLHost(const QString &string)
{
    const QVTextRange range = rangeOfURLHost(string);
    return range.isFound() ? string.mid(range.location, range.length) : QString();
}

QString stringByAddingPercentEncodingToPartiallyEncodedString(const QString &string)
{
    QString copy;
    copy.reserve(string.size());
    for (qsizetype i = 0; i < string.size(); ++i) {
        const QChar c = string.at(i);
        if (c.isNull())
            continue;
        // "50% %41" becomes "50%25 %41" here and "50%25%20%41" after the encoding below, which
        // lets every "%" pass and so does not escape the new "%25" again.
        if (c == QLatin1Char('%')
            && !(i + 2 < string.size() && isHexDigit(string.at(i + 1)) && isHexDigit(string.at(i + 2)))) {
            copy.append(QStringLiteral("%25"));
            continue;
        }
        copy.append(c);
    }
    return percentEncoded(copy, [](char c) { return isAllowedInURLQuery(c) || c == '%' || c == '#'; });
}

QString percentEncodedQueryValueReplacingSpaceCharactersWithPlus(const QString &string, bool replaceSpaceWithPlus)
{
    QString encoded = percentEncoded(string, [](char c) { return isAllowedInURLQuery(c) && c != '&' && c != '='; });
    if (replaceSpaceWithPlus) {
        // The real pluses must go first. In the other order the pluses that stand for spaces would
        // be turned into "%2B" as well.
        encoded.replace(QLatin1Char('+'), QStringLiteral("%2B"));
        encoded.replace(QStringLiteral("%20"), QStringLiteral("+"));
    }
    return encoded;
}

} // namespace zinnor
