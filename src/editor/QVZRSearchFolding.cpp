/*
 * Reduces both sides of a comparison to the same folded form, so that a plain substring test
 * decides the match. When ICU reports a failure, only the case is folded and accents still count.
 */
#include "QVZRSearchFolding.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace zinnor {

QString QVZRFoldedSearchText(const QString &text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status))
        return text.toCaseFolded();
    const icu::UnicodeString source(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    icu::UnicodeString decomposed = nfd->normalize(source, status);
    if (U_FAILURE(status))
        return text.toCaseFolded();
    icu::UnicodeString stripped;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK)
            stripped.append(c);
        // Steps by code point: a character outside the Basic Multilingual Plane takes two UTF-16
        // units, so a fixed step of 1 would land in its middle.
        i += U16_LENGTH(c);
    }
    stripped.foldCase();
    return QString(reinterpret_cast<const QChar *>(stripped.getBuffer()), stripped.length());
}

bool QVZRFoldedContains(const QString &text, const QString &searchString)
{
    if (searchString.isEmpty())
        return true;
    return QVZRFoldedSearchText(text).contains(QVZRFoldedSearchText(searchString));
}

} // namespace zinnor
