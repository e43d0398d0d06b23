// Helpers shared by every test executable: the temporary home that each test
// process runs in, reading and writing fixtures, waiting on the event loop,
// and capturing log lines.
#pragma once

#include "QtPrinters.h"

#include <QByteArray>
#include <QDateTime>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace zinnor {

namespace QVTest {

// Makes a fresh temporary folder and points HOME and the XDG folders of this
// process at it; the folder is removed with the returned object. Null (with a
// message on standard error) when no folder can be made. Every test main
// calls it before it makes the application object.
std::unique_ptr<QTemporaryDir> makeTemporaryHome();

// Gives the application object the names every test process uses.
void nameTestApplication();

// The temporary folder that HOME and the XDG folders point at for this process.
QString homePath();

// Writes a file, making its folders first; records a test failure and
// returns false when it cannot. Fixtures are built with it.
bool writeFile(const QString &path, const QByteArray &content = "x");

// The contents of a file; "<unreadable>" when it cannot be read, so that a
// missing file never passes for an empty one.
QByteArray readFile(const QString &path);

// Writes the file of that name in the folder as writeFile does; its path.
QString writeFileIn(const QTemporaryDir &folder, const QString &name, const QByteArray &content);

// Whether two strings are one instance (share their characters).
inline bool sameInstance(const QString &a, const QString &b)
{
    return a.constData() == b.constData();
}

// The moment of Coordinated Universal Time given.
QDateTime utcDateTime(int year, int month, int day, int hour, int minute, int second, int msec = 0);

// Outside XML that declares entities to blow it up ("billion laughs"): the
// document type of the root element, declaring the entity "laugh", which
// stands for 4,096 characters (as many as Qt lets one entity grow to) through
// a nest of smaller ones; and text of count references to it, 7 bytes each
// that would become 4,096 characters. A reader of outside XML refuses the
// document instead of expanding it.
QByteArray entityBombDocumentType(const QByteArray &root);
QByteArray entityBombReferences(int count = 1000);

// The names in a folder, hidden and special files included ("." and ".."
// not), sorted by name; empty for a folder that cannot be read.
QStringList entries(const QString &folder);

// Makes a FIFO (named pipe) at the path, its folders first; records a test
// failure and returns false when it cannot.
bool makeFifo(const QString &path);

// Runs the work on a thread of its own and waits up to the timeout for it to
// return; returns whether it did. Work that reads the FIFO blindly blocks; it
// is then set free by opening and closing the FIFO's writing end (a read then
// ends at once), so a failing test does not hang the suite.
bool returnsWithoutBlockingOnFifo(const QString &fifoPath, const std::function<void()> &work, int timeoutMs = 5000);

// Runs the event loop until the predicate holds or the timeout passes;
// returns whether the predicate held. The default limit is one that only a
// fault reaches: on a busy machine another process may take many seconds.
bool waitUntil(const std::function<bool()> &predicate, int timeoutMs = 30'000);

// Reads what the process writes on its current read channel (both channels
// when they are merged) into output until output holds the text; whether it
// does. Only the end of the process or the limit ends the wait, never a
// silent stretch: a busy machine may keep a program quiet for many seconds.
bool waitForOutput(QProcess &process, QByteArray &output, const QByteArray &text, int timeoutMs = 60'000);

// The environment for running the built program in a home folder of its
// own: this process's environment with HOME, the XDG configuration, data
// and cache folders inside home and the runtime folder given, and without
// the resource folder of the build (the program finds its own).
QProcessEnvironment programEnvironmentInHome(const QString &home, const QString &runtimeFolder);

// Ends a program a test started, if it still runs: asked to quit first, then
// killed when it does not within ten seconds.
void stopProgram(QProcess &process);

// Runs the event loop for the given time.
void spinEventLoop(int ms = 0);

// Collects the messages that Qt's logging receives while it lives.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList messages() const;
    int count(const QString &text) const;
    void clear();
};

// While it lives, the process (every thread of it) acts as an ordinary user
// (nobody) when the tests run as the superuser, so that access rights apply,
// to access(2) as much as to open(2); the folder given, where the test makes
// its fixtures, becomes that user's with everything in it, and goes back to
// the superuser with everything in it when this object goes. The folder's
// parents must let others through (a folder of its own in the temporary
// folder, or the test's temporary home). Nothing changes when the tests run
// as an ordinary user already.
class AsOrdinaryUser
{
public:
    explicit AsOrdinaryUser(const QString &folder);
    ~AsOrdinaryUser();
    AsOrdinaryUser(const AsOrdinaryUser &) = delete;
    AsOrdinaryUser &operator=(const AsOrdinaryUser &) = delete;

    // Whether access rights now apply.
    bool isOrdinary() const;

private:
    QString m_folder;
    bool m_switched = false;
    uid_t m_users[3] = {}; // real, effective and saved, as they were
    gid_t m_groups[3] = {};
    std::vector<gid_t> m_supplementaryGroups;
};

// Another user's program at work in a shared folder: a thread that keeps
// exchanging two entries of one folder (a subfolder and a link to somewhere
// else, say) until this object goes. It holds the folder open, so it goes on
// when the folder is moved or renamed.
class EntryExchanger
{
public:
    EntryExchanger(const QString &folder, const QByteArray &first, const QByteArray &second);
    ~EntryExchanger();
    EntryExchanger(const EntryExchanger &) = delete;
    EntryExchanger &operator=(const EntryExchanger &) = delete;

    // Whether the folder could be opened.
    bool isOpen() const { return m_folder >= 0; }
    // How many exchanges have been made so far.
    int exchanges() const { return m_exchanges.load(); }

private:
    int m_folder = -1;
    std::atomic<bool> m_stop = false;
    std::atomic<int> m_exchanges = 0;
    std::thread m_thread;
};

// Lets the address space of this process grow by at most the bytes, so that
// an endless read ends it soon (for death tests, in their child process).
void limitAddressSpaceGrowth(quint64 bytes);

// While it lives, no file this process writes grows beyond the bytes: a write
// past them fails with EFBIG (SIGXFSZ is ignored meanwhile), as a write does
// when the disk fills up in its middle.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(quint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> m_saved;
};

// The process's file-mode creation mask while it lives.
class Umask
{
public:
    explicit Umask(mode_t mask);
    ~Umask();
    Umask(const Umask &) = delete;
    Umask &operator=(const Umask &) = delete;

private:
    mode_t m_saved;
};

// The permission bits (07777) of the item at the path, links followed; -1
// when there is none.
int fileMode(const QString &path);

// Runs the work in a child process in a mount namespace of its own, where a
// file system in memory (tmpfs) of the given size is mounted on a new, empty
// folder, which the work is given; returns what the work returned. The mount
// never reaches the rest of the system and ends with the child. Nothing when
// this system does not let the tests mount one (they do not run as the
// superuser, or mount namespaces are not available); a child that fails in
// another way fails the test. The work runs in a forked copy of this process:
// it reports through what it returns alone, not through test assertions.
std::optional<QByteArray> onSmallFileSystem(quint64 bytes, const std::function<QByteArray(const QString &folder)> &work);

// Fills the file system of the folder with the file "filler" in it until no
// more than the bytes (rounded up to whole blocks) stay free; whether it could.
bool fillFileSystem(const QString &folder, quint64 leaveFree);

// A copy of the system's sleep program started as if launched from a desktop
// entry of its own (GIO_LAUNCHED_DESKTOP_FILE, ..._PID), whose name (say
// "org.example.Sleeper") is then the application's identifier: an
// application the process list finds. Killed when it goes.
class LaunchedApplication
{
public:
    explicit LaunchedApplication(const QString &identifier);
    ~LaunchedApplication();
    // Makes the entry and the program and starts it; false when it could not.
    bool start();
    // Kills it and waits for its end.
    void stop();
    QString entryPath() const { return m_entryPath; }
    qint64 processIdentifier() const { return m_process.processId(); }

private:
    QTemporaryDir m_folder;
    QString m_identifier;
    QString m_entryPath;
    QProcess m_process;
};

} // namespace QVTest

} // namespace zinnor
