// The rules of the user's calendars and task lists (QVEventStore): each
// lists its kind of calendar as calendar items, writable ones always and
// read-only ones with "includeReadOnlyCalendars". A rule is valid while a
// calendar or list of its kind can be read ("valid", observable); without
// one the index window shows "No calendars found" and offers no recovery:
// there is no access to ask for here. The rules watch the calendar service's
// sources, files and caches of their kind and the calendar folders.
//
// Persisted properties: "includeReadOnlyCalendars" and "calendarFolders"
// (folders beyond ~/.calendars, "~" abbreviated).
#pragma once

#include "QVSystemFacts.h"
#include "QVZRIndexStoredClassNames.h"
#include "QVZRIndexingRule.h"

namespace zinnor {

class QVZREventStoreRule : public QVZRIndexingRule
{
public:
    static inline const QString ValidKey = QStringLiteral("valid");
    static inline const QString IncludeReadOnlyCalendarsKey = QStringLiteral("includeReadOnlyCalendars");
    static inline const QString CalendarFoldersKey = QStringLiteral("calendarFolders");

    ~QVZREventStoreRule() override;

    virtual QVEventStoreEntityType entityType() const = 0;
    // The kind of calendar item the scanner makes (0 calendars, 3 lists).
    virtual quint64 calendarItemType() const = 0;

    quint64 grouping() const override { return 1; }
    qint64 comparingPrecedence() const override { return 1; }
    QString associatedApplication() const override;
    QString indexScannerClass() const override { return QVZRStoredClassNames::EventStoreScanner; }
    QString ruleHelpAnchor() const override { return QStringLiteral("page-calendars"); }
    // Kept in a new configuration when a calendar of the kind exists.
    bool shouldBeIncludedInFactoryConfiguration() const override;
    QList<std::shared_ptr<QVZRIndexObserver>> indexObservers() override;
    // Enabling reads the validity again.
    void setEnabled(bool enabled) override;
    // A change of the calendars reads the validity again.
    void updateIndexForReason(const QString &reason) override;

    bool isValid() const override { return m_valid; }
    QString localizedInvalidityInfo() const override;
    bool canAttemptInvalidityRecovery() const override { return false; }
    void updateValidity();

    bool includeReadOnlyCalendars() const { return m_includeReadOnlyCalendars; }
    void setIncludeReadOnlyCalendars(bool include);
    const QStringList &calendarFolders() const { return m_calendarFolders; }
    void setCalendarFolders(const QStringList &folders);
    QStringList expandedCalendarFolders() const;
    // The calendar folders the scanner reads: every rule's, this one's too
    // (before it has published them). Validity is judged on these.
    QStringList storeFolders() const;

    QVariant valueForKey(const QString &key) const override;
    void setValueForKey(const QVariant &value, const QString &key) override;

protected:
    QVariantList checkboxConfiguration(const QString &title) const;

private:
    void setValid(bool valid);

    bool m_valid = true;
    bool m_includeReadOnlyCalendars = false;
    QStringList m_calendarFolders;
};

class QVZRCalendarsRule : public QVZREventStoreRule
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRCalendarsRule"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedRuleName() const override { return QStringLiteral("Calendars"); }
    QString ruleIconName(const QVariant &variant) const override;
    QVEventStoreEntityType entityType() const override { return QVEventStoreEntityType::Event; }
    quint64 calendarItemType() const override { return 0; }
    QVariantList inspectorUIConfiguration() const override;
};

class QVZRReminderListsRule : public QVZREventStoreRule
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRReminderListsRule"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedRuleName() const override { return QStringLiteral("Reminder Lists"); }
    QString ruleIconName(const QVariant &variant) const override;
    QVEventStoreEntityType entityType() const override { return QVEventStoreEntityType::Reminder; }
    quint64 calendarItemType() const override { return 3; }
    QVariantList inspectorUIConfiguration() const override;
};

} // namespace zinnor
