// The index observer of mounted volumes: the kernel's mount table of this
// process ("/proc/self/mountinfo") tells of every mount and unmount, and
// each asks the rule for a rescan ("VolumeObserver received …"). The
// mounted volumes rule uses it; made by the engine's observer factory. Each
// volume that came or went is told through announcements(), which the main
// window follows. Main thread.
#pragma once

#include "QVZREngineIndexObserver.h"

#include <QObject>
#include <QSet>
#include <QSocketNotifier>
#include <memory>

namespace zinnor {

// One object for every volume observer: the main window is made before the
// mounted volumes rule starts observing, and the rule's observer goes and
// comes with its observation.
class QVZRVolumeAnnouncements : public QObject
{
    Q_OBJECT
signals:
    // A volume was mounted at the path, or the volume at the path went.
    // Observers connect with a context object of the main thread, so that a
    // volume told on another thread reaches them there.
    void didMount(const QString &path);
    void didUnmount(const QString &path);
};

class QVZRVolumeObserver : public QVZREngineIndexObserver
{
public:
    // Where the volumes that came and went are told.
    static QVZRVolumeAnnouncements &announcements();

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

} // namespace zinnor
