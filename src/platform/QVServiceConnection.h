// The connection between Zinnor and a helper program of its own (Quenmark,
// Glimsett): the helper in libexec/zinnor/<name> is started on first use
// with one end of a socket pair as its descriptor 3 (no named socket that
// anyone else could reach) and dies with Zinnor. Messages are property-list
// dictionaries, each framed as a 4-byte big-endian length and a binary
// property list; every message carries the id of the channel it belongs to
// under "connection", so that many channels share the one socket.
//
// QVServiceConnection is Zinnor's side (main thread, never blocks);
// QVServiceListener the helper's. A helper that cannot be started, or that
// sends no "hello" message within five seconds, fails every open channel
// with why; one that crashes, is killed or sends a damaged frame is killed
// and every open channel is told once. The next channel starts it afresh.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QProcess;

namespace zinnor {

class QVUnixSocket;

namespace QVServiceFrame {

// The largest frame either side accepts: real messages (a script's result
// items, a file's bytes) stay far below it.
constexpr qint64 MaximumLength = 64 * 1024 * 1024;

// The frame of a message; empty (and why) when the value cannot be stored
// in a property list or is too large.
QByteArray encode(const QVariantMap &message, QString *why = nullptr);

// Reads frames from a growing buffer: each complete frame is removed from
// the buffer and appended to messages. False (with why) at the first frame
// that is too long or not a property-list dictionary with an integer
// "connection" and a string "kind": the stream cannot be trusted after it.
bool decode(QByteArray &buffer, QList<QVariantMap> &messages, QString *why = nullptr);

} // namespace QVServiceFrame

class QVServiceConnection : public QObject
{
    Q_OBJECT
public:
    using MessageHandler = std::function<void(const QVariantMap &message)>;
    // Why the channel ended: the helper could not be started (started is
    // false), or it was lost while the channel was open.
    using LostHandler = std::function<void(bool started, const QString &why)>;

    // The shared connection to the helper of that name.
    static QVServiceConnection &shared(const QString &programName);

    explicit QVServiceConnection(QString programPath, QObject *parent = nullptr);
    ~QVServiceConnection() override;

    // The helpers' folder of this installation (libexec/zinnor beside bin/).
    static QString helperFolder();

    // Opens a channel (starting the helper when it is not running); its
    // messages go to the handler, in order, on the main thread.
    quint64 openChannel(MessageHandler onMessage, LostHandler onLost);
    // Sends a message on the channel (queued until the helper said hello).
    void send(quint64 channel, QVariantMap message);
    // Forgets the channel: its handlers are never called again.
    void closeChannel(quint64 channel);

    // The helper's process id while it runs, for tests (0 otherwise).
    qint64 processId() const;
    // Whether the helper runs and said hello.
    bool isRunning() const { return m_ready; }
    // How long a starting helper has to say hello.
    void setHelloTimeout(int milliseconds) { m_helloTimeout = milliseconds; }
    // The helper's arguments, for its next start.
    void setArguments(const QStringList &arguments) { m_arguments = arguments; }

private:
    struct Channel {
        MessageHandler onMessage;
        LostHandler onLost;
    };
    void start();
    void readFrames();
    void fail(bool started, const QString &why);
    void writeFrame(const QVariantMap &message);

    QString m_programPath;
    QStringList m_arguments;
    QProcess *m_process = nullptr;
    QVUnixSocket *m_socket = nullptr;
    QByteArray m_buffer;
    bool m_ready = false;
    QList<QVariantMap> m_queued;
    QHash<quint64, Channel> m_channels;
    quint64 m_nextChannel = 0;
    QTimer m_helloTimer;
    int m_helloTimeout = 5000;
};

// The helper's side: its descriptor 3, when that is a socket.
class QVServiceListener : public QObject
{
    Q_OBJECT
public:
    explicit QVServiceListener(QObject *parent = nullptr);
    ~QVServiceListener() override;

    // Takes descriptor 3 and says hello; false when it is not a socket (the
    // program was not started by Zinnor).
    bool listen();
    // Sends a message; may be called from any thread.
    void send(const QVariantMap &message);

signals:
    void messageReceived(const QVariantMap &message);
    // End of stream or a damaged frame: the program should end.
    void disconnected();

private:
    void readFrames();
    QVUnixSocket *m_socket = nullptr;
    QByteArray m_buffer;
};

} // namespace zinnor
