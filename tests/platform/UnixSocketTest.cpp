// The local stream socket of the helper connection and the hand-off between
// starts: what one end writes reaches the other whole and in order, however
// large; a peer that goes away is seen as a disconnection, never as a
// signal that ends the writer; the server accepts on its file and removes
// it when it closes.
#include "QVUnixSocket.h"
#include "QVUnixSocketServer.h"
#include "TestSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace zinnor {

namespace {

// Two connected ends on this thread's event loop.
struct Pair
{
    Pair()
    {
        int descriptors[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, descriptors), 0);
        EXPECT_TRUE(one.setSocketDescriptor(descriptors[0]));
        EXPECT_TRUE(other.setSocketDescriptor(descriptors[1]));
    }
    QVUnixSocket one;
    QVUnixSocket other;
};

QByteArray pattern(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xff);
    return bytes;
}

} // namespace

TEST(UnixSocket, WhatOneEndWritesTheOtherReadsWholeAndInOrder)
{
    // Far more than a socket's buffer holds: the rest waits in the writer's
    // queue until the reader takes what came.
    for (const qsizetype size : {qsizetype(1), qsizetype(4096), qsizetype(9 * 1024 * 1024 + 17)}) {
        SCOPED_TRACE(size);
        Pair pair;
        const QByteArray first = pattern(size);
        const QByteArray second("and then some");
        pair.one.write(first);
        pair.one.write(second);
        QByteArray received;
        QObject::connect(&pair.other, &QVUnixSocket::readyRead, [&] { received += pair.other.readAll(); });
        ASSERT_TRUE(QVTest::waitUntil([&] { return received.size() >= first.size() + second.size(); }));
        EXPECT_TRUE(received == first + second);
        EXPECT_EQ(pair.one.bytesToWrite(), 0);
    }
}

TEST(UnixSocket, APeerThatLeavesIsADisconnectionNotTheWritersEnd)
{
    struct Case
    {
        const char *name;
        bool peerReadsFirst;
    };
    for (const Case &each : {Case{"gone before the write", false}, Case{"gone after reading", true}}) {
        SCOPED_TRACE(each.name);
        Pair pair;
        int disconnected = 0;
        QObject::connect(&pair.one, &QVUnixSocket::disconnected, [&] { ++disconnected; });
        if (each.peerReadsFirst) {
            pair.one.write("hello");
            ASSERT_TRUE(QVTest::waitUntil([&] { return pair.other.bytesAvailable() == 5; }));
        }
        pair.other.abort();
        // Writing to a socket whose peer is gone raises SIGPIPE unless the
        // writer asks it not to; the test process would end here.
        pair.one.write(QByteArray(256 * 1024, 'x'));
        pair.one.write("more");
        ASSERT_TRUE(QVTest::waitUntil([&] { return disconnected > 0; }));
        EXPECT_EQ(disconnected, 1);
        EXPECT_FALSE(pair.one.isConnected());
    }
}

TEST(UnixSocket, WhatCameBeforeTheEndOfTheStreamStaysReadable)
{
    Pair pair;
    int disconnected = 0;
    QObject::connect(&pair.other, &QVUnixSocket::disconnected, [&] { ++disconnected; });
    pair.one.write("last words");
    pair.one.disconnectFromPeer();
    EXPECT_FALSE(pair.one.isConnected());
    ASSERT_TRUE(QVTest::waitUntil([&] { return disconnected == 1; }));
    EXPECT_EQ(pair.other.readAll(), QByteArray("last words"));
}

TEST(UnixSocket, TheServerAcceptsOnItsFileAndRemovesItWhenItCloses)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("socket"));
    QVUnixSocketServer server;
    ASSERT_TRUE(server.listen(path)) << qPrintable(server.errorString());
    struct stat status
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    // A second server on the same file is refused: the first keeps it.
    QVUnixSocketServer second;
    EXPECT_FALSE(second.listen(path));
    EXPECT_FALSE(second.errorString().isEmpty());

    QVUnixSocket client;
    ASSERT_EQ(client.connectToPath(path, QDeadlineTimer(1000)), QVUnixSocket::ConnectResult::connected);
    client.write("ping");
    QVUnixSocket *accepted = nullptr;
    QObject::connect(&server, &QVUnixSocketServer::newConnection,
                     [&] { accepted = server.nextPendingConnection(); });
    ASSERT_TRUE(QVTest::waitUntil([&] { return accepted && accepted->bytesAvailable() == 4; }));
    EXPECT_EQ(accepted->peerUserId(), qint64(getuid()));
    EXPECT_EQ(accepted->readAll(), QByteArray("ping"));

    server.close();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(client.connectToPath(path, QDeadlineTimer(1000)), QVUnixSocket::ConnectResult::notFound);
}

TEST(UnixSocket, AConnectionSaysWhyItFailed)
{
    QTemporaryDir folder;
    // A socket file nobody listens on, as a killed program leaves it.
    const QString stale = folder.filePath(QStringLiteral("stale"));
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, QFile::encodeName(stale).constData(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(::bind(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ::close(descriptor);

    QVUnixSocket client;
    EXPECT_EQ(client.connectToPath(stale, QDeadlineTimer(1000)), QVUnixSocket::ConnectResult::refused);
    EXPECT_EQ(client.connectToPath(folder.filePath(QStringLiteral("none")), QDeadlineTimer(1000)),
              QVUnixSocket::ConnectResult::notFound);
    EXPECT_EQ(client.connectToPath(QString(200, u'x'), QDeadlineTimer(1000)), QVUnixSocket::ConnectResult::failed);
    EXPECT_FALSE(client.errorString().isEmpty());
    EXPECT_FALSE(client.isConnected());
}

} // namespace zinnor
