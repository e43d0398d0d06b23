#include "QVUnixSocket.h"

#include <QFile>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>
#include <utility>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace zinnor {

namespace {

// How often a start asks again a listener whose queue is full.
constexpr int connectRetryMs = 10;
// How much one read takes at most.
constexpr qsizetype readChunk = 64 * 1024;

QString lastError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Milliseconds for poll(): -1 for a deadline that never passes.
int pollTimeout(const QDeadlineTimer &deadline)
{
    const qint64 remaining = deadline.remainingTime();
    return remaining < 0 ? -1 : int(std::min<qint64>(remaining, std::numeric_limits<int>::max()));
}

} // namespace

QVUnixSocket::QVUnixSocket(QObject *parent)
    : QObject(parent)
{ }

QVUnixSocket::~QVUnixSocket()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool QVUnixSocket::setSocketDescriptor(int descriptor)
{
    struct stat status
    {
    };
    if (descriptor < 0 || fstat(descriptor, &status) != 0 || !S_ISSOCK(status.st_mode)) {
        m_error = QStringLiteral("not a socket");
        return false;
    }
    abort();
    adopt(descriptor);
    return true;
}

QVUnixSocket::ConnectResult QVUnixSocket::connectToPath(const QString &path, QDeadlineTimer deadline)
{
    abort();
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.isEmpty() || name.size() >= qsizetype(sizeof(address.sun_path))) {
        m_error = QStringLiteral("the socket's path is empty or too long");
        return ConnectResult::failed;
    }
    std::memcpy(address.sun_path, name.constData(), name.size());
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor < 0) {
        m_error = lastError();
        return ConnectResult::failed;
    }
    for (;;) {
        if (::connect(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0) {
            adopt(descriptor);
            return ConnectResult::connected;
        }
        const int error = errno;
        if (error == EINTR)
            continue;
        // A local socket's connection never waits half-done: the call fails
        // with EAGAIN while the listener's queue is full, and is asked again.
        if (error == EAGAIN && !deadline.hasExpired()) {
            const timespec pause{0, long(std::min<qint64>(connectRetryMs, std::max<qint64>(deadline.remainingTime(), 1)))
                                        * 1'000'000L};
            nanosleep(&pause, nullptr);
            continue;
        }
        m_error = QString::fromLocal8Bit(std::strerror(error));
        ::close(descriptor);
        switch (error) {
        case ECONNREFUSED:
            return ConnectResult::refused;
        case ENOENT:
            return ConnectResult::notFound;
        case EAGAIN:
            return ConnectResult::timedOut;
        default:
            return ConnectResult::failed;
        }
    }
}

qint64 QVUnixSocket::peerUserId() const
{
    struct ucred credentials
    {
    };
    socklen_t length = sizeof(credentials);
    if (m_descriptor < 0 || getsockopt(m_descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return -1;
    return credentials.uid;
}

QByteArray QVUnixSocket::read(qint64 size)
{
    const QByteArray part = m_readBuffer.left(size);
    m_readBuffer.remove(0, part.size());
    return part;
}

QByteArray QVUnixSocket::readAll()
{
    return std::exchange(m_readBuffer, QByteArray());
}

void QVUnixSocket::write(const QByteArray &data)
{
    if (m_descriptor < 0 || m_closing || data.isEmpty())
        return;
    // What was sent is dropped from the queue before it grows, so that a
    // large message sent in many parts is not moved once per part.
    if (m_written > 0) {
        m_writeBuffer.remove(0, m_written);
        m_written = 0;
    }
    m_writeBuffer += data;
    if (!sendQueued()) {
        // The peer is gone: the writer learns it from disconnected(), after
        // it has left write().
        clearWriteBuffer();
        if (!m_closeQueued) {
            m_closeQueued = true;
            QMetaObject::invokeMethod(
                this,
                [this, descriptor = m_descriptor] {
                    m_closeQueued = false;
                    if (m_descriptor == descriptor)
                        closeSocket();
                },
                Qt::QueuedConnection);
        }
        return;
    }
    updateWriteNotifier();
}

bool QVUnixSocket::waitForBytesWritten(QDeadlineTimer deadline)
{
    while (m_descriptor >= 0 && bytesToWrite() > 0) {
        pollfd watched{m_descriptor, POLLOUT, 0};
        const int ready = ::poll(&watched, 1, pollTimeout(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        if (!sendQueued()) {
            closeSocket();
            return false;
        }
    }
    updateWriteNotifier();
    if (m_descriptor >= 0 && m_closing)
        closeSocket();
    return bytesToWrite() == 0;
}

bool QVUnixSocket::waitForReadyRead(QDeadlineTimer deadline)
{
    while (m_descriptor >= 0) {
        pollfd watched{m_descriptor, POLLIN, 0};
        const int ready = ::poll(&watched, 1, pollTimeout(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        const qsizetype before = m_readBuffer.size();
        const bool open = readAvailable();
        const bool grew = m_readBuffer.size() > before;
        if (grew)
            emit readyRead();
        if (!open && m_descriptor >= 0)
            closeSocket();
        if (grew)
            return true;
    }
    return false;
}

void QVUnixSocket::disconnectFromPeer()
{
    if (m_descriptor < 0)
        return;
    if (bytesToWrite() == 0)
        closeSocket();
    else
        m_closing = true;
}

void QVUnixSocket::abort()
{
    clearWriteBuffer();
    if (m_descriptor >= 0)
        closeSocket();
}

void QVUnixSocket::adopt(int descriptor)
{
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) | O_NONBLOCK);
    fcntl(descriptor, F_SETFD, FD_CLOEXEC);
    m_descriptor = descriptor;
    m_closing = false;
    m_error.clear();
    m_readNotifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &QVUnixSocket::readNotified);
    m_writeNotifier = new QSocketNotifier(descriptor, QSocketNotifier::Write, this);
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &QVUnixSocket::writeNotified);
}

bool QVUnixSocket::readAvailable()
{
    for (;;) {
        const qsizetype size = m_readBuffer.size();
        m_readBuffer.resize(size + readChunk);
        const ssize_t got = ::recv(m_descriptor, m_readBuffer.data() + size, readChunk, 0);
        m_readBuffer.resize(size + std::max<ssize_t>(got, 0));
        if (got > 0)
            continue;
        if (got == 0)
            return false;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return true;
        m_error = lastError();
        return false;
    }
}

bool QVUnixSocket::sendQueued()
{
    while (m_written < m_writeBuffer.size()) {
        const ssize_t sent = ::send(m_descriptor, m_writeBuffer.constData() + m_written,
                                    m_writeBuffer.size() - m_written, MSG_NOSIGNAL);
        if (sent > 0) {
            m_written += sent;
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        m_error = lastError();
        return false;
    }
    clearWriteBuffer();
    return true;
}

void QVUnixSocket::clearWriteBuffer()
{
    m_writeBuffer.clear();
    m_written = 0;
}

void QVUnixSocket::readNotified()
{
    const qsizetype before = m_readBuffer.size();
    const bool open = readAvailable();
    if (m_readBuffer.size() > before)
        emit readyRead();
    // The handler may have closed the socket, or taken another.
    if (!open && m_descriptor >= 0)
        closeSocket();
}

void QVUnixSocket::writeNotified()
{
    if (!sendQueued()) {
        clearWriteBuffer();
        closeSocket();
        return;
    }
    updateWriteNotifier();
    if (m_closing && bytesToWrite() == 0)
        closeSocket();
}

void QVUnixSocket::closeSocket()
{
    if (m_descriptor < 0)
        return;
    // The notifiers may be the senders of the running slot.
    for (QSocketNotifier *notifier : {m_readNotifier, m_writeNotifier}) {
        notifier->setEnabled(false);
        notifier->deleteLater();
    }
    m_readNotifier = nullptr;
    m_writeNotifier = nullptr;
    ::close(m_descriptor);
    m_descriptor = -1;
    m_closing = false;
    emit disconnected();
}

void QVUnixSocket::updateWriteNotifier()
{
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(bytesToWrite() > 0);
}

} // namespace zinnor

#include "moc_QVUnixSocket.cpp"
