/*
 * Gives tests a private, controllable process environment: it redirects the home and XDG folders,
 * builds fixtures, waits on events and child processes, and imposes temporary limits on the
 * process. The temporary home comes first, since homePath() and the small file system's mount
 * folder are read back from the HOME variable it sets. Log capture shares one file-wide list and
 * mutex with the installed message handler, because a Qt message handler is a plain function
 * without an object. Users, umask, file-size limit and log handler are process-wide state: the
 * scope objects save the old value in the constructor and put it back in the destructor, so nested
 * ones must end in reverse order.
 */
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zinnor {

namespace QVTest {

namespace {
// Guards capturedMessages, since messages arrive on whichever thread logs them.
QMutex logMutex;
// The running capture's list; null while none runs. There is a single slot, so two captures must
// not overlap.
QStringList *capturedMessages = nullptr;
QtMessageHandler previousHandler = nullptr;

// Records the message and then hands it to the handler that was installed before, so a test's log
// still appears where it did without the capture.
void captureHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        // The lock ends with this inner block, so the earlier handler runs without it and a slow
        // one does not hold up readers of the list.
        QMutexLocker locker(&logMutex);
        // Null when the capture ended after this call began on another thread; the message is then
        // passed on without being recorded.
        if (capturedMessages)
            capturedMessages->append(message);
    }
    if (previousHandler)
        previousHandler(type, context, message);
}
} // namespace

// The environment changes for the whole process, so this belongs before threads start and before
// Qt or a library reads and keeps these paths. On failure it returns before touching any variable.
// The caller keeps the returned object for as long as the tests run, as the folder vanishes with
// it.
std::unique_ptr<QTemporaryDir> makeTemporaryHome()
{
    auto home = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/zinnor-test-XXXXXX"));
    if (!home->isValid()) {
        fprintf(stderr, "cannot create a temporary home folder\n");
        return nullptr;
    }
    // The system's MIME database is read-only shared data, not the user's:
    // the temporary data folders link to it so that file types resolve.
    QString systemMimeFolder;
    // Read before XDG_DATA_DIRS is replaced below; afterwards the system's folders could no longer
    // be found through it.
    const QString systemDataFolders
        = qEnvironmentVariable("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    for (const QString &folder : systemDataFolders.split(u':', Qt::SkipEmptyParts)) {
        // The first folder with a compiled cache wins, in the order of the search path: with the
        // default value, /usr/local/share is tried before /usr/share.
        if (QFileInfo::exists(folder + QStringLiteral("/mime/mime.cache"))) {
            systemMimeFolder = folder + QStringLiteral("/mime");
            break;
        }
    }
    const QByteArray root = home->path().toUtf8();
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/.config");
    qputenv("XDG_DATA_HOME", root + "/.local/share");
    qputenv("XDG_CACHE_HOME", root + "/.cache");
    qputenv("XDG_STATE_HOME", root + "/.local/state");
    // The system-wide folders are redirected too, so that applications and settings installed on
    // the machine do not leak into results. Of the system's data, the MIME link made below is what
    // remains visible.
    qputenv("XDG_DATA_DIRS", root + "/.local/share-system");
    qputenv("XDG_CONFIG_DIRS", root + "/.config-system");
    for (const char *folder : {"/.config", "/.local/share", "/.cache", "/.local/state"})
        QDir().mkpath(home->path() + QLatin1String(folder));
    if (!systemMimeFolder.isEmpty()) {
        QDir().mkpath(home->path() + QLatin1String("/.local/share-system"));
        QFile::link(systemMimeFolder, home->path() + QLatin1String("/.local/share-system/mime"));
    }
    return home;
}

// The setters are static and work before an application object exists. Qt builds its
// application-specific standard paths from both names.
void nameTestApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Zinnor"));
    QCoreApplication::setApplicationName(QStringLiteral("ZinnorTests"));
}

QString homePath()
{
    return qEnvironmentVariable("HOME");
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A short write counts as a failure too, so a truncated fixture does not go unnoticed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size()) {
        ADD_FAILURE() << "cannot write the fixture " << path.toStdString();
        return false;
    }
    return true;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The path is returned even when the write fails; writeFile has by then recorded the test failure.
QString writeFileIn(const QTemporaryDir &folder, const QString &name, const QByteArray &content)
{
    const QString path = folder.filePath(name);
    writeFile(path, content);
    return path;
}

// Values out of range, such as month 13, give an invalid QDateTime and not a neighbouring date.
QDateTime utcDateTime(int year, int month, int day, int hour, int minute, int second, int msec)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec), Qt::UTC);
}

QByteArray entityBombDocumentType(const QByteArray &root)
{
    // Each level repeats the one below 16 times: "ha" is 16 characters, "haha" is 16 times that,
    // 256, and "laugh" is 16 times 256, 4,096.
    return "<!DOCTYPE " + root + " [\n<!ENTITY ha \"" + QByteArray(16, 'h') + "\">\n<!ENTITY haha \""
        + QByteArray("&ha;").repeated(16) + "\">\n<!ENTITY laugh \"" + QByteArray("&haha;").repeated(16)
        + "\">\n]>\n";
}

QByteArray entityBombReferences(int count)
{
    // The default count of 1,000 gives 7,000 bytes of text that would expand to 4,096,000
    // characters.
    return QByteArray("&laugh;").repeated(count);
}

QStringList entries(const QString &folder)
{
    // QDir::System is what brings in FIFOs and links whose target is missing; without it they
    // would be left out of the list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

bool makeFifo(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    // An entry that already exists at the path makes this fail with EEXIST, so a FIFO cannot be
    // made twice.
    if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0) {
        ADD_FAILURE() << "cannot make the FIFO " << path.toStdString() << ": " << strerror(errno);
        return false;
    }
    return true;
}

bool returnsWithoutBlockingOnFifo(const QString &fifoPath, const std::function<void()> &work, int timeoutMs)
{
    // Shared with the thread, which may outlive this call when it cannot be
    // set free.
    const auto returned = std::make_shared<std::atomic<bool>>(false);
    std::thread worker([work, returned] {
        work();
        *returned = true;
    });
    QDeadlineTimer deadline(timeoutMs);
    while (!*returned && !deadline.hasExpired())
        QThread::msleep(5);
    // Settled before the rescue starts, so work that returns because it was set free still counts
    // as blocked.
    const bool inTime = *returned;
    // A reader waiting in open() lets a writer in without blocking it; closing
    // again gives the reader an end of file. Repeated for each further wait.
    const QByteArray name = QFile::encodeName(fifoPath);
    QDeadlineTimer rescue(30000);
    while (!*returned && !rescue.hasExpired()) {
        // Without O_NONBLOCK this open would itself block while no reader waits. With it the call
        // fails at once in that case, and the loop tries again.
        const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        QThread::msleep(5);
    }
    // The thread must be joined or detached before its object is destroyed, or the program is
    // terminated. Joining work that is still stuck would hang the suite, hence the detach.
    if (*returned) {
        worker.join();
    } else {
        ADD_FAILURE() << "the work blocked on " << fifoPath.toStdString() << " could not be set free";
        worker.detach();
    }
    return inTime;
}

bool waitUntil(const std::function<bool()> &predicate, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The predicate is asked before the deadline is looked at, so even a timeout of 0 checks it
    // once, and a condition met during the last round still counts.
    while (!predicate()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

bool waitForOutput(QProcess &process, QByteArray &output, const QByteArray &text, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Takes what is already buffered first: a process that has ended skips the loop, but its
    // remaining output is still searched.
    output += process.readAll();
    while (!output.contains(text) && process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        // The deadline can pass between the loop's check and this call, leaving 0; the lower bound
        // keeps the wait at 1 ms or more. The result is ignored because the loop's own conditions
        // decide whether to go on.
        process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        output += process.readAll();
    }
    return output.contains(text);
}

void spinEventLoop(int ms)
{
    QDeadlineTimer deadline(ms);
    // The body runs before the time is checked, so spinEventLoop(0) still handles the events
    // already pending.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    } while (!deadline.hasExpired());
}

LogCapture::LogCapture()
{
    // Held until previousHandler is set: a message from another thread that reaches captureHandler
    // in between waits here, and then finds both the list and the handler to pass it on to.
    QMutexLocker locker(&logMutex);
    capturedMessages = new QStringList;
    previousHandler = qInstallMessageHandler(captureHandler);
}

LogCapture::~LogCapture()
{
    // The handler is taken out before the list is deleted, so new messages go past it; one already
    // inside captureHandler is handled by the lock and the null pointer.
    qInstallMessageHandler(previousHandler);
    QMutexLocker locker(&logMutex);
    delete capturedMessages;
    capturedMessages = nullptr;
}

QStringList LogCapture::messages() const
{
    QMutexLocker locker(&logMutex);
    // A copy, so the caller can go through it while other threads keep logging.
    return capturedMessages ? *capturedMessages : QStringList();
}

int LogCapture::count(const QString &text) const
{
    // Counts messages equal to the text as a whole; a message that merely contains it does not
    // count.
    return int(messages().count(text));
}

void LogCapture::clear()
{
    QMutexLocker locker(&logMutex);
    if (capturedMessages)
        capturedMessages->clear();
}

QProcessEnvironment programEnvironmentInHome(const QString &home, const QString &runtimeFolder)
{
    // Variables not set below keep this process's values, XDG_DATA_DIRS and XDG_STATE_HOME among
    // them, so after makeTemporaryHome they point into the temporary home.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    environment.remove(QStringLiteral("ZINNOR_RESOURCE_DIR"));
    // Without an address libdbus would start a session bus of its own: a
    // fork from a thread of a program whose other threads are busy, whose
    // child can hang under the address sanitizer. An address where nothing
    // answers fails at once, as a missing bus does.
    if (!environment.contains(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")))
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") + home + QStringLiteral("/no-session-bus"));
    return environment;
}

void stopProgram(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

namespace {

// The user and group "nobody" of Debian and its kin.
constexpr uid_t nobodyUser = 65534;
constexpr gid_t nobodyGroup = 65534;

// Gives the folder and everything in it (links themselves, never what they
// point at) to the user and group; whether all of it changed hands.
bool giveTree(const QString &folder, uid_t user, gid_t group)
{
    // nftw passes no argument of the caller's to its callback, so the ids and the result travel
    // through these variables. They are per thread, so calls on two threads do not mix.
    static thread_local uid_t treeUser;
    static thread_local gid_t treeGroup;
    static thread_local bool allGiven;
    treeUser = user;
    treeGroup = group;
    allGiven = true;
    const auto give = [](const char *path, const struct stat *, int, struct FTW *) {
        if (::lchown(path, treeUser, treeGroup) != 0)
            allGiven = false;
        // Zero keeps the walk going after a failure, so as much as possible changes hands, while
        // allGiven remembers the failure.
        return 0;
    };
    return ::nftw(QFile::encodeName(folder).constData(), give, 32, FTW_PHYS) == 0 && allGiven;
}

} // namespace

AsOrdinaryUser::AsOrdinaryUser(const QString &folder)
    : m_folder(folder)
{
    if (::geteuid() != 0)
        return;
    // With size 0 getgroups reports the number of groups alone; the second call fills the list and
    // must give the same number.
    const int groupCount = ::getgroups(0, nullptr);
    m_supplementaryGroups.resize(qMax(groupCount, 0));
    if (groupCount < 0 || ::getgroups(groupCount, m_supplementaryGroups.data()) != groupCount
        || ::getresuid(&m_users[0], &m_users[1], &m_users[2]) != 0
        || ::getresgid(&m_groups[0], &m_groups[1], &m_groups[2]) != 0) {
        ADD_FAILURE() << "the process's users and groups could not be read: " << strerror(errno);
        return;
    }
    // From here on the destructor puts everything back, whatever failed.
    m_switched = true;
    // Comes before the change of user, because giving files away takes the superuser's rights.
    if (!giveTree(folder, nobodyUser, nobodyGroup)) {
        ADD_FAILURE() << "the fixtures' folder could not be given to nobody: " << folder.toStdString();
        return;
    }
    // A change of user makes the process undumpable, which gives its /proc
    // entries to the superuser; they stay this process's own.
    const int dumpable = ::prctl(PR_GET_DUMPABLE);
    // access(2) answers for the real user, so both the real and the effective
    // user change; the saved one stays the superuser's, so the rights come
    // back when this object goes. Groups first: nobody may change none.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(nobodyGroup, nobodyGroup, gid_t(-1)) != 0
        || ::setresuid(nobodyUser, nobodyUser, uid_t(-1)) != 0)
        ADD_FAILURE() << "the process could not become nobody: " << strerror(errno);
    ::prctl(PR_SET_DUMPABLE, dumpable);
}

AsOrdinaryUser::~AsOrdinaryUser()
{
    if (!m_switched)
        return;
    const int dumpable = ::prctl(PR_GET_DUMPABLE);
    // The user comes back first, which the saved superuser id allows; setting the groups needs the
    // rights this returns.
    if (::setresuid(m_users[0], m_users[1], m_users[2]) != 0
        || ::setresgid(m_groups[0], m_groups[1], m_groups[2]) != 0
        || ::setgroups(m_supplementaryGroups.size(), m_supplementaryGroups.data()) != 0)
        ADD_FAILURE() << "the superuser's rights could not be restored";
    ::prctl(PR_SET_DUMPABLE, dumpable);
    // Runs after the rights are back, since nobody could not give the files away. Walking the tree
    // again also covers what the test created meanwhile.
    if (!giveTree(m_folder, m_users[1], m_groups[1]))
        ADD_FAILURE() << "the fixtures' folder could not be given back to the superuser";
}

bool AsOrdinaryUser::isOrdinary() const
{
    // Checks the outcome and not m_switched, so it is true for tests started as an ordinary user
    // and false when the switch failed.
    return ::geteuid() != 0 && ::getuid() != 0;
}

EntryExchanger::EntryExchanger(const QString &folder, const QByteArray &first, const QByteArray &second)
    : m_folder(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (m_folder < 0)
        return;
    m_thread = std::thread([this, first, second] {
        while (!m_stop.load(std::memory_order_relaxed)) {
            // RENAME_EXCHANGE swaps both names in one atomic step, so an observer finds an entry
            // under each name at every moment. It fails while either is missing; the thread then
            // yields and tries again. Names are resolved against the open descriptor, not a path.
            if (::renameat2(m_folder, first.constData(), m_folder, second.constData(), RENAME_EXCHANGE) == 0)
                m_exchanges.fetch_add(1, std::memory_order_relaxed);
            else
                std::this_thread::yield();
        }
    });
}

EntryExchanger::~EntryExchanger()
{
    // The thread uses the descriptor, so it is stopped and joined before the folder is closed.
    // After a failed open there is neither, and both checks skip.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_folder >= 0)
        ::close(m_folder);
}

void limitAddressSpaceGrowth(quint64 bytes)
{
    unsigned long pages = 0;
    if (FILE *statm = fopen("/proc/self/statm", "r")) {
        if (fscanf(statm, "%lu", &pages) != 1)
            pages = 0;
        fclose(statm);
    }
    // The first number in statm is the total program size in pages. With 4,096-byte pages, 25,600
    // pages are 100 MiB, so 50 MiB of growth sets the limit at 150 MiB.
    const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + rlim_t(bytes);
    // The hard limit drops as well, so an ordinary process cannot raise it again; hence the use in
    // a child process that is about to end.
    const struct rlimit bound = {limit, limit};
    setrlimit(RLIMIT_AS, &bound);
}

// Defined here so that the header needs no system headers for signals and limits.
struct FileSizeLimit::Saved
{
    rlimit limit{};
    struct sigaction action{};
};

FileSizeLimit::FileSizeLimit(quint64 bytes)
    : m_saved(std::make_unique<Saved>())
{
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    // Ignored before the limit is lowered: SIGXFSZ ends a process by default, and a write on
    // another thread could otherwise meet the limit first.
    sigaction(SIGXFSZ, &ignore, &m_saved->action);
    getrlimit(RLIMIT_FSIZE, &m_saved->limit);
    rlimit limited = m_saved->limit;
    // Just the soft limit changes; the hard one stays, so the destructor may raise the soft one
    // again without special rights.
    limited.rlim_cur = rlim_t(bytes);
    if (setrlimit(RLIMIT_FSIZE, &limited) != 0)
        ADD_FAILURE() << "the file-size limit could not be set: " << strerror(errno);
}

FileSizeLimit::~FileSizeLimit()
{
    // The limit goes back before the signal's action, the reverse of the constructor, so no write
    // meets the low limit with the signal active.
    setrlimit(RLIMIT_FSIZE, &m_saved->limit);
    sigaction(SIGXFSZ, &m_saved->action, nullptr);
}

Umask::Umask(mode_t mask)
    : m_saved(umask(mask))
{ }

Umask::~Umask()
{
    umask(m_saved);
}

int fileMode(const QString &path)
{
    struct stat status;
    if (stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    // Masks off the file type: a regular file's 0100644 becomes 0644.
    return int(status.st_mode & 07777);
}

std::optional<QByteArray> onSmallFileSystem(quint64 bytes, const std::function<QByteArray(const QString &folder)> &work)
{
    // The child's exit status when it cannot mount: a system that does not
    // allow it, not a fault.
    constexpr int CannotMount = 77;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe: " << strerror(errno);
        return std::nullopt;
    }
    const QByteArray folder = QFile::encodeName(homePath()) + "/small-file-system-XXXXXX";
    const pid_t child = fork();
    if (child < 0) {
        ADD_FAILURE() << "no child process: " << strerror(errno);
        close(ends[0]);
        close(ends[1]);
        return std::nullopt;
    }
    if (child == 0) {
        close(ends[0]);
        QByteArray path = folder;
        const QByteArray options = "size=" + QByteArray::number(bytes);
        // The new namespace still shares mount events with the old one where the system marks
        // mounts as shared; making the whole tree private keeps the tmpfs from appearing outside.
        // mkdtemp replaces the X's in path itself, so path names the real folder from here on.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || !mkdtemp(path.data()))
            _exit(CannotMount);
        if (mount("tmpfs", path.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0) {
            rmdir(path.constData());
            _exit(CannotMount);
        }
        const QByteArray result = work(QFile::decodeName(path));
        bool sent = true;
        // A pipe may take less than it is offered, so the rest is sent from where the last write
        // stopped; an interrupted write is repeated.
        for (qsizetype at = 0; sent && at < result.size();) {
            const ssize_t written = write(ends[1], result.constData() + at, size_t(result.size() - at));
            sent = written > 0 || (written < 0 && errno == EINTR);
            at += std::max<ssize_t>(written, 0);
        }
        // A lazy unmount works even if the work left files open there, so the empty folder
        // underneath can then be removed.
        umount2(path.constData(), MNT_DETACH);
        rmdir(path.constData());
        // _exit skips the exit handlers and the flushing of stdio buffers, both copied from the
        // parent, which would otherwise run or print twice.
        _exit(sent ? 0 : 1);
    }
    // The parent's copy of the writing end must go, or the read below would never see the end of
    // the data.
    close(ends[1]);
    QByteArray result;
    char buffer[4096];
    // Reading comes before waitpid: a result larger than the pipe's buffer blocks the child until
    // someone reads, so waiting first would leave both processes stuck.
    for (;;) {
        const ssize_t got = read(ends[0], buffer, sizeof buffer);
        if (got > 0)
            result.append(buffer, got);
        else if (got == 0 || errno != EINTR)
            break;
    }
    close(ends[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    if (WIFEXITED(status) && WEXITSTATUS(status) == CannotMount)
        return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << "the child on the small file system ended with status " << status;
        return std::nullopt;
    }
    return result;
}

// The filler stays in the folder after the call, as its size is what keeps the space taken;
// removing it frees the space again.
bool fillFileSystem(const QString &folder, quint64 leaveFree)
{
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/filler"));
    const int file = open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0)
        return false;
    const QByteArray block(4096, 'f');
    off_t size = 0;
    for (;;) {
        const ssize_t written = write(file, block.constData(), size_t(block.size()));
        if (written > 0)
            size += written;
        else if (written < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    // Holds the error of the write that ended the loop. Stopping for another reason, such as EFBIG
    // under a FileSizeLimit, does not count as full.
    const bool full = errno == ENOSPC;
    struct statvfs space;
    bool done = full && fstatvfs(file, &space) == 0;
    if (done) {
        // Whole blocks are given back, from the end of the filler.
        const off_t block = off_t(space.f_frsize);
        // Rounded up: with 4,096-byte blocks, a leaveFree of 5,000 gives (5,000 + 4,095) / 4,096 =
        // 2 blocks, 8,192 bytes. A filler smaller than that cannot give them back, and the result
        // is false.
        const off_t back = (off_t(leaveFree) + block - 1) / block * block;
        done = back <= size && ftruncate(file, size - back) == 0;
    }
    close(file);
    return done;
}

LaunchedApplication::LaunchedApplication(const QString &identifier)
    : m_identifier(identifier)
{ }

LaunchedApplication::~LaunchedApplication()
{
    // Waiting for the end here means the program is gone before the members are destroyed and its
    // temporary folder is removed.
    stop();
}

void LaunchedApplication::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

// Works once per object: QFile::copy does not overwrite, so a second call finds the program
// already there and returns false.
bool LaunchedApplication::start()
{
    if (!m_folder.isValid())
        return false;
    m_entryPath = m_folder.filePath(m_identifier + QStringLiteral(".desktop"));
    if (!writeFile(m_entryPath, "[Desktop Entry]\nType=Application\nName=" + m_identifier.toUtf8() + "\nExec=x\n"))
        return false;
    // The real file behind any links. Without a sleep program the path is empty, and the copy
    // below fails.
    const QString sleep = QFileInfo(QStandardPaths::findExecutable(QStringLiteral("sleep"))).canonicalFilePath();
    const QString program = m_folder.filePath(QStringLiteral("zinnor-launched-") + m_identifier);
    if (!QFile::copy(sleep, program) || !QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner))
        return false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE"), m_entryPath);
    m_process.setProcessEnvironment(environment);
    m_process.start(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"), QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE_PID=$$ exec \"$0\" 120"), program});
    // True once the shell has started; its exec of the program may still be a moment away.
    return m_process.waitForStarted();
}

} // namespace QVTest

} // namespace zinnor
