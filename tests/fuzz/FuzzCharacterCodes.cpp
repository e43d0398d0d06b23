// Code points typed into the character input (or pasted there): every token
// is read without fault, and only code points of Unicode's range come out,
// surrogates only where no partner was typed.
#include "FuzzSupport.h"
#include "QVZRCharacterTextInputHandler.h"

namespace zinnor {

int fuzzCharacterCodes(const uint8_t *data, size_t size)
{
    const QString text = QVFuzz::text(data, size);
    const QList<quint32> codePoints = QVZRCharacterTextInputHandler::codePointsForString(text);
    for (qsizetype i = 0; i < codePoints.size(); ++i) {
        QVFuzz::check(codePoints.at(i) <= 0x10FFFF, "a code point lies in Unicode's range");
        const bool high = codePoints.at(i) >= 0xD800 && codePoints.at(i) <= 0xDBFF;
        const bool nextLow = i + 1 < codePoints.size() && codePoints.at(i + 1) >= 0xDC00 && codePoints.at(i + 1) <= 0xDFFF;
        QVFuzz::check(!(high && nextLow), "a high surrogate followed by a low one is joined");
    }
    return 0;
}

} // namespace zinnor
