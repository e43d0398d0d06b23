/*
 * Turns a non-localized category name into the singular or plural shown to the user. The plural
 * path begins with the singular one, so the later steps look up localized singulars, not the names
 * that callers pass in. Between the steps a null string stands for "no entry", while the suffix
 * step reports a miss by handing its input back unchanged. The parsed suffix tables are the state
 * shared between calls, and a mutex guards them.
 */
#include "QVZRCategoryNames.h"

#include "QVBundle.h"
#include "QVLocalization.h"
#include "QVStringExtensions.h"
#include "QVStringTransformations.h"
#include "QVStringsFile.h"

#include <QHash>
#include <QMutex>
#include <algorithm>

namespace zinnor {

namespace {

const QString ProfileSuffix = QStringLiteral(" Profile");
const QString GermanProfileSuffix = QStringLiteral("-Profil");
const QString PluralFormsTable = QStringLiteral("PluralForms");
const QString SuffixReplacementsResource = QStringLiteral("PluralSuffixReplacements");

using SuffixReplacements = QList<std::pair<QString, QString>>;

// The suffix table of one file, longest suffix first. Each file is read once
// for the process; a language switch finds the other language's file.
SuffixReplacements suffixReplacements()
{
    // The lock stays held while a file is parsed, so two threads that ask for a new path at once
    // do not both read it.
    static QMutex mutex;
    static QHash<QString, SuffixReplacements> tables;

    // The path is looked up anew on every call because it is the cache key. Without a bundle or
    // file the key is an empty path, and an empty list is cached under it.
    const std::shared_ptr<QVBundle> bundle = QVBundle::resourceBundle();
    const QString path = bundle ? bundle->pathForStringTable(SuffixReplacementsResource) : QString();
    QMutexLocker locker(&mutex);
    const auto found = tables.constFind(path);
    if (found != tables.cend())
        return *found;

    SuffixReplacements replacements;
    if (!path.isEmpty()) {
        const QHash<QString, QString> table = QVStringsFile::readFile(path);
        for (auto entry = table.cbegin(); entry != table.cend(); ++entry) {
            // An empty ending would match any name and leave no character at the start position
            // that QVZRPluralBySuffixReplacement() reads.
            if (!entry.key().isEmpty())
                replacements.append({entry.key(), entry.value()});
        }
        // QHash iterates in no fixed order and the caller takes the first match, so unsorted, a
        // short ending could win over a longer one that contains it.
        std::stable_sort(replacements.begin(), replacements.end(),
                         [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    }
    tables.insert(path, replacements);
    return replacements;
}

// The entry of the key in the localized table, null when there is none.
QString pluralFormsEntry(const QString &key)
{
    const std::shared_ptr<QVBundle> bundle = QVBundle::resourceBundle();
    if (!bundle)
        return QString();
    const QHash<QString, QString> table = bundle->stringTable(PluralFormsTable);
    const auto found = table.constFind(key);
    // An entry holding the marker counts as missing, so that the suffix and English rules still
    // get their turn.
    if (found == table.cend() || *found == QVNotYetLocalizedMarker)
        return QString();
    return *found;
}

QString englishPlural(const QString &name)
{
    // These are compared as endings, with regard to case, so "Image Format" stays unchanged too.
    for (const char *unchanged : {"Unknown", "Data", "Format", "Code"}) {
        if (name.endsWith(QLatin1String(unchanged)))
            return name;
    }
    // Must come before the test for a final "s" below, which would return "Address" as it is
    // instead of "Addresses".
    if (name.endsWith(QLatin1String("ss")) || name.endsWith(QLatin1String("sh")) || name.endsWith(u'x'))
        return name + QStringLiteral("es");
    // "Category" loses its "y" and becomes "Categories"; "Day" falls through to the last line and
    // becomes "Days".
    if (name.endsWith(u'y') && !name.endsWith(QLatin1String("ay")))
        return name.chopped(1) + QStringLiteral("ies");
    if (name.endsWith(u's'))
        return name;
    return name + u's';
}

} // namespace

QString QVZRLocalizedCategoryName(const QString &categoryName)
{
    QString localized = QVLocalizedString(categoryName);
    // The default table falls back to the key itself: a result equal to the
    // name means the running language has no word of its own for it.
    if (localized == categoryName && QVPreferredLocalizationIsGerman() && categoryName.endsWith(ProfileSuffix))
        localized = categoryName.chopped(ProfileSuffix.size()) + GermanProfileSuffix;
    return localized.trimmed();
}

QString QVZRPluralCategoryName(const QString &categoryName)
{
    const QString singular = QVZRLocalizedCategoryName(categoryName);
    QString suffix;
    QString base = stringByDeletingSuffixEnclosedInBrackets(singular, &suffix);
    if (suffix.isNull())
        base = singular;

    QString plural = pluralFormsEntry(base);
    if (plural.isNull()) {
        plural = QVZRPluralBySuffixReplacement(base);
        if (plural == base && QVPreferredLocalizationIsEnglish())
            plural = englishPlural(base);
    }
    return suffix.isNull() ? plural : plural + suffix;
}

QString QVZRPluralBySuffixReplacement(const QString &name)
{
    for (const auto &[suffix, replacement] : suffixReplacements()) {
        if (name.size() < suffix.size() || !name.endsWith(suffix, Qt::CaseInsensitive))
            continue;
        // With a pair "man" and "men", "Snowman" gives start 7 - 3 = 4 and a lower-case "m", hence
        // "Snowmen"; "Man" gives start 0 and an upper-case "M", hence "Men".
        const qsizetype start = name.size() - suffix.size();
        const QChar first = name.at(start);
        const QString replaced = first.isUpper() ? titlecaseString(replacement) : replacement;
        return name.left(start) + replaced;
    }
    return name;
}

} // namespace zinnor
