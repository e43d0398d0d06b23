// Localized date texts: a fixed pattern ("yyyy-MM-dd", in the patterns of
// Unicode's date format) or date and time styles, optionally with relative
// day names ("Today", "Yesterday") that read correctly at the start of a
// sentence and, lower-cased, inside one. Used for dates shown in items and
// windows and by the calendar input.
//
// Texts use the locale's calendar and the system's time zone.
#pragma once

#include <QDateTime>
#include <QString>
#include <memory>

namespace zinnor {

enum class QVDateStyle { None, Short, Medium, Long, Full };

class QVDateFormatter
{
public:
    // A formatter of the date and time styles; locale empty: the current one.
    QVDateFormatter(QVDateStyle dateStyle, QVDateStyle timeStyle, bool relative = false,
                    const QString &locale = QString());
    // A formatter of a fixed pattern.
    explicit QVDateFormatter(const QString &pattern, const QString &locale = QString());
    ~QVDateFormatter();
    QVDateFormatter(QVDateFormatter &&) noexcept;
    QVDateFormatter &operator=(QVDateFormatter &&) noexcept;

    bool doesRelativeDateFormatting() const { return m_relative; }

    // The text of the date; isRelative tells whether a relative day name was
    // used (the text differs from the one without relative names). A relative
    // text starts with a capital, as at the start of a sentence ("Today");
    // every other text keeps the case its language writes it in ("mardi 5
    // mars 2024"). Null for an invalid date.
    QString stringFromDate(const QDateTime &date, bool *isRelative = nullptr) const;
    // Without sentence case, a relative text starts with a lower-case letter
    // ("today at 10:00"), for use inside a sentence; other texts are unchanged.
    QString stringFromDate(const QDateTime &date, bool sentenceCase, bool *isRelative = nullptr) const;

    // The date in a fixed pattern, current locale.
    static QString localizedStringFromDate(const QDateTime &date, const QString &format);
    // The date in the styles with relative day names, in the language of the
    // application's interface.
    static QString localizedRelativeStringFromDate(const QDateTime &date, QVDateStyle dateStyle, QVDateStyle timeStyle);

private:
    struct Formats;
    std::unique_ptr<Formats> m_formats;
    bool m_relative = false;
};

} // namespace zinnor
