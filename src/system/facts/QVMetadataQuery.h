// A live file-metadata query (a query string over search scopes, or a saved
// search file) that announces its updates and keeps its results still while
// a caller reads them within one event-loop turn. Metadata-query rules, saved
// searches and the list of all applications use it.
//
// This system has no metadata index to ask, so a query never has results;
// like any query it still announces, on the event-loop turn after it was
// made, that its first gathering has finished
// (QVMetadataQueryDidUpdateNotification with the query as object), so that
// callers waiting for it go on with an empty list. Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

inline const QString QVMetadataQueryDidUpdateNotification = QStringLiteral("QVMetadataQueryDidUpdateNotification");
// The attribute holding a result's path.
inline const QString QVMetadataItemPathAttribute = QStringLiteral("kMDItemPath");

class QVMetadataQuery : public QObject
{
    Q_OBJECT
public:
    // Runs the query at once over the scopes (paths or scope names); the
    // initial gathering is done when the constructor returns.
    QVMetadataQuery(const QString &queryString, const QStringList &searchScopes, QObject *parent = nullptr);
    ~QVMetadataQuery() override;

    // A query with the "RawQuery" of a saved search file and the paths of
    // its "SearchCriteria" / "FXScopeArrayOfPaths"; null when the file cannot
    // be read or has no query string.
    static std::shared_ptr<QVMetadataQuery> queryWithContentsOfSavedSearchFile(const QString &path);

    const QString &queryString() const { return m_queryString; }
    const QStringList &searchScopes() const { return m_searchScopes; }

    qsizetype resultCount() const;
    // A result's attribute (null when absent). The first call of an
    // event-loop turn pauses the updates until the next turn, so a walk over
    // all results sees one list.
    QVariant valueOfAttribute(const QString &attribute, qsizetype index);
    QString pathForResultAtIndex(qsizetype index);

    void disableUpdates();
    void enableUpdates();

private:
    void reenableUpdates();

    QString m_queryString;
    QStringList m_searchScopes;
    int m_updatesDisabled = 0;
    bool m_scheduledToReenableUpdates = false;
};
