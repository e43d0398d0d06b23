// One running application, the same object for as long as its process runs,
// with the time it was last seen in front. The class keeps the table of
// process objects by process identifier, follows the switches of the front
// application (telling of them through announcements()), remembers the
// last front application other than this one, and finds processes by bundle
// path or identifier.
//
// Callers: workspace opening and the paste into other applications (front,
// activate, hide), the file-browser and terminal services, the key-window
// observer, process items, the launch sequence (another instance of this
// program), the clipboard history (the application a copy came from) and the
// updater (quitting an application).
//
// The table may be read and refreshed from any thread (read/write lock);
// front tracking, the recent front process and the announcements belong to
// the main thread, and process objects are freed there. See
// QVRunningApplication.h for what a running application is on this system.
#pragma once

#include "QVRunningApplication.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QSet>
#include <QString>
#include <atomic>
#include <memory>

namespace zinnor {

class QVProcess;

using QVProcessPtr = std::shared_ptr<QVProcess>;

// Tells of the switches of the front application for the whole class: its
// observers (the key-window observer, tests) follow whichever source of
// running applications is installed, and a source replaced later keeps them.
class QVProcessAnnouncements : public QObject
{
    Q_OBJECT
signals:
    // The front application changed, on the main thread (a source that
    // signals a switch on another thread is heard there): the new one, null
    // when no application is in front, and the one it replaced, null for the
    // first one and whenever the new one is null.
    void frontProcessDidChange(const QVProcessPtr &newFrontProcess, const QVProcessPtr &oldFrontProcess);
};

class QVProcess
{
public:
    // Usually obtained through the class methods below.
    explicit QVProcess(std::shared_ptr<QVRunningApplication> runningApplication);
    ~QVProcess();
    QVProcess(const QVProcess &) = delete;
    QVProcess &operator=(const QVProcess &) = delete;

    const std::shared_ptr<QVRunningApplication> &runningApplication() const { return m_runningApplication; }
    QString bundlePath() const; // null when it has none
    QString bundleName() const; // the localized name
    QString bundleIdentifier() const; // null when it has none
    pid_t pid() const;
    bool isBackgroundOnly() const;
    bool isCurrentProcess() const;
    // Refreshes the table; whether it still holds this process.
    bool isRunning() const;

    // Seconds since 1 January 2001 UTC; the distant past until the process is
    // seen in front.
    double activationTimestamp() const { return m_activationTimestamp.load(std::memory_order_relaxed); }
    void touchActivationTimestamp();

    // Brings the application to the front with all its windows; with the flag
    // also hideOthers().
    void activateAndHideOtherApplications(bool hideOthers);
    void hide();
    // Hides every other process of the (refreshed) table but this program
    // and the desktop shell; does not activate this one.
    void hideOthers();
    // Asks the application to quit: its windows are asked to close, so it
    // may ask to save (SIGTERM when it has none or no window manager runs).
    void terminate();
    // Ends the application: SIGTERM, and SIGKILL 3 s later when it still runs.
    void kill();
    // Whether the process belongs to the desktop shell (the window manager,
    // a desktop or a dock).
    bool isDesktopShell() const;
    // Whether applications can be hidden on this desktop.
    static bool canHideApplications();

    bool isEqualToProcess(const QVProcess *other) const;
    bool operator==(const QVProcess &other) const { return isEqualToProcess(&other); }
    size_t hash() const;
    // "<QVProcess: 0x…> <name> (<identifier>)"
    QString description() const;

    // Class methods.
    static QVProcessPtr frontProcess();
    static QVProcessPtr nextToFrontProcess();
    // The running process that owns the clipboard; null when none is known.
    static QVProcessPtr clipboardOwnerProcess();
    static QVProcessPtr recentFrontProcess();
    static QVProcessPtr currentProcess();
    static QVProcessPtr nextToCurrentProcess();
    // The running process with the identifier; null when it is not running
    // or not the user's.
    static QVProcessPtr processWithIdentifier(pid_t pid);
    static QVProcessPtr processWithPath(const QString &path);
    static QVProcessPtr processWithBundleIdentifier(const QString &bundleIdentifier);
    static QList<QVProcessPtr> userProcesses();
    static QList<QVProcessPtr> allProcesses();
    static QSet<QString> allProcessPaths();

    // Where the switches of the front application are told.
    static QVProcessAnnouncements &announcements();

    // Replaces the source of running applications and forgets the table and
    // the front processes (null: the system's source). For tests; main thread.
    static void setRunningApplicationSource(std::shared_ptr<QVRunningApplicationSource> source);
    // The source the table is listed from, for those that follow its
    // announcements.
    static std::shared_ptr<QVRunningApplicationSource> runningApplicationSource();

    // The table's object for a running application, made and stored when the
    // table has none (the table is not refreshed).
    static QVProcessPtr processWithRunningApplication(const std::shared_ptr<QVRunningApplication> &application);

private:
    std::shared_ptr<QVRunningApplication> m_runningApplication;
    std::atomic<double> m_activationTimestamp;
};

// Stores into identifiers the processes (of any kind and user, as far as
// their executables can be read) whose executable path is the path, byte for
// byte; returns how many it stored, at most capacity.
size_t QVProcessIdentifiersForExecutablePath(const QString &path, pid_t *identifiers, size_t capacity);

} // namespace zinnor

Q_DECLARE_METATYPE(zinnor::QVProcessPtr)
