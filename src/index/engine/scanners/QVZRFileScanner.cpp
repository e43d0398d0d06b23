#include "QVZRFileScanner.h"

#include "QVDigest.h"
#include "QVFileEnumerator.h"
#include "QVFileSystemNames.h"
#include "QVFileType.h"
#include "QVLocalization.h"
#include "QVShellPattern.h"
#include "QVStringTransformations.h"
#include "QVUserDefaults.h"
#include "QVZRConfiguration.h"
#include "QVZRDebugOptions.h"
#include "QVZRFolderContentsRule.h"
#include "QVZREngineIndexingCenter.h"
#include "QVZRIndexEngineLogging.h"
#include "QVZRPathItem.h"
#include "QVZRTypeCollection.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <optional>
#include <utility>

namespace zinnor {

namespace {

const QString FileIndexingLimitKey = QStringLiteral("FileIndexingLimit");
// The cache's entries as older builds kept them in a property list, read
// once and written again in the flat form (QVZRIndexCacheFile): dictionaries
// under "items", or two parallel arrays.
const QString ItemsKey = QStringLiteral("items");
const QString PathsKey = QStringLiteral("paths");
const QString TypesKey = QStringLiteral("types");
// Set in a cache whose walk was cut by the item limit.
const QString LimitExceededKey = QStringLiteral("limitExceeded");
const QString PathKey = QStringLiteral("path");
// The bytes of the paths that are not UTF-8 text, which a property-list
// string cannot carry: keyed by the entry's index in "paths" (or beside
// "path" in an "items" entry). Readers that do not know it read the path
// with U+FFFD in place of those bytes.
const QString PathBytesKey = QStringLiteral("pathBytes");
const QString TypeKey = QStringLiteral("type");
// What a collection's "<document>" expands to: any file that is no
// container, application or program.
const QString DocumentFileType = QStringLiteral("QVZRDocumentFileType");

bool takeShowDetails(std::atomic<bool> *showDetails)
{
    return showDetails && showDetails->load(std::memory_order_relaxed);
}

void logLimit(const QString &phase, const QString &folder, qint64 limit)
{
    qCInfo(lcIndexEngine).noquote()
        << QStringLiteral("%1 of folder %2 did exceed file indexing limit of %3.").arg(phase, folder).arg(limit);
}

bool isContainerType(const QString &type)
{
    return type == QVFileTypeRemovableVolume || type == QVFileTypeVolume || type == QVFileTypeFramework
        || type == QVFileTypeApplicationsFolder || type == QVFileTypeFolder;
}

QStringList stringList(const QVariant &value)
{
    QStringList list;
    for (const QVariant &element : value.toList())
        list.append(element.toString());
    return list;
}

bool isString(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

bool isList(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantList;
}

// The entries of a cache's properties in walk order, as two parallel arrays
// or (as older caches hold them) dictionaries under "items"; properties with
// neither hold no entries. Nothing when the properties are not of that shape
// (a damaged or foreign file): every entry has a path, which is a non-empty
// string, and a type, which is a string.
std::optional<std::pair<QStringList, QStringList>> propertyListCacheEntries(const QVariant &cache)
{
    if (cache.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap properties = cache.toMap();
    QStringList paths;
    QStringList types;
    const auto add = [&](const QVariant &path, const QVariant &type) {
        if (!isString(path) || path.toString().isEmpty() || !isString(type))
            return false;
        paths.append(path.toString());
        types.append(type.toString());
        return true;
    };
    if (properties.contains(PathsKey)) {
        const QVariant pathValues = properties.value(PathsKey);
        const QVariant typeValues = properties.value(TypesKey);
        if (!isList(pathValues) || !isList(typeValues))
            return std::nullopt;
        const QVariantList pathList = pathValues.toList();
        const QVariantList typeList = typeValues.toList();
        if (pathList.size() != typeList.size())
            return std::nullopt;
        paths.reserve(pathList.size());
        types.reserve(typeList.size());
        for (qsizetype index = 0; index < pathList.size(); ++index) {
            if (!add(pathList.at(index), typeList.at(index)))
                return std::nullopt;
        }
        // Names that are not UTF-8 keep their bytes beside the shown paths,
        // keyed by their index.
        const QVariantMap pathBytes = properties.value(PathBytesKey).toMap();
        for (auto it = pathBytes.cbegin(); it != pathBytes.cend(); ++it) {
            bool valid = false;
            const qsizetype index = it.key().toLongLong(&valid);
            if (valid && index >= 0 && index < paths.size() && it.value().typeId() == QMetaType::QByteArray
                && !it.value().toByteArray().isEmpty())
                paths[index] = QVDecodeFileName(it.value().toByteArray());
        }
    } else if (properties.contains(ItemsKey)) {
        const QVariant items = properties.value(ItemsKey);
        if (!isList(items))
            return std::nullopt;
        for (const QVariant &value : items.toList()) {
            if (value.typeId() != QMetaType::QVariantMap)
                return std::nullopt;
            const QVariantMap entry = value.toMap();
            if (!add(entry.value(PathKey), entry.value(TypeKey)))
                return std::nullopt;
            if (const QVariant bytes = entry.value(PathBytesKey);
                bytes.typeId() == QMetaType::QByteArray && !bytes.toByteArray().isEmpty())
                paths.last() = QVDecodeFileName(bytes.toByteArray());
        }
    }
    return std::pair{paths, types};
}

} // namespace

QStringList QVZRExpandQualifiers(const QStringList &qualifiers, const QString &folderPath)
{
    QStringList expanded;
    expanded.reserve(qualifiers.size());
    for (const QString &qualifier : qualifiers) {
        if (qualifier.startsWith(QLatin1String("//"))) {
            expanded.append(qualifier);
            continue;
        }
        QString result = qualifier;
        if (result == QLatin1String("~") || result.startsWith(QLatin1String("~/")))
            result = QDir::homePath() + result.mid(1);
        if (result.startsWith(QLatin1String("./")))
            result = QDir(folderPath).filePath(result.mid(2));
        expanded.append(result);
    }
    return expanded;
}

bool QVZRPathMatchesQualifiers(const QString &path, const QString &name, const QStringList &qualifiers,
                               const QVFileEnumerator *enumerator)
{
    for (const QString &qualifier : qualifiers) {
        if (qualifier.startsWith(QLatin1String("//"))) {
            if (!enumerator)
                continue;
            const QStringView pattern = QStringView(qualifier).mid(2);
            const QStringList contents = enumerator->currentDirectoryContents();
            if (std::any_of(contents.cbegin(), contents.cend(),
                            [pattern](const QString &entry) { return matchesShellPattern(entry, pattern); }))
                return true;
        } else if (qualifier.startsWith(u'/')) {
            if (qualifier == path)
                return true;
        } else if (matchesShellPattern(name, qualifier)) {
            return true;
        }
    }
    return false;
}

QVZRFileScanner::QVZRFileScanner(std::shared_ptr<QVZRIndexingRule> rule)
    : QVZRIndexScannerBase(rule)
    , m_settings(settingsOfRule(rule))
    , m_limit(QVUserDefaults::standardUserDefaults().integerForKey(FileIndexingLimitKey))
    // Observers that run already have their watches: only a rule not yet
    // observed wants what the walk read (and the listings of a large tree
    // are not made, and freed, for nothing).
    , m_keepFolderListings(rule && !rule->isObserved())
{
}

QVZRFileScanner::Settings QVZRFileScanner::settingsOfRule(const std::shared_ptr<QVZRIndexingRule> &rule)
{
    Settings settings;
    if (!rule)
        return settings;
    std::shared_ptr<QVZRTypeCollection> collection;
    if (const auto folderRule = std::dynamic_pointer_cast<QVZRFolderContentsRule>(rule)) {
        settings.path = folderRule->path();
        settings.subfolderLevels = folderRule->subfolderLevels();
        settings.searchFilePackageContents = folderRule->searchFilePackageContents();
        settings.excludeAliases = folderRule->excludeAliases();
        settings.skipQualifiers = folderRule->skipQualifiers();
        settings.excludeQualifiers = folderRule->excludeQualifiers();
        collection = folderRule->typeCollection();
    } else {
        // Another kind of rule with the same options.
        settings.path = rule->valueForKey(PathKey).toString();
        const QVariant levels = rule->valueForKey(QStringLiteral("subfolderLevels"));
        settings.subfolderLevels = levels.isValid() ? levels.toLongLong() : -1;
        settings.searchFilePackageContents = rule->valueForKey(QStringLiteral("searchFilePackageContents")).toBool();
        settings.excludeAliases = rule->valueForKey(QStringLiteral("excludeAliases")).toBool();
        settings.skipQualifiers = stringList(rule->valueForKey(QStringLiteral("skipQualifiers")));
        settings.excludeQualifiers = stringList(rule->valueForKey(QStringLiteral("excludeQualifiers")));
        const QString identifier = rule->valueForKey(QStringLiteral("typeCollectionIdentifier")).toString();
        const auto configuration = std::dynamic_pointer_cast<QVZRConfiguration>(rule->configuration());
        if (!identifier.isEmpty() && configuration) {
            for (const std::shared_ptr<QVZRTypeCollection> &candidate : configuration->typeCollections()) {
                if (candidate->identifier() == identifier) {
                    collection = candidate;
                    break;
                }
            }
        }
    }
    // The "any item" collection has no definition and stands for no filter,
    // like no collection at all.
    if (collection && collection->identifier() != QVZRFolderContentsRule::anyItemTypeCollectionIdentifier()) {
        settings.typeDefinition = collection->definition();
        // The expanded types: "<folder>" matches volumes and frameworks too,
        // "<image-filetypes>" every image extension, and so on.
        settings.types = collection->types();
    }
    return settings;
}

QString QVZRFileScanner::cacheNameForSettings(const Settings &settings, qint64 limit)
{
    // Everything that changes the result names the cache: the walk's
    // settings, the link filter and the item limit.
    const QString key = QStringLiteral("%1&%2&%3&%4&%5&%6&%7&%8")
                            .arg(settings.path, settings.typeDefinition,
                                 settings.skipQualifiers.join(u','), settings.excludeQualifiers.join(u','))
                            .arg(settings.subfolderLevels)
                            .arg(settings.searchFilePackageContents ? 1 : 0)
                            .arg(settings.excludeAliases ? 1 : 0)
                            .arg(limit);
    return QStringLiteral("0%1.fileCache").arg(sha1DigestString(key));
}

QString QVZRFileScanner::cacheNameForIndexingRule(const std::shared_ptr<QVZRIndexingRule> &rule)
{
    return cacheNameForSettings(settingsOfRule(rule),
                                QVUserDefaults::standardUserDefaults().integerForKey(FileIndexingLimitKey));
}

bool QVZRFileScanner::scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                                const std::atomic<bool> *stop)
{
    const QString &folder = m_settings.path;
    const qint64 limit = m_limit;
    const std::shared_ptr<QVZRIndexingRule> &rule = indexingRule();

    if (usingCache) {
        QVZRShowScanDetails(center, QVZRLocalizedScanStep(QStringLiteral("Reading Cache")));
        if (QVZRDebugOptions::isSet(QVZRDebugOptions::LogFileIndexingProgress))
            qCInfo(lcIndexEngine).noquote() << QStringLiteral("*** reading cache of %1").arg(folder);
        const QVTimestamp startTimestamp = indexingStartTimestamp();
        const IndexCache cache = readIndexCache(cacheName());
        // The entries of the flat form, or (once, as older builds wrote
        // them) of the property list, which is then written in the flat form.
        const std::optional<std::pair<QStringList, QStringList>> entries
            = cache.properties.isValid() ? propertyListCacheEntries(cache.properties) : std::nullopt;
        if (cache.properties.isValid() && !entries) {
            // A damaged cache is no cache: the walk below replaces it, and
            // the result is as new as the walk.
            qCInfo(lcIndexEngine).noquote()
                << QStringLiteral("Index cache %1 of folder %2 is damaged; the folder is walked again")
                       .arg(cacheName(), folder);
            setIndexingStartTimestamp(startTimestamp);
        }
        if (cache.entries || entries) {
            QVZRPathItem::WalkContext itemContext;
            qsizetype count = 0;
            bool limitReached = false;
            const auto add = [&](const QString &path, const QString &type) {
                if (limit > 0 && count >= limit) {
                    logLimit(QStringLiteral("Reading cache"), folder, limit);
                    limitReached = true;
                    return false;
                }
                if (takeShowDetails(showDetails))
                    QVZRShowScanDetails(center, path);
                addItem(QVZRPathItem::pathItem(rule, path, type, nullptr, itemContext));
                ++count;
                return true;
            };
            bool limitExceeded = false;
            if (cache.entries) {
                cache.entries->forEachEntry(
                    [&add](const QString &path, const QString &type, quint32) { return add(path, type); });
                limitExceeded = cache.entries->flags() & QVZRIndexCacheFile::LimitExceeded;
            } else {
                const auto &[paths, types] = *entries;
                QVZRIndexCacheFile::Writer migrated;
                for (qsizetype index = 0; index < paths.size() && add(paths.at(index), types.at(index)); ++index)
                    migrated.append(paths.at(index), types.at(index));
                limitExceeded = cache.properties.toMap().value(LimitExceededKey).toBool();
                writeIndexCache(migrated, cacheName(),
                                limitExceeded || limitReached ? QVZRIndexCacheFile::LimitExceeded : 0);
            }
            // The cached walk was cut by the limit: so is this result.
            if (!limitReached && limitExceeded && limit > 0 && count >= limit)
                logLimit(QStringLiteral("Reading cache"), folder, limit);
            return true;
        }
    }

    // The walk yields to the user's work, whatever the cache read did.
    enterBackgroundPriority();

    // A folder that is missing or cannot be read fails the scan: the rule
    // keeps its items and the cache stays, instead of both being emptied by
    // a folder that is only unmounted or briefly unreadable.
    const QFileInfo folderInfo(folder);
    if (folder.isEmpty() || !folderInfo.isDir() || !folderInfo.isReadable() || !QDir(folder).isReadable()) {
        qCInfo(lcIndexEngine).noquote() << QStringLiteral("Folder %1 cannot be read; the scan failed").arg(folder);
        return false;
    }

    const std::optional<QSet<QString>> &types = m_settings.types;
    QStringList skip = QVZRExpandQualifiers(m_settings.skipQualifiers, folder);
    QStringList exclude = QVZRExpandQualifiers(m_settings.excludeQualifiers, folder);
    const bool documents = types && types->contains(DocumentFileType);

    unsigned options = QVFileEnumeratorMergeSystemApplications;
    if (m_settings.searchFilePackageContents)
        options |= QVFileEnumeratorEnterPackages;
    if (QVZRDebugOptions::isSet(QVZRDebugOptions::LogFileIndexingProgress)) {
        qCInfo(lcIndexEngine).noquote() << QStringLiteral("*** start indexing %1").arg(folder);
        options |= QVFileEnumeratorLogPaths;
    }
    const quint64 depth
        = m_settings.subfolderLevels < 0 ? QVFileEnumerator::UnlimitedDepth : quint64(m_settings.subfolderLevels);

    if (QVZRScanIsStopped(stop))
        return true;

    // The folders' listings are kept for the rule's observers, which set
    // their watches right after the first scan.
    auto listings = m_keepFolderListings
        ? std::make_shared<QVFolderListings>(quint64(QDateTime::currentMSecsSinceEpoch()) * 1000)
        : nullptr;
    QVFileEnumerator enumerator(folder, depth, options, listings);
    QVZRPathItem::WalkContext itemContext;
    QVZRIndexCacheFile::Writer cache;
    qsizetype count = 0;
    bool limitExceeded = false;
    while (const std::optional<std::shared_ptr<QVFile>> next = enumerator.nextObject()) {
        const QVFile &file = **next;
        if (limit > 0 && count >= limit) {
            logLimit(QStringLiteral("Indexing"), folder, limit);
            limitExceeded = true;
            break;
        }
        const bool folderEntry = file.isFolder();
        if (folderEntry && takeShowDetails(showDetails))
            QVZRShowScanDetails(center, file.path());
        // Symbolic links stand in for alias files here.
        const bool listed = [&] {
            if (m_settings.excludeAliases && (file.isAliasFile() || file.isSymlink()))
                return false;
            const QString &path = file.path();
            if (!skip.isEmpty() && (folderEntry || m_settings.searchFilePackageContents)
                && QVZRPathMatchesQualifiers(path, path.mid(path.lastIndexOf(u'/') + 1), skip, &enumerator)) {
                enumerator.skipDescendants();
                return false;
            }
            if (types) {
                QString primary;
                QString secondary;
                file.getTypesOfResolvedFile(&primary, &secondary);
                const bool passes = types->contains(primary) || (!secondary.isEmpty() && types->contains(secondary))
                    || (documents && primary != QVFileTypeExecutable && !isContainerType(primary)
                        && primary != QVFileTypeApplication);
                if (!passes)
                    return false;
            }
            if (!exclude.isEmpty()
                && QVZRPathMatchesQualifiers(path, path.mid(path.lastIndexOf(u'/') + 1), exclude, nullptr))
                return false;
            return true;
        }();
        if (listed) {
            std::shared_ptr<QVZRPathItem> item = QVZRPathItem::pathItemWithFile(rule, file, itemContext);
            // An absolute path is the item's path as it stands; no need to
            // derive it back from the identifier. The cache keeps its bytes,
            // so a name that is not UTF-8 comes back as it is.
            const QString &filePath = file.path();
            cache.append(filePath.startsWith(u'/') ? QVZRPathItem::normalizedPath(filePath) : item->path(),
                         item->itemType());
            addItem(std::move(item));
            ++count;
        }
        if (QVZRScanIsStopped(stop))
            break;
    }

    // A stopped scan keeps the cache of the last complete one.
    if (!QVZRScanIsStopped(stop)) {
        if (!limitExceeded)
            m_folderListings = std::move(listings);
        QVZRShowScanDetails(center, QVZRLocalizedScanStep(QStringLiteral("Writing Cache")));
        writeIndexCache(cache, cacheName(), limitExceeded ? QVZRIndexCacheFile::LimitExceeded : 0);
    }
    return true;
}

} // namespace zinnor
