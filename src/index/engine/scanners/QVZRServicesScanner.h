// The scan of the file managers' services (QVFileManagerServices): one
// service item per service menu action and per script, parent the services
// rule. The result is kept as a list of service dictionaries in the index
// cache "Services", valid for one localization of the application, so that
// the first scan after launch makes the items without reading any menu.
//
// Its kind QVZRWorkflowScanner fills the workflows rule instead: the
// scripts named "….workflow" directly inside the file manager's scripts
// folder (GNOME Files' "nautilus/scripts"; service menus are ".desktop"
// files, never a workflow), cached under "Workflows". They are the same
// services, performed as the services are.
//
// A service menu or a scripts folder that is there and cannot be read shows
// as an alert item beside the services; such a list is not cached.
#pragma once

#include "QVZRIndexScannerBase.h"

#include <QVariantList>

namespace zinnor {

struct QVFileManagerService;

class QVZRServicesScanner : public QVZRIndexScannerBase
{
public:
    using QVZRIndexScannerBase::QVZRIndexScannerBase;

    static QString staticClassName() { return QStringLiteral("QVZRServicesScanner"); }
    QString className() const override { return staticClassName(); }
    static QString cacheNameForIndexingRule(const std::shared_ptr<QVZRIndexingRule> &rule)
    {
        Q_UNUSED(rule)
        return QStringLiteral("Services");
    }
    // The version of the cache's shape.
    static constexpr qint64 CacheVersion = 3;

    // Always succeeds; the stop flag is not consulted (a scan runs to its end).
    bool scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                   const std::atomic<bool> *stop) override;
    // Whether the scan collects the workflows instead of every service.
    virtual bool indexAutomatorServices() const { return false; }

    // The service dictionary of a service, in the keys of the service item.
    static QVariantMap serviceDictionary(const QVFileManagerService &service);
    // The dictionaries of every installed service; the first of a key
    // ("<identifier>/<name>") wins.
    static QVariantList installedServiceDictionaries(QStringList *unreadable = nullptr);
    // The dictionaries of the workflows: the scripts whose names end with
    // ".workflow" directly inside the scripts folder, by name.
    static QVariantList workflowServiceDictionaries(QStringList *unreadable = nullptr);
};

class QVZRWorkflowScanner : public QVZRServicesScanner
{
public:
    using QVZRServicesScanner::QVZRServicesScanner;

    static QString staticClassName() { return QStringLiteral("QVZRWorkflowScanner"); }
    QString className() const override { return staticClassName(); }
    static QString cacheNameForIndexingRule(const std::shared_ptr<QVZRIndexingRule> &rule)
    {
        Q_UNUSED(rule)
        return QStringLiteral("Workflows");
    }
    bool indexAutomatorServices() const override { return true; }
};

} // namespace zinnor
