// The sidebar's search compares texts with case and diacritics folded away
// ("jose" finds "José", "MAIL" finds "mail"): each text is decomposed, its
// combining marks are dropped and its case is folded, with ICU.
#pragma once

#include <QString>

namespace zinnor {

QString QVZRFoldedSearchText(const QString &text);
// Whether the folded text contains the folded search string; an empty search
// string is contained in everything.
bool QVZRFoldedContains(const QString &text, const QString &searchString);

} // namespace zinnor
