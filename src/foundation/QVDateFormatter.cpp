#include "QVDateFormatter.h"

#include "QVLocalization.h"

#include <QLocale>
#include <unicode/udat.h>
#include <unicode/udisplaycontext.h>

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

struct FormatCloser
{
    void operator()(UDateFormat *format) const { udat_close(format); }
};
using FormatHandle = std::unique_ptr<UDateFormat, FormatCloser>;

FormatHandle openStyles(QVDateStyle dateStyle, QVDateStyle timeStyle, bool relative, const QByteArray &locale)
{
    UErrorCode error = U_ZERO_ERROR;
    const UDateFormatStyle date = icuStyle(dateStyle, relative && dateStyle != QVDateStyle::None);
    FormatHandle format(
        udat_open(icuStyle(timeStyle, false), date, locale.constData(), nullptr, -1, nullptr, -1, &error));
    if (U_FAILURE(error))
        return nullptr;
    // Day names are written as they stand at the start of a sentence.
    udat_setContext(format.get(), UDISPCTX_CAPITALIZATION_FOR_BEGINNING_OF_SENTENCE, &error);
    return format;
}

FormatHandle openPattern(const QString &pattern, const QByteArray &locale)
{
    UErrorCode error = U_ZERO_ERROR;
    FormatHandle format(udat_open(UDAT_PATTERN, UDAT_PATTERN, locale.constData(), nullptr, -1,
                                  reinterpret_cast<const UChar *>(pattern.utf16()), int32_t(pattern.size()), &error));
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

} // namespace

struct QVDateFormatter::Formats
{
    FormatHandle format;
    FormatHandle plain; // the same without relative day names
};

QVDateFormatter::QVDateFormatter(QVDateStyle dateStyle, QVDateStyle timeStyle, bool relative, const QString &locale)
    : m_formats(std::make_unique<Formats>())
    , m_relative(relative)
{
    const QByteArray name = icuLocale(locale);
    m_formats->format = openStyles(dateStyle, timeStyle, relative, name);
    if (relative)
        m_formats->plain = openStyles(dateStyle, timeStyle, false, name);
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
    if (isRelative)
        *isRelative = m_relative && !text.isNull() && text != format(m_formats->plain.get(), date);
    return text;
}

QString QVDateFormatter::stringFromDate(const QDateTime &date, bool sentenceCase, bool *isRelative) const
{
    bool relative = false;
    QString text = stringFromDate(date, &relative);
    if (isRelative)
        *isRelative = relative;
    if (!sentenceCase && relative && !text.isEmpty()) {
        const char32_t first = text.toUcs4().constFirst();
        const qsizetype units = QChar::requiresSurrogates(first) ? 2 : 1;
        text.replace(0, units, text.left(units).toLower());
    }
    return text;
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
