// One end of a connected local stream socket (AF_UNIX), on the event loop of
// its object's thread: what the connection to a helper program and the
// hand-off between two starts of a program send over. Qt's own local socket
// lives in its network module, whose library and the libraries it needs
// would be loaded at every start for these few bytes; this is the little of
// it those callers use.
//
// Reading: everything the peer sends is taken into a buffer as it arrives
// (readyRead()); the end of the stream or a failed read closes the socket
// (disconnected(), once), and what was read before stays readable. Writing:
// write() sends what the socket takes at once and queues the rest, which is
// sent as the peer reads; a peer gone meanwhile closes the socket on the next
// turn of the event loop, never while the writer is in write(), and never
// raises SIGPIPE. The blocking waits are for a start that has no event loop
// yet. Not thread-safe: one thread uses it.
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace zinnor {

class QVUnixSocket : public QObject
{
    Q_OBJECT
public:
    // How a connection to a socket file ended.
    enum class ConnectResult {
        connected,
        refused, // the file is a socket that nobody listens on
        notFound, // no such file
        timedOut, // the listener's queue stayed full: it is there but busy
        failed, // anything else (errorString() says what)
    };

    explicit QVUnixSocket(QObject *parent = nullptr);
    ~QVUnixSocket() override;

    // Takes over a connected stream socket (it becomes non-blocking and is
    // closed with this object); false, and the descriptor left alone, when it
    // is not a socket.
    bool setSocketDescriptor(int descriptor);
    // Connects to the socket file, waiting at most until the deadline for a
    // listener whose queue is full. Blocks.
    ConnectResult connectToPath(const QString &path, QDeadlineTimer deadline);

    int socketDescriptor() const { return m_descriptor; }
    bool isConnected() const { return m_descriptor >= 0; }
    // Why the last connection, read or write failed.
    QString errorString() const { return m_error; }
    // The user id of the peer; -1 when unknown.
    qint64 peerUserId() const;

    qint64 bytesAvailable() const { return m_readBuffer.size(); }
    QByteArray peek(qint64 size) const { return m_readBuffer.left(size); }
    QByteArray read(qint64 size);
    QByteArray readAll();

    void write(const QByteArray &data);
    qint64 bytesToWrite() const { return m_writeBuffer.size() - m_written; }

    // Blocking waits, for a caller without an event loop: until what is
    // queued is sent, or until something more can be read. False when the
    // deadline passed or the socket closed first.
    bool waitForBytesWritten(QDeadlineTimer deadline);
    bool waitForReadyRead(QDeadlineTimer deadline);

    // Closes once what is queued is sent (at once when nothing is).
    void disconnectFromPeer();
    // Closes at once; what is queued is dropped.
    void abort();

signals:
    void readyRead();
    void disconnected();

private:
    void adopt(int descriptor);
    // Reads what is there; false at the end of the stream or an error.
    bool readAvailable();
    // Sends what the socket takes; false on an error.
    bool sendQueued();
    void readNotified();
    void writeNotified();
    // Closes the socket and tells disconnected().
    void closeSocket();
    void updateWriteNotifier();
    void clearWriteBuffer();

    int m_descriptor = -1;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    QByteArray m_readBuffer;
    QByteArray m_writeBuffer;
    // What of the write buffer is sent already.
    qsizetype m_written = 0;
    QString m_error;
    bool m_closing = false;
    bool m_closeQueued = false;
};

} // namespace zinnor
