// The value of one hexadecimal digit, for the decoders of escapes in URLs,
// RTF and string literals.
#pragma once

#include <QChar>

namespace zinnor {

// 0 to 15 for "0"–"9", "a"–"f" and "A"–"F"; -1 for any other character.
constexpr int QVHexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// A byte above 0x7F is no digit.
constexpr int QVHexDigitValue(char c)
{
    return QVHexDigitValue(char16_t(static_cast<unsigned char>(c)));
}

constexpr int QVHexDigitValue(QChar c)
{
    return QVHexDigitValue(c.unicode());
}

} // namespace zinnor
