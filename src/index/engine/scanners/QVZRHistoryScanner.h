// The base of the history scanners: it filters and merges the visits that a
// subclass delivers one by one (name, URL, time in seconds since 1 January
// 2001 UTC). Each URL gives one history item under the rule, named by its
// first accepted visit and dated by its latest one, in the order of the
// first visits. Visits of URLs with a query ("?") or of "file:" URLs are
// left out unless the rule includes them, and so are visits older than the
// rule's oldest day. A visit without a name is called "unknown title".
//
// Made on the main thread, where it copies the rule's data files and
// options; the scan (scan thread) reads only that copy.
#pragma once

#include "QVZRIndexScannerBase.h"

#include <optional>

namespace zinnor {

class QVZRHistoryScanner : public QVZRIndexScannerBase
{
public:
    explicit QVZRHistoryScanner(std::shared_ptr<QVZRIndexingRule> rule);

    // One visit as the subclass delivers it.
    struct Visit
    {
        QString name;
        QString URLString;
        double lastVisited = 0;
    };

    // Fails when prepareEnumeration() does, or when the visits ended on an
    // error (enumerationFailed()); a stop keeps what was merged.
    bool scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                   const std::atomic<bool> *stop) override;

protected:
    // Opens the source; false makes the scan fail. The base fails.
    virtual bool prepareEnumeration() { return false; }
    // The next visit, or nothing when there is none left. The base has none.
    virtual std::optional<Visit> nextVisit() { return std::nullopt; }
    // Whether the visits ended because the source failed part-way rather
    // than after the last one.
    virtual bool enumerationFailed() const { return false; }

    const QString &rulePath() const { return m_path; }
    const QStringList &rulePaths() const { return m_paths; }

private:
    QString m_path;
    QStringList m_paths;
    bool m_includeQueryItems = false;
    bool m_includeFileItems = false;
    std::optional<double> m_minimumDate;
};

} // namespace zinnor
