// One calendar or task list of the event store (QVEventStore), made by the
// event-store scanner, or the "Completed" part of a task list while the list
// is browsed. A writable calendar or list takes text: Return starts the
// calendar text input, and text or items sent to it become a new event or
// reminder. A task list is browsed: its open reminders, then "Completed".
// Its icon carries a round badge of the calendar's colour, and a lock when
// the user cannot change it.
#pragma once

#include "QVZRNamedItem.h"

#include <QColor>

namespace zinnor {

class QVZRCalendarItem : public QVZRNamedItem
{
public:
    // Reminder lists and calendars are counted as separate features.
    QString featureKey() const override
    {
        return isReminderList() ? QStringLiteral("Reminders") : QStringLiteral("Calendars");
    }
    // What the item stands for.
    enum Type : quint64 { CalendarOfEvents = 0, CompletedReminders = 2, ReminderList = 3 };

    QVZRCalendarItem(const QString &name, bool writable, const QColor &color, quint64 calendarItemType);
    static std::shared_ptr<QVZRCalendarItem> calendarItem(const std::shared_ptr<QVZRObject> &parent,
                                                          const QString &calendarIdentifier, const QString &name,
                                                          bool writable, const QColor &color,
                                                          quint64 calendarItemType);

    static QString staticClassName() { return QStringLiteral("QVZRCalendarItem"); }
    QString className() const override { return staticClassName(); }

    QColor color() const { return m_color; }
    void setColor(const QColor &color) { m_color = color; }
    bool isWritable() const { return m_isWritable; }
    quint64 calendarItemType() const { return m_calendarItemType; }
    bool isReminderList() const { return m_calendarItemType != CalendarOfEvents; }

    static QString staticCategoryName() { return QStringLiteral("Calendar"); }
    QString categoryName() const override;
    void mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects) override;
    float baseRatingAdjustment() const override;

    QString iconName(bool highlighted) const override;
    QVZRIconDrawingHandler iconDrawingHandler() const override;
    bool iconDrawingHandlerDrawsShadow() const override { return true; }
    QString subtitleForDisplayContext(const QVZRDisplayContext *context) const override;

    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
    QString openActionName() const override;
    QString defaultTextInputHandlerClass() const override;
    bool isPotentialSendToTargetItem() const override { return m_isWritable; }
    // Only while typed events are read by the own parser ("CalendarEventParser"
    // 0; 1 and 2 choose programs this system does not have, and the own
    // parser reads in their place).
    bool canBeRevealed() const override;
    QVZRActionResponse revealWithOptions(QVZRLaunchOptions options) override;
    QString revealActionName() const override;
    QString indexTableActionName() const override { return QString(); }

    bool hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const override;
    // With browse option 0x40 the open and completed reminders in one list.
    QVZRItemList children(quint64 browseOptions = 0, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;
    QString showChildrenActionName() const override;

    // The list's reminders: 1 all, 2 completed, 3 open; none for 0 or when
    // the list is gone.
    enum CompletionType : int { NoReminders = 0, AllReminders = 1, Completed = 2, Incomplete = 3 };
    QVZRItemList remindersWithCompletionType(int completionType) const;

private:
    bool m_isWritable = false;
    quint64 m_calendarItemType = CalendarOfEvents;
    QColor m_color;
};

// The program that shows calendars and task lists: the default application
// of "text/calendar" (empty when there is none), started without a file.
QString QVZRCalendarApplicationPath();
QString QVZRCalendarApplicationName();
QVZRActionResponse QVZRRevealCalendarApplication(QVZRLaunchOptions options);

} // namespace zinnor
