#include "QVZRSingleInstance.h"

#include "QVBundle.h"
#include "QVFileSystemNames.h"
#include "QVSystemLogging.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The user id of the peer of a connected local socket; -1 when unknown.
qint64 peerUserId(qintptr descriptor)
{
    struct ucred credentials
    {
    };
    socklen_t length = sizeof(credentials);
    if (descriptor < 0 || getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return -1;
    return credentials.uid;
}

bool isOwnPeer(const QLocalSocket &socket)
{
    return peerUserId(socket.socketDescriptor()) == qint64(getuid());
}

QByteArray answerByte(bool answer)
{
    return QByteArray(1, answer ? '1' : '0');
}

} // namespace

QString QVZRSingleInstance::defaultFolder(const QString &program)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(program);
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache))
        cache = QDir::home().filePath(QStringLiteral(".cache"));
    const QString identifier = QVBundle::mainBundle()->bundleIdentifier();
    return QDir(cache).filePath((identifier.isEmpty() ? QStringLiteral("org.zinnor.Zinnor") : identifier)
                                + u'/' + program + QStringLiteral("-instance"));
}

QString QVZRSingleInstance::defaultName()
{
    QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty()) {
        display = qEnvironmentVariable("WAYLAND_DISPLAY");
        // A compositor's socket may be named by its whole path, which would
        // make the instance's socket path longer than a local socket's may
        // be: its file name and a digest of the path name it instead.
        if (QDir::isAbsolutePath(display))
            display = QFileInfo(display).fileName().left(24) + u'-'
                + QString::fromLatin1(
                          QCryptographicHash::hash(display.toUtf8(), QCryptographicHash::Sha256).toHex().left(12));
    }
    if (display.isEmpty())
        display = QStringLiteral("none");
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
    display.replace(unsafe, QStringLiteral("_"));
    return QStringLiteral("instance-") + display.left(64);
}

QVZRSingleInstance::QVZRSingleInstance(QString folder, QString name, QObject *parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_name(std::move(name))
{ }

QVZRSingleInstance::~QVZRSingleInstance()
{
    if (m_server)
        m_server->close();
}

QString QVZRSingleInstance::socketPath() const
{
    return QDir(m_folder).filePath(m_name);
}

bool QVZRSingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

bool QVZRSingleInstance::prepareFolder() const
{
    const QByteArray path = QVEncodeFileName(m_folder);
    if (!QDir().mkpath(m_folder))
        return false;
    struct stat status
    {
    };
    if (lstat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != getuid()) {
        qCWarning(lcSystem).noquote() << "The instance folder is not the user's own:" << m_folder;
        return false;
    }
    if ((status.st_mode & 0777) != 0700 && chmod(path.constData(), 0700) != 0)
        return false;
    return true;
}

QVZRSingleInstance::Role QVZRSingleInstance::start(const QVZRHandOffMessage &message, bool *answer)
{
    if (!prepareFolder())
        return Role::Failed;
    QLockFile lock(socketPath() + QStringLiteral(".lock"));
    if (!lock.tryLock(lockTimeoutMs)) {
        qCWarning(lcSystem) << "The instance lock is held by another start";
        return Role::NoAnswer;
    }

    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (socket.waitForConnected(connectTimeoutMs)) {
        const QByteArray data = message.encode();
        if (data.isEmpty()) {
            qCWarning(lcSystem) << "The files and URLs of this start are too many to hand to the running instance";
            return Role::TooLarge;
        }
        // One deadline for sending and for the answer together.
        const QDeadlineTimer deadline(handOffTimeoutMs);
        socket.write(data);
        while (socket.bytesToWrite() > 0) {
            if (deadline.hasExpired() || !socket.waitForBytesWritten(int(deadline.remainingTime())))
                return Role::NoAnswer;
        }
        if (socket.bytesAvailable() == 0
            && (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime()))))
            return Role::NoAnswer;
        const QByteArray reply = socket.read(1);
        if (answer)
            *answer = reply == answerByte(true);
        return Role::HandedOver;
    }
    switch (socket.error()) {
    case QLocalSocket::ConnectionRefusedError:
    case QLocalSocket::ServerNotFoundError:
        // Nobody listens: what is there is left from an instance that ended.
        QLocalServer::removeServer(socketPath());
        return listen() ? Role::Primary : Role::Failed;
    default:
        // Still connecting when the time ran out: an instance is there but
        // busy; its socket stays.
        if (socket.state() == QLocalSocket::ConnectingState) {
            qCWarning(lcSystem) << "The running instance did not accept the connection in time";
            return Role::NoAnswer;
        }
        qCWarning(lcSystem).noquote() << "Cannot reach the running instance:" << socket.errorString();
        return Role::Failed;
    }
}

bool QVZRSingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath())) {
        qCWarning(lcSystem).noquote() << "Cannot listen for further starts:" << m_server->errorString();
        return false;
    }
    chmod(QVEncodeFileName(socketPath()).constData(), 0600);
    connect(m_server, &QLocalServer::newConnection, this, &QVZRSingleInstance::acceptConnections);
    return true;
}

void QVZRSingleInstance::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!isOwnPeer(*socket)) {
            qCWarning(lcSystem) << "A start of another user was refused";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto *timeout = new QTimer(socket);
        timeout->setSingleShot(true);
        connect(timeout, &QTimer::timeout, socket, [socket] {
            qCWarning(lcSystem) << "A start sent no complete message";
            socket->abort();
            socket->deleteLater();
        });
        timeout->start(messageTimeoutMs);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        readMessage(socket);
    }
}

void QVZRSingleInstance::readMessage(QLocalSocket *socket)
{
    if (socket->property("answered").toBool() || socket->bytesAvailable() < 4)
        return;
    const QByteArray header = socket->peek(4);
    const quint32 length = qFromBigEndian<quint32>(header.constData());
    auto refuse = [socket](const QString &why) {
        qCWarning(lcSystem).noquote() << "A start's message was refused:" << why;
        socket->setProperty("answered", true);
        socket->write(answerByte(false));
        socket->flush();
        socket->disconnectFromServer();
    };
    if (length == 0 || length > quint32(QVZRHandOffMessage::maximumSize)) {
        refuse(QStringLiteral("message of a wrong size"));
        return;
    }
    if (socket->bytesAvailable() < qint64(length) + 4)
        return;
    socket->read(4);
    QString error;
    const std::optional<QVZRHandOffMessage> message = QVZRHandOffMessage::decode(socket->read(length), &error);
    if (!message) {
        refuse(error);
        return;
    }
    socket->setProperty("answered", true);
    const bool answer = m_handler ? m_handler(*message) : false;
    socket->write(answerByte(answer));
    socket->flush();
    socket->disconnectFromServer();
}
