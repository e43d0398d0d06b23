// Character tests that the handlers' parsers share. Digits are ASCII only:
// QChar::isDigit() also takes the digits of other scripts, which neither the
// calculator nor the number under the caret reads as numbers.
#pragma once

#include <QChar>

namespace zinnor {

namespace QVZRTextInputCharacters {

inline bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace QVZRTextInputCharacters

} // namespace zinnor
