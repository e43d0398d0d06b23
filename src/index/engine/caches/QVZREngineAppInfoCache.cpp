#include "QVZREngineAppInfoCache.h"

#include "QVDesktopApplications.h"
#include "QVDesktopEntry.h"
#include "QVDispatchQueue.h"
#include "QVSystemFacts.h"
#include "QVZRConfiguration.h"
#include "QVZRIndexingRule.h"
#include "QVZRRunningApplicationsPoller.h"

#include <QCoreApplication>
#include <QMimeDatabase>
#include <QThread>
#include <algorithm>

namespace zinnor {

namespace {

const QString VersionKey = QStringLiteral("version");
const QString BundleIdentifierKey = QStringLiteral("bundleIdentifier");
const QString ProvidesRecentDocumentsKey = QStringLiteral("providesRecentDocuments");

QString typeCode(const QString &code)
{
    return QStringLiteral("'%1'").arg(code);
}

QStringList strings(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return {value.toString()};
    QStringList found;
    for (const QVariant &element : value.toList()) {
        if (element.typeId() == QMetaType::QString)
            found.append(element.toString());
    }
    return found;
}

} // namespace

std::shared_ptr<QVZREngineAppInfoCache> QVZREngineAppInfoCache::create()
{
    std::shared_ptr<QVZREngineAppInfoCache> cache(new QVZREngineAppInfoCache);
    cache->start();
    return cache;
}

QVZREngineAppInfoCache::QVZREngineAppInfoCache()
{
    const QVariant stored = QVCacheManager::cacheNamed(CacheName, QMetaType::QVariantMap);
    m_appInfoCache = stored.toMap();
}

QVZREngineAppInfoCache::~QVZREngineAppInfoCache()
{
}

void QVZREngineAppInfoCache::start()
{
    std::weak_ptr<QVZREngineAppInfoCache> weak = weak_from_this();
    QObject::connect(&QVZRRunningApplicationsPoller::sharedPoller(),
                     &QVZRRunningApplicationsPoller::applicationDidTerminate, &m_context,
                     [weak](const QVObservedApplication &application) {
                         if (const auto self = weak.lock())
                             self->applicationDidTerminate(application);
                     });
    QObject::connect(&QVZRConfiguration::announcements(), &QVZRModelObjectsAnnouncements::modelObjectsDidChange,
                     &m_context, [weak](QVZRConfiguration *, const QVZRModelObjectsChange &change) {
                         if (const auto self = weak.lock())
                             self->modelObjectsDidChange(change);
                     });
}

QVariantMap QVZREngineAppInfoCache::infoForApplication(const QString &applicationPath, bool refresh) const
{
    QMutexLocker locker(&m_lock);
    const QVariantMap stored = m_appInfoCache.value(applicationPath).toMap();
    const bool hasStored = m_appInfoCache.contains(applicationPath) && applicationPath != VersionKey;
    if (!refresh && hasStored)
        return stored;

    ++m_infoReadCount;
    QVariantMap info;
    QVariant providesRecentDocuments;
    if (QVDesktopEntry::isDesktopEntryPath(applicationPath)) {
        const std::optional<QVDesktopEntry> entry = QVDesktopEntry::read(applicationPath);
        if (entry) {
            info.insert(BundleIdentifierKey, QVDesktopApplications::bundleIdentifierOfDesktopEntry(applicationPath));
            // Whether the application keeps recent documents cannot be told
            // from its entry; one that opens no types keeps none.
            if (entry->mimeTypes().isEmpty())
                providesRecentDocuments = false;
        } else {
            providesRecentDocuments = false;
        }
    } else {
        const QVariantMap plist = QVInfoDictionaryOfBundleAtPath(applicationPath).value_or(QVariantMap());
        const QString identifier = plist.value(QStringLiteral("CFBundleIdentifier")).toString();
        if (!identifier.isEmpty())
            info.insert(BundleIdentifierKey, identifier);
        const QVariantList documentTypes = plist.value(QStringLiteral("CFBundleDocumentTypes")).toList();
        if (identifier == QLatin1String("com.devon-technologies.thinkpro")
            || identifier == QLatin1String("com.devon-technologies.thinkpro2")) {
            providesRecentDocuments = true;
        } else if (documentTypes.isEmpty() || !plist.contains(QStringLiteral("NSPrincipalClass"))) {
            providesRecentDocuments = false;
        } else if (std::any_of(documentTypes.cbegin(), documentTypes.cend(), [](const QVariant &type) {
                       return type.toMap().contains(QStringLiteral("NSDocumentClass"));
                   })) {
            providesRecentDocuments = true;
        }
    }
    if (providesRecentDocuments.isValid())
        info.insert(ProvidesRecentDocumentsKey, providesRecentDocuments);

    if (!hasStored || info != stored) {
        m_appInfoCache.insert(applicationPath, info);
        noteAppInfoChanged();
    }
    return info;
}

void QVZREngineAppInfoCache::noteAppInfoChanged() const
{
    auto *self = const_cast<QVZREngineAppInfoCache *>(this);
    std::weak_ptr<QVZREngineAppInfoCache> weak = self->weak_from_this();
    const auto note = [weak] {
        if (const auto cache = weak.lock())
            QVCacheManager::noteCacheChanged(CacheName, cache);
    };
    // The delayed saves belong to the main thread.
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        note();
    else
        QVDispatchQueue::performAsyncOnMainQueue(note);
}

QString QVZREngineAppInfoCache::bundleIdentifierForApplication(const QString &applicationPath) const
{
    return infoForApplication(applicationPath, false).value(BundleIdentifierKey).toString();
}

bool QVZREngineAppInfoCache::applicationProvidesRecentDocuments(const QString &applicationPath) const
{
    return infoForApplication(applicationPath, false).value(ProvidesRecentDocumentsKey, true).toBool();
}

void QVZREngineAppInfoCache::refreshInfoForApplication(const QString &applicationPath)
{
    infoForApplication(applicationPath, true);
}

std::optional<bool> QVZREngineAppInfoCache::applicationHasChildren(const QString &applicationPath) const
{
    QMutexLocker locker(&m_lock);
    const auto it = m_hasChildrenCache.constFind(applicationPath);
    return it == m_hasChildrenCache.cend() ? std::nullopt : std::optional<bool>(*it);
}

void QVZREngineAppInfoCache::setApplicationHasChildren(const QString &applicationPath, bool hasChildren)
{
    QMutexLocker locker(&m_lock);
    m_hasChildrenCache.insert(applicationPath, hasChildren);
    if (!hasChildren)
        return;
    // An application whose item turned out to have children keeps recent
    // documents from now on.
    QVariantMap info = infoForApplication(applicationPath, false);
    if (info.value(ProvidesRecentDocumentsKey).toBool())
        return;
    info.insert(ProvidesRecentDocumentsKey, true);
    m_appInfoCache.insert(applicationPath, info);
    noteAppInfoChanged();
}

void QVZREngineAppInfoCache::invalidateHasChildrenCacheForApplicationWithBundleIdentifier(
    const QString &bundleIdentifier)
{
    if (bundleIdentifier.isEmpty())
        return;
    const QString path = QVDesktopApplications::applicationPathForBundleIdentifier(bundleIdentifier);
    if (path.isEmpty())
        return;
    QMutexLocker locker(&m_lock);
    m_hasChildrenCache.remove(path);
}

QStringList QVZREngineAppInfoCache::documentTypesOfApplication(const QString &applicationPath) const
{
    QMutexLocker locker(&m_lock);
    auto it = m_documentTypesCache.constFind(applicationPath);
    if (it == m_documentTypesCache.cend())
        it = m_documentTypesCache.insert(applicationPath, workOutDocumentTypes(applicationPath));
    QStringList types(it->cbegin(), it->cend());
    types.sort();
    return types;
}

QSet<QString> QVZREngineAppInfoCache::workOutDocumentTypes(const QString &applicationPath) const
{
    QSet<QString> all;
    QSet<QString> defaults;
    QString identifier;
    if (QVDesktopEntry::isDesktopEntryPath(applicationPath)) {
        const std::optional<QVDesktopEntry> entry = QVDesktopEntry::read(applicationPath);
        const QMimeDatabase database;
        for (const QString &mimeType : entry ? entry->mimeTypes() : QStringList()) {
            for (const QString &suffix : database.mimeTypeForName(mimeType).suffixes())
                all.insert(suffix);
        }
    } else {
        const QVariantMap plist = QVInfoDictionaryOfBundleAtPath(applicationPath).value_or(QVariantMap());
        identifier = plist.value(QStringLiteral("CFBundleIdentifier")).toString();
        if (identifier == QLatin1String("com.apple.dt.Xcode"))
            return {QStringLiteral("xcworkspace"), QStringLiteral("xcodeproj")};
        const QMimeDatabase database;
        for (const QVariant &value : plist.value(QStringLiteral("CFBundleDocumentTypes")).toList()) {
            const QVariantMap type = value.toMap();
            if (type.value(QStringLiteral("CFBundleTypeRole")).toString() != QLatin1String("Editor"))
                continue;
            QSet<QString> found;
            if (type.contains(QStringLiteral("LSItemContentTypes"))) {
                // Content types are named by MIME type here; their extensions count.
                for (const QString &contentType : strings(type.value(QStringLiteral("LSItemContentTypes")))) {
                    const QMimeType mimeType = database.mimeTypeForName(contentType);
                    if (mimeType.isValid()) {
                        for (const QString &suffix : mimeType.suffixes())
                            found.insert(suffix);
                    }
                }
            } else {
                for (const QString &extension : strings(type.value(QStringLiteral("CFBundleTypeExtensions"))))
                    found.insert(extension);
                for (const QString &code : strings(type.value(QStringLiteral("CFBundleTypeOSTypes"))))
                    found.insert(typeCode(code));
            }
            all.unite(found);
            if (type.value(QStringLiteral("LSIsAppleDefaultForType")).toBool())
                defaults.unite(found);
        }
    }
    QSet<QString> types = identifier.startsWith(QLatin1String("com.apple.")) && !defaults.isEmpty() ? defaults : all;
    types.remove(QStringLiteral("'\?\?\?\?'"));
    types.remove(QStringLiteral("*"));
    return types;
}

void QVZREngineAppInfoCache::applicationDidTerminate(const QVObservedApplication &application)
{
    QMutexLocker locker(&m_lock);
    m_hasChildrenCache.remove(application.path);
}

void QVZREngineAppInfoCache::modelObjectsDidChange(const QVZRModelObjectsChange &change)
{
    if (change.className != QVZRIndexingRule::staticClassName())
        return;
    QVZRObjectSet rules = change.insertedObjects;
    rules.unite(change.deletedObjects);
    if (change.updatedKeys.contains(QStringLiteral("enabled")))
        rules.unite(change.updatedObjects);
    for (const std::shared_ptr<QVZRObject> &object : std::as_const(rules)) {
        if (const auto rule = std::dynamic_pointer_cast<QVZRIndexingRule>(object))
            invalidateHasChildrenCacheForApplicationWithBundleIdentifier(rule->associatedApplication());
    }
}

QVariant QVZREngineAppInfoCache::provideDataForCacheNamed(const QString &name)
{
    if (name != CacheName)
        return QVariant();
    QMutexLocker locker(&m_lock);
    m_appInfoCache.insert(VersionKey, 1);
    return m_appInfoCache;
}

} // namespace zinnor
