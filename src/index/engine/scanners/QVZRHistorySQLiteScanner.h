// The history scanners of browsers that keep their history in SQLite: the
// base runs the subclass's statement on every data file of the rule (each
// profile's "History" of a Chrome-format data folder, Firefox's
// "places.sqlite", Safari's "History.db") and walks the rows of all of them
// in turn; each subclass reads its rows into visits and moves its browser's
// clock to seconds since 1 January 2001.
//
// Every database is read in a private view (a running browser holds it,
// Chromium even exclusively): in place, without a copy of the database, and
// its rows a page at a time, so that a history of any size takes memory for
// its items only. A listed profile without its file is passed over; a file
// that exists but cannot be read or queried, also part-way through its rows,
// fails the scan, so that the rule keeps its items rather than losing a
// profile's, and shows an alert item that names the file beside them.
#pragma once

#include "QVSQLiteLegacyDatabase.h"
#include "QVZRHistoryScanner.h"

#include <vector>

namespace zinnor {

class QVZRHistorySQLiteScanner : public QVZRHistoryScanner
{
public:
    using QVZRHistoryScanner::QVZRHistoryScanner;
    static bool scansSQLiteDatabase() { return true; }

    // The statement's rows of one database file, or nothing when the file
    // cannot be opened or the statement fails at once.
    static std::optional<QVSQLiteRowCursor> rowsOfDatabase(const QString &path, const QString &sql);

protected:
    // The statement to run; null in the base.
    virtual QString SQLCommand() const { return QString(); }
    // The visit of a row, or nothing when the row does not qualify.
    virtual std::optional<Visit> visitOfRow(const QVSQLiteRow &row) const
    {
        Q_UNUSED(row)
        return std::nullopt;
    }
    // The data files to read: the rule's.
    virtual QStringList databasePaths() const { return rulePaths(); }

    bool prepareEnumeration() override;
    std::optional<Visit> nextVisit() override;
    bool enumerationFailed() const override;

private:
    std::vector<QVSQLiteRowCursor> m_rows;
    // The file of each cursor.
    QStringList m_paths;
    size_t m_current = 0;
};

// Chrome, Chromium and Opera: every profile's "History".
class QVZRChromeHistoryScanner : public QVZRHistorySQLiteScanner
{
public:
    using QVZRHistorySQLiteScanner::QVZRHistorySQLiteScanner;
    static QString staticClassName() { return QStringLiteral("QVZRChromeHistoryScanner"); }
    QString className() const override { return staticClassName(); }
    static bool scansSQLiteDatabase() { return true; }

    // Microseconds since 1 January 1601, as the browser counts, in seconds
    // since 1 January 2001; nothing for a text of five digits or fewer.
    static std::optional<double> timeOfVisit(const QString &visitTime);

protected:
    QString SQLCommand() const override;
    // A row with a title, a URL and a time.
    std::optional<Visit> visitOfRow(const QVSQLiteRow &row) const override;
    // The profiles' files as they are now (read on the scan thread).
    QStringList databasePaths() const override;
};

// Firefox's "places.sqlite".
class QVZRFirefoxHistoryScanner : public QVZRHistorySQLiteScanner
{
public:
    using QVZRHistorySQLiteScanner::QVZRHistorySQLiteScanner;
    static QString staticClassName() { return QStringLiteral("QVZRFirefoxHistoryScanner"); }
    QString className() const override { return staticClassName(); }
    static bool scansSQLiteDatabase() { return true; }

    // Microseconds since 1 January 1970 in whole seconds since 1 January
    // 2001; nothing for a text of five digits or fewer.
    static std::optional<double> timeOfVisit(const QString &visitDate);

protected:
    QString SQLCommand() const override;
    // A row with a title (empty too), a URL and a time.
    std::optional<Visit> visitOfRow(const QVSQLiteRow &row) const override;
};

// Safari's "History.db". The browser does not exist on this system; the
// scanner reads such a file wherever a history rule's path names one.
class QVZRSafariHistorySQLiteScanner : public QVZRHistorySQLiteScanner
{
public:
    using QVZRHistorySQLiteScanner::QVZRHistorySQLiteScanner;
    static QString staticClassName() { return QStringLiteral("QVZRSafariHistorySQLiteScanner"); }
    QString className() const override { return staticClassName(); }
    static bool scansSQLiteDatabase() { return true; }

protected:
    QString SQLCommand() const override;
    // A row with a time, a title and a URL.
    std::optional<Visit> visitOfRow(const QVSQLiteRow &row) const override;
};

} // namespace zinnor
