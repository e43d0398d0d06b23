// One git repository that the user keeps in the git client's list ("Git
// Repositories"): a folder item that shows beside its name how many changes
// the working tree has ("2 changes") and how far its branch is ahead of and
// behind its upstream ("3 / ‒"), and that opens in the git client. The
// status comes from the item's rule, which reads the repositories away from
// the main thread: until it is there the row shows none, and the rule says
// through QVZRRepositoryStatusSource::announcements() when it arrives.
#pragma once

#include "QVZRAttributedPathItem.h"

#include <QDateTime>
#include <QObject>
#include <optional>

namespace zinnor {

// The status of one repository.
struct QVZRTowerRepositoryInfo
{
    QString path;
    quint64 numberOfChanges = 0;
    quint64 commitsAhead = 0;
    quint64 commitsBehind = 0;
    // When the user last opened it in the client, as a rank (higher: more
    // recent); 0: not among the recent ones.
    double lastOpened = 0;
};

class QVZRRepositoryStatusSource;

// One object for every source of statuses, so that a view made before a rule,
// or kept while a rule is replaced, still hears of each status read.
class QVZRRepositoryStatusAnnouncements : public QObject
{
    Q_OBJECT
signals:
    // A source has read the status of its repositories (main thread).
    void statusDidChange(QVZRRepositoryStatusSource *source);
};

// What a repository item asks its rule for; the rule of the repositories
// gives it.
class QVZRRepositoryStatusSource
{
public:
    virtual ~QVZRRepositoryStatusSource() = default;
    static QVZRRepositoryStatusAnnouncements &announcements();
    // The status, or nothing while it is read or when the repository cannot
    // be read (main thread).
    virtual std::optional<QVZRTowerRepositoryInfo> infoForRepositoryAtPath(const QString &path) = 0;
};

class QVZRTowerRepositoryItem : public QVZRAttributedPathItem
{
public:
    // The desktop file id of the client that opens the repositories.
    static QString clientApplicationIdentifier() { return QStringLiteral("git-cola.desktop"); }

    static std::shared_ptr<QVZRTowerRepositoryItem> repositoryItem(const std::shared_ptr<QVZRObject> &parent,
                                                                   const QString &path, const QString &name);

    static QString staticClassName() { return QStringLiteral("QVZRTowerRepositoryItem"); }
    QString className() const override { return staticClassName(); }
    QString itemIdentifierPrefix() const override { return staticClassName(); }
    QString categoryName() const override { return QStringLiteral("Git Repository"); }
    QString primaryDetail() const override { return path(); }
    QString subtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    QString itemListSubtitleForDisplayContext(const QVZRDisplayContext *context,
                                              QVRange *emphasizedRange) const override;
    QString openActionName() const override;
    // "1 change", "%lu changes"; nothing without changes or status.
    void getItemListExtraDetails(QString *details, double *truncatability, QVariantMap *proposedAttributes,
                                 const QVZRDisplayContext *context) const override;
    // "<ahead> / <behind>", a 0 written "‒"; nothing when both are 0.
    QString itemListLabeledExtraDetailsForDisplayContext(const QVZRDisplayContext *context,
                                                         QVRange *deemphasizedRange) const override;
    // Starts the client on the repository ("git-cola --repo <path>"): 0;
    // with an argument, or when the client is missing or does not start, -1
    // and a beep.
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;

    // The status the rule gives, if any.
    std::optional<QVZRTowerRepositoryInfo> repositoryInfo() const;
};

} // namespace zinnor
