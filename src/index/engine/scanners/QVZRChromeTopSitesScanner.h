// The most visited pages of a Chrome-format data folder (what the browser
// shows on a new tab): the "Top Sites" database of every profile, read from a
// private copy, as ordered bookmarks numbered 0, 1, … in the browser's rank
// order. With several profiles each is a bookmark group named by its display
// name, numbered on its own. A profile without the file is passed over; a
// file that exists but cannot be read or queried fails the scan.
#pragma once

#include "QVZRIndexScannerBase.h"

namespace zinnor {

class QVZRChromeTopSitesScanner : public QVZRIndexScannerBase
{
public:
    explicit QVZRChromeTopSitesScanner(std::shared_ptr<QVZRIndexingRule> rule);
    static QString staticClassName() { return QStringLiteral("QVZRChromeTopSitesScanner"); }
    QString className() const override { return staticClassName(); }
    static bool scansSQLiteDatabase() { return true; }

    bool scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                   const std::atomic<bool> *stop) override;

private:
    QString m_path;
};

} // namespace zinnor
