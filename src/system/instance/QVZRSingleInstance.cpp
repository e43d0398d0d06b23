#include "QVZRSingleInstance.h"

#include "QVBundle.h"
#include "QVFileSystemNames.h"
#include "QVSystemLogging.h"
#include "QVUnixSocket.h"
#include "QVUnixSocketServer.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>
#include <sys/stat.h>
#include <unistd.h>

namespace zinnor {

namespace {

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
    const QString identifier = QVBundle::resourceBundle()->bundleIdentifier();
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

    QVUnixSocket socket;
    const QVUnixSocket::ConnectResult connection
        = socket.connectToPath(socketPath(), QDeadlineTimer(connectTimeoutMs));
    switch (connection) {
    case QVUnixSocket::ConnectResult::connected:
        break;
    case QVUnixSocket::ConnectResult::refused:
    case QVUnixSocket::ConnectResult::notFound:
        // Nobody listens: what is there is left from an instance that ended.
        QFile::remove(socketPath());
        return listen() ? Role::Primary : Role::Failed;
    case QVUnixSocket::ConnectResult::timedOut:
        // Still waiting to be accepted when the time ran out: an instance is
        // there but busy; its socket stays.
        qCWarning(lcSystem) << "The running instance did not accept the connection in time";
        return Role::NoAnswer;
    case QVUnixSocket::ConnectResult::failed:
        qCWarning(lcSystem).noquote() << "Cannot reach the running instance:" << socket.errorString();
        return Role::Failed;
    }
    const QByteArray data = message.encode();
    if (data.isEmpty()) {
        qCWarning(lcSystem) << "The files and URLs of this start are too many to hand to the running instance";
        return Role::TooLarge;
    }
    // One deadline for sending and for the answer together.
    const QDeadlineTimer deadline(handOffTimeoutMs);
    socket.write(data);
    if (!socket.waitForBytesWritten(deadline))
        return Role::NoAnswer;
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(deadline))
        return Role::NoAnswer;
    const QByteArray reply = socket.read(1);
    if (answer)
        *answer = reply == answerByte(true);
    return Role::HandedOver;
}

bool QVZRSingleInstance::listen()
{
    m_server = new QVUnixSocketServer(this);
    if (!m_server->listen(socketPath())) {
        qCWarning(lcSystem).noquote() << "Cannot listen for further starts:" << m_server->errorString();
        return false;
    }
    chmod(QVEncodeFileName(socketPath()).constData(), 0600);
    connect(m_server, &QVUnixSocketServer::newConnection, this, &QVZRSingleInstance::acceptConnections);
    return true;
}

void QVZRSingleInstance::acceptConnections()
{
    while (QVUnixSocket *socket = m_server->nextPendingConnection()) {
        if (socket->peerUserId() != qint64(getuid())) {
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
        connect(socket, &QVUnixSocket::readyRead, this, [this, socket] { readMessage(socket); });
        connect(socket, &QVUnixSocket::disconnected, socket, &QObject::deleteLater);
        readMessage(socket);
    }
}

void QVZRSingleInstance::readMessage(QVUnixSocket *socket)
{
    if (socket->property("answered").toBool() || socket->bytesAvailable() < 4)
        return;
    const QByteArray header = socket->peek(4);
    const quint32 length = qFromBigEndian<quint32>(header.constData());
    auto refuse = [socket](const QString &why) {
        qCWarning(lcSystem).noquote() << "A start's message was refused:" << why;
        socket->setProperty("answered", true);
        socket->write(answerByte(false));
        socket->disconnectFromPeer();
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
    socket->disconnectFromPeer();
}

} // namespace zinnor

#include "moc_QVZRSingleInstance.cpp"
