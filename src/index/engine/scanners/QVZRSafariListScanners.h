// Safari's lists whose order matters, as ordered bookmarks numbered from 0 in
// Safari's order: its top sites ("TopSites.plist"), its Reading List (in
// "Bookmarks.plist") and the tabs open on the user's other devices
// ("CloudTabs.db", a group per device). The browser does not exist on this
// system: the rules stay invalid or unavailable here, and the scanners read
// such files wherever a rule's path names one. Missing files and failing
// queries give empty, successful scans.
#pragma once

#include "QVZRIndexScannerBase.h"

namespace zinnor {

// Reads the rule's path on the scan thread.
class QVZRSafariListScanner : public QVZRIndexScannerBase
{
public:
    explicit QVZRSafariListScanner(std::shared_ptr<QVZRIndexingRule> rule);

protected:
    const QString &rulePath() const { return m_path; }

private:
    QString m_path;
};

class QVZRSafariTopSitesScanner : public QVZRSafariListScanner
{
public:
    using QVZRSafariListScanner::QVZRSafariListScanner;
    static QString staticClassName() { return QStringLiteral("QVZRSafariTopSitesScanner"); }
    QString className() const override { return staticClassName(); }
    bool scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                   const std::atomic<bool> *stop) override;
};

class QVZRSafariReadingListScanner : public QVZRSafariListScanner
{
public:
    using QVZRSafariListScanner::QVZRSafariListScanner;
    static QString staticClassName() { return QStringLiteral("QVZRSafariReadingListScanner"); }
    QString className() const override { return staticClassName(); }
    bool scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                   const std::atomic<bool> *stop) override;
};

// The tabs of every device but this computer (by its host name).
class QVZRSafariCloudTabsScanner : public QVZRSafariListScanner
{
public:
    using QVZRSafariListScanner::QVZRSafariListScanner;
    static QString staticClassName() { return QStringLiteral("QVZRSafariCloudTabsScanner"); }
    QString className() const override { return staticClassName(); }
    static bool scansSQLiteDatabase() { return true; }
    bool scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                   const std::atomic<bool> *stop) override;
};

} // namespace zinnor
