// The index observer of mounted volumes: the kernel's mount table of this
// process ("/proc/self/mountinfo") tells of every mount and unmount, and
// each asks the rule for a rescan ("VolumeObserver received <name>"). The
// mounted volumes rule uses it; made by the engine's observer factory.
// Main thread.
#pragma once

#include "QVZREngineIndexObserver.h"

#include <QSet>
#include <QSocketNotifier>
#include <memory>

class QVZRVolumeObserver : public QVZREngineIndexObserver
{
public:
    // The names in reasons of a mount and an unmount.
    static inline const QString DidMountName = QStringLiteral("QVWorkspaceDidMountNotification");
    static inline const QString DidUnmountName = QStringLiteral("QVWorkspaceDidUnmountNotification");

    static std::shared_ptr<QVZRVolumeObserver> observer(const std::shared_ptr<QVZRIndexingRule> &rule);

    explicit QVZRVolumeObserver(const std::shared_ptr<QVZRIndexingRule> &rule);
    ~QVZRVolumeObserver() override;

    static QString staticClassName() { return QStringLiteral("QVZRVolumeObserver"); }
    QString className() const override { return staticClassName(); }

    // Reads the table again and asks for a rescan for what appeared and what
    // went (the table's notifier calls it).
    void mountTableDidChange();

    // For tests: the table read (null: "/proc/self/mountinfo").
    static void setMountTablePath(const QString &path);

private:
    void start();
    QSet<QString> readMountPoints() const;

    int m_descriptor = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QSet<QString> m_mountPoints;
};
