// The birthday of a contact: listed in the "Birthday" category from today
// on, with how far off the next birthday is and how old the person turns as
// subtitle and the current age as label; browsing it gathers the contacts
// born on the same day or in the same year. Its icon shows "today" on the
// day itself (for a 29 February, on 1 March of a common year). The year
// 1604 stands for a birthday without known year. Made by the contacts
// scanner, invisible: it is reached through its contact and its category.
#pragma once

#include "QVZRBaseRatings.h"
#include "QVZRContactDetailItem.h"

#include <QDate>

namespace zinnor {

class QVZRBirthdayItem : public QVZRContactDetailItem
{
public:
    // The year that stands for "no year".
    static constexpr int unknownYear = 1604;

    static std::shared_ptr<QVZRBirthdayItem> birthdayItemWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                                    const QString &name, const QDate &birthday);

    QVZRBirthdayItem(const QString &name = QString(), int day = 1, int month = 1, int year = unknownYear);

    static QString staticClassName() { return QStringLiteral("QVZRBirthdayItem"); }
    QString className() const override { return staticClassName(); }
    float baseRatingAdjustment() const override { return QVZRBaseRating::birthdayItem; }
    QString categoryName() const override { return QStringLiteral("Birthday"); }

    int day() const { return m_day; }
    int month() const { return m_month; }
    int year() const { return m_year; }
    bool hasYear() const { return m_year != unknownYear; }
    QDate birthday() const { return QDate(m_year, m_month, m_day); }
    // Full years on today's date; -1 without year.
    qint64 age() const;
    // The locale's long date without weekday (and without year when none is
    // known).
    QString primaryDetail() const override;
    // "Age %ld", or the stored "Birthday" without age.
    QString label() const override;
    // From the context's day (month × 32 + day) to the end of the year, then
    // from 1 January; equal days by year of birth, then by name.
    QVComparisonResult compareCategoryMember(const QVZRItem &other, qint64 context) const override;
    void mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects) override;
    QString iconName(bool highlighted) const override;
    // "Turning 41 tomorrow", "Next birthday in 2 months", "Has birthday today".
    QString itemListSubtitleForDisplayContext(const QVZRDisplayContext *context,
                                              QVRange *emphasizedRange) const override;
    bool hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const override;
    // "Born on same day" and "Born in same year", each with two contacts or more.
    QVZRItemList children(quint64 browseOptions = 0, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;

    // Whether the birthday is celebrated on the date: its own day, or 1 March
    // for a 29 February in a common year.
    bool fallsOn(const QDate &date) const;

private:
    // The day the birthday is celebrated in the year.
    QDate celebrationInYear(int year) const;

    quint32 m_day : 5;
    quint32 m_month : 4;
    quint32 m_year : 12;
};

} // namespace zinnor
