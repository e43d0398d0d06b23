// A page from a browser's history: a URL item that knows when the page was
// last visited. The history scanners make one per URL and rule, carrying its
// latest visit; the history rule shows them newest first in history groups.
#pragma once

#include "QVZRURLItem.h"

namespace zinnor {

class QVZRHistoryItem : public QVZRURLItem
{
public:
    // Made through QVZRURLItem::urlItemWithParent<QVZRHistoryItem>(parent,
    // URL string, name, visit time).
    explicit QVZRHistoryItem(const QString &name = QString(), double lastVisitedTimeInterval = 0);

    static QString staticClassName() { return QStringLiteral("QVZRHistoryItem"); }
    QString className() const override { return staticClassName(); }
    float baseRatingAdjustment() const override { return QVZRBaseRating::historyItem; }
    QString categoryName() const override { return QStringLiteral("Web History Item"); }
    QStringList categoryNames(qsizetype maxCount) const override;
    QString iconName(bool highlighted) const override;

    // Seconds since 1 January 2001 UTC.
    double lastVisitedTimeInterval() const { return m_lastVisitedTimeInterval; }
    void setLastVisitedTimeInterval(double interval) { m_lastVisitedTimeInterval = interval; }
    QDateTime lastVisitedDate() const;
    // Newest first: negative when this one was visited later, 0 for the same
    // time.
    int compareLastVisitedTimeInterval(const QVZRHistoryItem &other) const;

    // The base merge, then the rescanned twin's visit time, even an older one.
    void mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects) override;
    // The URL item's, then the visit date ("Last Visited").
    QVZRItemList additionalInfoItems() const override;

private:
    double m_lastVisitedTimeInterval = 0;
};

} // namespace zinnor
