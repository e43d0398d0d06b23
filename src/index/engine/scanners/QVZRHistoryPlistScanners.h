// The history scanners of the browsers that keep their history in property
// lists: Safari's "History.plist" and the three generations of OmniWeb's.
// Neither browser exists on this system; the scanners read such files
// wherever a history rule's path names one. A file that cannot be read gives
// an empty, successful scan.
#pragma once

#include "QVZRHistoryScanner.h"

#include <QVariantList>

namespace zinnor {

// Safari's "History.plist": the "WebHistoryDates" array of visits.
class QVZRSafariHistoryPlistScanner : public QVZRHistoryScanner
{
public:
    using QVZRHistoryScanner::QVZRHistoryScanner;
    static QString staticClassName() { return QStringLiteral("QVZRSafariHistoryPlistScanner"); }
    QString className() const override { return staticClassName(); }

protected:
    bool prepareEnumeration() override;
    std::optional<Visit> nextVisit() override;

private:
    QVariantList m_array;
    qsizetype m_index = 0;
};

// OmniWeb: the "entries" of a dictionary (OmniWeb 5), or an array of arrays
// of visits (the other generations); its own pages ("omniweb:/") are left
// out.
class QVZROmniWebHistoryScanner : public QVZRHistoryScanner
{
public:
    using QVZRHistoryScanner::QVZRHistoryScanner;
    static QString staticClassName() { return QStringLiteral("QVZROmniWebHistoryScanner"); }
    QString className() const override { return staticClassName(); }

protected:
    bool prepareEnumeration() override;
    std::optional<Visit> nextVisit() override;

private:
    QVariantList m_array;
    qsizetype m_index = 0;
    qsizetype m_subIndex = 0;
    bool m_omniWeb5 = false;
};

} // namespace zinnor
