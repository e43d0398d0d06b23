/*
 * Carries dictionaries between the application and a helper process over a socket pair, as frames
 * of a four-byte big-endian length and a binary property list. On the application's side one
 * connection runs one helper and shares it among numbered channels; opening a channel starts the
 * helper when none runs. Messages wait in a queue until the helper's "hello" arrives. Trouble with
 * the helper ends in fail(), which drops the process and socket and tells every open channel. In
 * the helper, the listener takes descriptor 3, says hello and passes on what it receives.
 */
#include "QVServiceConnection.h"

#include "QVBinaryPropertyListWriter.h"
#include "QVPropertyList.h"
#include "QVUnixSocket.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QtEndian>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zinnor {

namespace {

const QString ConnectionKey = QStringLiteral("connection");
const QString KindKey = QStringLiteral("kind");

} // namespace

// An empty result means failure, which both senders test for; a good frame has at least its four
// length bytes.
QByteArray QVServiceFrame::encode(const QVariantMap &message, QString *why)
{
    QString reason;
    const QByteArray body = QVBinaryPropertyListWriter::write(message, &reason);
    if (body.isNull() || body.size() > MaximumLength) {
        if (why)
            *why = body.isNull() ? reason : QStringLiteral("the message is too large");
        return {};
    }
    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian(quint32(body.size()), frame.data());
    frame += body;
    return frame;
}

// Takes whole frames off the front of the buffer. On a refusal, the messages decoded before the
// bad frame are already in the list but the buffer is left as it was, so the stream can't be
// continued from there.
bool QVServiceFrame::decode(QByteArray &buffer, QList<QVariantMap> &messages, QString *why)
{
    const auto refuse = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    qsizetype offset = 0;
    while (buffer.size() - offset >= 4) {
        const quint32 length = qFromBigEndian<quint32>(buffer.constData() + offset);
        // The length is checked before waiting for the body, or a damaged length would keep the
        // reader waiting for bytes that may not come.
        if (length == 0 || length > MaximumLength)
            return refuse(QStringLiteral("a frame of %1 bytes").arg(length));
        // An incomplete frame stays in the buffer: with a length of 20 and only 10 bytes after it,
        // nothing is taken until a later read brings the rest.
        if (buffer.size() - offset - 4 < qsizetype(length))
            break;
        QVError error;
        QVPropertyList::Format format = QVPropertyList::Format::XML;
        const QVariant value = QVPropertyList::fromData(buffer.mid(offset + 4, length), &error, &format);
        if (!value.isValid() || format != QVPropertyList::Format::Binary)
            return refuse(QStringLiteral("a damaged frame: %1").arg(error.localizedDescription()));
        if (value.typeId() != QMetaType::QVariantMap)
            return refuse(QStringLiteral("a frame that is not a dictionary"));
        const QVariantMap message = value.toMap();
        if (message.value(ConnectionKey).typeId() != QMetaType::LongLong
            || message.value(KindKey).typeId() != QMetaType::QString)
            return refuse(QStringLiteral("a frame without its connection and kind"));
        messages.append(message);
        offset += 4 + length;
    }
    buffer.remove(0, offset);
    return true;
}

QVServiceConnection &QVServiceConnection::shared(const QString &programName)
{
    static QHash<QString, QVServiceConnection *> connections;
    // A reference to the hash's own slot, null for a new name, so the assignment below stores the
    // connection.
    QVServiceConnection *&connection = connections[programName];
    if (!connection)
        connection = new QVServiceConnection(helperFolder() + u'/' + programName, QCoreApplication::instance());
    return *connection;
}

QVServiceConnection::QVServiceConnection(QString programPath, QObject *parent)
    : QObject(parent)
    , m_programPath(std::move(programPath))
{
    m_helloTimer.setSingleShot(true);
    connect(&m_helloTimer, &QTimer::timeout, this,
            [this] { fail(false, QStringLiteral("it did not answer in time")); });
}

QVServiceConnection::~QVServiceConnection()
{
    // Without channels, no onLost handler can be called during destruction.
    m_channels.clear();
    // The running helper and any killed one not yet reaped.
    for (QProcess *process : findChildren<QProcess *>(Qt::FindDirectChildrenOnly)) {
        // Cut off first, so that the end of the process doesn't call back into an object being
        // destroyed.
        process->disconnect(this);
        process->kill();
        process->waitForFinished(5000);
    }
}

QString QVServiceConnection::helperFolder()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../libexec/zinnor"));
}

qint64 QVServiceConnection::processId() const
{
    return m_process ? m_process->processId() : 0;
}

quint64 QVServiceConnection::openChannel(MessageHandler onMessage, LostHandler onLost)
{
    // Numbers start at 1 and aren't reused; 0 is the connection number of the listener's hello.
    const quint64 id = ++m_nextChannel;
    m_channels.insert(id, {std::move(onMessage), std::move(onLost)});
    if (!m_process)
        start();
    return id;
}

// The onLost handler is not called, and later messages for this number are skipped by readFrames.
// The helper isn't told and keeps running, even when this was the last channel.
void QVServiceConnection::closeChannel(quint64 channel)
{
    m_channels.remove(channel);
}

void QVServiceConnection::send(quint64 channel, QVariantMap message)
{
    if (!m_channels.contains(channel))
        return;
    // Replaces any connection number the caller put in; it must be a qint64, the type decode
    // insists on.
    message.insert(ConnectionKey, qint64(channel));
    if (!m_ready) {
        m_queued.append(message);
        return;
    }
    writeFrame(message);
}

void QVServiceConnection::writeFrame(const QVariantMap &message)
{
    QString why;
    const QByteArray frame = QVServiceFrame::encode(message, &why);
    if (frame.isEmpty()) {
        // A message this side cannot send ends only its own channel.
        const quint64 channel = quint64(message.value(ConnectionKey).toLongLong());
        // Taken out of the table before the call, so that the handler may open or close channels
        // itself.
        const Channel lost = m_channels.take(channel);
        if (lost.onLost)
            lost.onLost(true, why);
        return;
    }
    if (m_socket)
        m_socket->write(frame);
}

void QVServiceConnection::start()
{
    m_ready = false;
    m_buffer.clear();
    m_queued.clear();
    if (!QFileInfo(m_programPath).isExecutable()) {
        const QString why = QStringLiteral("%1 is missing").arg(m_programPath);
        // Queued, so that openChannel has returned the channel's number before its onLost handler
        // runs.
        QMetaObject::invokeMethod(this, [this, why] { fail(false, why); }, Qt::QueuedConnection);
        m_process = nullptr;
        return;
    }
    int fds[2];
    // Both ends are close-on-exec, so that other programs started meanwhile don't inherit them and
    // hold the connection open.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        const QString why = QString::fromLocal8Bit(strerror(errno));
        QMetaObject::invokeMethod(this, [this, why] { fail(false, why); }, Qt::QueuedConnection);
        return;
    }
    const int childEnd = fds[1];
    m_process = new QProcess(this);
    m_process->setProgram(m_programPath);
    m_process->setArguments(m_arguments);
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setStandardInputFile(QProcess::nullDevice());
    const pid_t parent = getpid();
    // Runs in the child between fork and exec, so it must keep to plain system calls. dup2 gives a
    // copy without close-on-exec, but does nothing when both numbers are equal, hence the separate
    // case for 3.
    m_process->setChildProcessModifier([childEnd, parent] {
        // The helper's end becomes its descriptor 3 (kept across exec), and
        // the helper dies with Zinnor.
        if (childEnd == 3)
            fcntl(3, F_SETFD, 0);
        else
            dup2(childEnd, 3);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, the death signal would never come; a
        // changed parent process shows this.
        if (getppid() != parent)
            _exit(1);
    });
    QProcess *process = m_process;
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        // A signal from a helper already given up must not bring down its successor.
        if (process != m_process)
            return;
        if (error == QProcess::FailedToStart)
            fail(false, process->errorString());
    });
    connect(process, &QProcess::finished, this, [this, process] {
        if (process == m_process)
            fail(m_ready, QStringLiteral("it ended"));
    });
    // The child has to be forked before this side closes its copy of the helper's end. The copy
    // must then go, or the socket would not report a disconnect when the helper ends.
    m_process->start();
    ::close(childEnd);
    m_socket = new QVUnixSocket(this);
    if (!m_socket->setSocketDescriptor(fds[0])) {
        ::close(fds[0]);
        QMetaObject::invokeMethod(this, [this] { fail(false, QStringLiteral("its socket could not be used")); },
                                  Qt::QueuedConnection);
        return;
    }
    QVUnixSocket *socket = m_socket;
    connect(socket, &QVUnixSocket::readyRead, this, [this, socket] {
        if (socket == m_socket)
            readFrames();
    });
    connect(socket, &QVUnixSocket::disconnected, this, [this, socket] {
        if (socket == m_socket)
            fail(m_ready, QStringLiteral("it closed its connection"));
    });
    m_helloTimer.start(m_helloTimeout);
}

void QVServiceConnection::readFrames()
{
    m_buffer += m_socket->readAll();
    QList<QVariantMap> messages;
    QString why;
    const bool intact = QVServiceFrame::decode(m_buffer, messages, &why);
    for (const QVariantMap &message : messages) {
        // If a handler led to fail(), the helper these messages came from has been given up and
        // the rest are dropped.
        if (!m_socket)
            return;
        if (message.value(KindKey).toString() == QLatin1String("hello")) {
            if (!m_ready) {
                m_ready = true;
                m_helloTimer.stop();
                // The queue is emptied before writing, since writeFrame may call an onLost handler
                // that sends on another channel. With m_ready already set, such a message is
                // written at once and the list being walked stays unchanged.
                const QList<QVariantMap> queued = std::exchange(m_queued, {});
                for (const QVariantMap &waiting : queued)
                    writeFrame(waiting);
            }
            continue;
        }
        const auto channel = m_channels.constFind(quint64(message.value(ConnectionKey).toLongLong()));
        if (channel == m_channels.cend())
            continue;
        // The handler may close channels or open new ones.
        const MessageHandler handler = channel->onMessage;
        // The handler is a copy because closing its own channel would destroy the stored one while
        // it runs; the iterator must not be used after this call.
        handler(message);
    }
    // Messages ahead of the damaged frame have been delivered by now.
    if (!intact)
        fail(m_ready, QStringLiteral("it sent %1").arg(why));
}

// Resets everything before it calls a handler, so that an onLost handler can open a channel and
// thereby start a new helper. The started flag tells handlers whether the helper had said hello.
void QVServiceConnection::fail(bool started, const QString &why)
{
    m_helloTimer.stop();
    if (m_socket) {
        // Disconnected before the abort, which can emit disconnected() and would enter fail()
        // again.
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    if (m_process) {
        QProcess *process = m_process;
        m_process = nullptr;
        process->disconnect(this);
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            // Deleting a running QProcess would block until it ends, so deletion waits for
            // finished(). The process is its own context here, as its connections to this object
            // were just cut.
            connect(process, &QProcess::finished, process, &QObject::deleteLater);
        } else {
            process->deleteLater();
        }
    }
    m_ready = false;
    m_queued.clear();
    m_buffer.clear();
    // Channels opened by the handlers go into the fresh table and aren't told of this loss.
    const QHash<quint64, Channel> channels = std::exchange(m_channels, {});
    for (const Channel &channel : channels) {
        if (channel.onLost)
            channel.onLost(started, why);
    }
}

QVServiceListener::QVServiceListener(QObject *parent)
    : QObject(parent)
{
}

QVServiceListener::~QVServiceListener() = default;

// Returns false when descriptor 3 is not a socket, as when the helper is started by hand. The
// signals are connected before the hello goes out, since the hello releases the messages queued on
// the other side.
bool QVServiceListener::listen()
{
    struct stat status {};
    if (fstat(3, &status) != 0 || !S_ISSOCK(status.st_mode))
        return false;
    // Keeps programs the helper starts from inheriting the connection.
    fcntl(3, F_SETFD, FD_CLOEXEC);
    m_socket = new QVUnixSocket(this);
    if (!m_socket->setSocketDescriptor(3))
        return false;
    connect(m_socket, &QVUnixSocket::readyRead, this, &QVServiceListener::readFrames);
    connect(m_socket, &QVUnixSocket::disconnected, this, &QVServiceListener::disconnected);
    send({{ConnectionKey, qint64(0)}, {KindKey, QStringLiteral("hello")}});
    return true;
}

void QVServiceListener::send(const QVariantMap &message)
{
    // The socket belongs to this object's thread, so a call from another thread is passed there
    // with its own copy of the message.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, message] { send(message); }, Qt::QueuedConnection);
        return;
    }
    QString why;
    QByteArray frame = QVServiceFrame::encode(message, &why);
    // The refusal keeps the connection, the kind and any "request" entry, by which the other side
    // can match it to what it asked. If even this can't be encoded, nothing is written.
    if (frame.isEmpty()) {
        // Tell the other side rather than leave it waiting.
        QVariantMap refusal{{ConnectionKey, message.value(ConnectionKey).toLongLong()},
                            {KindKey, message.value(KindKey).toString()},
                            {QStringLiteral("error"), QStringLiteral("The reply could not be sent: %1").arg(why)}};
        if (message.contains(QStringLiteral("request")))
            refusal.insert(QStringLiteral("request"), message.value(QStringLiteral("request")));
        frame = QVServiceFrame::encode(refusal);
    }
    if (m_socket && !frame.isEmpty())
        m_socket->write(frame);
}

void QVServiceListener::readFrames()
{
    m_buffer += m_socket->readAll();
    QList<QVariantMap> messages;
    const bool intact = QVServiceFrame::decode(m_buffer, messages);
    // Messages ahead of a damaged frame are still passed on before disconnected() is emitted.
    for (const QVariantMap &message : messages)
        emit messageReceived(message);
    if (!intact)
        emit disconnected();
}

} // namespace zinnor

#include "moc_QVServiceConnection.cpp"
