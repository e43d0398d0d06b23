// The index observer of another application's SQLite database: when that
// application stops owning the key window, the modification dates of the
// database and its "-wal" file are compared with the ones seen last, and a
// newer one asks for a rescan. The rules whose scanner reads such a database
// (contacts' recipients, bookmarks and histories) use it; made by the engine's
// observer factory. Main thread.
#pragma once

#include "QVProcess.h"
#include "QVZREngineIndexObserver.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>

namespace zinnor {

class QVZRSQLiteObserver : public QVZREngineIndexObserver
{
public:
    static std::shared_ptr<QVZRSQLiteObserver> observer(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                        const QString &databasePath,
                                                        const QString &applicationBundleIdentifier);

    // Reads the files' dates once.
    QVZRSQLiteObserver(const std::shared_ptr<QVZRIndexingRule> &rule, const QString &databasePath,
                       const QString &applicationBundleIdentifier);
    ~QVZRSQLiteObserver() override;

    static QString staticClassName() { return QStringLiteral("QVZRSQLiteObserver"); }
    QString className() const override { return staticClassName(); }

    const QString &databasePath() const { return m_databasePath; }
    const QString &applicationBundleIdentifier() const { return m_applicationBundleIdentifier; }

    // Ends the registration.
    void invalidate() override;

    // The key window moved away from the process.
    void keyWindowProcessDidChange(const QVProcessPtr &previous);

private:
    void start();
    // The content modification date of each database file, the distant past
    // when it cannot be read.
    QList<QDateTime> currentDates() const;

    QString m_databasePath;
    QString m_applicationBundleIdentifier;
    QStringList m_databaseFiles;
    QList<QDateTime> m_databaseModificationDates;
    QObject m_context;
    QMetaObject::Connection m_observation;
};

} // namespace zinnor
