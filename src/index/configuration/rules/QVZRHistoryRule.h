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

#include "QVZRMutablePathRule.h"

#include <QDateTime>

class QVZRDisplayContext;

class QVZRHistoryRule : public QVZRMutablePathRule
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRHistoryRule"); }
    QString className() const override { return staticClassName(); }
    quint64 grouping() const override { return 2; }
    qint64 comparingPrecedence() const override { return 6; }
    QString ruleIconName(const QVariant &variant) const override;
    QString ruleHelpAnchor() const override { return QStringLiteral("ir-web"); }
    // Every profile's "History" database of a Chrome-format folder.
    QStringList paths() const override;
    QString associatedApplication() const override;
    QString indexScannerClass() const override;
    // An SQLite observer of the database when the scanner reads one.
    QList<std::shared_ptr<QVZRIndexObserver>> indexObservers() override;
    // Enabled for the default browser, valid and enabled.
    bool shouldBeIncludedInFactoryConfiguration() const override;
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

    // A recognised browser path is stored as its token.
    void setAbbreviatedPath(const QString &abbreviatedPath) override;
    const QHash<QString, PathOperation> &pathOperations() const override;

    QVariant valueForKey(const QString &key) const override;
    void setValueForKey(const QVariant &value, const QString &key) override;

    bool considerHostName() const { return m_considerHostName; }
    // A change makes the listed items build their search characters again.
    void setConsiderHostName(bool consider);
    bool includeQueryItems() const { return m_includeQueryItems; }
    void setIncludeQueryItems(bool include);
    bool includeFileItems() const { return m_includeFileItems; }
    void setIncludeFileItems(bool include);
    quint64 scope() const { return m_scope; }
    void setScope(quint64 scope);
    // The oldest visit the scanners keep: midnight of today moved back
    // scope − 1 days; invalid (no limit) for scope 0.
    QDateTime minimumDate() const;

private:
    bool m_considerHostName = false;
    bool m_includeQueryItems = false;
    bool m_includeFileItems = false;
    quint64 m_scope = 0;
};
