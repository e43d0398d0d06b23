/*
 * Shows a calendar or a reminder list as an item to browse, type into or reveal, steered by two
 * fields: the kind and the writable flag. A writable item opened without an argument asks for
 * text, and the handler class it names takes that text. A reminder list reads its children afresh
 * from the event store and adds a read-only "Completed" item, which is of this same class and
 * lists the finished reminders. Revealing goes through the free functions at the end, which look
 * up the default program for calendar files.
 */
#include "QVZRCalendarItem.h"

#include "QVDesktopApplications.h"
#include "QVEventStore.h"
#include "QVImage.h"
#include "QVLocalization.h"
#include "QVPathExtensions.h"
#include "QVStringFormat.h"
#include "QVSystemFacts.h"
#include "QVUserDefaults.h"
#include "QVWorkspace.h"
#include "QVZRBaseRatings.h"
#include "QVZRItemsLogging.h"
#include "QVZRReminderItem.h"
#include "QVZRStoredClassNames.h"

#include <QFileInfo>
#include <QPaintDevice>
#include <QPainter>

namespace zinnor {

QVZRCalendarItem::QVZRCalendarItem(const QString &name, bool writable, const QColor &color, quint64 calendarItemType)
    : QVZRNamedItem(name)
    , m_isWritable(writable)
    , m_calendarItemType(calendarItemType)
    , m_color(color)
{
}

// The parent and the identifier go to create(), the rest to the constructor. The methods below
// read the identifier back through resourceLocator() when they ask the event store.
std::shared_ptr<QVZRCalendarItem> QVZRCalendarItem::calendarItem(const std::shared_ptr<QVZRObject> &parent,
                                                                 const QString &calendarIdentifier,
                                                                 const QString &name, bool writable,
                                                                 const QColor &color, quint64 calendarItemType)
{
    return QVZRItem::create<QVZRCalendarItem>(parent, calendarIdentifier, name, writable, color, calendarItemType);
}

QString QVZRCalendarItem::categoryName() const
{
    switch (m_calendarItemType) {
    case CalendarOfEvents:
        return m_isWritable ? QStringLiteral("Calendar") : QStringLiteral("Calendar (read-only)");
    case ReminderList:
        return m_isWritable ? QStringLiteral("Reminder List") : QStringLiteral("Reminder List (read-only)");
    // The "Completed" item is made with writable false but lands here, so its category carries no
    // read-only suffix.
    default:
        return QStringLiteral("Reminder List");
    }
}

void QVZRCalendarItem::mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects)
{
    QVZRNamedItem::mergeWithItem(item, registeredObjects);
    // A rescan brings what may change about access and kind; the colour the
    // item was made with stays.
    if (const auto *twin = dynamic_cast<const QVZRCalendarItem *>(item.get())) {
        m_isWritable = twin->m_isWritable;
        m_calendarItemType = twin->m_calendarItemType;
    }
}

float QVZRCalendarItem::baseRatingAdjustment() const
{
    return QVZRBaseRating::calendarItem;
}

QString QVZRCalendarItem::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return m_calendarItemType == CalendarOfEvents ? QStringLiteral("Calendar") : QStringLiteral("ReminderList");
}

QVZRIconDrawingHandler QVZRCalendarItem::iconDrawingHandler() const
{
    const QString base = iconName(false);
    // An invalid colour stands for "no badge"; the handler tests it with isValid() and stops after
    // the base image.
    const QColor badge = m_calendarItemType == CompletedReminders ? QColor() : m_color;
    const bool lock = !m_isWritable && m_calendarItemType != CompletedReminders;
    // The handler captures values and not the item, so it may outlive the item. A handler handed
    // out before mergeWithItem() goes on drawing the old lock state.
    return [base, badge, lock](QPainter &painter, bool highlighted, const QRectF &rect) {
        const QVImage image = QVZRItemIconImageNamed(base);
        if (!image.isNull())
            image.draw(painter, rect);
        if (!badge.isValid())
            return true;
        const qreal width = rect.width();
        const bool retina = painter.device() && painter.device()->devicePixelRatioF() > 1.0;
        // Half the icon, rounded down, except for small icons at normal resolution, where half
        // would be too small to read: a width of 32 gives 16, a width of 16 gives 8 on a
        // high-resolution device and the fixed 10 otherwise.
        const QSizeF size = retina || width > 16 ? QSizeF(std::floor(rect.width() / 2), std::floor(rect.height() / 2))
                                                 : QSizeF(10, 10);
        // At the bottom right corner of the icon.
        QRectF badgeRect(rect.right() - size.width(), rect.bottom() - 1.0 - size.height(), size.width(), size.height());
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // A soft shadow below a grey rim, then white, then the colour.
        painter.setBrush(QColor(0, 0, 0, 51));
        // The badge sits one unit above the bottom edge to leave room for this shift: in a rect 32
        // high the badge spans 15 to 31 and its shadow 16 to 32, so nothing is drawn outside the
        // icon.
        painter.drawEllipse(badgeRect.translated(0, 1.0));
        painter.setBrush(QColor(160, 160, 160));
        painter.drawEllipse(badgeRect);
        badgeRect.adjust(0.5, 0.5, -0.5, -0.5);
        painter.setBrush(Qt::white);
        painter.drawEllipse(badgeRect);
        const qreal inset = retina && width == 16 ? 0.5 : 1.0;
        // The insets add up on the same rect, so the order of the ellipses matters, each covering
        // the middle of the one before. A badge 16 wide has a white disc of 15 and a coloured one
        // of 13; one of 8 on a high-resolution device has 7 and 6.
        badgeRect.adjust(inset, inset, -inset, -inset);
        painter.setBrush(badge);
        painter.drawEllipse(badgeRect);
        painter.restore();
        if (lock) {
            const QVImage lockImage = QVZRItemIconImageNamed(QStringLiteral("Lock"));
            if (!lockImage.isNull())
                lockImage.draw(painter, rect.translated(0, retina && width == 16 ? -0.5 : 0.0));
        }
        Q_UNUSED(highlighted)
        return true;
    };
}

QString QVZRCalendarItem::subtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    if (m_calendarItemType == CompletedReminders)
        return QString();
    return QVZRNamedItem::subtitleForDisplayContext(context);
}

QVZRActionResponse QVZRCalendarItem::openInDisplayContext(const QVZRDisplayContext *context,
                                                          const std::shared_ptr<QVZRItem> &argument,
                                                          QVZRLaunchOptions options, QVZRItemList *items)
{
    // Asks the window for text instead of acting. This must agree with
    // defaultTextInputHandlerClass(), which names a handler for writable items only; with an
    // argument, or when read-only, the base decides.
    if (!argument && m_isWritable)
        return QVZRActionResponseEnterText;
    return QVZRNamedItem::openInDisplayContext(context, argument, options, items);
}

QString QVZRCalendarItem::openActionName() const
{
    if (m_isWritable)
        return QVLocalizedString(isReminderList() ? QStringLiteral("New Reminder") : QStringLiteral("New Event"));
    return QVZRNamedItem::openActionName();
}

QString QVZRCalendarItem::defaultTextInputHandlerClass() const
{
    return m_isWritable ? QString(QVZRStoredClassNames::CalendarTextInputHandler) : QString();
}

bool QVZRCalendarItem::canBeRevealed() const
{
    // Only the setting decides here. Whether a calendar program is installed shows later, when
    // revealWithOptions() answers Failed for want of one.
    const qint64 parser = QVUserDefaults::standardUserDefaults().integerForKey(QStringLiteral("CalendarEventParser"));
    return parser >= 0 && parser <= 2;
}

QVZRActionResponse QVZRCalendarItem::revealWithOptions(QVZRLaunchOptions options)
{
    return QVZRRevealCalendarApplication(options);
}

QString QVZRCalendarItem::revealActionName() const
{
    return QVStringWithFormat(QVLocalizedString(QStringLiteral("Show in %@")), {QVZRCalendarApplicationName()});
}

bool QVZRCalendarItem::hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const
{
    // Answers from the kind alone, without asking the store, so a list can offer to be browsed and
    // then have no children.
    Q_UNUSED(context)
    Q_UNUSED(browseOptions)
    return isReminderList();
}

QVZRItemList QVZRCalendarItem::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    Q_UNUSED(preferred)
    if (!isReminderList())
        return {};
    // Without access, or when the list has gone, there is nothing to show.
    const std::shared_ptr<QVEventStore> store = QVEventStoreWithAccessToEntityType(QVEventStoreEntityType::Reminder);
    if (!store || !store->calendarWithIdentifier(resourceLocator()))
        return {};
    // With this option the list is flat: incomplete reminders first, then completed ones, with no
    // "Completed" item between them. It is tested before the kind and so applies to either kind of
    // reminder item.
    if (browseOptions & 0x40)
        return remindersWithCompletionType(Incomplete) + remindersWithCompletionType(Completed);
    if (m_calendarItemType == ReminderList) {
        QVZRItemList items = remindersWithCompletionType(Incomplete);
        // In a const method shared_from_this() gives a pointer to const, while a child takes a
        // non-const parent. The call needs this item to be owned by a shared_ptr already.
        auto self = std::const_pointer_cast<QVZRObject>(shared_from_this());
        // Carries the list's own identifier, so that its children() finds the same calendar in the
        // store. Passing false keeps it from taking typed text. It is added even when no reminder
        // has been completed.
        items.append(calendarItem(self, resourceLocator(), QVLocalizedString(QStringLiteral("Completed")), false,
                                  m_color, CompletedReminders));
        return items;
    }
    // Reached by the "Completed" item, which lists its reminders directly; this ends the nesting
    // after one level.
    return remindersWithCompletionType(Completed);
}

QString QVZRCalendarItem::showChildrenActionName() const
{
    if (!isReminderList())
        return QString();
    return QVStringWithFormat(QVLocalizedString(QStringLiteral("Browse “%@”")), {displayName()});
}

QVZRItemList QVZRCalendarItem::remindersWithCompletionType(int completionType) const
{
    // Answered before the store is asked for, so this value needs no access to reminders.
    if (completionType == NoReminders)
        return {};
    const std::shared_ptr<QVEventStore> store = QVEventStoreWithAccessToEntityType(QVEventStoreEntityType::Reminder);
    if (!store)
        return {};
    // A value other than AllReminders and Completed falls through to the incomplete ones.
    const QVEventStore::ReminderFilter filter = completionType == AllReminders ? QVEventStore::ReminderFilter::All
                                                : completionType == Completed  ? QVEventStore::ReminderFilter::Completed
                                                                               : QVEventStore::ReminderFilter::Incomplete;
    QVZRItemList items;
    auto self = std::const_pointer_cast<QVZRObject>(shared_from_this());
    for (const QVEventStoreItem &reminder : store->reminders(resourceLocator(), filter))
        items.append(QVZRReminderItem::reminderItem(self, reminder));
    return items;
}

// ---------------------------------------------------------------------------
// The calendar program.

QString QVZRCalendarApplicationPath()
{
    return QVDesktopApplications::defaultApplicationPathForMimeType(QStringLiteral("text/calendar"));
}

QString QVZRCalendarApplicationName()
{
    const QString path = QVZRCalendarApplicationPath();
    // Without a calendar program the reveal action still gets a readable title, built from the
    // localized word.
    if (path.isEmpty())
        return QVLocalizedString(QStringLiteral("Calendar"));
    const QString name = displayNameAtPath(path);
    // The display name can be the bare file name of a desktop entry. Only the last suffix is cut,
    // so "my.calendar.desktop" becomes "my.calendar".
    return name.endsWith(QLatin1String(".desktop")) ? QFileInfo(name).completeBaseName() : name;
}

QVZRActionResponse QVZRRevealCalendarApplication(QVZRLaunchOptions options)
{
    const QString path = QVZRCalendarApplicationPath();
    if (path.isEmpty()) {
        qCWarning(lcItems, "No application opens calendars");
        return QVZRActionResponseFailed;
    }
    // Only the hide-others bit is passed on; the other launch options have no effect here. Done
    // says that a program was found and asked to start.
    QVWorkspace::sharedWorkspace().launchApplication(path, options & QVZRLaunchOptionHideOthers);
    return QVZRActionResponseDone;
}

} // namespace zinnor
