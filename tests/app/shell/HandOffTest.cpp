// The message of a second start and the single-instance server that takes
// it: what is accepted, what is refused, a socket left by a killed instance,
// an instance too busy to accept, and a peer that never answers.
#include "EnvironmentGuard.h"
#include "QVPropertyList.h"
#include "QVZRHandOffMessage.h"
#include "QVZRSingleInstance.h"
#include "ShellTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace zinnor {

namespace {

// Tests the hand-off of a second start in two halves: messages built from arguments, encoded and
// decoded in memory, and servers reached over real local sockets in a temporary folder. On the
// wire a message is four bytes of big-endian length, then a binary property list; encode() yields
// both, while decode() takes what follows the header, hence mid(4). The server answers one byte,
// "1" or "0" as its handler returned, and "0" without asking the handler for what it refuses.
// Helpers supply what encode() does not give, such as framed bytes that are no message.
QByteArray framed(const QByteArray &data)
{
    QByteArray header(4, '\0');
    qToBigEndian(quint32(data.size()), header.data());
    return header + data;
}

// The binary property list with the "_" of the marked bytes made a NUL
// character (a string that no property-list writer writes, but one a peer may
// send). The marked bytes are found once in the data; by default the data's
// one "_", which a string holding a character beyond ASCII (written in
// UTF-16) and shorter than 15 characters has alone.
QByteArray withNul(QByteArray data, const QByteArray &marked = "_")
{
    // The mark has to occur exactly once, or a wrong byte might be changed and the data refused
    // for another reason. "/etc/hostname_x" needs the longer mark: an ASCII string of 15 or more
    // characters opens with the byte 0x5F, which is "_" itself. There at + 8 is overwritten, the
    // place of "_" in "hostname_x". One byte replaces one, so the lengths and offsets in the list
    // still hold.
    const qsizetype at = data.indexOf(marked);
    if (at < 0 || data.indexOf(marked, at + 1) >= 0)
        ADD_FAILURE() << "no single \"" << marked.toStdString() << "\" to replace";
    else
        data[at + marked.indexOf('_')] = '\0';
    return data;
}

// An open message of count URLs, each of the length.
QVZRHandOffMessage urlMessage(int count, int length)
{
    QVZRHandOffMessage message;
    message.kind = QVZRHandOffMessage::Kind::Open;
    for (int i = 0; i < count; ++i) {
        // The number keeps the URLs apart and the padding brings them to the length: number 7 has
        // 22 characters, so a length of 30 adds eight. A length below that adds nothing.
        const QString url = QStringLiteral("https://example.org/%1/").arg(i);
        message.urls.append(url + QString(length - url.size(), u'a'));
    }
    return message;
}

// A socket bound at the path that listens with the backlog but never
// accepts; -1 when it cannot be made.
int listeningSocket(const QString &path, int backlog)
{
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than the field holds. The field was zeroed above, so the path
    // stays NUL-terminated, and a path that is too long is cut.
    std::strncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof(address.sun_path) - 1);
    if (descriptor < 0 || ::bind(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0
        || ::listen(descriptor, backlog) != 0) {
        if (descriptor >= 0)
            ::close(descriptor);
        return -1;
    }
    return descriptor;
}

} // namespace

TEST(HandOffMessage, ArgumentsBecomeAbsolutePathsOrURLsAndNothingAsksToReopen)
{
    QTemporaryDir folder;
    // The file has to exist, since a name that leads to no file is an error, as "missing.txt"
    // shows below. It is found through the folder passed in, not the working directory.
    QFile(folder.filePath(QStringLiteral("note.txt"))).open(QIODevice::WriteOnly);
    const auto message = QVZRHandOffMessage::fromArguments(
        {QStringLiteral("note.txt"), QStringLiteral("x-zinnor:select?name=a"), QStringLiteral("https://example.org"),
         QStringLiteral("file:///etc/passwd")},
        folder.path());
    ASSERT_TRUE(message);
    EXPECT_EQ(message->kind, QVZRHandOffMessage::Kind::Open);
    EXPECT_EQ(message->files, QStringList{QDir(folder.path()).filePath(QStringLiteral("note.txt"))});
    EXPECT_EQ(message->urls.size(), 3);

    const auto reopen = QVZRHandOffMessage::fromArguments({}, folder.path());
    ASSERT_TRUE(reopen);
    EXPECT_EQ(reopen->kind, QVZRHandOffMessage::Kind::Reopen);

    QString error;
    EXPECT_FALSE(QVZRHandOffMessage::fromArguments({QStringLiteral("missing.txt")}, folder.path(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing.txt")));
}

TEST(HandOffMessage, EncodedMessageReadsBackTheSame)
{
    QVZRHandOffMessage message;
    message.kind = QVZRHandOffMessage::Kind::Open;
    message.files = {QStringLiteral("/tmp/a b.txt")};
    message.urls = {QStringLiteral("x-zinnor:select?x=1")};
    const QByteArray data = message.encode();
    ASSERT_GT(data.size(), 4);
    EXPECT_EQ(qFromBigEndian<quint32>(data.constData()), quint32(data.size() - 4));
    const auto decoded = QVZRHandOffMessage::decode(data.mid(4));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->files, message.files);
    EXPECT_EQ(decoded->urls, message.urls);
}

TEST(HandOffMessage, AnythingButAMessageOfItsFormIsRefused)
{
    // The dictionary rows are well formed but for the one point their label names, so a row that
    // decodes points to the check that has gone. The data has no length header, as decode()
    // expects none.
    const struct
    {
        const char *what;
        QByteArray data;
    } cases[] = {
        {"no property list", QByteArrayLiteral("hello")},
        {"XML instead of binary",
         QVPropertyList::toData(QVariantMap{{QStringLiteral("kind"), QStringLiteral("reopen")}},
                                QVPropertyList::Format::XML)},
        {"no dictionary", binaryPlist(QVariantList{QStringLiteral("reopen")})},
        {"unknown kind", binaryPlist(QVariantMap{{QStringLiteral("kind"), QStringLiteral("run")}})},
        {"relative path",
         binaryPlist(QVariantMap{{QStringLiteral("kind"), QStringLiteral("open")},
                                 {QStringLiteral("files"), QStringList{QStringLiteral("etc/passwd")}}})},
        {"unclean path",
         binaryPlist(QVariantMap{{QStringLiteral("kind"), QStringLiteral("open")},
                                 {QStringLiteral("files"), QStringList{QStringLiteral("/tmp/../etc")}}})},
        {"URL that is no text",
         binaryPlist(QVariantMap{{QStringLiteral("kind"), QStringLiteral("open")},
                                 {QStringLiteral("urls"), QVariantList{qint64(1)}}})},
        {"reopen with files",
         binaryPlist(QVariantMap{{QStringLiteral("kind"), QStringLiteral("reopen")},
                                 {QStringLiteral("files"), QStringList{QStringLiteral("/tmp")}}})},
        {"oversized", QByteArray(QVZRHandOffMessage::maximumSize + 1, 'x')},
        // No sender puts a NUL character into a path, a URL or a text, and no
        // message holding one could be written again.
        {"text with a NUL character",
         withNul(binaryPlist(QVariantMap{{QStringLiteral("kind"), QStringLiteral("sendTo")},
                                         {QStringLiteral("text"), QStringLiteral("ä_b")}}))},
        {"URL with a NUL character",
         withNul(binaryPlist(QVariantMap{{QStringLiteral("kind"), QStringLiteral("open")},
                                         {QStringLiteral("urls"), QStringList{QStringLiteral("https://ä_b/")}}}))},
        {"path with a NUL character",
         withNul(binaryPlist(QVariantMap{{QStringLiteral("kind"), QStringLiteral("open")},
                                         {QStringLiteral("files"), QStringList{QStringLiteral("/tmp/ä_b")}}}))},
        // An ASCII string is read as a C string would be: "/etc/hostname\0x"
        // would arrive as "/etc/hostname".
        {"ASCII path with a NUL character",
         withNul(binaryPlist(QVariantMap{{QStringLiteral("kind"), QStringLiteral("open")},
                                         {QStringLiteral("files"), QStringList{QStringLiteral("/etc/hostname_x")}}}),
                 "hostname_x")},
        {"ASCII text with a NUL character",
         withNul(binaryPlist(QVariantMap{{QStringLiteral("kind"), QStringLiteral("sendTo")},
                                         {QStringLiteral("text"), QStringLiteral("api key_sk-123")}}),
                 "key_sk")},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(QVZRHandOffMessage::decode(c.data)) << c.what;

    // The reader says why: the NUL, not a path that was cut short.
    QString why;
    EXPECT_FALSE(QVZRHandOffMessage::decode(
        withNul(binaryPlist(QVariantMap{{QStringLiteral("kind"), QStringLiteral("open")},
                                        {QStringLiteral("files"), QStringList{QStringLiteral("/etc/hostname_x")}}}),
                "hostname_x"),
        &why));
    EXPECT_TRUE(why.contains(QStringLiteral("NUL"))) << why.toStdString();
}

TEST(HandOffMessage, TheSettingsOptionNamesATabOfLettersDigitsAndDots)
{
    const struct
    {
        QStringList arguments;
        // Three outcomes: a tab name, an empty string for a settings message that names no tab,
        // and nullopt for arguments that must be refused.
        std::optional<QString> tab;
    } cases[] = {
        {{QStringLiteral("--settings")}, QString()},
        {{QStringLiteral("--settings=")}, QString()},
        {{QStringLiteral("--settings=advanced.items")}, QStringLiteral("advanced.items")},
        {{QStringLiteral("--settings=Tab2")}, QStringLiteral("Tab2")},
        {{QStringLiteral("--settings=../etc")}, std::nullopt},
        {{QStringLiteral("--settings=a b")}, std::nullopt},
        {{QStringLiteral("--settings=a;b")}, std::nullopt},
        {{QStringLiteral("--settings=") + QString(QVZRHandOffMessage::maximumTabLength + 1, u'a')}, std::nullopt},
        {{QStringLiteral("--settings"), QStringLiteral("more")}, std::nullopt},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(QVZRHandOffMessage::isSettings(c.arguments));
        QString error;
        const auto message = QVZRHandOffMessage::settingsFromArguments(c.arguments, &error);
        // Past this line message and tab are both present or both absent, so c.tab can be
        // dereferenced once the refused rows have been skipped.
        ASSERT_EQ(message.has_value(), c.tab.has_value()) << c.arguments.join(u' ').toStdString();
        if (!message) {
            EXPECT_FALSE(error.isEmpty());
            continue;
        }
        EXPECT_EQ(message->kind, QVZRHandOffMessage::Kind::Settings);
        EXPECT_EQ(message->tab, *c.tab);
        // It travels and reads back the same.
        const QByteArray data = message->encode();
        ASSERT_GT(data.size(), 4);
        const auto decoded = QVZRHandOffMessage::decode(data.mid(4));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->kind, QVZRHandOffMessage::Kind::Settings);
        EXPECT_EQ(decoded->tab, *c.tab);
    }
    EXPECT_FALSE(QVZRHandOffMessage::isSettings({QStringLiteral("--settingsx")}));
    EXPECT_FALSE(QVZRHandOffMessage::isSettings({QStringLiteral("file"), QStringLiteral("--settings")}));

    // The receiver refuses a tab of other characters, and a tab elsewhere.
    const QByteArray refused[] = {
        binaryPlist(QVariantMap{{QStringLiteral("kind"), QStringLiteral("settings")},
                                {QStringLiteral("tab"), QStringLiteral("../x")}}),
        binaryPlist(QVariantMap{{QStringLiteral("kind"), QStringLiteral("settings")}, {QStringLiteral("tab"), 1}}),
        binaryPlist(QVariantMap{{QStringLiteral("kind"), QStringLiteral("reopen")},
                                {QStringLiteral("tab"), QStringLiteral("general")}}),
        binaryPlist(QVariantMap{{QStringLiteral("kind"), QStringLiteral("settings")},
                                {QStringLiteral("urls"), QStringList{QStringLiteral("https://x/")}}}),
    };
    // settingsFromArguments() plays no part here, so decode() has to check for itself: the
    // characters of the tab, that it is text and not a number, that "reopen" has no tab and that
    // "settings" has no URLs.
    for (const QByteArray &data : refused)
        EXPECT_FALSE(QVZRHandOffMessage::decode(data));
}

TEST(HandOffMessage, WhatTheReceiverWouldRefuseIsNotEncoded)
{
    // encode() reports a message it refuses by an empty array. This first, small one shows that
    // urlMessage() makes messages that do encode, so the empty results below come from the limits.
    EXPECT_FALSE(urlMessage(10, 100).encode().isEmpty());
    EXPECT_TRUE(urlMessage(300, 1000).encode().isEmpty()) << "more than the largest message";
    EXPECT_TRUE(urlMessage(int(QVZRHandOffMessage::maximumEntries) + 1, 30).encode().isEmpty())
        << "more entries than a list may hold";
}

// Each test gets its own temporary folder, so no two meet at one socket. The "instance" folder
// inside does not exist at first: either the server makes it or a test prepares it. Servers are
// locals of a test body and therefore gone before m_folder removes the files.
class SingleInstance : public ::testing::Test
{
protected:
    QString folder() const { return m_folder.filePath(QStringLiteral("instance")); }
    // The private folder, made as the server makes it.
    QString preparedFolder() const
    {
        // mkpath() leaves the mode to the umask; the chmod after it sets exactly 0700. For tests
        // that need a socket in place before a server starts.
        EXPECT_TRUE(QDir().mkpath(folder()));
        ::chmod(QFile::encodeName(folder()).constData(), 0700);
        return folder();
    }

    // Sends raw bytes to the server and waits for its answer byte (empty: none).
    QByteArray send(QVZRSingleInstance &server, const QByteArray &bytes)
    {
        QLocalSocket socket;
        socket.connectToServer(server.socketPath());
        // Succeeds although the server has not run yet: the kernel completes a connection to a
        // listening socket and queues it until it is accepted.
        EXPECT_TRUE(socket.waitForConnected(1000));
        socket.write(bytes);
        socket.flush();
        QByteArray answer;
        QDeadlineTimer deadline(5000);
        while (answer.isEmpty() && socket.state() == QLocalSocket::ConnectedState && !deadline.hasExpired()) {
            // Server and client share this thread, so the event loop has to run for the server to
            // accept, read and answer. A blocking wait on the client's socket would leave the
            // server standing still until it timed out.
            QTest::qWait(10);
            answer += socket.readAll();
        }
        return answer + socket.readAll();
    }

    QTemporaryDir m_folder;
};

TEST_F(SingleInstance, FirstStartListensInAPrivateFolderOnAPrivateSocket)
{
    QVZRSingleInstance server(folder(), QStringLiteral("instance-test"));
    bool answer = false;
    ASSERT_EQ(server.start(QVZRHandOffMessage{}, &answer), QVZRSingleInstance::Role::Primary);
    struct stat status
    {
    };
    ASSERT_EQ(stat(QFile::encodeName(folder()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(QFile::encodeName(server.socketPath()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(SingleInstance, ACompositorNamedByItsWholePathStillGetsAListeningInstance)
{
    // A Wayland session may name its compositor's socket by an absolute
    // path; the instance's socket must still fit a local socket's path, and
    // two compositors of the same socket name keep instances of their own.
    const QByteArray deep = "/run/user/1000/" + QByteArray(60, 'd') + "/wayland-0";
    QString name;
    {
        QVTest::EnvironmentGuard noX11("DISPLAY", QByteArray());
        QVTest::EnvironmentGuard wayland("WAYLAND_DISPLAY", deep);
        name = QVZRSingleInstance::defaultName();
        qputenv("WAYLAND_DISPLAY", "/run/user/1000/other/wayland-0");
        EXPECT_NE(QVZRSingleInstance::defaultName(), name);
        qputenv("WAYLAND_DISPLAY", "wayland-1");
        EXPECT_EQ(QVZRSingleInstance::defaultName(), QStringLiteral("instance-wayland-1"));
    }
    EXPECT_TRUE(name.startsWith(QStringLiteral("instance-wayland-0-"))) << qPrintable(name);
    // With 48 characters the socket path comes to at most 67: 11 for the temporary folder, 7 for
    // "/zinnor", 1 for the slash. Linux allows 107 and a closing NUL. The whole 85-character path
    // in the name would have led to 113.
    EXPECT_LE(name.size(), 48) << qPrintable(name);

    // A runtime folder of a usual length.
    QTemporaryDir runtime(QStringLiteral("/tmp/XXXXXX"));
    ASSERT_TRUE(runtime.isValid());
    QVZRSingleInstance server(runtime.filePath(QStringLiteral("zinnor")), name);
    EXPECT_EQ(server.start(QVZRHandOffMessage{}, nullptr), QVZRSingleInstance::Role::Primary);
}

TEST_F(SingleInstance, WellFormedMessageReachesTheHandlerAndItsAnswerGoesBack)
{
    QVZRSingleInstance server(folder(), QStringLiteral("instance-test"));
    QList<QVZRHandOffMessage> received;
    // The result becomes the answer byte: true gives "1", false "0". So a "0" can also mean that a
    // message arrived and was declined.
    server.setHandler([&](const QVZRHandOffMessage &message) {
        received.append(message);
        return message.kind == QVZRHandOffMessage::Kind::Reopen;
    });
    ASSERT_EQ(server.start(QVZRHandOffMessage{}, nullptr), QVZRSingleInstance::Role::Primary);
    EXPECT_EQ(send(server, QVZRHandOffMessage{}.encode()), QByteArray("1"));
    QVZRHandOffMessage open;
    open.kind = QVZRHandOffMessage::Kind::Open;
    open.urls = {QStringLiteral("https://example.org")};
    EXPECT_EQ(send(server, open.encode()), QByteArray("0"));
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received.at(1).urls, open.urls);
}

TEST_F(SingleInstance, MalformedOrOversizedMessagesAreRefusedUnread)
{
    QVZRSingleInstance server(folder(), QStringLiteral("instance-test"));
    int handled = 0;
    // Counts, then returns true through the comma operator. Had a refused message reached it, the
    // answer would be "1".
    server.setHandler([&](const QVZRHandOffMessage &) { return ++handled, true; });
    ASSERT_EQ(server.start(QVZRHandOffMessage{}, nullptr), QVZRSingleInstance::Role::Primary);
    EXPECT_EQ(send(server, framed("not a property list")), QByteArray("0"));
    // Only the header is sent. The "0" has to come from the announced length alone; a server that
    // waited for the body would let send() run into its five seconds and return nothing.
    QByteArray huge(4, '\0');
    qToBigEndian(quint32(QVZRHandOffMessage::maximumSize + 1), huge.data());
    EXPECT_EQ(send(server, huge), QByteArray("0"));
    EXPECT_EQ(handled, 0);
}

TEST_F(SingleInstance, PeersThatSendGarbageOrLeaveEarlyLeaveTheInstanceAnswering)
{
    QVZRSingleInstance server(folder(), QStringLiteral("instance-test"));
    int handled = 0;
    server.setHandler([&](const QVZRHandOffMessage &) { return ++handled, true; });
    ASSERT_EQ(server.start(QVZRHandOffMessage{}, nullptr), QVZRSingleInstance::Role::Primary);
    struct Peer
    {
        const char *name;
        QByteArray bytes;
        int handledAfter;
    };
    const QByteArray message = QVZRHandOffMessage{}.encode();
    // The length of two is given because the literal starts with NUL bytes. "GET " read as a
    // header is 0x47455420 and announces 1,195,725,856 bytes, far over the limit.
    const Peer peers[] = {
        {"says nothing", QByteArray(), 0},
        {"half a header", QByteArray("\0\0", 2), 0},
        {"a header and less than it announces", message.left(message.size() - 1), 0},
        {"bytes of no message", QByteArray("GET / HTTP/1.0\r\n\r\n"), 0},
        // Its answer is written to a socket already closed: the instance must
        // not end with it.
        {"a message, gone before the answer", message, 1},
    };
    for (const Peer &peer : peers) {
        SCOPED_TRACE(peer.name);
        handled = 0;
        {
            QLocalSocket socket;
            socket.connectToServer(server.socketPath());
            ASSERT_TRUE(socket.waitForConnected(1000));
            socket.write(peer.bytes);
            // Hands the bytes to the kernel without running the server's event loop. The socket
            // closes at the end of this block, so the server first looks at the connection when
            // the peer has gone. The result is not checked, as the silent peer has nothing to
            // write and gets false.
            socket.waitForBytesWritten(1000);
        }
        // For the peers that expect 0 this holds at once and proves nothing yet. The exchange
        // after it runs the event loop, and the exact count then shows that no broken message
        // reached the handler.
        EXPECT_TRUE(QVTest::waitUntil([&] { return handled == peer.handledAfter; }));
        // The next start is still answered.
        EXPECT_EQ(send(server, message), QByteArray("1"));
        EXPECT_EQ(handled, peer.handledAfter + 1);
        EXPECT_TRUE(server.isListening());
    }
}

TEST_F(SingleInstance, SocketOfAKilledInstanceIsReplaced)
{
    // A socket file that nobody listens on, as a killed instance leaves it.
    ASSERT_TRUE(QDir().mkpath(folder()));
    ::chmod(QFile::encodeName(folder()).constData(), 0700);
    const QString path = QDir(folder()).filePath(QStringLiteral("instance-test"));
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof(address.sun_path) - 1);
    // Bound but never listening. Closing the descriptor leaves the file in place, as only
    // unlinking removes it, and a connection to it is refused.
    ASSERT_EQ(::bind(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ::close(descriptor);
    ASSERT_TRUE(QFileInfo::exists(path));

    QVZRSingleInstance server(folder(), QStringLiteral("instance-test"));
    EXPECT_EQ(server.start(QVZRHandOffMessage{}, nullptr), QVZRSingleInstance::Role::Primary);
    EXPECT_TRUE(server.isListening());
}

TEST_F(SingleInstance, FolderOfOthersIsNotUsed)
{
    // A folder others may enter is made private first.
    ASSERT_TRUE(QDir().mkpath(folder()));
    ::chmod(QFile::encodeName(folder()).constData(), 0777);
    QVZRSingleInstance server(folder(), QStringLiteral("instance-test"));
    // The folder belongs to the user running the test, so start() can narrow 0777 to 0700 and goes
    // on, instead of refusing the folder.
    ASSERT_EQ(server.start(QVZRHandOffMessage{}, nullptr), QVZRSingleInstance::Role::Primary);
    struct stat status
    {
    };
    ASSERT_EQ(stat(QFile::encodeName(folder()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST_F(SingleInstance, AMessageTooLargeToHandOverIsNotSentAndSaysSo)
{
    QVZRSingleInstance server(folder(), QStringLiteral("instance-test"));
    int handled = 0;
    server.setHandler([&](const QVZRHandOffMessage &) { return ++handled, true; });
    ASSERT_EQ(server.start(QVZRHandOffMessage{}, nullptr), QVZRSingleInstance::Role::Primary);

    QVZRSingleInstance second(folder(), QStringLiteral("instance-test"));
    bool answer = true;
    // encode() gives an empty array for this message. start() reports that as a result of its own,
    // distinct from NoAnswer, and does not begin to listen.
    EXPECT_EQ(second.start(urlMessage(300, 1000), &answer), QVZRSingleInstance::Role::TooLarge);
    EXPECT_FALSE(second.isListening());
    // A later hand-off that the server answers is the only one it took.
    EXPECT_EQ(send(server, QVZRHandOffMessage{}.encode()), QByteArray("1"));
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(server.isListening());
}

TEST_F(SingleInstance, TheSocketOfAnInstanceTooBusyToAcceptIsKept)
{
    const QString path = QDir(preparedFolder()).filePath(QStringLiteral("instance-test"));
    const int listener = listeningSocket(path, 0);
    ASSERT_GE(listener, 0);
    // Fill the backlog: further connections must wait.
    QList<int> waiting;
    // How many connections a backlog of 0 still admits is left to the kernel: the loop stops at
    // the first one refused. Without SOCK_NONBLOCK that connect() would block, since nobody
    // accepts. The refused client is in the list too, so it is closed with the others.
    for (int i = 0; i < 16; ++i) {
        const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof(address.sun_path) - 1);
        const bool queued = ::connect(client, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
        waiting.append(client);
        if (!queued) {
            // EAGAIN says the queue is full, so a listener exists; a stale socket gives
            // ECONNREFUSED instead. The outcomes must differ as well: this socket file is kept, a
            // stale one replaced.
            ASSERT_EQ(errno, EAGAIN);
            break;
        }
    }

    QVZRSingleInstance server(folder(), QStringLiteral("instance-test"));
    EXPECT_EQ(server.start(QVZRHandOffMessage{}, nullptr), QVZRSingleInstance::Role::NoAnswer);
    EXPECT_FALSE(server.isListening());
    struct stat status
    {
    };
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << "the socket is still there";
    EXPECT_TRUE(S_ISSOCK(status.st_mode));

    // Once its instance has gone, the socket is stale and replaced.
    for (const int client : std::as_const(waiting))
        ::close(client);
    ::close(listener);
    QVZRSingleInstance next(folder(), QStringLiteral("instance-test"));
    // The file is still there but has no listener now, the state the killed instance test builds
    // by hand, so start() takes its place.
    EXPECT_EQ(next.start(QVZRHandOffMessage{}, nullptr), QVZRSingleInstance::Role::Primary);
    EXPECT_TRUE(next.isListening());
}

TEST_F(SingleInstance, APeerThatNeverReadsOrAnswersEndsTheHandOffAtItsOneDeadline)
{
    const QString path = QDir(preparedFolder()).filePath(QStringLiteral("instance-test"));
    // Room in the queue lets the connection succeed although nothing ever accepts it, so the
    // hand-off gets past connecting and fails later.
    const int listener = listeningSocket(path, 8);
    ASSERT_GE(listener, 0);
    // Larger than a socket buffer holds: sending alone has to wait for the peer.
    const QVZRHandOffMessage message = urlMessage(240, 1000);
    // Some 240,000 characters still fit a message. Were this empty, start() would return TooLarge
    // and the deadline would go untested.
    ASSERT_FALSE(message.encode().isEmpty());

    QVZRSingleInstance start(folder(), QStringLiteral("instance-test"));
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(start.start(message, nullptr), QVZRSingleInstance::Role::NoAnswer);
    // Sending and waiting for the answer share one deadline.
    EXPECT_LT(timer.elapsed(), QVZRSingleInstance::handOffTimeoutMs + QVZRSingleInstance::connectTimeoutMs + 3000);
    EXPECT_TRUE(QFileInfo::exists(path)) << "a socket that accepted is not stale";
    ::close(listener);
}

} // namespace zinnor
