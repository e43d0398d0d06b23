// Running applications that the test decides, for the tests of waiting for a
// launch: installed as QVProcess's source while the object lives, it lists
// what the test added and records the hide requests made of it.
#pragma once

#include "QVProcess.h"
#include "QVRunningApplication.h"

#include <QHash>
#include <QMutex>
#include <QStringList>
#include <algorithm>
#include <memory>

namespace zinnor {

// The monitors list it on workers while the test changes it: the
// applications are kept under a lock.
class FakeRunningApplicationSource : public QVRunningApplicationSource
{
public:
    QList<std::shared_ptr<QVRunningApplication>> runningApplications() override
    {
        QMutexLocker locker(&mutex);
        return applications.values();
    }
    std::shared_ptr<QVRunningApplication> runningApplication(pid_t pid) override
    {
        QMutexLocker locker(&mutex);
        return applications.value(pid);
    }
    pid_t frontProcessIdentifier() override { return 0; }
    pid_t nextToFrontProcessIdentifier() override { return 0; }
    bool activate(pid_t) override { return true; }
    void hide(const QList<pid_t> &pids) override
    {
        QList<pid_t> sorted = pids;
        std::sort(sorted.begin(), sorted.end());
        for (pid_t pid : sorted)
            hidden.append(pid);
    }
    void terminate(pid_t) override { }
    void forceTerminate(pid_t) override { }

    QMutex mutex;
    QHash<pid_t, std::shared_ptr<QVRunningApplication>> applications; // guarded by mutex
    QList<pid_t> hidden;
};

class FakeRunningApplications
{
public:
    FakeRunningApplications() { QVProcess::setRunningApplicationSource(m_source); }
    ~FakeRunningApplications() { QVProcess::setRunningApplicationSource(nullptr); }
    FakeRunningApplications(const FakeRunningApplications &) = delete;
    FakeRunningApplications &operator=(const FakeRunningApplications &) = delete;

    // An application with the bundle (a desktop entry's path) and identifier
    // starts running.
    void add(pid_t pid, const QString &bundlePath, const QString &identifier)
    {
        QMutexLocker locker(&m_source->mutex);
        m_source->applications.insert(
            pid,
            std::make_shared<QVRunningApplication>(
                QVRunningApplication::Properties{pid, 1, QStringLiteral("/usr/bin/app%1").arg(pid), bundlePath,
                                                 identifier, identifier},
                false));
    }
    void remove(pid_t pid)
    {
        QMutexLocker locker(&m_source->mutex);
        m_source->applications.remove(pid);
    }
    const QList<pid_t> &hidden() const { return m_source->hidden; }

private:
    std::shared_ptr<FakeRunningApplicationSource> m_source = std::make_shared<FakeRunningApplicationSource>();
};

} // namespace zinnor
