#include "QVPipeOutputBuffer.h"

#include "QVFoundationLogging.h"

#include <QProcess>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace zinnor {

struct QVPipeOutputBuffer::State
{
    std::mutex mutex;
    std::condition_variable finished;
    std::optional<QByteArray> data;
    // What was read when reading stopped before the end of file.
    QByteArray partial;
    bool done = false;
    int readEnd = -1;
    int writeEnd = -1;
    // Written to by the destructor so that the reader stops waiting.
    int wakeRead = -1;
    int wakeWrite = -1;
    std::thread reader;
};

namespace {

void closeDescriptor(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Reads what the pipe holds at this moment (bounded: later writes wait).
void readAvailable(int fd, QByteArray &collected)
{
    int available = 0;
    if (::ioctl(fd, FIONREAD, &available) != 0 || available <= 0)
        return;
    qsizetype offset = collected.size();
    collected.resize(offset + available);
    while (available > 0) {
        const ssize_t count = ::read(fd, collected.data() + offset, size_t(available));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        offset += count;
        available -= int(count);
    }
    collected.resize(offset);
}

// Reads to the end of file, or until it is told to stop (drain() or the
// buffer's end): then it takes what the pipe holds and stops.
void readToEnd(QVPipeOutputBuffer::State *state)
{
    QByteArray collected;
    bool complete = false;
    for (;;) {
        pollfd fds[2] = {{state->readEnd, POLLIN, 0}, {state->wakeRead, POLLIN, 0}};
        const int ready = ::poll(fds, 2, -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[1].revents) {
            readAvailable(state->readEnd, collected);
            break;
        }
        char buffer[4096];
        const ssize_t count = ::read(state->readEnd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            complete = count == 0;
            break;
        }
        collected.append(buffer, count);
    }
    std::lock_guard locker(state->mutex);
    if (complete)
        state->data = collected.isNull() ? QByteArray("") : collected;
    else
        state->partial = collected.isNull() ? QByteArray("") : collected;
    state->done = true;
    state->finished.notify_all();
}

} // namespace

QVPipeOutputBuffer::QVPipeOutputBuffer()
    : m_state(std::make_shared<State>())
{
    int fds[2];
    int wake[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        qCWarning(lcFoundation, "Could not create a pipe for standard output");
        return;
    }
    if (::pipe2(wake, O_CLOEXEC) != 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        qCWarning(lcFoundation, "Could not create a pipe for standard output");
        return;
    }
    m_state->readEnd = fds[0];
    m_state->writeEnd = fds[1];
    m_state->wakeRead = wake[0];
    m_state->wakeWrite = wake[1];
    m_state->reader = std::thread(readToEnd, m_state.get());
}

void QVPipeOutputBuffer::stopReading()
{
    if (m_state->reader.joinable()) {
        const char stop = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_state->wakeWrite, &stop, 1);
        m_state->reader.join();
    }
}

QVPipeOutputBuffer::~QVPipeOutputBuffer()
{
    stopReading();
    closeDescriptor(m_state->readEnd);
    closeDescriptor(m_state->writeEnd);
    closeDescriptor(m_state->wakeRead);
    closeDescriptor(m_state->wakeWrite);
}

bool QVPipeOutputBuffer::isValid() const
{
    return m_state->readEnd >= 0;
}

int QVPipeOutputBuffer::fileDescriptorForWriting() const
{
    return m_state->writeEnd;
}

void QVPipeOutputBuffer::attachAsStandardOutput(QProcess &process)
{
    const int writeEnd = m_state->writeEnd;
    if (writeEnd < 0)
        return;
    // Runs in the child between fork and exec: only async-signal-safe calls.
    process.setChildProcessModifier([writeEnd] { ::dup2(writeEnd, STDOUT_FILENO); });
    std::weak_ptr<State> weakState = m_state;
    QObject::connect(&process, &QProcess::started, &process, [weakState] {
        if (const auto state = weakState.lock())
            closeDescriptor(state->writeEnd);
    });
}

void QVPipeOutputBuffer::closeWritingEnd()
{
    closeDescriptor(m_state->writeEnd);
}

std::optional<QByteArray> QVPipeOutputBuffer::data(int timeoutMs)
{
    if (!isValid())
        return std::nullopt;
    std::unique_lock locker(m_state->mutex);
    m_state->finished.wait_for(locker, std::chrono::milliseconds(timeoutMs), [this] { return m_state->done; });
    return m_state->data;
}

QByteArray QVPipeOutputBuffer::drain()
{
    if (!isValid())
        return QByteArray();
    stopReading();
    std::lock_guard locker(m_state->mutex);
    return m_state->data ? *m_state->data : m_state->partial;
}

} // namespace zinnor
