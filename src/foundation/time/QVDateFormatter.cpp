#include "QVDateFormatter.h"

#include "QVLocalization.h"

#include <QLocale>
#include <unicode/udat.h>

namespace zinnor {

// An open ICU date format. Not file-local: the formatter's own formats hold
// it, and a type with linkage may not use a file-local one once this file is
// compiled within a batch of others.
struct QVDateFormatCloser
{
    void operator()(UDateFormat *format) const { udat_close(format); }
};
using QVDateFormatHandle = std::unique_ptr<UDateFormat, QVDateFormatCloser>;

namespace {

// The language of the application's interface. Follows the system's locale.
QString interfaceLocale()
{
    return QVPreferredLocalization();
}

QByteArray icuLocale(const QString &locale)
{
    return (locale.isEmpty() ? QLocale().name() : locale).toLatin1();
}

UDateFormatStyle icuStyle(QVDateStyle style, bool relative)
{
    switch (style) {
    case QVDateStyle::None:
        return UDAT_NONE;
    case QVDateStyle::Short:
        return relative ? UDAT_SHORT_RELATIVE : UDAT_SHORT;
    case QVDateStyle::Medium:
        return relative ? UDAT_MEDIUM_RELATIVE : UDAT_MEDIUM;
    case QVDateStyle::Long:
        return relative ? UDAT_LONG_RELATIVE : UDAT_LONG;
    case QVDateStyle::Full:
        return relative ? UDAT_FULL_RELATIVE : UDAT_FULL;
    }
    return UDAT_NONE;
}

QVDateFormatHandle openStyles(QVDateStyle dateStyle, QVDateStyle timeStyle, bool relative, const QByteArray &locale)
{
    UErrorCode error = U_ZERO_ERROR;
    const UDateFormatStyle date = icuStyle(dateStyle, relative && dateStyle != QVDateStyle::None);
    QVDateFormatHandle format(
        udat_open(icuStyle(timeStyle, false), date, locale.constData(), nullptr, -1, nullptr, -1, &error));
    // No capitalization context: day and month names keep the case the
    // language writes them in ("mardi 5 mars"); only relative day names are
    // given a capital, in stringFromDate.
    return U_FAILURE(error) ? nullptr : std::move(format);
}

QVDateFormatHandle openPattern(const QString &pattern, const QByteArray &locale)
{
    UErrorCode error = U_ZERO_ERROR;
    QVDateFormatHandle format(udat_open(UDAT_PATTERN, UDAT_PATTERN, locale.constData(), nullptr, -1,
                                        reinterpret_cast<const UChar *>(pattern.utf16()), int32_t(pattern.size()),
                                        &error));
    return U_FAILURE(error) ? nullptr : std::move(format);
}

QString format(const UDateFormat *format, const QDateTime &date)
{
    if (!format || !date.isValid())
        return QString();
    UChar buffer[256];
    UErrorCode error = U_ZERO_ERROR;
    const UDate when = UDate(date.toMSecsSinceEpoch());
    int32_t length = udat_format(format, when, buffer, 256, nullptr, &error);
    if (error == U_BUFFER_OVERFLOW_ERROR) {
        QString text(length, Qt::Uninitialized);
        error = U_ZERO_ERROR;
        udat_format(format, when, reinterpret_cast<UChar *>(text.data()), length, nullptr, &error);
        return U_FAILURE(error) ? QString() : text;
    }
    if (U_FAILURE(error))
        return QString();
    return QString(reinterpret_cast<const QChar *>(buffer), length);
}

// The text with its first character (a whole code point) in title case, as
// at the start of a sentence, or in lower case, as inside one.
QString withFirstCharacterCased(QString text, bool title)
{
    if (text.isEmpty())
        return text;
    const char32_t first = text.toUcs4().constFirst();
    const qsizetype units = QChar::requiresSurrogates(first) ? 2 : 1;
    const char32_t titled = QChar::toTitleCase(first);
    text.replace(0, units, title ? QString::fromUcs4(&titled, 1) : text.left(units).toLower());
    return text;
}

} // namespace

struct QVDateFormatter::Formats
{
    QVDateFormatHandle format;
    QVDateFormatHandle plain; // the same without relative day names
    // With relative day names and a time: the date alone, with and without
    // relative day names. Only the date can be named relatively, and the two
    // formats above may join date and time differently ("5 mars 2024, 09:07"
    // and "5 mars 2024 à 09:07"), so the date alone tells whether it was.
    QVDateFormatHandle relativeDay;
    QVDateFormatHandle plainDay;
};

QVDateFormatter::QVDateFormatter(QVDateStyle dateStyle, QVDateStyle timeStyle, bool relative, const QString &locale)
    : m_formats(std::make_unique<Formats>())
    , m_relative(relative)
{
    const QByteArray name = icuLocale(locale);
    m_formats->format = openStyles(dateStyle, timeStyle, relative, name);
    if (!relative)
        return;
    m_formats->plain = openStyles(dateStyle, timeStyle, false, name);
    if (dateStyle != QVDateStyle::None && timeStyle != QVDateStyle::None) {
        m_formats->relativeDay = openStyles(dateStyle, QVDateStyle::None, true, name);
        m_formats->plainDay = openStyles(dateStyle, QVDateStyle::None, false, name);
    }
}

QVDateFormatter::QVDateFormatter(const QString &pattern, const QString &locale)
    : m_formats(std::make_unique<Formats>())
{
    m_formats->format = openPattern(pattern, icuLocale(locale));
}

QVDateFormatter::~QVDateFormatter() = default;
QVDateFormatter::QVDateFormatter(QVDateFormatter &&) noexcept = default;
QVDateFormatter &QVDateFormatter::operator=(QVDateFormatter &&) noexcept = default;

QString QVDateFormatter::stringFromDate(const QDateTime &date, bool *isRelative) const
{
    const QString text = format(m_formats->format.get(), date);
    bool relative = false;
    if (m_relative && !text.isNull()) {
        const Formats &formats = *m_formats;
        relative = formats.relativeDay ? format(formats.relativeDay.get(), date) != format(formats.plainDay.get(), date)
                                       : text != format(formats.plain.get(), date);
    }
    if (isRelative)
        *isRelative = relative;
    if (!m_relative)
        return text;
    // A relative day name is written as at the start of a sentence ("Today,
    // 10:00"); any other date reads as it does without relative day names, in
    // the case its language writes it.
    return relative ? withFirstCharacterCased(text, true) : format(m_formats->plain.get(), date);
}

QString QVDateFormatter::stringFromDate(const QDateTime &date, bool sentenceCase, bool *isRelative) const
{
    bool relative = false;
    const QString text = stringFromDate(date, &relative);
    if (isRelative)
        *isRelative = relative;
    return !sentenceCase && relative ? withFirstCharacterCased(text, false) : text;
}

QString QVDateFormatter::localizedStringFromDate(const QDateTime &date, const QString &format)
{
    return QVDateFormatter(format).stringFromDate(date);
}

QString QVDateFormatter::localizedRelativeStringFromDate(const QDateTime &date, QVDateStyle dateStyle,
                                                         QVDateStyle timeStyle)
{
    return QVDateFormatter(dateStyle, timeStyle, true, interfaceLocale()).stringFromDate(date);
}

} // namespace zinnor
