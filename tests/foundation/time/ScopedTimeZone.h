// Puts the process in a fixed time zone and default locale while it lives, so
// that the date tests read exact texts whatever machine they run on. Both
// clocks of the process change: the C library's local time (TZ, which Qt's
// local time follows) and ICU's default zone (which the date formatters
// use). The previous zone and locale come back when it goes.
#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <ctime>
#include <unicode/ucal.h>

namespace zinnor {

class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const QString &zone, const QLocale &locale = QLocale(QStringLiteral("en_US")))
        : m_hadZone(qEnvironmentVariableIsSet("TZ"))
        , m_previousZone(qgetenv("TZ"))
        , m_previousIcuZone(icuDefaultZone())
    {
        setZone(zone.toUtf8(), zone);
        QLocale::setDefault(locale);
    }
    ~ScopedTimeZone()
    {
        if (m_hadZone)
            setZone(m_previousZone, m_previousIcuZone);
        else
            setZone(QByteArray(), m_previousIcuZone);
        QLocale::setDefault(m_previousLocale);
    }
    ScopedTimeZone(const ScopedTimeZone &) = delete;
    ScopedTimeZone &operator=(const ScopedTimeZone &) = delete;

private:
    static QString icuDefaultZone()
    {
        UChar buffer[128];
        UErrorCode error = U_ZERO_ERROR;
        const int32_t length = ucal_getDefaultTimeZone(buffer, 128, &error);
        return U_FAILURE(error) ? QString() : QString(reinterpret_cast<const QChar *>(buffer), length);
    }

    // environment: the TZ value, null to remove it.
    static void setZone(const QByteArray &environment, const QString &icuZone)
    {
        if (environment.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", environment);
        tzset();
        if (!icuZone.isEmpty()) {
            UErrorCode error = U_ZERO_ERROR;
            ucal_setDefaultTimeZone(reinterpret_cast<const UChar *>(icuZone.utf16()), &error);
        }
    }

    const bool m_hadZone;
    const QByteArray m_previousZone;
    const QString m_previousIcuZone;
    const QLocale m_previousLocale;
};

} // namespace zinnor
