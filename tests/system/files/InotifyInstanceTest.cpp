#include "QVInotifyInstance.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <vector>

namespace zinnor {

namespace {

// What one client of the instance was handed.
class RecordingClient : public QVInotifyInstance::Client
{
public:
    struct Received
    {
        int wd;
        quint32 mask;
        QByteArray name;
    };

    void inotifyEvent(int wd, quint32 mask, quint32, const QByteArray &name) override
    {
        events.push_back({wd, mask, name});
    }
    void inotifyOverflowed() override { ++overflows; }
    void inotifyReadEnded() override { ++readsEnded; }

    // Whether an event with all the bits (and the name, when given) came.
    bool received(quint32 bits, const QByteArray &name = {}) const
    {
        for (const Received &event : events) {
            if ((event.mask & bits) == bits && (name.isNull() || event.name == name))
                return true;
        }
        return false;
    }

    std::vector<Received> events;
    int overflows = 0;
    int readsEnded = 0;
};

class InotifyInstance : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        path = QFile::encodeName(QFileInfo(folder.path()).canonicalFilePath() + QStringLiteral("/watched"));
        ASSERT_TRUE(QDir().mkpath(QFile::decodeName(path)));
        instance = QVInotifyInstance::forThread(nullptr);
        ASSERT_TRUE(instance);
        instance->attach(&first);
        instance->attach(&second);
    }

    void TearDown() override
    {
        if (instance) {
            instance->detach(&first);
            instance->detach(&second);
        }
    }

    QTemporaryDir folder;
    QByteArray path;
    std::shared_ptr<QVInotifyInstance> instance;
    RecordingClient first;
    RecordingClient second;
};

TEST_F(InotifyInstance, IsOnePerThread)
{
    EXPECT_EQ(QVInotifyInstance::forThread(QThread::currentThread()), instance);
    QThread thread;
    const std::shared_ptr<QVInotifyInstance> other = QVInotifyInstance::forThread(&thread);
    ASSERT_TRUE(other);
    EXPECT_NE(other, instance);
    EXPECT_NE(other->fd(), instance->fd());
    EXPECT_EQ(QVInotifyInstance::forThread(&thread), other);
}

// Both clients watch the same folder, each for its own events: one watch in
// the kernel, and each client handed only what it asked for.
TEST_F(InotifyInstance, SameFolderIsOneWatchAndEachHolderGetsWhatItAskedFor)
{
    const int entries = instance->addWatch(&first, path, IN_CREATE | IN_ONLYDIR);
    const int itself = instance->addWatch(&second, path, IN_DELETE_SELF | IN_ONLYDIR);
    ASSERT_GE(entries, 0);
    EXPECT_EQ(itself, entries);

    ASSERT_TRUE(QVTest::writeFile(QFile::decodeName(path + "/made")));
    instance->readEvents();
    EXPECT_TRUE(first.received(IN_CREATE, "made"));
    EXPECT_TRUE(second.events.empty());
    EXPECT_EQ(first.readsEnded, 1);
    EXPECT_EQ(second.readsEnded, 0);

    // The first lets go; the kernel's watch stays for the second.
    instance->release(&first, entries);
    first.events.clear();
    ASSERT_TRUE(QDir(QFile::decodeName(path)).removeRecursively());
    instance->readEvents();
    EXPECT_TRUE(second.received(IN_DELETE_SELF));
    EXPECT_TRUE(second.received(IN_IGNORED));
    EXPECT_TRUE(first.events.empty());
}

TEST_F(InotifyInstance, DroppedWatchReachesEveryHolder)
{
    const int wd = instance->addWatch(&first, path, IN_CREATE);
    ASSERT_EQ(instance->addWatch(&second, path, IN_CREATE), wd);
    // As when the kernel drops it (its file system unmounted).
    ASSERT_EQ(inotify_rm_watch(instance->fd(), wd), 0);
    instance->readEvents();
    EXPECT_TRUE(first.received(IN_IGNORED));
    EXPECT_TRUE(second.received(IN_IGNORED));

    // Neither holds it any more: the folder watched again is a new watch,
    // and letting go of the dropped one changes nothing.
    const int again = instance->addWatch(&first, path, IN_CREATE);
    ASSERT_GE(again, 0);
    EXPECT_NE(again, wd);
    instance->release(&second, wd);
    ASSERT_TRUE(QVTest::writeFile(QFile::decodeName(path + "/after")));
    instance->readEvents();
    EXPECT_TRUE(first.received(IN_CREATE, "after"));
}

TEST_F(InotifyInstance, DetachedClientIsHandedNothingAndLetsGoOfItsWatches)
{
    const int wd = instance->addWatch(&first, path, IN_CREATE);
    ASSERT_EQ(instance->addWatch(&second, path, IN_CREATE), wd);
    instance->detach(&first);
    ASSERT_TRUE(QVTest::writeFile(QFile::decodeName(path + "/one")));
    instance->readEvents();
    EXPECT_TRUE(first.events.empty());
    EXPECT_TRUE(second.received(IN_CREATE, "one"));

    // With its last holder gone the kernel's watch goes too.
    instance->detach(&second);
    instance->readEvents();
    EXPECT_EQ(inotify_rm_watch(instance->fd(), wd), -1);
}

// Three streams hold one folder and let go of it in every order: after each
// release the others are still handed its events, the one that let go
// nothing, and the kernel's watch goes with the last.
TEST_F(InotifyInstance, HoldersLetGoInAnyOrder)
{
    RecordingClient third;
    instance->attach(&third);
    const std::vector<std::vector<int>> orders{{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    int file = 0;
    for (const std::vector<int> &order : orders) {
        RecordingClient *clients[] = {&first, &second, &third};
        int wd = -1;
        for (RecordingClient *client : clients) {
            const int held = instance->addWatch(client, path, IN_CREATE);
            ASSERT_GE(held, 0);
            if (wd >= 0) {
                ASSERT_EQ(held, wd);
            }
            wd = held;
        }
        std::vector<bool> holding{true, true, true};
        for (const int leaving : order) {
            instance->release(clients[leaving], wd);
            holding[size_t(leaving)] = false;
            for (RecordingClient *client : clients)
                client->events.clear();
            const QByteArray name = "file " + QByteArray::number(++file);
            ASSERT_TRUE(QVTest::writeFile(QFile::decodeName(path + '/' + name)));
            instance->readEvents();
            for (int n = 0; n < 3; ++n) {
                SCOPED_TRACE(testing::Message() << "order " << order[0] << order[1] << order[2] << ", client " << n);
                EXPECT_EQ(clients[n]->received(IN_CREATE, name), bool(holding[size_t(n)]));
            }
        }
        // Nobody holds it: the kernel's watch is gone.
        EXPECT_EQ(inotify_rm_watch(instance->fd(), wd), -1);
    }
    instance->detach(&third);
}

// Hundreds of folders, half of them held by both clients, let go of in an
// order that mixes them: each event reaches exactly the clients that hold
// its folder, and a folder nobody holds loses its kernel watch.
TEST_F(InotifyInstance, ManyFoldersReachTheirHoldersWhileOthersAreLetGo)
{
    constexpr int Count = 400;
    std::vector<QByteArray> folders;
    std::vector<int> wds;
    for (int i = 0; i < Count; ++i) {
        folders.push_back(path + "/f" + QByteArray::number(i));
        ASSERT_TRUE(QDir().mkpath(QFile::decodeName(folders.back())));
        wds.push_back(instance->addWatch(&first, folders.back(), IN_CREATE));
        ASSERT_GE(wds.back(), 0);
        if (i % 2 == 0) {
            ASSERT_EQ(instance->addWatch(&second, folders.back(), IN_CREATE), wds.back());
        }
    }
    const auto firstHolds = [](int i) { return i % 3 != 0; };
    const auto secondHolds = [](int i) { return i % 2 == 0 && i % 4 != 0; };
    for (int i = Count - 1; i >= 0; --i) {
        if (!firstHolds(i))
            instance->release(&first, wds[size_t(i)]);
        if (i % 4 == 0)
            instance->release(&second, wds[size_t(i)]);
    }

    for (int round = 0; round < 2; ++round) {
        first.events.clear();
        second.events.clear();
        for (int i = 0; i < Count; ++i)
            ASSERT_TRUE(
                QVTest::writeFile(QFile::decodeName(folders[size_t(i)] + "/file " + QByteArray::number(round))));
        instance->readEvents();
        const QByteArray name = "file " + QByteArray::number(round);
        for (int i = 0; i < Count; ++i) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", folder " << i);
            const bool firstGot = std::any_of(first.events.begin(), first.events.end(), [&](const auto &event) {
                return event.wd == wds[size_t(i)] && event.name == name;
            });
            const bool secondGot = std::any_of(second.events.begin(), second.events.end(), [&](const auto &event) {
                return event.wd == wds[size_t(i)] && event.name == name;
            });
            EXPECT_EQ(firstGot, round == 0 && firstHolds(i));
            EXPECT_EQ(secondGot, secondHolds(i));
        }
        // Then the first goes with all it holds.
        instance->detach(&first);
    }
    for (int i = 0; i < Count; ++i) {
        if (!secondHolds(i)) {
            EXPECT_EQ(inotify_rm_watch(instance->fd(), wds[size_t(i)]), -1) << i;
        }
    }
}

} // namespace

} // namespace zinnor
