// The helper program itself, over its socket pair, and peers that
// misbehave in its place.
#include "QVServiceConnection.h"
#include "ScriptRunnerTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zinnor {

using namespace QVTest;

namespace {

// One channel: the messages that came and whether (and why) it was lost.
struct Channel {
    Channel(QVServiceConnection &service)
        : service(service)
    {
        // Both callbacks capture this, so a Channel has to stay where it was built: a copy would
        // share the id, but the messages would still be added to the first one.
        id = service.openChannel([this](const QVariantMap &message) { messages.append(message); },
                                 [this](bool wasStarted, const QString &why) {
                                     // Counted and not just flagged, so that a test can tell one
                                     // report of a loss from two.
                                     ++lostCount;
                                     started = wasStarted;
                                     reason = why;
                                 });
    }
    void send(const QString &kind, const QVariantMap &more = {})
    {
        // The kind is inserted last and so replaces a "kind" that the extra values may hold.
        QVariantMap message = more;
        message.insert(QStringLiteral("kind"), kind);
        service.send(id, message);
    }
    // The reply to the request, once it came.
    QVariantMap replyTo(qint64 request)
    {
        // Searches all messages so far at each poll, so replies may come in any order and between
        // callbacks. Request numbers must differ within a channel, or an earlier reply would be
        // taken for the awaited one; a second call therefore passes 3, as 1 and 2 are the
        // defaults.
        QVariantMap found;
        waitUntil([&] {
            for (const QVariantMap &message : std::as_const(messages)) {
                if (message.value("kind") == QLatin1String("reply") && message.value("request").toLongLong() == request)
                    found = message;
            }
            // A loss ends the wait too, since no reply can follow it. The caller then gets an
            // empty map.
            return !found.isEmpty() || lostCount > 0;
        });
        return found;
    }
    void prepare(const QString &bundle, qint64 request = 1)
    {
        send(QStringLiteral("prepare"), {{"request", request}, {"dictionary", prepareDictionary(bundle)}});
    }
    void call(const QString &name, qint64 request = 2)
    {
        send(QStringLiteral("call"), {{"request", request}, {"name", name}, {"arguments", QVariantList()}});
    }

    QVServiceConnection &service;
    quint64 id = 0;
    QList<QVariantMap> messages;
    int lostCount = 0;
    bool started = false;
    QString reason;
};

QString helperProgram()
{
    return QVServiceConnection::helperFolder() + QStringLiteral("/quenmark");
}

// A peer in the helper's place: a shell script that writes the bytes of
// the file beside it to descriptor 3 (after a hello, when asked) and waits.
QString fakePeer(const QString &name, const QByteArray &bytes, bool hello = true)
{
    const QString folder = homePath() + QStringLiteral("/peers/");
    // The hello goes out under connection 0, apart from the channels, which the frames of these
    // tests number from 1.
    const QByteArray helloFrame
        = hello ? QVServiceFrame::encode({{"connection", 0}, {"kind", QStringLiteral("hello")}}) : QByteArray();
    writeFile(folder + name + QStringLiteral(".bytes"), helloFrame + bytes);
    const QString script = folder + name;
    // The script finds its bytes through its own path, so the two file names must match. The exec
    // keeps the same process and its descriptor 3, so the socket stays open after the bytes; if
    // the script ended instead, the closed socket would itself count as a loss.
    writeFile(script, "#!/bin/sh\ncat \"$0.bytes\" >&3\nexec sleep 60\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return script;
}

// The helper started the way Zinnor starts it, on a socket pair of the
// test's own, so that the test can close its end and see how the helper
// ends.
class DirectHelper
{
public:
    DirectHelper()
    {
        int fds[2];
        // Close-on-exec keeps the test's end out of the helper. If the helper inherited a copy of
        // it, it would not see the connection end when the test closes its own.
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
            ADD_FAILURE() << "no socket pair";
            return;
        }
        const int childEnd = fds[1];
        process.setProgram(helperProgram());
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.setStandardInputFile(QProcess::nullDevice());
        // Runs in the child between fork and exec, where only plain system calls are allowed; the
        // descriptor is therefore captured as a number.
        process.setChildProcessModifier([childEnd] {
            // dup2 gives a copy without close-on-exec, but does nothing when both numbers are
            // equal. In that case the flag has to be cleared by hand, or descriptor 3 would be
            // gone after the exec.
            if (childEnd == 3)
                fcntl(3, F_SETFD, 0);
            else
                dup2(childEnd, 3);
        });
        // The child has its copy once start() has forked, so the parent's is closed right after.
        // Keeping it open would hide the helper's end from the test's socket.
        process.start();
        ::close(childEnd);
        if (!socket.setSocketDescriptor(fds[0]))
            ADD_FAILURE() << "the socket cannot be used";
    }
    // This runs before the members are destroyed, so the program is stopped while the socket still
    // exists.
    ~DirectHelper() { stopProgram(process); }
    void send(const QVariantMap &message)
    {
        socket.write(QVServiceFrame::encode(message));
        // Writes now and not at the next turn of the event loop, as abort() throws away what is
        // still unwritten.
        socket.flush();
    }
    // Whether a message of the kind (and name, for callbacks, or request
    // number, for replies) came.
    bool waitFor(const QString &kind, const QVariant &nameOrRequest)
    {
        return waitUntil([&] {
            // A stream socket may deliver a frame in pieces, so the bytes are gathered in a member
            // that lasts from poll to poll and from call to call.
            buffer += socket.readAll();
            QVServiceFrame::decode(buffer, messages);
            for (const QVariantMap &message : std::as_const(messages)) {
                // A hello has no name, so its key is an invalid QVariant, which equals the
                // QVariant() that the test passes for it.
                const QVariant key = kind == QLatin1String("reply") ? message.value("request") : message.value("name");
                if (message.value("kind") == kind && key == nameOrRequest)
                    return true;
            }
            return false;
        });
    }

    QProcess process;
    QLocalSocket socket;
    QByteArray buffer;
    QList<QVariantMap> messages;
};

} // namespace

TEST(QuenmarkService, RunsAScriptAndSendsItsCallbacks)
{
    ASSERT_TRUE(QFileInfo(helperProgram()).isExecutable());
    QVServiceConnection service(helperProgram());
    Channel channel(service);
    channel.prepare(writeScriptBundle("function run() { include(5); }\nfunction ok() { return ['done']; }\n"));
    const QVariantMap prepared = channel.replyTo(1);
    EXPECT_TRUE(prepared.value("value").toMap().value("functionNames").toList().contains("ok"));
    channel.call(QStringLiteral("ok"));
    // A string in the returned array becomes an item with that string as its title: ['done'] gives
    // one map, {title: done}.
    EXPECT_EQ(channel.replyTo(2).value("value").toList(), (QVariantList{QVariantMap{{"title", "done"}}}));
    channel.call(QStringLiteral("run"), 3);
    EXPECT_EQ(channel.replyTo(3).value("error").toString(), QStringLiteral("Error: Expected include(scriptName) (line 1)"));
    // The uncaught error was logged through a callback.
    bool logged = false;
    // Callbacks and replies share one list. It is read without a further wait, so the log has to
    // have come by the time reply 3 was seen.
    for (const QVariantMap &message : std::as_const(channel.messages)) {
        if (message.value("kind") == QLatin1String("callback") && message.value("name") == QLatin1String("log"))
            logged = message.value("arguments").toList().value(0).toString().startsWith("Unhandled Exception in script");
    }
    EXPECT_TRUE(logged);
    EXPECT_EQ(channel.lostCount, 0);
}

TEST(QuenmarkService, ALoopingScriptEndsWhenInvalidatedAndTheHelperServesOn)
{
    QVServiceConnection service(helperProgram());
    Channel looping(service);
    looping.prepare(writeScriptBundle("function loop() { while (true) {} }\n"));
    ASSERT_FALSE(looping.replyTo(1).isEmpty());
    // No reply is awaited, as the function does not return by itself.
    looping.call(QStringLiteral("loop"));
    const qint64 helper = service.processId();
    // Sent while the channel is still open, since its id is needed to address the message.
    looping.send(QStringLiteral("invalidate"));
    service.closeChannel(looping.id);

    Channel next(service);
    next.prepare(writeScriptBundle("function run() { return ['next']; }\n"));
    ASSERT_FALSE(next.replyTo(1).isEmpty());
    next.call(QStringLiteral("run"));
    EXPECT_EQ(next.replyTo(2).value("value").toList(), (QVariantList{QVariantMap{{"title", "next"}}}));
    // The same process id shows that the helper stopped the script itself and was not replaced by
    // a new process.
    EXPECT_EQ(service.processId(), helper);
    EXPECT_EQ(next.lostCount, 0);
}

TEST(QuenmarkService, AKilledHelperIsReportedOnceToEachOpenChannelAndRestarted)
{
    QVServiceConnection service(helperProgram());
    Channel first(service);
    // Sends nothing at all, to show that an idle channel hears of the loss too.
    Channel second(service);
    first.prepare(writeScriptBundle("function loop() { while (true) {} }\n"));
    ASSERT_FALSE(first.replyTo(1).isEmpty());
    first.call(QStringLiteral("loop"));
    // Guards the kill below: a process id of 0 would signal the test's own process group.
    ASSERT_GT(service.processId(), 0);
    ::kill(pid_t(service.processId()), SIGKILL);
    EXPECT_TRUE(waitUntil([&] { return first.lostCount > 0 && second.lostCount > 0; }));
    // Gives a wrongly repeated report the time to arrive before the counts are compared.
    spinEventLoop(50);
    EXPECT_EQ(first.lostCount, 1);
    EXPECT_EQ(second.lostCount, 1);
    EXPECT_TRUE(first.started);

    Channel again(service);
    again.prepare(writeScriptBundle("function run() { return ['again']; }\n"));
    EXPECT_FALSE(again.replyTo(1).value("value").toMap().isEmpty());
}

TEST(QuenmarkService, HelpersThatCannotBeTrustedAreRefused)
{
    // The sizes here and in the "garbage" case (4 + 5 = 9) are given because the bytes are not
    // text; without a size, the leading zero of the latter would end the array at once.
    const QByteArray badLength("\xff\xff\xff\xff", 4);
    const struct {
        const char *name;
        QString program;
        bool started;
        const char *reason;
    } cases[] = {
        {"missing", homePath() + QStringLiteral("/none/quenmark"), false, "is missing"},
        {"silent", fakePeer(QStringLiteral("silent"), {}, false), false, "did not answer"},
        {"bad-length", fakePeer(QStringLiteral("bad-length"), badLength), true, "a frame of"},
        {"garbage", fakePeer(QStringLiteral("garbage"), QByteArray("\0\0\0\x05hello", 9)), true, "damaged"},
    };
    for (const auto &c : cases) {
        QVServiceConnection service(c.program);
        // Only the silent helper is meant to run out of time; the others get
        // long enough to start and speak on a busy machine.
        service.setHelloTimeout(c.started ? 20000 : 300);
        Channel channel(service);
        channel.prepare(writeScriptBundle("function run() {}"));
        EXPECT_TRUE(waitUntil([&] { return channel.lostCount > 0; })) << c.name;
        EXPECT_EQ(channel.lostCount, 1) << c.name;
        // What separates the cases is the hello: the missing and the silent program never sent
        // one, while the other two fail only after it.
        EXPECT_EQ(channel.started, c.started) << c.name;
        EXPECT_TRUE(channel.reason.contains(QString::fromLatin1(c.reason))) << c.name << ": " << channel.reason.toStdString();
    }
}

TEST(QuenmarkService, MessagesOfUnknownKindsOrChannelsAreIgnored)
{
    // Three frames: a known channel with an unknown kind, an unknown channel 99, and a proper
    // reply to request 1. The last one comes after the strays, so once it is seen they have been
    // dealt with. The numbers rely on the first channel of a new service having id 1.
    const QByteArray stray = QVServiceFrame::encode({{"connection", 1}, {"kind", QStringLiteral("nonsense")}})
                             + QVServiceFrame::encode({{"connection", 99}, {"kind", QStringLiteral("reply")}})
                             + QVServiceFrame::encode({{"connection", 1},
                                                       {"kind", QStringLiteral("reply")},
                                                       {"request", 1},
                                                       {"value", QVariantMap{{"functionNames", QVariantList()}}}});
    QVServiceConnection service(fakePeer(QStringLiteral("stray"), stray));
    Channel channel(service);
    channel.prepare(writeScriptBundle("function run() {}"));
    EXPECT_FALSE(channel.replyTo(1).isEmpty());
    // The "nonsense" message is still handed to its channel, which makes two with the reply; only
    // the one for channel 99 is dropped.
    EXPECT_EQ(channel.messages.size(), 2);
    EXPECT_EQ(channel.lostCount, 0);
}

TEST(QuenmarkService, TheHelperExitsCleanlyWhenZinnorClosesTheConnection)
{
    // The script of "loop" tells when it runs, then runs until stopped.
    const QString bundle
        = writeScriptBundle("function loop() { Zinnor.log('looping'); while (true) {} }\nfunction run() {}\n");
    enum class Then { Close, CallLoop, CallLoopAndInvalidate };
    const struct {
        const char *name;
        Then then;
    } cases[] = {
        {"after a prepare", Then::Close},
        {"with a script running", Then::CallLoop},
        {"with a script being invalidated", Then::CallLoopAndInvalidate},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DirectHelper helper;
        ASSERT_TRUE(helper.waitFor(QStringLiteral("hello"), QVariant()));
        helper.send({{"connection", 1}, {"kind", QStringLiteral("prepare")}, {"request", 1},
                     {"dictionary", prepareDictionary(bundle)}});
        ASSERT_TRUE(helper.waitFor(QStringLiteral("reply"), 1));
        if (c.then != Then::Close) {
            helper.send({{"connection", 1}, {"kind", QStringLiteral("call")}, {"request", 2},
                         {"name", QStringLiteral("loop")}, {"arguments", QVariantList()}});
            // Without this wait the socket could close before the loop has begun, and the case
            // would be no different from the first.
            ASSERT_TRUE(helper.waitFor(QStringLiteral("callback"), QStringLiteral("log")));
        }
        if (c.then == Then::CallLoopAndInvalidate)
            helper.send({{"connection", 1}, {"kind", QStringLiteral("invalidate")}});
        // Closes at once, without a goodbye. The helper has to notice the end of the connection
        // even while its script loops.
        helper.socket.abort();
        // The exit status and code mean something only after the process has ended. A normal exit
        // with 0 then rules out that a signal ended it.
        ASSERT_TRUE(waitUntil([&] { return helper.process.state() == QProcess::NotRunning; }));
        EXPECT_EQ(helper.process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(helper.process.exitCode(), 0);
    }
}

} // namespace zinnor
