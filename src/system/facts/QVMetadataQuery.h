// A live file-metadata query (a query string over search scopes, or a saved
// search file) that announces its updates and keeps its results still while
// a caller reads them within one event-loop turn. Metadata-query rules, saved
// searches and the list of all applications use it.
//
// The desktop's file indexer answers it (QVDesktopSearch::
// trackerQueryResults, asked on a worker thread); while the query lives, each
// change of the indexer's data (its GraphUpdated signal on the session bus)
// asks again. Every answer is announced on the main thread by didUpdate()
// — the first one also when the query string is not understood or no indexer
// answers, so that callers waiting for it go on with an empty list; never
// before the constructor has returned, so a caller connects to the query it
// made. Main thread only.
#pragma once

#include "QVMetadataQueryExpression.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace zinnor {

// The attribute holding a result's path.
inline const QString QVMetadataItemPathAttribute = QStringLiteral("kMDItemPath");

class QVMetadataQuery : public QObject
{
    Q_OBJECT
public:
    // Starts the query over the scopes (folder paths; other scopes, such as
    // scope names, mean the whole computer); its first results are
    // announced when the indexer has answered.
    QVMetadataQuery(const QString &queryString, const QStringList &searchScopes, QObject *parent = nullptr);
    ~QVMetadataQuery() override;

    // A query with the contents of a saved search file: the desktop file
    // manager's XML saved search (its text, content types and location), or
    // a property list with "RawQuery" and the paths of "SearchCriteria" /
    // "FXScopeArrayOfPaths"; null when the file cannot be read or holds no
    // query.
    static std::shared_ptr<QVMetadataQuery> queryWithContentsOfSavedSearchFile(const QString &path);
    // A saved search file is never larger than this.
    static constexpr qint64 MaximumSavedSearchFileSize = 1024 * 1024;
    // Whether the path names a saved search file (by its name).
    static bool isSavedSearchPath(const QString &path);
    // The paths of the files a saved search file finds now, for browsing it:
    // nothing when the file holds no saved search, or when no indexer
    // answers within the time limit (the wait is then cancelled). Blocks its
    // thread for at most that long.
    static std::optional<QStringList> resultPathsOfSavedSearchFile(const QString &path, int timeoutMs);

    const QString &queryString() const { return m_queryString; }
    const QStringList &searchScopes() const { return m_searchScopes; }
    // Whether the query string was understood.
    bool isValid() const { return m_expression.has_value(); }

    qsizetype resultCount() const;
    // A result's attribute (null when absent). The first call of an
    // event-loop turn pauses the updates until the next turn, so a walk over
    // all results sees one list.
    QVariant valueOfAttribute(const QString &attribute, qsizetype index);
    QString pathForResultAtIndex(qsizetype index);

    void disableUpdates();
    void enableUpdates();

signals:
    // The indexer answered (again): the results are its answer.
    void didUpdate();

private slots:
    void indexDidChange();

private:
    QVMetadataQuery(const QString &queryString, std::optional<QVMetadataQueryExpression> expression,
                    const QStringList &searchScopes, QObject *parent);
    // The query string, expression and scopes of a saved search file.
    struct SavedSearchContents
    {
        QString queryString;
        std::optional<QVMetadataQueryExpression> expression;
        QStringList scopes;
    };
    static std::optional<SavedSearchContents> readSavedSearchFile(const QString &path);
    void gather();
    void gathered(quint64 generation, const std::optional<QList<QVariantMap>> &results);
    void watchIndex();
    void reenableUpdates();
    void announce();

    QString m_queryString;
    QStringList m_searchScopes;
    std::optional<QVMetadataQueryExpression> m_expression;
    QString m_busAddress;
    QString m_watchConnectionName;
    QList<QVariantMap> m_results;
    // Results that came while the updates were paused.
    std::optional<QList<QVariantMap>> m_pendingResults;
    quint64 m_generation = 0;
    bool m_gathering = false;
    bool m_gatherAgain = false;
    int m_updatesDisabled = 0;
    bool m_scheduledToReenableUpdates = false;
};

} // namespace zinnor
