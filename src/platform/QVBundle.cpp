/*
 * Looks up resource files, Info.plist values and translated strings in a bundle folder, choosing
 * among its ".lproj" folders by the user's languages. A process-wide registry hands out one shared
 * bundle per path and holds the language override. Each bundle reads its Info.plist, language list
 * and string tables on first use and keeps them until invalidateCache(). A translated string goes
 * from localizedString() to stringTable(), which works out the languages, finds the table file and
 * caches what it read. The registry and each bundle have their own mutex, and path searches take
 * the bundle's mutex themselves, so they must start without it.
 */
#include "QVBundle.h"

#include "QVPropertyList.h"
#include "QVStringsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QMutexLocker>

#include <functional>

namespace zinnor {

Q_LOGGING_CATEGORY(lcBundle, "zinnor.platform.bundle")

namespace {

const QString LProjSuffix = QStringLiteral(".lproj");

// Process-wide state; its fields are read and written with the mutex held. Shared ownership lets a
// bundle dropped from the map live on with callers that still hold it.
struct Registry
{
    QMutex mutex;
    QHash<QString, std::shared_ptr<QVBundle>> bundles;
    std::shared_ptr<QVBundle> resourceBundle;
    QStringList preferredLanguages; // empty: the system's
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

// A localization name in a comparable form: lower case, "-" between the
// parts, old English folder names replaced by their language codes.
QString normalizedLocalization(const QString &name)
{
    static const QHash<QString, QString> legacyNames{
        {QStringLiteral("english"), QStringLiteral("en")}, {QStringLiteral("german"), QStringLiteral("de")},
        {QStringLiteral("french"), QStringLiteral("fr")},  {QStringLiteral("japanese"), QStringLiteral("ja")},
        {QStringLiteral("spanish"), QStringLiteral("es")}, {QStringLiteral("italian"), QStringLiteral("it")},
        {QStringLiteral("dutch"), QStringLiteral("nl")},   {QStringLiteral("swedish"), QStringLiteral("sv")},
        {QStringLiteral("danish"), QStringLiteral("da")},  {QStringLiteral("norwegian"), QStringLiteral("no")},
        {QStringLiteral("finnish"), QStringLiteral("fi")}, {QStringLiteral("portuguese"), QStringLiteral("pt")},
        {QStringLiteral("russian"), QStringLiteral("ru")}, {QStringLiteral("polish"), QStringLiteral("pl")},
        {QStringLiteral("korean"), QStringLiteral("ko")},  {QStringLiteral("chinese"), QStringLiteral("zh")},
    };
    // Lowering comes before the lookup because the table's keys are lower case. Only a whole name
    // is replaced: "English" becomes "en", "pt_BR" becomes "pt-br", and an unknown name is
    // returned in its normalized form.
    QString normalized = name.trimmed().toLower();
    normalized.replace(u'_', u'-');
    return legacyNames.value(normalized, normalized);
}

// Expects a normalized name, since it splits at "-" only: "zh-hant" gives "zh", and a name without
// a dash comes back whole.
QString languageOf(const QString &normalized)
{
    return normalized.section(u'-', 0, 0);
}

// Accepts the extension with or without its leading dot: "strings" and ".strings" give the same
// file name. An empty extension leaves the name as it is.
QString fileNameFor(const QString &name, const QString &extension)
{
    QString ext = extension;
    if (ext.startsWith(u'.'))
        ext.remove(0, 1);
    return ext.isEmpty() ? name : name + u'.' + ext;
}

// Empty parts add no slash. The result is cleaned by its text alone, so ".." is folded without
// looking at the disk.
QString joined(const QString &folder, const QString &subdirectory, const QString &fileName = QString())
{
    QString path = folder;
    if (!subdirectory.isEmpty())
        path += u'/' + subdirectory;
    if (!fileName.isEmpty())
        path += u'/' + fileName;
    return QDir::cleanPath(path);
}

// A relative override is resolved against the current folder. Otherwise the folder is found from
// the executable's place (/usr/bin gives /usr/share/zinnor), which needs the QCoreApplication to
// exist already.
QString defaultMainResourceFolder()
{
    const QString overridden = qEnvironmentVariable("ZINNOR_RESOURCE_DIR");
    if (!overridden.isEmpty())
        return QDir::cleanPath(QFileInfo(overridden).absoluteFilePath());
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/zinnor"));
}

} // namespace

// The layout is fixed here for the life of the object, and the folder's existence is not checked;
// bundleWithPath() does that before it constructs one.
QVBundle::QVBundle(QString path, bool isFlat)
    : m_path(QDir::cleanPath(QFileInfo(path).absoluteFilePath()))
    , m_mainLayout(isFlat)
{ }

std::shared_ptr<QVBundle> QVBundle::bundleWithPath(const QString &path, bool invalidateCache)
{
    if (path.isEmpty())
        return nullptr;
    // The key is absolute and cleaned, so "/a/b/" and "/a/./b" share a bundle. Links are not
    // resolved: a folder reached through a link has a bundle of its own.
    const QString key = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    Registry &r = registry();
    std::shared_ptr<QVBundle> bundle;
    {
        // Lookup and insertion share one lock, so two threads asking for the same new path get the
        // same object.
        QMutexLocker locker(&r.mutex);
        if (!QFileInfo(key).isDir()) {
            // Forgetting a vanished folder means that one made there later gets a new bundle, with
            // its layout decided afresh.
            r.bundles.remove(key);
            return nullptr;
        }
        bundle = r.bundles.value(key);
        if (!bundle) {
            // A folder without "Contents" is a flat bundle (a language folder
            // opened as a bundle, for instance): its resources are at the top.
            bundle = std::make_shared<QVBundle>(key, !QFileInfo(key + QStringLiteral("/Contents")).isDir());
            r.bundles.insert(key, bundle);
            return bundle;
        }
    }
    // Done after the registry lock is released: a bundle's mutex may be held during a file read,
    // and waiting for it here would block the other users of the registry.
    if (invalidateCache)
        bundle->invalidateCache();
    return bundle;
}

std::shared_ptr<QVBundle> QVBundle::resourceBundle()
{
    Registry &r = registry();
    QMutexLocker locker(&r.mutex);
    if (!r.resourceBundle)
        r.resourceBundle = std::make_shared<QVBundle>(defaultMainResourceFolder(), true);
    return r.resourceBundle;
}

void QVBundle::setResourceBundle(std::shared_ptr<QVBundle> bundle)
{
    Registry &r = registry();
    QMutexLocker locker(&r.mutex);
    r.resourceBundle = std::move(bundle); // null: made again from the install tree when next asked for
}

QStringList QVBundle::preferredLanguages()
{
    {
        Registry &r = registry();
        QMutexLocker locker(&r.mutex);
        if (!r.preferredLanguages.isEmpty())
            return r.preferredLanguages;
    }
    // Reached only without an override, and with the lock released. "C" and "POSIX" name no
    // language; removing them can leave the list empty, and preferredLocalizations() then falls
    // back to the development language.
    QStringList languages = QLocale::system().uiLanguages();
    languages.removeIf(
        [](const QString &language) { return language == QLatin1String("C") || language == QLatin1String("POSIX"); });
    return languages;
}

// Needs no cache clearing, because string tables are cached under the localizations they were
// chosen for. An empty list returns to the system's languages.
void QVBundle::setPreferredLanguages(const QStringList &languages)
{
    Registry &r = registry();
    QMutexLocker locker(&r.mutex);
    r.preferredLanguages = languages;
}

QStringList QVBundle::preferredLocalizationsFromArray(const QStringList &localizations, const QStringList &preferences)
{
    // Runs parallel to localizations: index i is the same entry in both, so matching uses the
    // normalized name while the result keeps the folder's own spelling.
    QStringList normalized;
    normalized.reserve(localizations.size());
    for (const QString &localization : localizations)
        normalized.append(normalizedLocalization(localization));

    QStringList result;
    // Appends matches in the order of localizations and skips those already taken, so an earlier,
    // closer match keeps its place.
    auto take = [&](const std::function<bool(const QString &)> &matches) {
        for (qsizetype i = 0; i < localizations.size(); ++i) {
            if (matches(normalized.at(i)) && !result.contains(localizations.at(i)))
                result.append(localizations.at(i));
        }
    };
    for (const QString &preference : preferences) {
        const QString wanted = normalizedLocalization(preference);
        if (wanted.isEmpty())
            continue;
        // "zh-hant-tw", then "zh-hant", then "zh", then any other "zh-…".
        QString tag = wanted;
        // For "pt-BR" with "en", "pt-PT" and "pt" available, "pt-br" finds nothing, "pt" takes
        // "pt", and the final pass takes "pt-PT". The result is "pt", "pt-PT"; "en" is left out
        // unless another preference asks for it.
        while (true) {
            take([&](const QString &name) { return name == tag; });
            const qsizetype dash = tag.lastIndexOf(u'-');
            if (dash < 0)
                break;
            tag.truncate(dash);
        }
        // The loop ends with tag cut down to the bare language, which this comparison relies on.
        take([&](const QString &name) { return languageOf(name) == tag; });
    }
    return result;
}

QString QVBundle::resourcePath() const
{
    return m_mainLayout ? m_path : m_path + QStringLiteral("/Contents/Resources");
}

QString QVBundle::infoPlistPath() const
{
    return m_mainLayout ? m_path + QStringLiteral("/Info.plist") : m_path + QStringLiteral("/Contents/Info.plist");
}

QVariantMap QVBundle::infoDictionary() const
{
    QMutexLocker locker(&m_mutex);
    if (!m_infoLoaded) {
        // Set before reading, so a missing or broken file leaves an empty dictionary and is not
        // tried, or logged, again until invalidateCache().
        m_infoLoaded = true;
        m_info.clear();
        const QString path = infoPlistPath();
        if (QFileInfo::exists(path)) {
            QVError error;
            const QVariant info = QVPropertyList::readFile(path, &error);
            if (error)
                qCWarning(lcBundle).noquote()
                    << "Could not read the bundle information:" << error.localizedDescription();
            else if (info.typeId() != QMetaType::QVariantMap)
                qCWarning(lcBundle).noquote() << "The bundle information" << path << "is not a dictionary";
            else
                m_info = info.toMap();
        }
    }
    return m_info;
}

// Localized strings replace Info.plist values of the same key, and keys found only in the string
// table are added.
QVariantMap QVBundle::localizedInfoDictionary() const
{
    QVariantMap info = infoDictionary();
    const QHash<QString, QString> strings = stringTable(QStringLiteral("InfoPlist"));
    for (auto it = strings.cbegin(); it != strings.cend(); ++it)
        info.insert(it.key(), it.value());
    return info;
}

// The localized string wins over the Info.plist value; with neither, the result is an invalid
// QVariant.
QVariant QVBundle::objectForInfoDictionaryKey(const QString &key) const
{
    const QHash<QString, QString> strings = stringTable(QStringLiteral("InfoPlist"));
    const auto localized = strings.constFind(key);
    if (localized != strings.cend())
        return *localized;
    return infoDictionary().value(key);
}

QString QVBundle::bundleIdentifier() const
{
    return infoDictionary().value(QStringLiteral("CFBundleIdentifier")).toString();
}

QString QVBundle::developmentLocalization() const
{
    // Must read the plain dictionary: the localized lookups go through stringTable(), whose file
    // search calls this method, and would recurse without end.
    return infoDictionary().value(QStringLiteral("CFBundleDevelopmentRegion")).toString();
}

QStringList QVBundle::localizations() const
{
    QMutexLocker locker(&m_mutex);
    if (!m_localizationsLoaded) {
        // The folder is listed once; ".lproj" folders added later show up only after
        // invalidateCache().
        m_localizationsLoaded = true;
        m_localizations.clear();
        const QStringList folders
            = QDir(resourcePath())
                  .entryList({QStringLiteral("*") + LProjSuffix}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        // Keeps the name without its suffix, so "de.lproj" becomes "de".
        for (const QString &folder : folders)
            m_localizations.append(folder.chopped(LProjSuffix.size()));
    }
    return m_localizations;
}

QStringList QVBundle::preferredLocalizations() const
{
    QStringList result = preferredLocalizationsFromArray(localizations(), preferredLanguages());
    // The development language is added even when it has no folder, so callers must check that the
    // files they build from this list exist.
    if (result.isEmpty()) {
        const QString development = developmentLocalization();
        if (!development.isEmpty())
            result.append(development);
    }
    return result;
}

// The folder of a localization: the ".lproj" folder of that name, else the one
// whose name means the same ("English" for "en").
QString QVBundle::localizationFolder(const QString &localization) const
{
    const QStringList available = localizations();
    QString name = localization;
    // An exact name wins; otherwise the first folder with the same normalized name is used. With
    // no match the path names a folder that does not exist, which callers find out by testing for
    // the file.
    if (!available.contains(localization)) {
        const QString wanted = normalizedLocalization(localization);
        for (const QString &candidate : available) {
            if (normalizedLocalization(candidate) == wanted) {
                name = candidate;
                break;
            }
        }
    }
    return resourcePath() + u'/' + name + LProjSuffix;
}

QString QVBundle::pathForResource(const QString &name, const QString &extension, const QString &subdirectory) const
{
    const QString fileName = fileNameFor(name, extension);
    if (fileName.isEmpty())
        return QString();
    // An unlocalized file wins over a localized one of the same name here; pathForStringTable()
    // searches the other way round.
    const QString plain = joined(resourcePath(), subdirectory, fileName);
    if (QFileInfo::exists(plain))
        return plain;
    QStringList searched = preferredLocalizations();
    // The development language is the last resort: with German preferred and English as
    // development language, "de.lproj" is tried before "en.lproj".
    const QString development = developmentLocalization();
    if (!development.isEmpty() && !searched.contains(development))
        searched.append(development);
    for (const QString &localization : searched) {
        const QString path = joined(localizationFolder(localization), subdirectory, fileName);
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

// Looks in this one language only, with no fallback to the unlocalized folder or to other
// languages.
QString QVBundle::pathForResource(const QString &name, const QString &extension, const QString &subdirectory,
                                  const QString &localization) const
{
    const QString fileName = fileNameFor(name, extension);
    if (fileName.isEmpty() || localization.isEmpty())
        return QString();
    const QString path = joined(localizationFolder(localization), subdirectory, fileName);
    return QFileInfo::exists(path) ? path : QString();
}

QStringList QVBundle::pathsForResourcesOfType(const QString &extension, const QString &subdirectory) const
{
    QString ext = extension;
    if (ext.startsWith(u'.'))
        ext.remove(0, 1);
    // An empty extension lists everything; folders count as resources too, apart from the ".lproj"
    // ones skipped below.
    const QStringList filters{ext.isEmpty() ? QStringLiteral("*") : QStringLiteral("*.") + ext};
    // At most two folders are searched: the unlocalized one, then that of the first preferred
    // localization.
    QStringList folders{joined(resourcePath(), subdirectory)};
    const QStringList localized = preferredLocalizations();
    if (!localized.isEmpty())
        folders.append(joined(localizationFolder(localized.first()), subdirectory));

    QStringList paths;
    // Names already listed, so that a name present in both folders appears once.
    QStringList names;
    for (const QString &folder : folders) {
        QDir dir(folder);
        const QStringList entries = dir.entryList(filters, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &entry : entries) {
            if (entry.endsWith(LProjSuffix) || names.contains(entry))
                continue; // a localized resource stands in for the plain one of that name
            names.append(entry);
            paths.append(dir.filePath(entry));
        }
    }
    return paths;
}

QString QVBundle::pathForStringTable(const QString &table) const
{
    const QString fileName = (table.isEmpty() ? QStringLiteral("Localizable") : table) + QStringLiteral(".strings");
    QStringList searched = preferredLocalizations();
    const QString development = developmentLocalization();
    if (!development.isEmpty() && !searched.contains(development))
        searched.append(development);
    // Language folders come before the unlocalized table, which is used only when none of them has
    // the file.
    for (const QString &localization : searched) {
        const QString path = localizationFolder(localization) + u'/' + fileName;
        if (QFileInfo::exists(path))
            return path;
    }
    const QString plain = resourcePath() + u'/' + fileName;
    return QFileInfo::exists(plain) ? plain : QString();
}

QHash<QString, QString> QVBundle::stringTable(const QString &table) const
{
    const QString name = table.isEmpty() ? QStringLiteral("Localizable") : table;
    // The languages are part of the key, for example "Localizable", a line break and "de,en", so a
    // change of preferred languages selects another entry instead of a stale one.
    const QString cacheKey = name + u'\n' + preferredLocalizations().join(u',');
    {
        // The lock ends with this block because pathForStringTable() takes it again through
        // localizations() and infoDictionary().
        QMutexLocker locker(&m_mutex);
        const auto cached = m_tables.constFind(cacheKey);
        if (cached != m_tables.cend())
            return *cached;
    }
    // The first table file found is the table, even when it lacks a key: the
    // localization layer above falls back to other languages key by key.
    QHash<QString, QString> strings;
    const QString path = pathForStringTable(name);
    if (!path.isEmpty()) {
        QVError error;
        strings = QVStringsFile::readFile(path, &error);
        if (error)
            qCWarning(lcBundle).noquote() << "Could not read the string table:" << error.localizedDescription();
    }
    QMutexLocker locker(&m_mutex);
    // A table without a file is stored as empty, which spares later lookups the search. If another
    // thread loaded the same table meanwhile, its entry is replaced.
    m_tables.insert(cacheKey, strings);
    return strings;
}

QString QVBundle::localizedString(const QString &key, const QString &defaultValue, const QString &table) const
{
    const QHash<QString, QString> strings = stringTable(table);
    const auto found = strings.constFind(key);
    // The default is for missing keys only: a key whose translation is empty gives the empty
    // string.
    return found != strings.cend() ? *found : defaultValue;
}

// Only drops what was read; the next lookup reads the files again. Path and layout stay, and
// dictionaries already handed out are copies that do not change.
void QVBundle::invalidateCache()
{
    QMutexLocker locker(&m_mutex);
    m_infoLoaded = false;
    m_info.clear();
    m_localizationsLoaded = false;
    m_localizations.clear();
    m_tables.clear();
}

} // namespace zinnor
