#include "QVRunningApplication.h"

#include "QVBundle.h"
#include "QVBundleNames.h"
#include "QVDesktopApplications.h"
#include "QVDesktopEntry.h"
#include "QVEWMHWindowManager.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zinnor {

QVRunningApplication::QVRunningApplication(Properties properties, bool backgroundOnly)
    : m_properties(std::move(properties))
    , m_backgroundOnly(backgroundOnly)
{ }

size_t QVRunningApplication::hash() const
{
    return qHashMulti(0, m_properties.processIdentifier, m_properties.startTime);
}

namespace {

// ---------------------------------------------------------------------------
// Reading /proc

// A file of /proc, whole, read to its end: its size reads as 0, so the
// regular-file reader does not fit. Listing every process reads a few of
// these per process on each refresh, so this stays with plain system calls.
QByteArray readProcFile(pid_t pid, const char *name)
{
    char path[64];
    if (std::snprintf(path, sizeof path, "/proc/%d/%s", int(pid), name) >= int(sizeof path))
        return {};
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray data;
    char buffer[4096];
    for (;;) {
        const ssize_t length = ::read(fd, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            break;
        data.append(buffer, length);
    }
    ::close(fd);
    return data;
}

QString executablePathOf(pid_t pid)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/%d/exe", int(pid));
    char buffer[4096];
    const ssize_t length = readlink(link, buffer, sizeof buffer);
    if (length <= 0 || size_t(length) >= sizeof buffer)
        return {};
    return QString::fromUtf8(buffer, length);
}

// How long a force-quit application has to end after SIGTERM before SIGKILL.
constexpr int ForceTerminateGrace = 3000; // ms

// Sends SIGKILL to the process when it is still the one that started then.
// The process file descriptor is opened after the first look and the start
// time read again through it, so the signal reaches that process or none:
// never one that took over its identifier in between.
void killIfSameProcess(pid_t pid, quint64 startTime);

// Field 22 of /proc/<pid>/stat; the fields are counted after the command
// name, which is in parentheses and may itself hold spaces and parentheses.
quint64 startTimeOf(pid_t pid)
{
    const QByteArray stat = readProcFile(pid, "stat");
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return 0;
    // Past ") " comes field 3 (the state); field 22 follows 19 spaces on.
    qsizetype at = close + 2;
    for (int field = 3; field < 22; ++field) {
        at = stat.indexOf(' ', at);
        if (at < 0)
            return 0;
        ++at;
    }
    quint64 value = 0;
    for (; at < stat.size() && stat.at(at) >= '0' && stat.at(at) <= '9'; ++at)
        value = value * 10 + quint64(stat.at(at) - '0');
    return value;
}

// A process that is just replacing its program shows the new executable a
// moment before its arguments and environment are in place; a description
// made then would be kept for the life of the process. Waits for the
// arguments briefly (a process may also have none at all).
void waitForProgramStart(pid_t pid)
{
    for (int attempt = 0; attempt < 20 && readProcFile(pid, "cmdline").isEmpty(); ++attempt)
        usleep(500);
}

QHash<QByteArray, QByteArray> environmentOf(pid_t pid, std::initializer_list<QByteArray> wanted)
{
    QHash<QByteArray, QByteArray> values;
    for (const QByteArray &entry : readProcFile(pid, "environ").split('\0')) {
        const qsizetype equals = entry.indexOf('=');
        if (equals <= 0)
            continue;
        const QByteArray name = entry.left(equals);
        if (std::find(wanted.begin(), wanted.end(), name) != wanted.end())
            values.insert(name, entry.mid(equals + 1));
    }
    return values;
}

QList<pid_t> processIdentifiersOfUser(uid_t user)
{
    QList<pid_t> pids;
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return pids;
    while (const dirent *entry = ::readdir(proc)) {
        const char *name = entry->d_name;
        const char *end = name + std::strlen(name);
        pid_t pid = 0;
        if (const auto [last, error] = std::from_chars(name, end, pid); error != std::errc() || last != end || pid <= 0)
            continue;
        struct stat info;
        if (::fstatat(::dirfd(proc), name, &info, 0) == 0 && S_ISDIR(info.st_mode) && info.st_uid == user)
            pids.append(pid);
    }
    ::closedir(proc);
    std::sort(pids.begin(), pids.end());
    return pids;
}

// ---------------------------------------------------------------------------
// Desktop entries

// The program of an Exec line: its first word, unquoted, past "env" and its
// assignments ("env LANG=C editor %u" runs "editor").
QString programOfExec(const QString &exec)
{
    QStringList words;
    QString word;
    bool quoted = false, inWord = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == u'\\' && i + 1 < exec.size())
                word.append(exec.at(++i));
            else if (c == u'"')
                quoted = false;
            else
                word.append(c);
        } else if (c == u'"') {
            quoted = inWord = true;
        } else if (c.isSpace()) {
            if (inWord)
                words.append(word);
            word.clear();
            inWord = false;
        } else {
            word.append(c);
            inWord = true;
        }
    }
    if (inWord)
        words.append(word);
    qsizetype i = 0;
    if (i < words.size() && QFileInfo(words.at(i)).fileName() == QLatin1String("env")) {
        ++i;
        while (i < words.size() && (words.at(i).contains(u'=') || words.at(i).startsWith(u'-')))
            ++i;
    }
    return words.value(i);
}

QString resolvedProgramPath(const QString &program)
{
    if (program.isEmpty())
        return {};
    const QString found = program.startsWith(u'/') ? program : QStandardPaths::findExecutable(program);
    if (found.isEmpty())
        return {};
    const QString canonical = QFileInfo(found).canonicalFilePath();
    return canonical.isEmpty() ? found : canonical;
}

// The installed applications' entries by the resolved path of their
// program, made again when the list of installed applications changes.
class DesktopEntryIndex
{
public:
    QString entryForExecutable(const QString &executablePath)
    {
        const QStringList entries = QVDesktopApplications::allApplicationPaths();
        QMutexLocker locker(&m_mutex);
        if (entries != m_entries) {
            m_entries = entries;
            rebuild();
        }
        return m_byExecutable.value(executablePath);
    }

private:
    void rebuild()
    {
        m_byExecutable.clear();
        for (const QString &path : std::as_const(m_entries)) {
            const auto entry = QVDesktopEntry::read(path);
            if (!entry)
                continue;
            QString program = entry->value(QStringLiteral("TryExec"));
            if (program.isEmpty())
                program = programOfExec(entry->exec());
            const QString executable = resolvedProgramPath(program);
            // The first entry by precedence wins.
            if (!executable.isEmpty() && !m_byExecutable.contains(executable))
                m_byExecutable.insert(executable, path);
        }
    }

    QMutex m_mutex;
    QStringList m_entries;
    QHash<QString, QString> m_byExecutable;
};

// ---------------------------------------------------------------------------
// Bundles

// The localized display name, else the localized name or the folder's name.
QString bundleNameOf(const std::shared_ptr<QVBundle> &bundle)
{
    const QString displayName = localizedBundleDisplayNameWithoutFallback(*bundle);
    return displayName.isEmpty() ? localizedBundleName(*bundle) : displayName;
}

// A directory bundle holding the executable.
QString enclosingDirectoryBundle(const QString &executablePath)
{
    QString folder = QFileInfo(executablePath).path();
    while (folder.size() > 1) {
        if (QFileInfo(folder + QStringLiteral("/Contents/Info.plist")).isFile())
            return folder;
        folder = QFileInfo(folder).path();
    }
    return {};
}

// "<prefix>/bin/<exe>" with "<prefix>/share/<exe>/Info.plist" naming the executable.
QString installTreeBundle(const QString &executablePath)
{
    const QFileInfo executable(executablePath);
    const QString binFolder = executable.path();
    if (QFileInfo(binFolder).fileName() != QLatin1String("bin"))
        return {};
    const QString bundlePath = QFileInfo(binFolder).path() + QStringLiteral("/share/") + executable.fileName();
    if (!QFileInfo(bundlePath + QStringLiteral("/Info.plist")).isFile())
        return {};
    const auto bundle = QVBundle::bundleWithPath(bundlePath);
    if (!bundle
        || bundle->infoDictionary().value(QStringLiteral("CFBundleExecutable")).toString() != executable.fileName())
        return {};
    return bundle->bundlePath();
}

// ---------------------------------------------------------------------------
// The source of this system

class SystemSource final : public QVRunningApplicationSource
{
public:
    SystemSource()
        : m_windowManager(QVEWMHWindowManager::connectToDisplay())
    {
        if (!m_windowManager)
            return;
        connect(m_windowManager.get(), &QVEWMHWindowManager::activeWindowMayHaveChanged, this,
                &QVRunningApplicationSource::frontApplicationMayHaveChanged);
        connect(m_windowManager.get(), &QVEWMHWindowManager::managedWindowsMayHaveChanged, this,
                &QVRunningApplicationSource::regularApplicationsMayHaveChanged);
        // Window-manager events are read on the main thread's event loop.
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return;
        if (QThread::currentThread() == app->thread()) {
            m_windowManager->watchActiveWindow();
        } else {
            moveToThread(app->thread());
            m_windowManager->moveToThread(app->thread());
            QMetaObject::invokeMethod(m_windowManager.get(), &QVEWMHWindowManager::watchActiveWindow,
                                      Qt::QueuedConnection);
        }
    }

    QList<std::shared_ptr<QVRunningApplication>> runningApplications() override
    {
        QList<std::shared_ptr<QVRunningApplication>> applications;
        QHash<pid_t, std::shared_ptr<QVRunningApplication>> current;
        const QList<pid_t> pids = processIdentifiersOfUser(getuid());
        for (pid_t pid : pids) {
            if (auto application = applicationFor(pid)) {
                applications.append(application);
                current.insert(pid, application);
            }
        }
        {
            QMutexLocker locker(&m_mutex);
            m_known.swap(current); // forgets processes that have ended
        }
        updateActivationPolicies(applications);
        return applications;
    }

    std::shared_ptr<QVRunningApplication> runningApplication(pid_t pid) override
    {
        struct stat info;
        if (pid <= 0 || ::stat(QByteArray("/proc/" + QByteArray::number(pid)).constData(), &info) != 0
            || info.st_uid != getuid())
            return nullptr;
        auto application = applicationFor(pid);
        if (application)
            updateActivationPolicies({application});
        return application;
    }

    pid_t frontProcessIdentifier() override { return m_windowManager ? m_windowManager->activeWindowProcess() : 0; }
    pid_t clipboardOwnerProcessIdentifier() override
    {
        return m_windowManager ? m_windowManager->clipboardOwnerProcess() : 0;
    }

    pid_t nextToFrontProcessIdentifier() override
    {
        if (!m_windowManager)
            return 0;
        const pid_t front = m_windowManager->activeWindowProcess();
        for (pid_t pid : m_windowManager->processesFrontToBack()) {
            if (pid != front)
                return pid;
        }
        return 0;
    }

    bool activate(pid_t pid) override { return m_windowManager && m_windowManager->activate(pid); }

    void hide(const QList<pid_t> &pids) override
    {
        if (m_windowManager)
            m_windowManager->iconify(QSet<pid_t>(pids.begin(), pids.end()));
    }

    bool canHide() override { return m_windowManager && m_windowManager->isWindowManagerRunning(); }

    // Without a window manager any process with a bundle is a regular
    // application, and nothing tells when one starts or ends.
    bool announcesRegularApplicationChanges() override
    {
        return m_windowManager && m_windowManager->isWatching() && m_windowManager->isWindowManagerRunning();
    }

    QSet<pid_t> desktopShellProcessIdentifiers() override
    {
        return m_windowManager ? m_windowManager->desktopShellProcesses() : QSet<pid_t>();
    }

    void terminate(pid_t pid) override
    {
        if (pid <= 0)
            return;
        if (m_windowManager && m_windowManager->closeWindows(pid))
            return;
        ::kill(pid, SIGTERM);
    }

    void forceTerminate(pid_t pid) override
    {
        const quint64 startTime = startTimeOf(pid);
        if (pid <= 0 || startTime == 0 || ::kill(pid, SIGTERM) != 0)
            return;
        QTimer::singleShot(ForceTerminateGrace, this, [pid, startTime] { killIfSameProcess(pid, startTime); });
    }

private:
    // The known value when the process is the same one, else a new value.
    std::shared_ptr<QVRunningApplication> applicationFor(pid_t pid)
    {
        const quint64 startTime = startTimeOf(pid);
        const QString executable = executablePathOf(pid);
        if (executable.isEmpty())
            return nullptr; // a kernel thread, a zombie, or gone already
        auto isKnown = [&](const std::shared_ptr<QVRunningApplication> &known) {
            return known && known->startTime() == startTime && known->executablePath() == executable;
        };
        {
            QMutexLocker locker(&m_mutex);
            if (auto known = m_known.value(pid); isKnown(known))
                return known;
        }
        waitForProgramStart(pid);
        QVRunningApplication::Properties properties {pid, startTime, executable, {}, {}, {}};
        describe(properties);
        auto application = std::make_shared<QVRunningApplication>(std::move(properties), true);
        QMutexLocker locker(&m_mutex);
        if (auto known = m_known.value(pid); isKnown(known))
            return known; // another thread was quicker
        m_known.insert(pid, application);
        return application;
    }

    void describe(QVRunningApplication::Properties &properties)
    {
        const pid_t pid = properties.processIdentifier;
        if (pid == getpid()) {
            const auto bundle = QVBundle::resourceBundle();
            properties.bundlePath = bundle->bundlePath();
            properties.bundleIdentifier = bundle->bundleIdentifier();
            properties.localizedName = bundleNameOf(bundle);
            return;
        }
        // A desktop entry that launched the process.
        const auto environment = environmentOf(
            pid, {QByteArrayLiteral("GIO_LAUNCHED_DESKTOP_FILE"), QByteArrayLiteral("GIO_LAUNCHED_DESKTOP_FILE_PID")});
        const QString launchedFrom = QString::fromUtf8(environment.value("GIO_LAUNCHED_DESKTOP_FILE"));
        if (!launchedFrom.isEmpty() && environment.value("GIO_LAUNCHED_DESKTOP_FILE_PID").toLongLong() == pid
            && QFileInfo(launchedFrom).isFile()) {
            describeDesktopEntry(properties, launchedFrom);
            return;
        }
        QString bundlePath = enclosingDirectoryBundle(properties.executablePath);
        if (bundlePath.isEmpty())
            bundlePath = installTreeBundle(properties.executablePath);
        if (!bundlePath.isEmpty()) {
            if (const auto bundle = QVBundle::bundleWithPath(bundlePath)) {
                properties.bundlePath = bundle->bundlePath();
                properties.bundleIdentifier = bundle->bundleIdentifier();
                properties.localizedName = bundleNameOf(bundle);
                return;
            }
        }
        const QString desktop = m_desktopEntries.entryForExecutable(properties.executablePath);
        if (!desktop.isEmpty()) {
            describeDesktopEntry(properties, desktop);
            return;
        }
        properties.localizedName = QFileInfo(properties.executablePath).fileName();
    }

    static void describeDesktopEntry(QVRunningApplication::Properties &properties, const QString &path)
    {
        properties.bundlePath = path;
        properties.bundleIdentifier = QVDesktopApplications::bundleIdentifierOfDesktopEntry(path);
        if (const auto entry = QVDesktopEntry::read(path))
            properties.localizedName = entry->localizedName();
        if (properties.localizedName.isEmpty())
            properties.localizedName = QFileInfo(properties.executablePath).fileName();
    }

    // With a window manager, an application is a regular one when it has a
    // managed window; without one, when it has a bundle.
    void updateActivationPolicies(const QList<std::shared_ptr<QVRunningApplication>> &applications)
    {
        if (m_windowManager && m_windowManager->isWindowManagerRunning()) {
            const QSet<pid_t> withWindows = m_windowManager->processesWithWindows();
            for (const auto &application : applications)
                application->setBackgroundOnly(!withWindows.contains(application->processIdentifier()));
        } else {
            for (const auto &application : applications)
                application->setBackgroundOnly(application->bundlePath().isEmpty());
        }
    }

    std::unique_ptr<QVEWMHWindowManager> m_windowManager;
    DesktopEntryIndex m_desktopEntries;
    QMutex m_mutex;
    QHash<pid_t, std::shared_ptr<QVRunningApplication>> m_known;
};

void killIfSameProcess(pid_t pid, quint64 startTime)
{
    if (startTimeOf(pid) != startTime)
        return;
    const int descriptor = int(::syscall(SYS_pidfd_open, pid, 0));
    if (descriptor < 0)
        return;
    if (startTimeOf(pid) == startTime)
        ::syscall(SYS_pidfd_send_signal, descriptor, SIGKILL, nullptr, 0);
    ::close(descriptor);
}

} // namespace

std::shared_ptr<QVRunningApplicationSource> QVRunningApplicationSource::systemSource()
{
    static const std::shared_ptr<QVRunningApplicationSource> source = std::make_shared<SystemSource>();
    return source;
}

} // namespace zinnor

#include "moc_QVRunningApplication.cpp"
