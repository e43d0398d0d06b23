// The progress of one piece of work that others watch: a total and a
// completed unit count, the fraction done (children included), a kind and a
// user-info dictionary, and cancellation. Copies and moves with progress
// hand one out (QVFileManagerExtensions.h); the file operations and their
// windows observe it.
//
// Counts, user info and children change on the main thread, where the change
// signals are emitted; cancel() and isCancelled() may be used from any thread,
// so the work can notice a cancellation while it runs.
//
// A child progress stands for a part of its parent worth a number of the
// parent's units: while the child runs its fraction counts towards the
// parent's, and when it completes the parent's completed unit count grows by
// that number and the child is let go.
#pragma once

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace zinnor {

// Kinds and user-info keys (the system's own strings).
inline const QString QVProgressKindFile = QStringLiteral("NSProgressKindFile");
inline const QString QVProgressFileOperationKindKey = QStringLiteral("NSProgressFileOperationKindKey");
inline const QString QVProgressFileOperationKindCopying = QStringLiteral("NSProgressFileOperationKindCopying");
inline const QString QVProgressFileTotalCountKey = QStringLiteral("NSProgressFileTotalCountKey");
inline const QString QVProgressFileCompletedCountKey = QStringLiteral("NSProgressFileCompletedCountKey");
inline const QString QVProgressFileURLKey = QStringLiteral("NSProgressFileURLKey");

class QVProgress : public QObject
{
    Q_OBJECT
public:
    // A total of -1 means the total is not known yet.
    explicit QVProgress(qint64 totalUnitCount = -1, QObject *parent = nullptr);
    ~QVProgress() override;

    qint64 totalUnitCount() const { return m_total; }
    void setTotalUnitCount(qint64 total);
    qint64 completedUnitCount() const { return m_completed; }
    void setCompletedUnitCount(qint64 completed);
    // Completed units plus the running children's share, over the total;
    // 0 while the total is unknown or zero.
    double fractionCompleted() const;
    bool isFinished() const { return m_total >= 0 && m_completed >= m_total; }

    const QString &kind() const { return m_kind; }
    void setKind(const QString &kind) { m_kind = kind; }

    const QVariantMap &userInfo() const { return m_userInfo; }
    // A null value removes the key.
    void setUserInfoObject(const QVariant &value, const QString &key);

    bool isCancellable() const { return m_cancellable; }
    void setCancellable(bool cancellable) { m_cancellable = cancellable; }
    bool isCancelled() const { return m_cancelled.load(std::memory_order_acquire); }
    // Marks this progress and its children cancelled and calls the
    // cancellation handler once, on the calling thread. Does nothing when the
    // progress is not cancellable.
    void cancel();
    void setCancellationHandler(std::function<void()> handler);

    // Makes the child a part of this progress worth the given units.
    void addChild(const std::shared_ptr<QVProgress> &child, qint64 inUnitCount);
    QVProgress *parentProgress() const { return m_parent; }

signals:
    void totalUnitCountChanged();
    void completedUnitCountChanged();
    void fractionCompletedChanged();
    void userInfoChanged(const QString &key);
    void cancelled();

private:
    void childChanged(QVProgress *child);

    qint64 m_total;
    qint64 m_completed = 0;
    QString m_kind;
    QVariantMap m_userInfo;
    bool m_cancellable = true;
    std::atomic<bool> m_cancelled = false;
    mutable QMutex m_mutex; // guards the handler and the list of children
    std::function<void()> m_cancellationHandler;

    QPointer<QVProgress> m_parent;
    struct Child
    {
        std::shared_ptr<QVProgress> progress;
        qint64 units;
    };
    std::vector<Child> m_children;
};

} // namespace zinnor
