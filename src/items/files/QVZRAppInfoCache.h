// What the indexing engine remembers about each application for the item
// model: whether browsing it shows children, its identifier, whether it keeps
// recent documents and which file types it opens. Application path items ask
// it when the list shows their browse arrow, application document groups when
// they collect the indexed files an application opens.
//
// The engine installs its cache; until then this default works the answers
// out from the desktop entry each time and remembers the has-children answers
// for the process.
#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace zinnor {

class QVZRAppInfoCache
{
public:
    virtual ~QVZRAppInfoCache() = default;

    static QVZRAppInfoCache &sharedCache()
    {
        if (const std::shared_ptr<QVZRAppInfoCache> &installed = installedCache())
            return *installed;
        static QVZRAppInfoCache fallback;
        return fallback;
    }
    // Installs the engine's cache (null: back to the default).
    static void setSharedCache(std::shared_ptr<QVZRAppInfoCache> cache) { installedCache() = std::move(cache); }

    virtual std::optional<bool> applicationHasChildren(const QString &applicationPath) const
    {
        QMutexLocker locker(&m_lock);
        const auto it = m_hasChildren.constFind(applicationPath);
        return it == m_hasChildren.cend() ? std::nullopt : std::optional<bool>(*it);
    }
    virtual void setApplicationHasChildren(const QString &applicationPath, bool hasChildren)
    {
        QMutexLocker locker(&m_lock);
        m_hasChildren.insert(applicationPath, hasChildren);
    }
    // Forgets the has-children answers of the application with the identifier
    // (its children include the actions made for it, which a scan changed).
    // The default compares the identifier with the desktop file id of the
    // entry's file name.
    virtual void invalidateHasChildrenCacheForApplicationWithBundleIdentifier(const QString &bundleIdentifier)
    {
        QMutexLocker locker(&m_lock);
        const QString desktopFile = bundleIdentifier + QStringLiteral(".desktop");
        for (auto it = m_hasChildren.begin(); it != m_hasChildren.end();) {
            if (it.key().endsWith(u'/' + desktopFile) || it.key() == desktopFile)
                it = m_hasChildren.erase(it);
            else
                ++it;
        }
    }
    // The application's identifier; the default reads nothing and answers null.
    // Works the application's facts out again (a habit was registered for
    // it); the default keeps none.
    virtual void refreshInfoForApplication(const QString &applicationPath) { Q_UNUSED(applicationPath) }

    virtual QString bundleIdentifierForApplication(const QString &applicationPath) const
    {
        Q_UNUSED(applicationPath)
        return QString();
    }
    virtual bool applicationProvidesRecentDocuments(const QString &applicationPath) const
    {
        Q_UNUSED(applicationPath)
        return true;
    }
    // The file types (tokens) the application opens; none in the default.
    virtual QStringList documentTypesOfApplication(const QString &applicationPath) const
    {
        Q_UNUSED(applicationPath)
        return {};
    }

private:
    static std::shared_ptr<QVZRAppInfoCache> &installedCache()
    {
        static std::shared_ptr<QVZRAppInfoCache> cache;
        return cache;
    }

    mutable QMutex m_lock;
    QHash<QString, bool> m_hasChildren;
};

} // namespace zinnor
