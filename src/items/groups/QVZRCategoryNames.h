// The two text rules of category names that every group, count text and
// item kind uses: the localized singular of a non-localized category name
// ("Song") and its plural ("Songs").
//
// The singular is the name's entry in the default string table. The plural
// is the localized "PluralForms" table's entry for the singular; failing
// that, the singular changed by the suffix table "PluralSuffixReplacements"
// (the longest matching ending wins); failing that, in English, the English
// rules (boxes, categories, days, lists; "Data", "Format", "Code" and
// "Unknown" stay). A final part in brackets ("Calendar (read-only)") is set
// aside before and put back after. In other languages a name the tables do
// not know stays as it is: no rule guesses the plural of a German word.
//
// Safe on any thread.
#pragma once

#include <QString>

namespace zinnor {

// The localized singular, trimmed. In German a name without entry that ends
// in " Profile" becomes "<name>-Profil".
QString QVZRLocalizedCategoryName(const QString &categoryName);
// The localized plural.
QString QVZRPluralCategoryName(const QString &categoryName);
// The name with its longest ending found in the suffix table (compared
// without regard to case) replaced; the replacement is title-cased when the
// replaced part began with an upper-case letter. Unchanged without match.
QString QVZRPluralBySuffixReplacement(const QString &name);

} // namespace zinnor
