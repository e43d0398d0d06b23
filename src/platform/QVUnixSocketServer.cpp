/*
 * Binds a local stream socket to a file and turns each connection that arrives into a
 * QVUnixSocket, held in a queue until the owner takes it. listen() sets up the descriptor and a
 * read notifier; the notifier runs acceptConnections() from the event loop, which fills the queue
 * that nextPendingConnection() empties. A descriptor of -1 means not listening, and close()
 * returns to that state.
 */
#include "QVUnixSocketServer.h"

#include "QVUnixSocket.h"

#include <QFile>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace zinnor {

namespace {

// Connections a busy program lets wait before further starts are told to
// wait themselves.
constexpr int listenBacklog = 30;

} // namespace

QVUnixSocketServer::QVUnixSocketServer(QObject *parent)
    : QObject(parent)
{ }

QVUnixSocketServer::~QVUnixSocketServer()
{
    close();
}

bool QVUnixSocketServer::listen(const QString &path)
{
    // Comes before the checks, so a failed call also ends any earlier listening.
    close();
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The size must stay below that of sun_path to leave room for the terminating NUL: with 108
    // bytes, as on Linux, 107 fit.
    if (name.isEmpty() || name.size() >= qsizetype(sizeof(address.sun_path))) {
        m_error = QStringLiteral("the socket's path is empty or too long: %1").arg(path);
        return false;
    }
    std::memcpy(address.sun_path, name.constData(), name.size());
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (::bind(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
        // The text is taken from errno before ::close, which may change it. The file is not
        // removed here, since bind also fails when another socket's file is there.
        m_error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        ::close(descriptor);
        return false;
    }
    if (::listen(descriptor, listenBacklog) != 0) {
        m_error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        ::close(descriptor);
        ::unlink(name.constData());
        return false;
    }
    m_descriptor = descriptor;
    m_path = path;
    m_error.clear();
    m_notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QVUnixSocketServer::acceptConnections);
    return true;
}

void QVUnixSocketServer::close()
{
    if (m_descriptor < 0)
        return;
    // Disabled before its descriptor is closed, and deleted later because close() may run inside
    // the notifier's own signal.
    m_notifier->setEnabled(false);
    m_notifier->deleteLater();
    m_notifier = nullptr;
    ::close(m_descriptor);
    m_descriptor = -1;
    ::unlink(QFile::encodeName(m_path).constData());
    m_path.clear();
    // Only connections not yet taken are deleted here.
    qDeleteAll(std::exchange(m_pending, {}));
}

QVUnixSocket *QVUnixSocketServer::nextPendingConnection()
{
    return m_pending.isEmpty() ? nullptr : m_pending.takeFirst();
}

void QVUnixSocketServer::acceptConnections()
{
    bool accepted = false;
    for (;;) {
        const int connection = ::accept4(m_descriptor, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (connection < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            // EAGAIN: all taken. Anything else (out of descriptors) is
            // asked again when the notifier fires next.
            break;
        }
        auto *socket = new QVUnixSocket(this);
        socket->setSocketDescriptor(connection);
        m_pending.append(socket);
        accepted = true;
    }
    // Emitted once per batch, so a receiver should take connections until it gets null. After the
    // loop, a receiver may call close() without accept4 then running on -1.
    if (accepted)
        emit newConnection();
}

} // namespace zinnor

#include "moc_QVUnixSocketServer.cpp"
