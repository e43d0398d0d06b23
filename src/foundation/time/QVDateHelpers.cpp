/*
 * Calendar steps take a date to its local day or local time, move it there and hand back UTC. The
 * functions that work from a day's beginning share one route: localDay drops the time, QDate makes
 * the step and startOfDay turns the result into a moment. Texts come from QVDateFormatter, while
 * parsing uses ICU directly. The login lookup and the parser cache rely on process-wide state,
 * each behind its own mutex.
 */
#include "QVDateHelpers.h"

#include "QVDateFormatter.h"
#include "QVFileSystemNames.h"

#include <QFile>
#include <QMutex>
#include <memory>
#include <pwd.h>
#include <unicode/udat.h>
#include <unistd.h>
#include <unordered_map>
#include <utmpx.h>

namespace zinnor {

namespace {

QDateTime startOfDay(const QDate &day)
{
    // The calendar is asked for the first moment of the day because a daylight-saving change can
    // skip 00:00; such a day may begin at 01:00.
    return day.startOfDay(Qt::LocalTime).toUTC();
}

QDate localDay(const QDateTime &date)
{
    return date.toLocalTime().date();
}

struct ParserCloser
{
    void operator()(UDateFormat *format) const { udat_close(format); }
};
using ParserHandle = std::unique_ptr<UDateFormat, ParserCloser>;

// Login records live in one process-wide database handle.
QMutex loginRecordsMutex;

// Record fields are fixed-size arrays that may lack a terminating null, so the length is bounded.
// "tty2" and ":0" pass, "pts/0" does not.
bool isLocalLine(const char *line, size_t size)
{
    const QByteArray name(line, qsizetype(strnlen(line, size)));
    return name == "console" || name.startsWith("tty") || name.startsWith(':') || name.startsWith("seat");
}

} // namespace

namespace QVDate {

bool isOnSameDayAsDate(const QDateTime &date, const QDateTime &other)
{
    // Two invalid dates would both give a null day and compare equal, hence the validity checks.
    return date.isValid() && other.isValid() && localDay(date) == localDay(other);
}

QDateTime dateByAddingDays(const QDateTime &date, qint64 days)
{
    // Adding in local time keeps the clock time: 09:00 stays 09:00 across a 23-hour day.
    return date.toLocalTime().addDays(days).toUTC();
}

QDateTime dateByAddingMonths(const QDateTime &date, int months)
{
    // A shortened day is not restored by a later step: January 31, 2024 gives February 29, and one
    // more month gives March 29.
    return date.toLocalTime().addMonths(months).toUTC();
}

QDateTime midnight(const QDateTime &date)
{
    return startOfDay(localDay(date));
}

QDateTime noon(const QDateTime &date)
{
    // Set by clock time, since twelve hours after midnight would be 13:00 on a day that loses a
    // morning hour.
    return QDateTime(localDay(date), QTime(12, 0), Qt::LocalTime).toUTC();
}

QDateTime dateWithYears(int years, const QDateTime &sinceMidnightOfDate)
{
    return startOfDay(localDay(sinceMidnightOfDate).addYears(years));
}

QDateTime dateWithMonths(int months, const QDateTime &sinceMidnightOfDate)
{
    return startOfDay(localDay(sinceMidnightOfDate).addMonths(months));
}

QDateTime dateWithDays(qint64 days, const QDateTime &sinceMidnightOfDate)
{
    return startOfDay(localDay(sinceMidnightOfDate).addDays(days));
}

QDateTime dateWithDaysSinceToday(qint64 days)
{
    return dateWithDays(days, QDateTime::currentDateTimeUtc());
}

QDateTime yesterday()
{
    return dateWithDaysSinceToday(-1);
}

QDateTime today()
{
    return dateWithDaysSinceToday(0);
}

QDateTime tomorrow()
{
    return dateWithDaysSinceToday(1);
}

double timeIntervalSinceLogin(const QString &recordsFile)
{
    const passwd *account = getpwuid(getuid());
    if (!account)
        return 0;
    const QByteArray user(account->pw_name);

    // Held from choosing the file until the default is restored, because the chosen file and the
    // read position are shared by the whole process.
    QMutexLocker locker(&loginRecordsMutex);
    const QByteArray file = QVEncodeFileName(recordsFile.isEmpty() ? QStringLiteral(_PATH_UTMPX) : recordsFile);
    if (utmpxname(file.constData()) != 0)
        return 0;
    setutxent();
    double loginTime = 0;
    while (const utmpx *record = getutxent()) {
        if (record->ut_type != USER_PROCESS)
            continue;
        const QByteArray recordUser(record->ut_user, qsizetype(strnlen(record->ut_user, sizeof record->ut_user)));
        if (recordUser != user || !isLocalLine(record->ut_line, sizeof record->ut_line))
            continue;
        loginTime = double(record->ut_tv.tv_sec) + double(record->ut_tv.tv_usec) / 1e6;
        break;
    }
    endutxent();
    utmpxname(_PATH_UTMPX);
    // 0 still means that no record matched, as the loop stops at the first match in file order.
    if (loginTime == 0)
        return 0;
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - loginTime;
}

QString descriptionWithDateFormat(const QDateTime &date, const QString &format)
{
    return QVDateFormatter(format).stringFromDate(date);
}

QString descriptionWithISODateFormat(const QDateTime &date)
{
    return descriptionWithDateFormat(date, QStringLiteral("yyyy-MM-dd"));
}

QString descriptionWithShortReadableFormat(const QDateTime &date)
{
    // With no locale given, this follows the current locale.
    return QVDateFormatter(QVDateStyle::Medium, QVDateStyle::Short, true).stringFromDate(date);
}

QDateTime dateFromISODateString(const QString &string)
{
    static const QString fullFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss xx");
    // One parser per length of format: a bare date and a full timestamp can
    // both be read in one run. The parsers are kept for the process and
    // closed when it exits.
    static QMutex mutex;
    static std::unordered_map<qsizetype, ParserHandle> parsers;

    if (string.isEmpty())
        return QDateTime();
    const qsizetype formatLength = qMin(string.size(), fullFormat.size());
    QMutexLocker locker(&mutex);
    // A failed open leaves this entry null, so the next text of that length tries again.
    ParserHandle &parser = parsers[formatLength];
    if (!parser) {
        const QString pattern = fullFormat.left(formatLength);
        // The full format carries its own offset; a cut one is local time.
        static const QString utc = QStringLiteral("UTC");
        const bool full = formatLength == fullFormat.size();
        UErrorCode error = U_ZERO_ERROR;
        ParserHandle opened(udat_open(
            UDAT_PATTERN, UDAT_PATTERN, "en_US_POSIX", full ? reinterpret_cast<const UChar *>(utc.utf16()) : nullptr,
            full ? 3 : 0, reinterpret_cast<const UChar *>(pattern.utf16()), int32_t(pattern.size()), &error));
        if (U_FAILURE(error) || !opened)
            return QDateTime();
        // Strict parsing rejects "2024-02-30" instead of rolling it over to March 1.
        udat_setLenient(opened.get(), false);
        parser = std::move(opened);
    }
    UErrorCode error = U_ZERO_ERROR;
    int32_t position = 0;
    const UDate date = udat_parse(parser.get(), reinterpret_cast<const UChar *>(string.utf16()), int32_t(string.size()),
                                  &position, &error);
    // ICU may succeed on a leading part of the text, so trailing characters are caught by
    // comparing the end position with the length.
    if (U_FAILURE(error) || position != string.size())
        return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(qint64(date), Qt::UTC);
}

} // namespace QVDate

} // namespace zinnor
