// One reminder (a task) of a task list, shown while the list is browsed
// (QVZRCalendarItem) and made afresh each time: not indexed. Its subtitle
// tells the due date, the recurrence and a location alarm; its icon is an
// open, overdue or ticked box. Return ticks it off or opens it again in the
// event store, and the list reloads.
#pragma once

#include "QVEventStore.h"
#include "QVZRNamedItem.h"

#include <functional>

namespace zinnor {

// The level of a task's priority: 0 none, 1 low (6-9), 2 medium (5),
// 3 high (1-4).
int QVZRReminderPriorityFromEventKit(quint64 priority);

class QVZRReminderItem : public QVZRNamedItem
{
public:
    QVZRReminderItem(const QString &title, const QVEventStoreItem &reminder);
    static std::shared_ptr<QVZRReminderItem> reminderItem(const std::shared_ptr<QVZRObject> &parent,
                                                          const QVEventStoreItem &reminder);

    static QString staticClassName() { return QStringLiteral("QVZRReminderItem"); }
    QString className() const override { return staticClassName(); }

    // "reminders://reminder/" and the external identifier: what the
    // calendar program is asked to show.
    static QUrl reminderURLWithIdentifier(const QString &identifier);

    const QString &externalIdentifier() const { return m_externalIdentifier; }
    const QVCalendarEntry &entry() const { return m_entry; }
    bool isCompleted() const { return m_entry.completed; }
    quint64 priority() const { return quint64(m_entry.priority); }
    // The first alarm's fixed time has passed.
    bool isOverdue() const;

    QString originalName() const override { return storedName(); }
    QString itemListTitleForDisplayContext(const QVZRDisplayContext *context, quint64 options) const override;
    QString itemListLabeledExtraDetailsForDisplayContext(const QVZRDisplayContext *context,
                                                         QVRange *deemphasizedRange) const override;
    // Due date, recurrence and location alarm; the notes on one line when
    // there is none of these; nothing for a completed reminder.
    QString primaryDetail() const override;
    QString itemListSubtitleForDisplayContext(const QVZRDisplayContext *context,
                                              QVRange *emphasizedRange) const override;
    QString iconName(bool highlighted) const override;

    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
    QString openActionName() const override;
    std::shared_ptr<QVZRItem> createNewContentAction() const override;
    bool canBeRevealed() const override { return true; }
    QVZRActionResponse revealWithOptions(QVZRLaunchOptions options) override;
    QString revealActionName() const override;

    QString dueDateString() const;
    QString recurrenceString() const;
    QString alarmString() const;

    // Makes the Add Reminder action of a list (set by the actions).
    using ActionMaker = std::function<std::shared_ptr<QVZRItem>(const std::shared_ptr<QVZRObject> &list)>;
    static void setAddReminderActionMaker(ActionMaker maker);

private:
    // Ticks the reminder off, or opens it again, in the store; the flag
    // follows only when that was saved.
    void toggleCompleted();

    QString m_externalIdentifier;
    QString m_path;
    QVCalendarEntry m_entry;
};

} // namespace zinnor
