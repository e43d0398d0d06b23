// One browser's history. Like the bookmarks rule, the rule's path names the
// browser's data (Firefox's places database, a Chrome-format data folder,
// …), from which the rule decides its browser, its scanner, its observation
// and the token it is stored under. It carries the user's options for the
// history entries (search result and file URLs, the host name in
// abbreviation search, how many days back) and, when browsed, shows all
// history and then one group per day with visits, newest first.
//
// Persisted properties: "considerHostName", "includeQueryItems",
// "includeFileItems" and "scope" (0 all history, n the last n days, today
// counting as the first).
#pragma once

#include "QVZRBrowserDataRule.h"

#include <QDateTime>

namespace zinnor {

class QVZRDisplayContext;

class QVZRHistoryRule : public QVZRBrowserDataRule
{
public:
    // The usage-statistics feature of the rule's items.
    QString featureKey() const override { return QStringLiteral("WebHistory"); }
    static QString staticClassName() { return QStringLiteral("QVZRHistoryRule"); }
    QString className() const override { return staticClassName(); }
    quint64 grouping() const override { return 2; }
    qint64 comparingPrecedence() const override { return 6; }
    QString ruleIconName(const QVariant &variant) const override;
    QString ruleHelpAnchor() const override { return QStringLiteral("ir-web"); }
    // "History" inside the browser's application item, else the name.
    QString ruleItemTitleForDisplayContext(const QVZRDisplayContext *context) const override;
    QString revealActionName() const override;
    QString ruleDescription() const override;
    QString localizedInvalidityInfo() const override;
    bool hasDescendants() const override { return true; }
    // All history, then one group per day with visits (unless sub-searching:
    // then the items, newest first).
    QVZRItemList children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;
    QVariantList inspectorUIConfiguration() const override;


    // Also the read-only "minimumDate".
    QVariant valueForKey(const QString &key) const override;

    static inline const QString IncludeQueryItemsKey = QStringLiteral("includeQueryItems");
    static inline const QString IncludeFileItemsKey = QStringLiteral("includeFileItems");

    bool includeQueryItems() const { return switchValue(IncludeQueryItemsKey); }
    void setIncludeQueryItems(bool include) { setSwitchValue(IncludeQueryItemsKey, include); }
    bool includeFileItems() const { return switchValue(IncludeFileItemsKey); }
    void setIncludeFileItems(bool include) { setSwitchValue(IncludeFileItemsKey, include); }
    // The oldest visit the scanners keep: midnight of today moved back
    // scope − 1 days; invalid (no limit) for scope 0.
    QDateTime minimumDate() const;

protected:
    QVZRBrowserDataKind dataKind() const override { return QVZRBrowserDataKind::History; }
    const QList<Switch> &switches() const override;
};

} // namespace zinnor
