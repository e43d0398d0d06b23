// The scan of the file managers' services (QVFileManagerServices): one
// service item per service menu action and per script, parent the services
// rule. The result is kept as a list of service dictionaries in the index
// cache "Services", valid for one localization of the application, so that
// the first scan after launch makes the items without reading any menu.
#pragma once

#include "QVZRIndexScannerBase.h"

#include <QVariantList>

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

    // The service dictionary of a service, in the keys of the service item.
    static QVariantMap serviceDictionary(const QVFileManagerService &service);
    // The dictionaries of every installed service; the first of a key
    // ("<identifier>/<name>") wins.
    static QVariantList installedServiceDictionaries();
};
