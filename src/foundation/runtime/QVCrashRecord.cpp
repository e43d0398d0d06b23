#include "QVCrashRecord.h"

#include "QVCacheManager.h"
#include "QVFileSystemNames.h"
#include "QVFoundationLogging.h"
#include "QVRegularFile.h"

#include <QMutex>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace zinnor {

namespace {

constexpr std::array FaultSignals{SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// What the handlers use: set before they are installed, never changed after.
char recordPath[PATH_MAX];
std::array<struct sigaction, FaultSignals.size()> previousActions;

// The record holds a signal number: a few bytes.
constexpr qint64 MaximumRecordSize = 64;

QMutex takenMutex;
std::optional<int> takenSignal;

void writeRecord(int signalNumber)
{
    const int fd = ::open(recordPath, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    char text[16];
    int length = 0;
    char digits[16];
    int count = 0;
    for (unsigned value = unsigned(signalNumber); count == 0 || value != 0; value /= 10)
        digits[count++] = char('0' + value % 10);
    while (count > 0)
        text[length++] = digits[--count];
    text[length++] = '\n';
    [[maybe_unused]] const ssize_t written = ::write(fd, text, size_t(length));
    ::close(fd);
}

void handleFaultSignal(int signalNumber, siginfo_t *info, void *)
{
    const int savedErrno = errno;
    // A positive code: the kernel raised it for a fault of this process.
    // Otherwise a process sent it, and only this process's own counts.
    const bool fromKernel = info && info->si_code > 0;
    const bool own = fromKernel || (info && info->si_pid == ::getpid());
    if (own && recordPath[0] != '\0')
        writeRecord(signalNumber);
    // The signal then does what it did before: the handler installed before
    // (or the default action) takes it. A fault comes back as soon as the
    // instruction runs again; a sent signal is sent again, and arrives when
    // this handler returns.
    for (size_t i = 0; i < FaultSignals.size(); ++i) {
        if (FaultSignals[i] == signalNumber)
            ::sigaction(signalNumber, &previousActions[i], nullptr);
    }
    if (!fromKernel)
        ::raise(signalNumber);
    errno = savedErrno;
}

// A stack overflow leaves no stack for the handler: the main thread gets one
// of its own, unless a sanitizer has given it one already.
void provideAlternateStack()
{
    stack_t current{};
    if (::sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE))
        return;
    static constexpr size_t StackSize = 64 * 1024;
    static char *const stack = new char[StackSize];
    stack_t alternate{};
    alternate.ss_sp = stack;
    alternate.ss_size = StackSize;
    ::sigaltstack(&alternate, nullptr);
}

int takeRecord(const QString &path)
{
    const auto data = QVReadRegularFile(path, MaximumRecordSize);
    if (!data)
        return 0;
    ::unlink(QVEncodeFileName(path).constData());
    bool ok = false;
    const int signalNumber = data->trimmed().toInt(&ok);
    if (!ok || signalNumber <= 0) {
        qCWarning(lcFoundation, "Ignored a damaged crash record at %s", qUtf8Printable(path));
        return 0;
    }
    qCWarning(lcFoundation, "The last run ended with signal %d", signalNumber);
    return signalNumber;
}

int takeRecordOnce(const QString &path)
{
    QMutexLocker locker(&takenMutex);
    if (!takenSignal)
        takenSignal = takeRecord(path);
    return *takenSignal;
}

} // namespace

namespace QVCrashRecord {

QString defaultPath()
{
    return QVCacheManager::cacheFolderPath() + QStringLiteral("/.lastRunCrashed");
}

void install(const QString &path)
{
    takeRecordOnce(path);
    // A second install would find its own handler as the one before.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    const QByteArray encoded = QVEncodeFileName(path);
    if (encoded.size() >= qsizetype(sizeof(recordPath))) {
        qCWarning(lcFoundation, "Crashes cannot be recorded: the path %s is too long", qUtf8Printable(path));
        return;
    }
    std::memcpy(recordPath, encoded.constData(), size_t(encoded.size()) + 1);
    provideAlternateStack();
    struct sigaction action{};
    action.sa_sigaction = handleFaultSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (size_t i = 0; i < FaultSignals.size(); ++i)
        ::sigaction(FaultSignals[i], &action, &previousActions[i]);
}

int previousRunCrashSignal()
{
    return takeRecordOnce(defaultPath());
}

void relaunchForTesting(const QString &path)
{
    {
        QMutexLocker locker(&takenMutex);
        takenSignal.reset();
    }
    takeRecordOnce(path);
}

} // namespace QVCrashRecord

} // namespace zinnor
