#include "QVZRIndexingCache.h"

#include "QVPropertyList.h"
#include "QVZRIndexingCenter.h"

namespace zinnor {

QVZRIndexingCache &QVZRIndexingCache::defaultCache()
{
    static QVZRIndexingCache *cache = new QVZRIndexingCache; // lives as long as the process
    return *cache;
}

QVZRIndexingCache::QVZRIndexingCache()
{
    // The cache may be made first on a scan thread, and lives as long as the
    // announcements: they are the context, and the call is direct, on the
    // main thread where the centre tells of its progress.
    QVZRIndexingAnnouncements &announcements = QVZRIndexingCenter::announcements();
    QObject::connect(
        &announcements, &QVZRIndexingAnnouncements::progressDidChange, &announcements,
        [this] {
            if (!QVZRIndexingCenter::defaultCenter().isIndexingAnyRule())
                removeAllObjects();
        },
        Qt::DirectConnection);
}

QVariant QVZRIndexingCache::objectForKey(const QString &key) const
{
    QMutexLocker locker(&m_mutex);
    return m_cache.value(key);
}

void QVZRIndexingCache::setObject(const QVariant &object, const QString &key)
{
    QMutexLocker locker(&m_mutex);
    if (object.isNull())
        m_cache.remove(key);
    else
        m_cache.insert(key, object);
}

void QVZRIndexingCache::removeAllObjects()
{
    QMutexLocker locker(&m_mutex);
    m_cache.clear();
}

QVariantMap QVZRIndexingCache::cachedDictionaryWithContentsOfFile(const QString &path)
{
    if (const QVariant cached = objectForKey(path); cached.typeId() == QMetaType::QVariantMap)
        return cached.toMap();
    const QVariant contents = QVPropertyList::readFile(path);
    if (contents.typeId() != QMetaType::QVariantMap)
        return QVariantMap();
    setObject(contents, path);
    return contents.toMap();
}

} // namespace zinnor
