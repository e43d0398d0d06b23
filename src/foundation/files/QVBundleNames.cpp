/*
 * Finds the names of a bundle and its localized Info dictionary. The name getters all end in
 * bundleNameForKey, which tries the localized InfoPlist table, the Info dictionary and the folder
 * name in that order, as its two flags allow. A null string means "no name" throughout, so callers
 * test isNull. The English display name is worked out separately, from the path, the Info
 * dictionary and the English strings files.
 */
#include "QVBundleNames.h"

#include "QVBundle.h"
#include "QVCollectionExtensions.h"
#include "QVDesktopApplications.h"
#include "QVDesktopEntry.h"
#include "QVPropertyList.h"
#include "QVStringsFile.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace zinnor {

namespace {

const QString BundleNameKey = QStringLiteral("CFBundleName");
const QString BundleDisplayNameKey = QStringLiteral("CFBundleDisplayName");

// A stored name is taken as it is; only values that cannot stand for a name
// (arrays, dictionaries, data) count as absent.
QString storedName(const QVariant &value)
{
    // Numbers and booleans are turned into text, so an integer 7 becomes "7". The null string of
    // the default case lets bundleNameForKey go on to its fallback.
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return value.toString();
    default:
        return QString();
    }
}

QVariantMap localizedValues(const QVBundle &bundle)
{
    QVariantMap values;
    const QHash<QString, QString> table = bundle.stringTable(QStringLiteral("InfoPlist"));
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        values.insert(it.key(), it.value());
    return values;
}

// The name of a bundle folder without its extension: "Zinnor.app" gives "Zinnor".
QString fileNameWithoutExtension(const QString &path)
{
    // cleanPath drops a trailing slash, without which fileName() would be empty for
    // "/opt/Zinnor.app/".
    QString name = QFileInfo(QDir::cleanPath(path)).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // Only the last extension goes: "My.Tool.app" gives "My.Tool". A dot at index 0 is kept, so
    // ".app" does not become empty.
    if (dot > 0)
        name.truncate(dot);
    return name;
}

// Reads the strings file of one given localization, where bundleNameForKey uses the bundle's own
// string table. An empty display name gives way to the bundle name.
QString nameFromInfoPlistStrings(const QVBundle &bundle, const QString &localization)
{
    const QString path
        = bundle.pathForResource(QStringLiteral("InfoPlist"), QStringLiteral("strings"), QString(), localization);
    if (path.isEmpty())
        return QString();
    const QHash<QString, QString> strings = QVStringsFile::readFile(path);
    const QString displayName = strings.value(BundleDisplayNameKey);
    if (!displayName.isEmpty())
        return displayName;
    return strings.value(BundleNameKey);
}

} // namespace

QString bundleNameForKey(const QVBundle &bundle, const QString &key, bool includeLocalizedValues, bool fallback)
{
    if (includeLocalizedValues) {
        const QString localized = bundle.stringTable(QStringLiteral("InfoPlist")).value(key);
        // A missing key yields a null string, and only that moves the search on to the Info
        // dictionary.
        if (!localized.isNull())
            return localized;
    }
    const QString stored = storedName(bundle.infoDictionary().value(key));
    if (!stored.isNull())
        return stored;
    return fallback ? fileNameWithoutExtension(bundle.bundlePath()) : QString();
}

QString bundleNameIncludingLocalizedValues(const QVBundle &bundle, bool includeLocalizedValues, bool fallback)
{
    return bundleNameForKey(bundle, BundleNameKey, includeLocalizedValues, fallback);
}

QString bundleDisplayNameIncludingLocalizedValues(const QVBundle &bundle, bool includeLocalizedValues, bool fallback)
{
    return bundleNameForKey(bundle, BundleDisplayNameKey, includeLocalizedValues, fallback);
}

QString bundleName(const QVBundle &bundle)
{
    return bundleNameIncludingLocalizedValues(bundle, false, true);
}

QString localizedBundleName(const QVBundle &bundle)
{
    return bundleNameIncludingLocalizedValues(bundle, true, true);
}

QString localizedBundleNameWithoutFallback(const QVBundle &bundle)
{
    return bundleNameIncludingLocalizedValues(bundle, true, false);
}

QString bundleDisplayName(const QVBundle &bundle)
{
    return bundleDisplayNameIncludingLocalizedValues(bundle, false, true);
}

QString localizedBundleDisplayName(const QVBundle &bundle)
{
    return bundleDisplayNameIncludingLocalizedValues(bundle, true, true);
}

QString localizedBundleDisplayNameWithoutFallback(const QVBundle &bundle)
{
    return bundleDisplayNameIncludingLocalizedValues(bundle, true, false);
}

// The Info dictionary itself, unless it names another property list under CFBundleInfoPlistURL;
// then that file's dictionary. Nothing is returned when the location cannot be used or the file
// holds no dictionary.
std::optional<QVariantMap> infoPlist(const QVBundle &bundle)
{
    const QVariantMap info = bundle.infoDictionary();
    const QVariant location = info.value(QStringLiteral("CFBundleInfoPlistURL"));
    if (!location.isValid())
        return info;

    QString path;
    const QString text = location.typeId() == QMetaType::QUrl ? location.toUrl().toString() : location.toString();
    const QUrl url(text);
    // A file URL is converted to its path and text without a scheme is taken as a path. Any other
    // scheme leaves the path empty, which ends in nullopt.
    if (url.isLocalFile())
        path = url.toLocalFile();
    else if (url.scheme().isEmpty())
        path = text;
    if (path.isEmpty())
        return std::nullopt;
    // Relative paths count from the bundle folder: "Contents/Other.plist" in "/opt/Zinnor.app"
    // becomes "/opt/Zinnor.app/Contents/Other.plist".
    if (QFileInfo(path).isRelative())
        path = bundle.bundlePath() + u'/' + path;

    const QVariant stored = QVPropertyList::readFile(path);
    if (stored.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return stored.toMap();
}

// Replaces values by key at every depth, using the same flat localized table for nested
// dictionaries. With {A: z}, the dictionary {A: x, D: {A: y}} becomes {A: z, D: {A: z}}. Keys
// found only in the localized table are not added.
QVariantMap mergedLocalizedDictionary(const QVariantMap &dictionary, const QVariantMap &localized)
{
    QVariantMap merged;
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        // This test comes before the lookup, so a nested dictionary is merged and never replaced
        // as a whole, even if the table has its key.
        if (it.value().typeId() == QMetaType::QVariantMap) {
            merged.insert(it.key(), mergedLocalizedDictionary(it.value().toMap(), localized));
            continue;
        }
        const auto replacement = localized.constFind(it.key());
        merged.insert(it.key(), replacement != localized.cend() ? *replacement : it.value());
    }
    return merged;
}

QVariantMap mergedLocalizedInfoDictionary(const QVBundle &bundle)
{
    const QVariantMap info = bundle.infoDictionary();
    if (info.isEmpty())
        return info;
    return mergedLocalizedDictionary(info, localizedValues(bundle));
}

// Gives the English name for a desktop entry, application or widget path, or a null string when
// none can be told.
QString QVEnglishBundleDisplayName(const QString &path)
{
    // Desktop entries are settled entirely in this branch and never reach the bundle checks below.
    if (QVDesktopEntry::isDesktopEntryPath(path)) {
        // Outside the application folders a desktop entry is a document
        // known by its file name alone.
        if (!QVDesktopApplications::isInApplicationFolder(path))
            return QString();
        const std::optional<QVDesktopEntry> entry = QVDesktopEntry::read(path);
        return entry && !entry->name().isEmpty() ? entry->name() : QString();
    }
    // The suffix test is case-sensitive and fails on a trailing slash.
    const bool isApplication = path.endsWith(QLatin1String(".app"));
    const bool isWidget = path.endsWith(QLatin1String(".wdgt"));
    if (!isApplication && !isWidget)
        return QString();

    // Read afresh: the bundle may have been replaced since it was last read.
    const std::shared_ptr<QVBundle> bundle = QVBundle::bundleWithPath(path, true);
    if (!bundle)
        return QString();
    const QVariantMap info = bundle->infoDictionary();
    if (info.isEmpty())
        return QString();

    const QString fileName = fileNameWithoutExtension(path);
    const QString displayName = stringForKey(info, BundleDisplayNameKey);
    const QString name = stringForKey(info, BundleNameKey);
    if (!displayName.isNull() && displayName != fileName)
        return fileName; // the user renamed the file: that name is the English one too
    // The bundle name is compared only when there is no display name. A bundle name "Notes" in "My
    // Notes.app" returns "My Notes".
    if (displayName.isNull() && !name.isNull() && name != fileName)
        return fileName;

    // The strings files are consulted for widgets, for a display name equal to the file name, and
    // for applications that set the flag. An application with neither sign gets no English name.
    const bool localizedName = (!displayName.isNull() && displayName == fileName) || isWidget
        || (isApplication && boolForKey(info, QStringLiteral("LSHasLocalizedDisplayName")));
    if (!localizedName)
        return QString();

    // The localization may be stored under either "English" or "en"; the first one that gives a
    // non-empty name wins.
    QString english = nameFromInfoPlistStrings(*bundle, QStringLiteral("English"));
    if (english.isEmpty())
        english = nameFromInfoPlistStrings(*bundle, QStringLiteral("en"));
    // An empty result is turned into a null one, matching the other exits without a name.
    return english.isEmpty() ? QString() : english;
}

} // namespace zinnor
