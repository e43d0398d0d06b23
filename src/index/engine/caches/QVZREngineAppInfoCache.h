// The indexing engine's application info cache: remembers the facts about
// applications that cost a read of the application's description and are
// asked often when the user browses into an application or sends documents
// to it: its identifier, whether it keeps recent documents, the file types it
// edits and whether its item has children. Identifier and recent documents
// persist as the named cache "AppInfo" ({application path: info, "version":
// 1}); the rest lives for the run. Application path items and document groups
// ask it through QVZRAppInfoCache::sharedCache(); QVZRInstallIndexingEngine()
// installs it; habits refresh an application's facts when they register one.
//
// Applications are directory bundles ("*.app" with "Contents/Info.plist")
// and desktop entries. A desktop entry's identifier is its desktop file id,
// its document types are the extensions of its MIME types, and whether it
// keeps recent documents is left undetermined when it has types, else no.
//
// The has-children answer of an application is forgotten when it quits
// (heard from the running applications poller while it polls for others)
// and when rules associated with it are inserted, deleted or switched.
// Main thread, though the answers are guarded for any thread.
#pragma once

#include "QVCacheManager.h"
#include "QVZRAppInfoCache.h"

#include <QHash>
#include <QObject>
#include <QRecursiveMutex>
#include <QSet>
#include <QVariantMap>

namespace zinnor {

struct QVObservedApplication;
struct QVZRModelObjectsChange;

class QVZREngineAppInfoCache : public QVZRAppInfoCache,
                               public QVCacheOwner,
                               public std::enable_shared_from_this<QVZREngineAppInfoCache>
{
public:
    // The name of the persisted cache.
    static inline const QString CacheName = QStringLiteral("AppInfo");

    // A cache filled from the named cache and listening for quits and rule changes.
    static std::shared_ptr<QVZREngineAppInfoCache> create();
    ~QVZREngineAppInfoCache() override;

    // QVZRAppInfoCache.
    std::optional<bool> applicationHasChildren(const QString &applicationPath) const override;
    // Stores the answer; yes also marks the application as one that keeps
    // recent documents.
    void setApplicationHasChildren(const QString &applicationPath, bool hasChildren) override;
    QString bundleIdentifierForApplication(const QString &applicationPath) const override;
    // Yes when undetermined.
    bool applicationProvidesRecentDocuments(const QString &applicationPath) const override;
    // Worked out once per run.
    QStringList documentTypesOfApplication(const QString &applicationPath) const override;

    // Works the application's facts out again (a habit was registered for it).
    void refreshInfoForApplication(const QString &applicationPath) override;
    // Forgets the has-children answer of the application with the identifier.
    void invalidateHasChildrenCacheForApplicationWithBundleIdentifier(const QString &bundleIdentifier);

    // QVCacheOwner: "AppInfo" gives the persisted facts with "version" 1.
    QVariant provideDataForCacheNamed(const QString &name) override;

    // How often an application's description was read (for tests).
    int infoReadCount() const { return m_infoReadCount; }

private:
    QVZREngineAppInfoCache();
    void start();
    QVariantMap infoForApplication(const QString &applicationPath, bool refresh) const;
    QSet<QString> workOutDocumentTypes(const QString &applicationPath) const;
    void noteAppInfoChanged() const;
    void applicationDidTerminate(const QVObservedApplication &application);
    void modelObjectsDidChange(const QVZRModelObjectsChange &change);

    mutable QRecursiveMutex m_lock;
    QHash<QString, bool> m_hasChildrenCache;
    mutable QVariantMap m_appInfoCache;
    mutable QHash<QString, QSet<QString>> m_documentTypesCache;
    mutable int m_infoReadCount = 0;
    QObject m_context;
};

} // namespace zinnor
