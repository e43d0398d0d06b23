#include "QVZRHistorySQLiteScanner.h"

#include "QVZRBrowserDataLocations.h"

#include <QFileInfo>
#include <algorithm>

namespace zinnor {

namespace {

// Seconds between the browsers' epochs and 1 January 2001.
constexpr double SecondsFrom1601To2001 = 12622780800.0;
constexpr qint64 SecondsFrom1970To2001 = 978307200;

} // namespace

std::optional<QVSQLiteRowCursor> QVZRHistorySQLiteScanner::rowsOfDatabase(const QString &path, const QString &sql)
{
    const auto database = QVSQLiteLegacyDatabase::databaseWithFile(path, {.privateCopy = true});
    if (!database)
        return std::nullopt;
    return database->rowCursorForSQLCommand(sql);
}

bool QVZRHistorySQLiteScanner::prepareEnumeration()
{
    const QStringList paths = databasePaths();
    const QString sql = SQLCommand();
    m_rows.clear();
    m_paths.clear();
    m_current = 0;
    bool anyFile = false;
    for (const QString &path : paths) {
        // A profile that has no history yet is no failure.
        if (!QFileInfo::exists(path))
            continue;
        anyFile = true;
        std::optional<QVSQLiteRowCursor> rows = rowsOfDatabase(path, sql);
        if (!rows) {
            addAlertItemForUnreadableFile(path);
            return false;
        }
        m_rows.push_back(std::move(*rows));
        m_paths.append(path);
    }
    return anyFile;
}

std::optional<QVZRHistoryScanner::Visit> QVZRHistorySQLiteScanner::nextVisit()
{
    while (m_current < m_rows.size()) {
        while (const std::optional<QVSQLiteRow> row = m_rows[m_current].nextObject()) {
            if (std::optional<Visit> visit = visitOfRow(*row))
                return visit;
        }
        if (m_rows[m_current].failed())
            addAlertItemForUnreadableFile(m_paths.at(qsizetype(m_current)));
        ++m_current;
    }
    return std::nullopt;
}

bool QVZRHistorySQLiteScanner::enumerationFailed() const
{
    return std::ranges::any_of(m_rows, &QVSQLiteRowCursor::failed);
}

std::optional<double> QVZRChromeHistoryScanner::timeOfVisit(const QString &visitTime)
{
    if (visitTime.size() <= 5)
        return std::nullopt;
    return visitTime.chopped(6).toDouble() - SecondsFrom1601To2001;
}

QString QVZRChromeHistoryScanner::SQLCommand() const
{
    return QStringLiteral("select urls.title, urls.url, visits.visit_time from urls, visits where visits.from_visit "
                          "= 0 and visits.url = urls.id");
}

std::optional<QVZRHistoryScanner::Visit> QVZRChromeHistoryScanner::visitOfRow(const QVSQLiteRow &row) const
{
    const QString title = row.stringForColumnAtIndex(0);
    const QString url = row.stringForColumnAtIndex(1);
    const std::optional<double> time = timeOfVisit(row.stringForColumnAtIndex(2));
    if (title.isEmpty() || url.isNull() || !time)
        return std::nullopt;
    return Visit{title, url, *time};
}

QStringList QVZRChromeHistoryScanner::databasePaths() const
{
    return QVZRChromeProfileFilePaths(rulePath(), QStringLiteral("History"));
}

std::optional<double> QVZRFirefoxHistoryScanner::timeOfVisit(const QString &visitDate)
{
    if (visitDate.size() <= 5)
        return std::nullopt;
    return double(visitDate.chopped(6).toLongLong() - SecondsFrom1970To2001);
}

QString QVZRFirefoxHistoryScanner::SQLCommand() const
{
    return QStringLiteral("select moz_places.title, moz_places.url, moz_historyvisits.visit_date from moz_places, "
                          "moz_historyvisits where moz_historyvisits.place_id = moz_places.id");
}

std::optional<QVZRHistoryScanner::Visit> QVZRFirefoxHistoryScanner::visitOfRow(const QVSQLiteRow &row) const
{
    const QString title = row.stringForColumnAtIndex(0);
    const QString url = row.stringForColumnAtIndex(1);
    const std::optional<double> time = timeOfVisit(row.stringForColumnAtIndex(2));
    if (title.isNull() || url.isNull() || !time)
        return std::nullopt;
    return Visit{title, url, *time};
}

QString QVZRSafariHistorySQLiteScanner::SQLCommand() const
{
    return QStringLiteral(
        "SELECT v.visit_time, v.title, i.url FROM history_visits AS v, history_items as i WHERE i.id = "
        "v.history_item AND v.load_successful = 1 AND v.synthesized = 0 AND v.redirect_destination IS NULL");
}

std::optional<QVZRHistoryScanner::Visit> QVZRSafariHistorySQLiteScanner::visitOfRow(const QVSQLiteRow &row) const
{
    const QString time = row.stringForColumnAtIndex(0);
    const QString title = row.stringForColumnAtIndex(1);
    const QString url = row.stringForColumnAtIndex(2);
    if (time.isNull() || title.isNull() || url.isNull())
        return std::nullopt;
    return Visit{title, url, time.toDouble()};
}

} // namespace zinnor
