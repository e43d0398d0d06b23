/*
 * Shows a contact's birthday with its age, the time until the next celebration and the contacts
 * who share its day or year. Day, month and year are kept as separate numbers because the year may
 * be missing, and hasYear then chooses the wording. celebrationInYear alone decides on which date
 * the birthday falls in a given year; the icon and the subtitle both build on it. Age, icon and
 * subtitle take the current day from the same item clock.
 */
#include "QVZRBirthdayItem.h"

#include "QVImage.h"
#include "QVLocalization.h"
#include "QVStringFormat.h"
#include "QVZRContactItem.h"
#include "QVZRGenericItemGroup.h"
#include "QVZRItemClock.h"
#include "QVZRItemRule.h"
#include "QVZRItemSorting.h"

#include <QLocale>
#include <QRegularExpression>

namespace zinnor {

namespace {

// 1 January 2001 UTC, the reference date of stored time intervals.
const QDateTime referenceDate(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);

QDate today()
{
    return QVZRItemCurrentDate().date();
}

} // namespace

std::shared_ptr<QVZRBirthdayItem> QVZRBirthdayItem::birthdayItemWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                                          const QString &name, const QDate &birthday)
{
    const QDateTime noon(birthday, QTime(0, 0), Qt::UTC);
    // The locator is the number of seconds from the reference date to midnight UTC of the
    // birthday: 2 January 2001 gives "86400.000000", and earlier dates are negative.
    const QString locator = QString::asprintf("%lf", double(referenceDate.secsTo(noon)));
    return QVZRItem::create<QVZRBirthdayItem>(parent, locator, name, birthday.day(), birthday.month(),
                                              birthday.year());
}

// The masks keep 5 bits for the day, 4 for the month and 12 for the year, so a year can be at most
// 4095.
QVZRBirthdayItem::QVZRBirthdayItem(const QString &name, int day, int month, int year)
    : QVZRContactDetailItem(name, QVLocalizedString(QStringLiteral("Birthday")))
    , m_day(quint32(day) & 0x1F)
    , m_month(quint32(month) & 0xF)
    , m_year(quint32(year) & 0xFFF)
{ }

qint64 QVZRBirthdayItem::age() const
{
    // -1 marks an unknown age, and label tests for it.
    if (!hasYear())
        return -1;
    const QDate now = today();
    qint64 years = now.year() - int(m_year);
    // The year difference is one too many until the birthday has come: born 20 May 2000, on 19 May
    // 2024 the age is 24 - 1 = 23. Someone born on 29 February grows older on 1 March in a common
    // year, in step with celebrationInYear.
    if (now.month() < int(m_month) || (now.month() == int(m_month) && now.day() < int(m_day)))
        --years;
    return years;
}

QString QVZRBirthdayItem::primaryDetail() const
{
    // The locale's long pattern is cut down rather than replaced, so the order of day and month
    // stays as the user expects. Without a year, "dddd, MMMM d, yyyy" ends as "MMMM d".
    QString pattern = QLocale().dateFormat(QLocale::LongFormat);
    if (!hasYear())
        pattern.remove(QRegularExpression(QStringLiteral("y+")));
    // The weekday names of Qt's patterns ("ddd", "dddd").
    pattern.remove(QRegularExpression(QStringLiteral("d{3,4}")));
    // Taking parts out of the middle leaves double spaces, which are collapsed before the ends are
    // trimmed.
    while (pattern.contains(QLatin1String("  ")))
        pattern.replace(QLatin1String("  "), QLatin1String(" "));
    // Removing the weekday or year can leave a comma or space at either end.
    static const QRegularExpression edges(QStringLiteral("^[, ]+|[, ]+$"));
    pattern.remove(edges);
    // A date without year that the calendar knows as a leap day.
    const QDate date(hasYear() ? int(m_year) : 2000, int(m_month), int(m_day));
    return QLocale().toString(date, pattern);
}

QString QVZRBirthdayItem::label() const
{
    const qint64 years = age();
    // A missing year and a birth year still to come both give a negative age and fall back to the
    // stored label.
    if (years >= 0)
        return QVStringWithFormat(QVLocalizedString(QStringLiteral("Age %ld")), {years});
    return storedLabel();
}

QVComparisonResult QVZRBirthdayItem::compareCategoryMember(const QVZRItem &other, qint64 context) const
{
    const auto *birthday = dynamic_cast<const QVZRBirthdayItem *>(&other);
    if (!birthday)
        return QVZRContactDetailItem::compareCategoryMember(other, context);
    // Month * 32 + day orders dates within a year, as a day never exceeds 31. Dates before the
    // context move behind the rest: with context 207 (15 June), 20 June keeps 212 while 10 March
    // goes from 106 to 1106. The added 1000 is enough because 31 December is only 415.
    auto key = [context](const QVZRBirthdayItem &item) {
        qint64 value = qint64(item.m_month) * 32 + item.m_day;
        if (value < context)
            value += 1000;
        return value;
    };
    const qint64 mine = key(*this);
    const qint64 theirs = key(*birthday);
    if (mine != theirs)
        return mine < theirs ? QVComparisonResult::Ascending : QVComparisonResult::Descending;
    // On the same day the earlier birth year comes first, then the name decides.
    if (m_year != birthday->m_year)
        return m_year < birthday->m_year ? QVComparisonResult::Ascending : QVComparisonResult::Descending;
    return compareNameAscending(other);
}

void QVZRBirthdayItem::mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects)
{
    QVZRContactDetailItem::mergeWithItem(item, registeredObjects);
    // The other item's date replaces this one as a whole, so day, month and year always come from
    // the same birthday.
    if (const auto *twin = dynamic_cast<const QVZRBirthdayItem *>(item.get()); twin && twin != this) {
        m_day = twin->m_day;
        m_month = twin->m_month;
        m_year = twin->m_year;
    }
}

QDate QVZRBirthdayItem::celebrationInYear(int year) const
{
    // A leap day has no date in a common year, and QDate would be invalid; 1 March stands in.
    if (m_month == 2 && m_day == 29 && !QDate::isLeapYear(year))
        return QDate(year, 3, 1);
    return QDate(year, int(m_month), int(m_day));
}

bool QVZRBirthdayItem::fallsOn(const QDate &date) const
{
    return celebrationInYear(date.year()) == date;
}

QString QVZRBirthdayItem::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return fallsOn(today()) ? QStringLiteral("Contacts/BirthdayToday") : QStringLiteral("Contacts/BirthdayCake");
}

QString QVZRBirthdayItem::itemListSubtitleForDisplayContext(const QVZRDisplayContext *context,
                                                            QVRange *emphasizedRange) const
{
    Q_UNUSED(context)
    Q_UNUSED(emphasizedRange)
    const QDate now = today();
    int year = now.year();
    // A celebration today is not yet past, so it stays in this year and gives 0 days below.
    if (celebrationInYear(year) < now)
        ++year;
    const QDate next = celebrationInYear(year);
    const qint64 days = now.daysTo(next);
    // Counts to the year of the next celebration, not the current one: on 30 December 2024,
    // someone born on 2 January 1990 is turning 35. The value is used only where hasYear holds.
    const qulonglong turning = qulonglong(year - int(m_year));
    if (days == 0) {
        if (hasYear())
            return QVStringWithFormat(QVLocalizedString(QStringLiteral("Turning %lu %@")),
                                      {turning, QVLocalizedString(QStringLiteral("today"))});
        return QVLocalizedString(QStringLiteral("Has birthday today"));
    }
    QString when;
    if (days == 1) {
        when = QVLocalizedString(QStringLiteral("tomorrow"));
    } else {
        // Counts full months, dropping one that is not complete: from 15 March to 10 June is 3 - 1
        // = 2.
        qint64 months = (next.year() - now.year()) * 12 + (next.month() - now.month());
        if (next.day() < now.day())
            --months;
        // Below two full months the days are told instead, so 15 March to 14 May reads "in 60
        // days".
        when = months < 2 ? QVStringWithFormat(QVLocalizedString(QStringLiteral("in %lu days")), {qulonglong(days)})
                          : QVStringWithFormat(QVLocalizedString(QStringLiteral("in %lu months")), {qulonglong(months)});
    }
    if (hasYear())
        return QVStringWithFormat(QVLocalizedString(QStringLiteral("Turning %lu %@")), {turning, when});
    return QVStringWithFormat(QVLocalizedString(QStringLiteral("Next birthday %@")), {when});
}

// Answers without walking the index, so children may still return an empty list.
bool QVZRBirthdayItem::hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const
{
    Q_UNUSED(context)
    Q_UNUSED(browseOptions)
    return true;
}

QVZRItemList QVZRBirthdayItem::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    Q_UNUSED(browseOptions)
    Q_UNUSED(preferred)
    QVZRItemList sameYear;
    QVZRItemList sameDay;
    if (const std::shared_ptr<QVZRItemRule> rule = indexingRule()) {
        const std::unique_ptr<QVZRItemEnumerator> candidates = rule->indexEnumeratorWithOptions(2);
        while (std::optional<std::shared_ptr<QVZRItem>> candidate = candidates->nextObject()) {
            const auto birthday = std::dynamic_pointer_cast<QVZRBirthdayItem>(*candidate);
            const std::shared_ptr<QVZRContactItem> contact = birthday ? birthday->contactItem() : nullptr;
            // Skips candidates that are not birthdays and birthdays without a contact, since the
            // groups list contacts.
            if (!contact)
                continue;
            // Without a year of its own this birthday collects nobody here; the day is compared
            // separately, so a contact can be in both groups.
            if (hasYear() && birthday->m_year == m_year)
                sameYear.append(contact);
            if (birthday->m_day == m_day && birthday->m_month == m_month)
                sameDay.append(contact);
        }
    }
    QVZRItemList groups;
    const QVImage cake = QVZRItemIconImageNamed(QStringLiteral("Contacts/BirthdayCake"));
    // This birthday's own contact matches too when the index yields it, so a group needs at least
    // two to be worth showing.
    if (sameDay.size() >= 2)
        groups.append(
            QVZRGenericItemGroup::groupWithName(QVLocalizedString(QStringLiteral("Born on same day")), sameDay, cake));
    if (sameYear.size() >= 2)
        groups.append(QVZRGenericItemGroup::groupWithName(QVLocalizedString(QStringLiteral("Born in same year")),
                                                          sameYear, cake));
    return groups;
}

} // namespace zinnor
