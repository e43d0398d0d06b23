/*
 * Runs file system event streams against the real kernel: each test makes streams on temporary
 * folders, changes files there and checks what was delivered. Handlers copy events into a list
 * behind a mutex, the fixture's or an EventRecorder's, and the test reads copies of that list
 * while it waits. Tests that wait for single events use latency 0; those that need changes held
 * together use latency 60 and flush. Since an empty list may just mean that nothing was read yet,
 * checks that something was not delivered generally follow a flush or the arrival of a later
 * change. A second group checks that streams of one thread share an inotify instance without
 * disturbing each other, and the last tests cover the event's own text and flag accessors.
 */
#include "QVFileEnumerator.h"
#include "QVFileSystemEvent.h"
#include "QVFileSystemEventStream.h"
#include "QVFileSystemEventStreamDelegate.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zinnor {

namespace {

using Stream = QVFileSystemEventStream;
using Event = QVFileSystemEvent;

// The values of one delivered event, copied in the handler.
struct Delivered
{
    QString path;
    // A set of Event flag bits. One event may carry several, so the tests mostly mask out the ones
    // they care about instead of comparing the whole value.
    quint32 flags;
    quint64 eventID;
    // True for the events a stream started from a past point replays before its live ones.
    bool historic;
    bool marker;
    // True when further events of the same delivery follow; the last one of a delivery has it
    // false.
    bool moreComing;
};

// Every delivered event, for failure messages.
QString describe(const std::vector<Delivered> &events)
{
    QString text;
    // All three values go into one arg call, which replaces the markers in a single pass. Chained
    // calls would go wrong for a path that itself contains something like "%2".
    for (const Delivered &event : events)
        text += QStringLiteral("\n  %1 %2%3")
                    .arg(event.path, Event::flagsDescription(event.flags),
                         event.historic ? QStringLiteral(" (historic)") : QString());
    return text.isEmpty() ? QStringLiteral(" none") : text;
}

// What one of several streams delivered, and on which threads; safe to fill
// on any thread.
class EventRecorder
{
public:
    // Copies plain values, as the event is only a reference lent for the call. One lock covers
    // both the list and the thread set, so a reader on another thread never meets a half-made
    // entry.
    void add(const Event &event)
    {
        std::lock_guard lock(m_mutex);
        // The values fill Delivered by position, so this order must match the order of its fields.
        // The fixture's handlers have the same dependence.
        m_delivered.push_back({event.absolutePath(), event.flags(), event.eventID(), event.isHistoric(),
                               event.isMarker(), event.moreComing()});
        m_threads.insert(QThread::currentThread());
    }

    // Returns a copy, so that callers can loop over it without the lock while deliveries go on.
    std::vector<Delivered> events() const
    {
        std::lock_guard lock(m_mutex);
        return m_delivered;
    }

    QSet<QThread *> threads() const
    {
        std::lock_guard lock(m_mutex);
        return m_threads;
    }

    // All the asked flags must be present and others may be too: asking for ItemCreated matches an
    // event with ItemCreated and ItemIsFile. With the default 0 the mask test is always true and
    // the path alone decides. The lock is taken inside events(), and std::mutex is not recursive,
    // so this must not be called with the lock held.
    bool has(const QString &path, quint32 flags = 0) const
    {
        const std::vector<Delivered> all = events();
        return std::any_of(all.begin(), all.end(), [&](const Delivered &event) {
            return event.path == path && (event.flags & flags) == flags;
        });
    }

    bool waitFor(const QString &path, quint32 flags = 0) const
    {
        return QVTest::waitUntil([&] { return has(path, flags); });
    }

    // The qualified name is needed: inside the class, plain describe finds this member, which
    // takes no argument, and not the free function.
    QString describe() const { return zinnor::describe(events()); }

    // Empties the events but keeps the thread set, so threads() still covers deliveries from
    // before the clear.
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_delivered.clear();
    }

private:
    // Mutable so that the const readers can lock it too.
    mutable std::mutex m_mutex;
    std::vector<Delivered> m_delivered;
    // Thread pointers serve only for comparing identities; nothing here uses the threads through
    // them.
    QSet<QThread *> m_threads;
};

// A stream on the path that records into the recorder: per-file events,
// latency 0.
std::shared_ptr<Stream> streamRecordingInto(const QString &path, EventRecorder &recorder)
{
    // Settings are made before the caller starts the stream, because a running stream ignores
    // later changes to its latency and to per-file events.
    auto stream = Stream::streamForPath(path);
    stream->setIncludeFileEvents(true);
    stream->setLatency(0);
    // The handler keeps a reference to the recorder, so the recorder must outlive the stream.
    // Callers declare the recorder first, and locals are destroyed in reverse order, which takes
    // the stream away before it.
    stream->setEventHandler([&recorder](Stream &, const Event &event) { recorder.add(event); });
    return stream;
}

// The inotify instances this process holds open.
int openInotifyInstances()
{
    // Each entry of /proc/self/fd is a link, and that of an inotify instance has "inotify" in its
    // target. The process may hold instances that no test made, so callers compare the result with
    // a count taken beforehand and do not expect an absolute number.
    int count = 0;
    // Links to things that are not regular files, such as inotify instances, point at no existing
    // path. QDir lists such entries only when System is asked for; without it the count would miss
    // them.
    const QStringList fds
        = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &fd : fds) {
        // readlink writes no terminating zero. The zeroed buffer and the one byte held back keep
        // the text terminated even when the target is cut short. A descriptor closed since the
        // listing, such as the one the listing itself used, makes readlink fail and is not
        // counted.
        char target[256] = {};
        const QByteArray link = "/proc/self/fd/" + fd.toLatin1();
        if (::readlink(link.constData(), target, sizeof target - 1) > 0 && strstr(target, "inotify"))
            ++count;
    }
    return count;
}

// The length of the kernel's event queue of an instance, when a test can
// fill it: 0 when it cannot be read or is too long.
qint64 fillableQueueLength()
{
    QFile limitFile(QStringLiteral("/proc/sys/fs/inotify/max_queued_events"));
    if (!limitFile.open(QIODevice::ReadOnly))
        return 0;
    // Text that is not a number parses as 0, which gives the same answer as an unreadable file:
    // the test that asked is skipped. A limit of 16384 is returned as it is, one of 1000000
    // becomes 0 because filling it would take too many files.
    const qint64 queueLength = limitFile.readAll().trimmed().toLongLong();
    return queueLength > 0 && queueLength <= 200000 ? queueLength : 0;
}

// Makes more events in the folder than the kernel's queue holds: each file
// gives a creation and a close after writing.
void floodFolder(const QString &folder, qint64 queueLength)
{
    const QByteArray prefix = QFile::encodeName(folder + QStringLiteral("/flood-"));
    // Two events a file means that half the length fills the queue, and the extra 100 files push
    // it over. For a length of 16384 that is 8292 files and 16584 events.
    for (qint64 i = 0; i < queueLength / 2 + 100; ++i) {
        const int fd = ::open(prefix + QByteArray::number(i), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        // A fatal assertion in a helper leaves only the helper, not the test. Callers therefore
        // wrap the call in ASSERT_NO_FATAL_FAILURE, or they would go on with a queue that never
        // overflowed.
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
}

// Tests work in "watched" (the stream's path) and "outside" (a sibling that
// no stream watches) of a temporary folder.
class FileSystemEventStream : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so the tests can rely on both folders
    // being there.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Streams report paths with symbolic links resolved, and the tests compare whole path
        // strings. If the temporary folder were reached through a link, no expected path built
        // from the unresolved name would match.
        base = QFileInfo(folder.path()).canonicalFilePath();
        watched = base + QStringLiteral("/watched");
        outside = base + QStringLiteral("/outside");
        ASSERT_TRUE(QDir().mkpath(watched));
        ASSERT_TRUE(QDir().mkpath(outside));
    }

    QString in(const QString &relative) const { return watched + u'/' + relative; }

    // A stream on the path that records what it delivers; per-file events,
    // latency 0 unless told otherwise.
    std::shared_ptr<Stream> recordingStream(const QString &path, quint64 since = Stream::EventIdSinceNow)
    {
        auto stream = Stream::streamForPath(path, since);
        stream->setIncludeFileEvents(true);
        stream->setLatency(0);
        record(*stream);
        return stream;
    }

    // Kept apart from recordingStream for tests that make their streams another way, for example
    // from a date. The handler writes to the fixture's members, so a stream must not outlive the
    // test; the tests hold theirs in locals.
    void record(Stream &stream)
    {
        stream.setEventHandler([this](Stream &, const Event &event) {
            std::lock_guard lock(mutex);
            delivered.push_back({event.absolutePath(), event.flags(), event.eventID(), event.isHistoric(),
                                 event.isMarker(), event.moreComing()});
        });
    }

    std::vector<Delivered> snapshot()
    {
        std::lock_guard lock(mutex);
        return delivered;
    }

    // The first delivered event for the path that has all the flags.
    std::optional<Delivered> find(const QString &path, quint32 flags = 0)
    {
        // Searches a copy, so no lock is held during the loop. The order of delivery is kept,
        // which makes the result the earliest match.
        for (const Delivered &event : snapshot()) {
            if (event.path == path && (event.flags & flags) == flags)
                return event;
        }
        return std::nullopt;
    }

    // The wait has to let this thread's event loop run, as streams started on this thread deliver
    // from it. A false result means that the event did not come in time, so callers print
    // describe() with it.
    bool waitFor(const QString &path, quint32 flags = 0)
    {
        return QVTest::waitUntil([&] { return find(path, flags).has_value(); });
    }

    // Waits until the thread's inotify instance has read every change made
    // so far and a stream of latency 0 would have delivered it: a change
    // outside, delivered by a stream of its own (of this thread, so reading
    // the same instance), then a pass of the timers due by then.
    bool waitPastChangesSoFar()
    {
        // Declared before the stream whose handler refers to it, so it is destroyed after that
        // stream.
        EventRecorder marks;
        const auto marker = streamRecordingInto(outside, marks);
        // The counter gives a new file each call, mark-1 then mark-2, so every call makes a real
        // creation to wait for.
        const QString mark = outside + QStringLiteral("/mark-%1").arg(++markCount);
        // The order matters: the stream must run before the mark is written, or the mark goes
        // unseen. An inotify instance hands out events in the order they happened, so once the
        // mark has arrived every earlier change of this thread's streams has been read as well.
        // The last step lets timers set by that reading fire.
        return marker->start() && QVTest::writeFile(mark) && marks.waitFor(mark) && waitPastQueuedCalls();
    }

    // Waits until the calls queued on this thread's event loop so far, and
    // its timers due by now, have run: a queued call and a timer of its own
    // come after them.
    static bool waitPastQueuedCalls()
    {
        // Shared with the queued call and not a plain local: if the wait gives up first, the call
        // may still run after this function has returned and would write to a dead variable.
        const auto called = std::make_shared<bool>(false);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [called] { *called = true; }, Qt::QueuedConnection);
        QTimer timer;
        timer.setSingleShot(true);
        // A timer of 0 fires at the next pass of the event loop, and a single-shot one is inactive
        // afterwards, which is how the wait below sees that it has run.
        timer.start(0);
        return QVTest::waitUntil([&] { return *called && !timer.isActive(); });
    }

    // Adds one for each match, as a true comparison counts as 1. Used where a duplicate would be
    // the failure, which find cannot show.
    int countFor(const QString &path)
    {
        int count = 0;
        for (const Delivered &event : snapshot())
            count += event.path == path;
        return count;
    }

    // Every delivered event, for failure messages.
    QString describe() { return zinnor::describe(snapshot()); }

    // Removes the whole tree when the fixture goes, so the tests need not clean up unless a later
    // step or round uses the same names.
    QTemporaryDir folder;
    QString base;
    QString watched;
    QString outside;
    // Guards delivered, which a handler fills on the thread its stream was started on; that need
    // not be the test's thread.
    std::mutex mutex;
    std::vector<Delivered> delivered;
    int markCount = 0;
};

TEST_F(FileSystemEventStream, DeliveryOfThreeChangesSaysMoreComingForAllButTheLast)
{
    auto stream = recordingStream(watched);
    stream->setLatency(60); // held until flushed, so the three arrive together
    ASSERT_TRUE(stream->start());
    for (const char *name : {"a", "b", "c"})
        ASSERT_TRUE(QVTest::writeFile(in(QLatin1String(name))));
    stream->flushSync();

    const std::vector<Delivered> events = snapshot();
    // Writing a new file is at least a creation and a close after writing for the kernel, yet one
    // event a file is expected: changes held for the same path are merged.
    ASSERT_EQ(events.size(), 3u) << qPrintable(describe());
    const QStringList names = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].path, in(names[qsizetype(i)]));
        EXPECT_EQ(events[i].moreComing, i < 2);
        // Masked, because the merged event may also say that the file was modified.
        EXPECT_EQ(events[i].flags & (Event::ItemCreated | Event::ItemIsFile), Event::ItemCreated | Event::ItemIsFile);
        EXPECT_FALSE(events[i].historic);
        EXPECT_FALSE(events[i].marker);
        if (i > 0) {
            EXPECT_GT(events[i].eventID, events[i - 1].eventID);
        }
    }
    EXPECT_EQ(stream->lastEventID(), events.back().eventID);
}

// Each change is made in the watched folder after the stream has started;
// the events for the paths must carry the flags.
TEST_F(FileSystemEventStream, MapsEachKindOfChangeToItsFlags)
{
    // A case prepares the path "f" before the stream exists and changes it afterwards. The event
    // is expected at the case's own path, which differs from "f" only for the new name of a
    // rename: f is moved to f2 and the event is looked for at f2.
    struct Case
    {
        const char *name;
        std::function<void(const QString &)> prepare; // before the stream starts
        std::function<void(const QString &)> change;
        const char *path;
        quint32 flags;
    };
    const auto file = [](const QString &path) { QVTest::writeFile(path); };
    const auto nothing = [](const QString &) {};
    const std::vector<Case> cases = {
        {"created file", nothing, file, "f", Event::ItemCreated | Event::ItemIsFile},
        {"removed file", file, [](const QString &path) { QFile::remove(path); }, "f",
         Event::ItemRemoved | Event::ItemIsFile},
        {"modified file", file,
         [](const QString &path) {
             // The data reaches the file when this object closes it at the end of the function, so
             // the change is complete before the wait begins.
             QFile out(path);
             out.open(QIODevice::Append);
             out.write("more");
         },
         "f", Event::ItemModified | Event::ItemIsFile},
        {"attributes", file, [](const QString &path) { QFile::setPermissions(path, QFile::ReadOwner); }, "f",
         Event::ItemInodeMetaMod | Event::ItemIsFile},
        {"renamed, old name", file, [](const QString &path) { QFile::rename(path, path + QStringLiteral("2")); }, "f",
         Event::ItemRenamed | Event::ItemIsFile},
        {"renamed, new name", file, [](const QString &path) { QFile::rename(path, path + QStringLiteral("2")); }, "f2",
         Event::ItemRenamed | Event::ItemIsFile},
        {"symbolic link", nothing, [](const QString &path) { QFile::link(QStringLiteral("/"), path); }, "f",
         Event::ItemCreated | Event::ItemIsSymlink},
        {"folder", nothing, [](const QString &path) { QDir().mkdir(path); }, "f",
         Event::ItemCreated | Event::ItemIsDir},
        {"removed folder", [](const QString &path) { QDir().mkdir(path); },
         [](const QString &path) { QDir().rmdir(path); }, "f", Event::ItemRemoved | Event::ItemIsDir},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // A folder for each case keeps a late event of one case from satisfying another. The
        // stream below is declared after it and so is destroyed before it, which keeps the
        // folder's own removal out of the list.
        QTemporaryDir caseFolder(watched + QStringLiteral("/case-XXXXXX"));
        const QString folderPath = caseFolder.path();
        test.prepare(folderPath + QStringLiteral("/f"));
        delivered.clear();
        auto stream = recordingStream(folderPath);
        ASSERT_TRUE(stream->start());
        test.change(folderPath + QStringLiteral("/f"));
        EXPECT_TRUE(waitFor(folderPath + u'/' + QLatin1String(test.path), test.flags)) << qPrintable(describe());
    }
}

TEST_F(FileSystemEventStream, FolderLevelStreamReportsEachChangedFolderOnceWithoutFlags)
{
    ASSERT_TRUE(QDir().mkpath(in(QStringLiteral("sub"))));
    auto stream = recordingStream(watched);
    // Undoes what recordingStream set, and has to come before start to take effect.
    stream->setIncludeFileEvents(false);
    stream->setLatency(60);
    ASSERT_TRUE(stream->start());
    for (const char *name : {"a", "b", "sub/c", "sub/d"})
        ASSERT_TRUE(QVTest::writeFile(in(QLatin1String(name))));
    stream->flushSync();

    const std::vector<Delivered> events = snapshot();
    // Four new files in two folders give two events. The files a and b stand behind the one for
    // the watched folder and sub/c and sub/d behind the one for sub, in the order in which the
    // folders first changed.
    ASSERT_EQ(events.size(), 2u) << qPrintable(describe());
    EXPECT_EQ(events[0].path, watched);
    EXPECT_EQ(events[1].path, in(QStringLiteral("sub")));
    EXPECT_EQ(events[0].flags, 0u);
    EXPECT_EQ(events[1].flags, 0u);
}

// Collects paths without a lock, so it suits only streams that deliver on the test's own thread.
class PathRecordingDelegate : public QVFileSystemEventStreamDelegate
{
public:
    void fileSystemEventStream(QVFileSystemEventStream &, const QVFileSystemEvent &event) override
    {
        paths.append(event.absolutePath());
    }
    QStringList paths;
};

TEST_F(FileSystemEventStream, HandlerTakesPrecedenceOverDelegateAndDelegateIsHeldWeakly)
{
    auto stream = recordingStream(watched);
    auto delegate = std::make_unique<PathRecordingDelegate>();
    // Set while the handler from recordingStream is still in place, so both could receive the next
    // change; only the handler may.
    stream->setDelegate(delegate.get());
    ASSERT_TRUE(stream->start());

    ASSERT_TRUE(QVTest::writeFile(in(QStringLiteral("for-handler"))));
    stream->flushSync();
    EXPECT_TRUE(find(in(QStringLiteral("for-handler"))));
    EXPECT_TRUE(delegate->paths.isEmpty()) << qPrintable(delegate->paths.join(u' '));

    // Without a handler the delegate takes over at once, on the running stream and with no
    // restart.
    stream->setEventHandler(nullptr);
    ASSERT_TRUE(QVTest::writeFile(in(QStringLiteral("for-delegate"))));
    stream->flushSync();
    EXPECT_TRUE(delegate->paths.contains(in(QStringLiteral("for-delegate"))));
    EXPECT_EQ(stream->delegate(), delegate.get());

    delegate.reset();
    // The test told the stream nothing about the destruction, so the null shows that the stream
    // notices by itself.
    EXPECT_EQ(stream->delegate(), nullptr);
    ASSERT_TRUE(QVTest::writeFile(in(QStringLiteral("for-nobody"))));
    stream->flushSync(); // must not reach the destroyed delegate
}

TEST_F(FileSystemEventStream, StartingTwiceWatchesOnce)
{
    auto stream = recordingStream(watched);
    EXPECT_TRUE(stream->start());
    EXPECT_TRUE(stream->start());
    EXPECT_TRUE(stream->isWatching());
    ASSERT_TRUE(QVTest::writeFile(in(QStringLiteral("once"))));
    ASSERT_TRUE(waitFor(in(QStringLiteral("once"))));
    // The first arrival proves nothing about a second one. The flush hands over whatever is still
    // pending, so a duplicate would be in the list before the count.
    stream->flushSync();
    EXPECT_EQ(countFor(in(QStringLiteral("once"))), 1) << qPrintable(describe());
}

TEST_F(FileSystemEventStream, StopDropsChangesAndStartResumes)
{
    auto stream = recordingStream(watched);
    ASSERT_TRUE(stream->start());
    stream->stop();
    EXPECT_FALSE(stream->isWatching());
    ASSERT_TRUE(QVTest::writeFile(in(QStringLiteral("while-stopped"))));
    stream->flushSync(); // reads the kernel's queue, which a stopped stream drops
    EXPECT_TRUE(snapshot().empty()) << qPrintable(describe());

    ASSERT_TRUE(stream->start());
    ASSERT_TRUE(QVTest::writeFile(in(QStringLiteral("after-restart"))));
    EXPECT_TRUE(waitFor(in(QStringLiteral("after-restart"))));
    stream->flushSync();
    // Looks once more after the restart, since a change kept back during the stop could also come
    // out with the next delivery.
    EXPECT_FALSE(find(in(QStringLiteral("while-stopped")))) << qPrintable(describe());
}

TEST_F(FileSystemEventStream, FolderMadeWhileStoppedIsWatchedAfterRestart)
{
    auto stream = recordingStream(watched);
    ASSERT_TRUE(stream->start());
    stream->stop();
    // Its creation is never delivered and is gone from the kernel's queue by the restart. The
    // second start can only learn of the folder by looking through the tree again; reusing the
    // earlier set of watches would miss the file made inside it.
    ASSERT_TRUE(QDir().mkpath(in(QStringLiteral("made-while-stopped"))));
    stream->flushSync(); // the change is read and dropped before the restart
    ASSERT_TRUE(stream->start());
    ASSERT_TRUE(QVTest::writeFile(in(QStringLiteral("made-while-stopped/f"))));
    EXPECT_TRUE(waitFor(in(QStringLiteral("made-while-stopped/f")), Event::ItemCreated)) << qPrintable(describe());
}

TEST_F(FileSystemEventStream, FilesInANewFolderAreReportedBeforeAndAfterItsWatchExists)
{
    auto stream = recordingStream(watched);
    ASSERT_TRUE(stream->start());
    // Made before the event loop runs, so before any watch on them exists.
    ASSERT_TRUE(QVTest::writeFile(in(QStringLiteral("new/deep/early"))));
    // Only the watched folder has a watch when these are made, so the kernel itself tells of "new"
    // alone. The folder below it and the file can be reported only because the stream looks inside
    // a folder that it finds to be new.
    ASSERT_TRUE(waitFor(in(QStringLiteral("new/deep/early")), Event::ItemCreated | Event::ItemIsFile))
        << qPrintable(describe());
    EXPECT_TRUE(find(in(QStringLiteral("new")), Event::ItemCreated | Event::ItemIsDir));
    EXPECT_TRUE(find(in(QStringLiteral("new/deep")), Event::ItemCreated | Event::ItemIsDir));

    // Made after the first deliveries, so this one shows that the new inner folder has a watch of
    // its own and was not merely listed once.
    ASSERT_TRUE(QVTest::writeFile(in(QStringLiteral("new/deep/late"))));
    EXPECT_TRUE(waitFor(in(QStringLiteral("new/deep/late")), Event::ItemCreated)) << qPrintable(describe());
}

TEST_F(FileSystemEventStream, FolderMovedInIsReportedAndWatched)
{
    ASSERT_TRUE(QVTest::writeFile(outside + QStringLiteral("/moving/inner/present")));
    auto stream = recordingStream(watched);
    ASSERT_TRUE(stream->start());
    // For a folder moved in, the kernel tells of the folder and not of its contents. The file
    // inside, which existed all along, is therefore expected as created, while the folder itself
    // counts as renamed.
    ASSERT_TRUE(QDir().rename(outside + QStringLiteral("/moving"), in(QStringLiteral("moving"))));
    ASSERT_TRUE(waitFor(in(QStringLiteral("moving/inner/present")), Event::ItemCreated)) << qPrintable(describe());
    EXPECT_TRUE(find(in(QStringLiteral("moving")), Event::ItemRenamed | Event::ItemIsDir));

    ASSERT_TRUE(QVTest::writeFile(in(QStringLiteral("moving/inner/late"))));
    EXPECT_TRUE(waitFor(in(QStringLiteral("moving/inner/late")), Event::ItemCreated)) << qPrintable(describe());
}

TEST_F(FileSystemEventStream, FolderMovedOutIsNoLongerReported)
{
    ASSERT_TRUE(QDir().mkpath(in(QStringLiteral("leaving/inner"))));
    auto stream = recordingStream(watched);
    ASSERT_TRUE(stream->start());
    // An inotify watch belongs to the folder itself and not to its path, so it goes along with a
    // move. Unless the stream drops the watches of the whole moved tree, changes at the new place
    // would be reported under the old names.
    ASSERT_TRUE(QDir().rename(in(QStringLiteral("leaving")), outside + QStringLiteral("/left")));
    ASSERT_TRUE(waitFor(in(QStringLiteral("leaving")), Event::ItemRenamed));

    ASSERT_TRUE(QVTest::writeFile(outside + QStringLiteral("/left/inner/late")));
    // Written after the change outside, so by the time it has arrived an event for that change
    // would have been read too.
    ASSERT_TRUE(QVTest::writeFile(in(QStringLiteral("marker"))));
    ASSERT_TRUE(waitFor(in(QStringLiteral("marker"))));
    stream->flushSync();
    for (const Delivered &event : snapshot())
        EXPECT_FALSE(event.path.endsWith(QStringLiteral("/late"))) << qPrintable(event.path);
}

TEST_F(FileSystemEventStream, FolderMovedWithinTheTreeIsReportedAtItsNewPlace)
{
    ASSERT_TRUE(QDir().mkpath(in(QStringLiteral("before/inner"))));
    auto stream = recordingStream(watched);
    ASSERT_TRUE(stream->start());
    // The new parent is made while the stream is running, so its watch may come only after the
    // move into it.
    ASSERT_TRUE(QDir().mkpath(in(QStringLiteral("other"))));
    ASSERT_TRUE(QDir().rename(in(QStringLiteral("before")), in(QStringLiteral("other/after"))));
    // Reported as renamed, or as created when the move went before the
    // watch on its new parent existed.
    ASSERT_TRUE(waitFor(in(QStringLiteral("other/after")), Event::ItemIsDir)) << qPrintable(describe());
    EXPECT_TRUE(find(in(QStringLiteral("before")), Event::ItemRenamed | Event::ItemIsDir)) << qPrintable(describe());

    ASSERT_TRUE(QVTest::writeFile(in(QStringLiteral("other/after/inner/late"))));
    // The inner folder was not touched itself, but its path changed with its parent's. The event
    // must come under the new path, and the next check makes sure that it does not come under the
    // old one as well.
    EXPECT_TRUE(waitFor(in(QStringLiteral("other/after/inner/late")), Event::ItemCreated)) << qPrintable(describe());
    EXPECT_FALSE(find(in(QStringLiteral("before/inner/late"))));
}

TEST_F(FileSystemEventStream, FolderMovedOutTakesItsOwnFoldersAndNoSiblingWhoseNameItBegins)
{
    // Names chosen for their sort order: space and "-" come before "/", so "a/b c" and "a/b-" sort
    // between "a/b" and "a/b/c". In a sorted list the folders inside a/b do not follow it
    // directly, and comparing the start of the path without the slash would take the siblings for
    // its contents.
    for (const char *folder : {"a/b/c", "a/b c", "a/bc", "a/b-"})
        ASSERT_TRUE(QDir().mkpath(in(QLatin1String(folder))));
    auto stream = recordingStream(watched);
    ASSERT_TRUE(stream->start());
    // Seven folders of the tree are watched: the top, a, and below a the folders b, b/c, "b c", bc
    // and b-. What remains are the watches above the tree, which should not change.
    const int above = stream->watchCount() - 7;
    // Folders made once the watches are set sit among the others.
    ASSERT_TRUE(QDir().mkpath(in(QStringLiteral("a/b/new"))));
    ASSERT_TRUE(QDir().mkpath(in(QStringLiteral("a/b c/new"))));
    ASSERT_TRUE(waitFor(in(QStringLiteral("a/b/new")), Event::ItemCreated | Event::ItemIsDir))
        << qPrintable(describe());
    ASSERT_TRUE(waitFor(in(QStringLiteral("a/b c/new")), Event::ItemCreated | Event::ItemIsDir))
        << qPrintable(describe());
    EXPECT_EQ(stream->watchedFolders(),
              (QStringList{watched, in("a"), in("a/b"), in("a/b c"), in("a/b c/new"), in("a/b-"), in("a/b/c"),
                           in("a/b/new"), in("a/bc")}));

    ASSERT_TRUE(QDir().rename(in(QStringLiteral("a/b")), outside + QStringLiteral("/b")));
    ASSERT_TRUE(waitFor(in(QStringLiteral("a/b")), Event::ItemRenamed | Event::ItemIsDir)) << qPrintable(describe());
    // Of the nine folders before, a/b and the two inside it are gone. The watch count must drop
    // with the list, or watches would stay behind in the kernel for folders that no longer belong
    // to the stream.
    EXPECT_EQ(stream->watchedFolders(),
              (QStringList{watched, in("a"), in("a/b c"), in("a/b c/new"), in("a/b-"), in("a/bc")}));
    EXPECT_EQ(stream->watchCount(), above + 6);

    // What changes in the folders moved out is not reported; the siblings
    // still report theirs.
    ASSERT_TRUE(QVTest::writeFile(outside + QStringLiteral("/b/new/late")));
    ASSERT_TRUE(QVTest::writeFile(outside + QStringLiteral("/b/c/late")));
    for (const char *file : {"a/b c/new/seen", "a/b c/seen", "a/bc/seen", "a/b-/seen"}) {
        ASSERT_TRUE(QVTest::writeFile(in(QLatin1String(file))));
        EXPECT_TRUE(waitFor(in(QLatin1String(file)), Event::ItemCreated)) << file << qPrintable(describe());
    }
    for (const Delivered &event : snapshot())
        EXPECT_FALSE(event.path.endsWith(QStringLiteral("/late"))) << qPrintable(event.path);
}

TEST_F(FileSystemEventStream, FolderFilterLeavesFoldersAndWhatIsInsideThemUnwatched)
{
    // Down to one level below the watched folder, hidden folders left out.
    for (const char *folder : {"a/x/y", "b", ".hidden/z"})
        ASSERT_TRUE(QDir().mkpath(in(QLatin1String(folder))));
    auto stream = recordingStream(watched);
    const QString top = watched;
    stream->setFolderFilter([top](const QString &path) {
        // Counts the slashes in the part below the watched folder: "a" has none and is accepted,
        // "a/x" has one and is refused. For the watched folder itself that part is empty, so it
        // passes as well.
        return path.mid(top.size() + 1).count(u'/') == 0 && !QFileInfo(path).fileName().startsWith(u'.');
    });
    ASSERT_TRUE(stream->start());
    EXPECT_EQ(stream->watchedFolders(), (QStringList{watched, in("a"), in("b")}));
    // The other watches are those of the folders above the watched one.
    const int above = stream->watchCount() - 3;
    // Each folder above is watched as well, and an absolute path has as many of them as slashes:
    // /tmp/t/watched has three slashes and lies below /, /tmp and /tmp/t.
    EXPECT_EQ(above, QDir::cleanPath(watched).count(u'/'));

    // Changes inside the folders left out are not reported.
    ASSERT_TRUE(QVTest::writeFile(in(QStringLiteral("a/x/unseen"))));
    ASSERT_TRUE(QVTest::writeFile(in(QStringLiteral(".hidden/unseen"))));
    ASSERT_TRUE(QVTest::writeFile(in(QStringLiteral("a/seen"))));
    ASSERT_TRUE(waitFor(in(QStringLiteral("a/seen")), Event::ItemCreated)) << qPrintable(describe());
    EXPECT_FALSE(find(in(QStringLiteral("a/x/unseen")))) << qPrintable(describe());
    EXPECT_FALSE(find(in(QStringLiteral(".hidden/unseen")))) << qPrintable(describe());

    // A new folder on the first level is watched; one inside it is reported
    // but not watched.
    ASSERT_TRUE(QDir().mkpath(in(QStringLiteral("c/d"))));
    ASSERT_TRUE(waitFor(in(QStringLiteral("c/d")), Event::ItemCreated | Event::ItemIsDir)) << qPrintable(describe());
    EXPECT_EQ(stream->watchedFolders(), (QStringList{watched, in("a"), in("b"), in("c")}));

    // Moved a level down a folder loses its watch; moved back up it gets one
    // again, and what is inside it does not.
    ASSERT_TRUE(QDir().rename(in(QStringLiteral("a")), in(QStringLiteral("b/a"))));
    ASSERT_TRUE(waitFor(in(QStringLiteral("b/a")), Event::ItemIsDir)) << qPrintable(describe());
    EXPECT_EQ(stream->watchedFolders(), (QStringList{watched, in("b"), in("c")}));
    ASSERT_TRUE(QDir().rename(in(QStringLiteral("b/a")), in(QStringLiteral("a2"))));
    ASSERT_TRUE(waitFor(in(QStringLiteral("a2")), Event::ItemIsDir)) << qPrintable(describe());
    EXPECT_EQ(stream->watchedFolders(), (QStringList{watched, in("a2"), in("b"), in("c")}));
    // The list and the kernel watches must agree after both moves: four folders of the tree and
    // the unchanged ones above it.
    EXPECT_EQ(stream->watchCount(), above + 4);
    ASSERT_TRUE(QVTest::writeFile(in(QStringLiteral("a2/x/unseen again"))));
    ASSERT_TRUE(QVTest::writeFile(in(QStringLiteral("a2/seen again"))));
    ASSERT_TRUE(waitFor(in(QStringLiteral("a2/seen again")), Event::ItemCreated)) << qPrintable(describe());
    EXPECT_FALSE(find(in(QStringLiteral("a2/x/unseen again")))) << qPrintable(describe());
}

TEST_F(FileSystemEventStream, FolderRemovedAndMadeAgainIsWatchedAgain)
{
    // With the wait, the removal is dealt with before the folder exists again. Without it, removal
    // and new creation are read together, and handling the old folder's end must not cost the new
    // folder its watch.
    for (const bool waitInBetween : {true, false}) {
        SCOPED_TRACE(waitInBetween ? "delivered in between" : "in one go");
        delivered.clear();
        ASSERT_TRUE(QVTest::writeFile(in(QStringLiteral("again/old"))));
        auto stream = recordingStream(watched);
        ASSERT_TRUE(stream->start());
        ASSERT_TRUE(QDir(in(QStringLiteral("again"))).removeRecursively());
        if (waitInBetween) {
            ASSERT_TRUE(waitFor(in(QStringLiteral("again")), Event::ItemRemoved));
        }
        ASSERT_TRUE(QDir().mkpath(in(QStringLiteral("again"))));
        stream->flushSync(); // the folder has its watch before the file is made
        ASSERT_TRUE(QVTest::writeFile(in(QStringLiteral("again/new"))));
        EXPECT_TRUE(waitFor(in(QStringLiteral("again/new")), Event::ItemCreated)) << qPrintable(describe());
        // Removed while this round's stream is still there; its events are thrown away by the
        // clear at the start of the next round.
        ASSERT_TRUE(QDir(in(QStringLiteral("again"))).removeRecursively());
    }
}

TEST_F(FileSystemEventStream, StreamForNewEventsIsNeverHistoric)
{
    auto stream = recordingStream(watched);
    EXPECT_FALSE(stream->isProcessingHistoricEvents());
    ASSERT_TRUE(stream->start());
    EXPECT_FALSE(stream->isProcessingHistoricEvents());
    ASSERT_TRUE(QVTest::writeFile(in(QStringLiteral("f"))));
    ASSERT_TRUE(waitFor(in(QStringLiteral("f"))));
    for (const Delivered &event : snapshot()) {
        EXPECT_FALSE(event.historic);
        EXPECT_EQ(event.flags & (Event::MustScanSubDirs | Event::HistoryDone), 0u);
    }
}

TEST_F(FileSystemEventStream, StreamSinceThePastReplaysARescanAndHistoryDoneFirst)
{
    const QDateTime anHourAgo = QDateTime::currentDateTimeUtc().addSecs(-3600);
    // Event identifiers are microseconds since the epoch, so 1000 is a point one millisecond after
    // it and anything on disk counts as newer. Both makers must lead to the same replay.
    const std::vector<std::pair<const char *, std::function<std::shared_ptr<Stream>(const QString &)>>> makers = {
        {"since an event", [](const QString &path) { return Stream::streamForPath(path, quint64(1000)); }},
        {"since a date", [&](const QString &path) { return Stream::streamForPath(path, anHourAgo); }},
    };
    for (const auto &[name, make] : makers) {
        SCOPED_TRACE(name);
        delivered.clear();
        auto stream = make(watched);
        EXPECT_NE(stream->sinceWhen(), Stream::EventIdSinceNow);
        stream->setIncludeFileEvents(true);
        stream->setLatency(0);
        record(*stream);
        ASSERT_TRUE(stream->start());
        // The replay is delivered by the event loop, which has not run since start, so the stream
        // must still say that it is in its history.
        EXPECT_TRUE(stream->isProcessingHistoricEvents());
        ASSERT_TRUE(QVTest::writeFile(in(QStringLiteral("live-") + QLatin1String(name))));
        ASSERT_TRUE(waitFor(in(QStringLiteral("live-") + QLatin1String(name))));

        const std::vector<Delivered> events = snapshot();
        // Two events of the replay and at least one for the live file.
        ASSERT_GE(events.size(), 3u) << qPrintable(describe());
        EXPECT_EQ(events[0].path, watched);
        EXPECT_EQ(events[0].flags, quint32(Event::MustScanSubDirs));
        EXPECT_TRUE(events[0].historic);
        EXPECT_TRUE(events[0].moreComing);
        EXPECT_EQ(events[1].path, watched);
        EXPECT_EQ(events[1].flags, quint32(Event::HistoryDone));
        EXPECT_TRUE(events[1].historic);
        // The replay is a delivery of its own: it ends here even though a live change was already
        // waiting when it was handed over.
        EXPECT_FALSE(events[1].moreComing);
        for (size_t i = 2; i < events.size(); ++i) {
            EXPECT_FALSE(events[i].historic) << qPrintable(events[i].path);
            // Starts at the third event and so also compares the first live one with the end of
            // the replay: identifiers must keep rising across that border.
            EXPECT_GT(events[i].eventID, events[i - 1].eventID);
        }
        EXPECT_FALSE(stream->isProcessingHistoricEvents());
        QFile::remove(in(QStringLiteral("live-") + QLatin1String(name)));
    }
}

// A stream started from a past point notes, while it sets its watches, what
// changed after that point: the folders whose entries changed (the watched
// one first), the files too when asked, nothing the folder filter keeps out
// or that changed before; the list goes with the replay. A stream of new
// events only notes nothing.
TEST_F(FileSystemEventStream, StreamSinceThePastNotesWhatChangedSinceWhileSettingItsWatches)
{
    for (const char *file : {"a/x/kept", "a/y/kept", "b/kept", "f"})
        ASSERT_TRUE(QVTest::writeFile(in(QLatin1String(file))));
    // Puts the start point between two groups of files with a gap on both sides: 10 ms after the
    // first and at least 20 ms before the second. The kernel's file times can lag the clock by a
    // timer tick, so without the gaps a file could fall on the wrong side.
    const QDateTime since = QDateTime::currentDateTimeUtc().addMSecs(10);
    ASSERT_TRUE(QVTest::waitUntil([&] { return QDateTime::currentDateTimeUtc() > since.addMSecs(20); }));
    ASSERT_TRUE(QVTest::writeFile(in(QStringLiteral("a/x/added"))));
    // New content for an existing file dates the file but not its folder, whose entries stay the
    // same. That is why the watched folder itself is in neither expected list and f shows up only
    // when files are asked for.
    ASSERT_TRUE(QVTest::writeFile(in(QStringLiteral("f")), "changed"));
    ASSERT_TRUE(QVTest::writeFile(in(QStringLiteral("b/added"))));
    const auto keepOutB = [this](const QString &folder) { return folder != in(QStringLiteral("b")); };

    struct Case
    {
        const char *name;
        bool files;
        QStringList expected;
    };
    const Case cases[] = {
        {"folders", false, {in(QStringLiteral("a/x"))}},
        {"folders and files", true,
         {in(QStringLiteral("a/x")), in(QStringLiteral("a/x/added")), in(QStringLiteral("f"))}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        delivered.clear();
        // The stream made from the date serves only to turn the date into an event identifier,
        // which recordingStream takes.
        auto stream = recordingStream(watched, Stream::streamForPath(watched, since)->sinceWhen());
        stream->setFolderFilter(keepOutB);
        stream->setHistoryIncludesFiles(c.files);
        // Sets the watches without starting, so the list can be read before the replay empties it.
        ASSERT_TRUE(stream->prepare());
        QStringList noted = stream->changedSinceStart();
        // Only the place of the watched folder is settled, so the rest is sorted before it is
        // compared.
        noted.sort();
        EXPECT_EQ(noted, c.expected);
        ASSERT_TRUE(stream->start());
        ASSERT_TRUE(waitFor(watched, Event::HistoryDone)) << qPrintable(describe());
        EXPECT_TRUE(stream->changedSinceStart().isEmpty());
    }

    // The watched folder itself changed: it comes first.
    ASSERT_TRUE(QVTest::writeFile(in(QStringLiteral("g"))));
    auto stream = recordingStream(watched, Stream::streamForPath(watched, since)->sinceWhen());
    ASSERT_TRUE(stream->prepare());
    // value gives an empty string for an empty list, so a missing entry fails the check and does
    // not end the program.
    EXPECT_EQ(stream->changedSinceStart().value(0), watched);

    auto now = recordingStream(watched);
    now->setHistoryIncludesFiles(true);
    ASSERT_TRUE(now->prepare());
    EXPECT_TRUE(now->changedSinceStart().isEmpty());
}

TEST_F(FileSystemEventStream, FoldersUnchangedSinceAWalkAreTakenFromItsListingsAndChangedOnesReadAgain)
{
    for (const char *file : {"a/a1/f", "b/f", "c/c1/f", "g"})
        ASSERT_TRUE(QVTest::writeFile(in(QLatin1String(file))));
    // The walk and the stream's start point lie a few seconds ahead, so that
    // what was made above counts as older than both.
    const QDateTime ahead = QDateTime::currentDateTimeUtc().addSecs(5);
    // The listings take the time of the walk in the same unit as event identifiers, microseconds
    // since the epoch.
    const quint64 aheadMicroseconds = quint64(ahead.toMSecsSinceEpoch()) * 1000;
    auto listings = std::make_shared<QVFolderListings>(aheadMicroseconds);
    QVFileEnumerator walk(watched, QVFileEnumerator::UnlimitedDepth, 0, listings);
    // The listings are filled as the walk goes along, so it has to run to its end; the objects
    // themselves are not needed.
    while (walk.nextObject()) { }
    // One listing a folder: the watched one, a, a/a1, b, c and c/c1.
    ASSERT_EQ(listings->size(), 6);

    // After the walk: b gets a new folder (its times say so); a gets one
    // too, but its times are set back to before the walk.
    ASSERT_TRUE(QDir().mkpath(in(QStringLiteral("b/new"))));
    // Access and modification time, a minute after the point that lies ahead. The real time of the
    // change would still be before that point, and b would pass for unchanged.
    const struct timespec later[2] = {{ahead.toSecsSinceEpoch() + 60, 0}, {ahead.toSecsSinceEpoch() + 60, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(in(QStringLiteral("b"))).constData(), later, 0), 0);
    // Dates a to the present, which is still some seconds before the time given for the walk. By
    // its times a therefore looks unchanged, though it holds a folder that the walk did not see.
    ASSERT_TRUE(QDir().mkpath(in(QStringLiteral("a/unseen"))));

    const auto prepared = [&](bool withListings) {
        auto stream = recordingStream(watched, Stream::streamForPath(watched, ahead)->sinceWhen());
        stream->setFolderFilter([](const QString &) { return true; });
        if (withListings)
            stream->setFolderListings(listings);
        // Not a fatal assertion: those return without a value, which a function that returns the
        // stream does not allow.
        EXPECT_TRUE(stream->prepare());
        return stream;
    };
    // Both streams look at the same state of the disk, so any difference between them comes from
    // the listings.
    const auto read = prepared(false);
    const auto fed = prepared(true);
    // The changed folder is read again: its new folder is watched, and it
    // counts as changed since the start point either way.
    EXPECT_EQ(read->changedSinceStart(), QStringList{in(QStringLiteral("b"))});
    EXPECT_EQ(fed->changedSinceStart(), QStringList{in(QStringLiteral("b"))});
    const QStringList all{watched,      in("a"),      in("a/a1"),   in("a/unseen"),
                          in("b"),      in("b/new"),  in("c"),      in("c/c1")};
    EXPECT_EQ(read->watchedFolders(), all);
    // A folder whose times say it is as the walk saw it is not read again:
    // what the walk did not see there (which a real change would have
    // dated) is not watched.
    QStringList fromListings = all;
    fromListings.removeAll(in("a/unseen"));
    // Seven of the eight folders. Finding a/unseen here would mean that a was read from disk in
    // spite of its listing.
    EXPECT_EQ(fed->watchedFolders(), fromListings);
}

TEST_F(FileSystemEventStream, DateIsItsOwnEventIdentifier)
{
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC);
    // The 1700000000123 milliseconds become 1700000000123000 microseconds, so a date can be used
    // wherever an identifier is expected.
    EXPECT_EQ(Stream::streamForPath(watched, date)->sinceWhen(), 1700000000123000u);

    auto stream = recordingStream(watched);
    ASSERT_TRUE(stream->start());
    const quint64 before = quint64(QDateTime::currentMSecsSinceEpoch()) * 1000;
    ASSERT_TRUE(QVTest::writeFile(in(QStringLiteral("f"))));
    ASSERT_TRUE(waitFor(in(QStringLiteral("f"))));
    // The clock is cut down to whole milliseconds, so an identifier taken within the current one
    // could be larger than the cut value. Adding a millisecond makes the bound hold: at 5000.7 ms
    // it is 5001000, not 5000000.
    const quint64 after = quint64(QDateTime::currentMSecsSinceEpoch() + 1) * 1000;
    // Can be used without a check because the wait above has just found this event and nothing
    // clears the list in between.
    const quint64 id = find(in(QStringLiteral("f")))->eventID;
    EXPECT_GE(id, before);
    EXPECT_LE(id, after);
}

TEST_F(FileSystemEventStream, StreamSinceADateOnAMissingPathGetsNewEventsOnly)
{
    const QString missing = in(QStringLiteral("not/yet"));
    auto stream = Stream::streamForPath(missing, QDateTime::currentDateTimeUtc().addSecs(-3600));
    // Nothing exists at the path whose past could be replayed, so the stream falls back to new
    // events and drops the date.
    EXPECT_EQ(stream->sinceWhen(), Stream::EventIdSinceNow);
    stream->setIncludeFileEvents(true);
    stream->setLatency(0);
    record(*stream);
    ASSERT_TRUE(stream->start());
    EXPECT_FALSE(stream->isProcessingHistoricEvents());

    // The path appears, with a file made before any watch could be on it.
    ASSERT_TRUE(QVTest::writeFile(missing + QStringLiteral("/first")));
    ASSERT_TRUE(waitFor(missing + QStringLiteral("/first"), Event::ItemCreated)) << qPrintable(describe());
    ASSERT_TRUE(QVTest::writeFile(missing + QStringLiteral("/second")));
    ASSERT_TRUE(waitFor(missing + QStringLiteral("/second"), Event::ItemCreated)) << qPrintable(describe());
    for (const Delivered &event : snapshot()) {
        EXPECT_FALSE(event.historic);
        EXPECT_EQ(event.flags & (Event::MustScanSubDirs | Event::HistoryDone), 0u) << qPrintable(event.path);
        // The folder "not" has to be created on the way to the path, but it lies above it and must
        // not be reported.
        EXPECT_TRUE(event.path.startsWith(missing)) << qPrintable(event.path);
    }
}

TEST_F(FileSystemEventStream, PathThroughASymbolicLinkIsWatchedAtItsTarget)
{
    const QString link = outside + QStringLiteral("/link");
    ASSERT_TRUE(QFile::link(watched, link));
    auto stream = recordingStream(link + QStringLiteral("/"));
    // Until the start the path is kept as it was given, link and closing slash included. Starting
    // resolves it, and events then carry the target's path.
    EXPECT_EQ(stream->watchedPath(), link + QStringLiteral("/"));
    ASSERT_TRUE(stream->start());
    EXPECT_EQ(stream->watchedPath(), watched);

    ASSERT_TRUE(QVTest::writeFile(in(QStringLiteral("through-link"))));
    EXPECT_TRUE(waitFor(in(QStringLiteral("through-link")), Event::ItemCreated)) << qPrintable(describe());
}

TEST_F(FileSystemEventStream, SymbolicLinksToFoldersAreNotFollowed)
{
    ASSERT_TRUE(QFile::link(outside, in(QStringLiteral("to-outside"))));
    auto stream = recordingStream(watched);
    ASSERT_TRUE(stream->start());
    ASSERT_TRUE(QVTest::writeFile(outside + QStringLiteral("/not-watched")));
    ASSERT_TRUE(QVTest::writeFile(in(QStringLiteral("marker"))));
    ASSERT_TRUE(waitFor(in(QStringLiteral("marker"))));
    stream->flushSync();
    // The marker is the one event expected. A second one could only come from the folder behind
    // the link.
    EXPECT_EQ(snapshot().size(), 1u) << qPrintable(describe());
}

TEST_F(FileSystemEventStream, ConfigurationChangedAfterStartHasNoEffect)
{
    auto quick = recordingStream(watched);
    ASSERT_TRUE(quick->start());
    quick->setLatency(60);
    quick->setIncludeFileEvents(false);
    // The setter does store the value; it is the running stream that goes on with what it was
    // started with.
    EXPECT_EQ(quick->latency(), 60);
    ASSERT_TRUE(QVTest::writeFile(in(QStringLiteral("quick"))));
    // Arrives although the latency now reads 60, and with the creation flag although folder-level
    // events were asked for: both settings were fixed at the start.
    EXPECT_TRUE(waitFor(in(QStringLiteral("quick")), Event::ItemCreated)) << qPrintable(describe());
    // Ends this stream before the list is cleared, so that its events cannot mix with those of the
    // next one.
    quick.reset();

    delivered.clear();
    auto slow = recordingStream(watched);
    slow->setLatency(60);
    ASSERT_TRUE(slow->start());
    slow->setLatency(0);
    ASSERT_TRUE(QVTest::writeFile(in(QStringLiteral("slow"))));
    // An empty list alone would prove nothing. After this wait the change has been read and
    // latency 0 would have delivered it, so the check below really shows that the 60 seconds still
    // hold.
    ASSERT_TRUE(waitPastChangesSoFar());
    EXPECT_TRUE(snapshot().empty()) << qPrintable(describe());
    slow->flushSync();
    EXPECT_TRUE(find(in(QStringLiteral("slow"))));
}

TEST_F(FileSystemEventStream, NoDeferDeliversTheFirstChangeOfAQuietPeriodAtOnce)
{
    auto stream = recordingStream(watched);
    stream->setLatency(60);
    stream->setNoDefer(true);
    ASSERT_TRUE(stream->start());
    ASSERT_TRUE(QVTest::writeFile(in(QStringLiteral("first"))));
    // With a latency of 60 an ordinary stream would still hold this change, so its arrival within
    // the wait is due to the setting.
    ASSERT_TRUE(waitFor(in(QStringLiteral("first")))) << qPrintable(describe());

    // Within the latency after a delivery, changes wait again.
    ASSERT_TRUE(QVTest::writeFile(in(QStringLiteral("second"))));
    ASSERT_TRUE(waitPastChangesSoFar());
    EXPECT_FALSE(find(in(QStringLiteral("second"))));
    stream->flushAsync();
    // Nothing has run the event loop since the request, so delivery at this point would mean that
    // the handler was called from inside flushAsync.
    EXPECT_FALSE(find(in(QStringLiteral("second")))) << "not before the event loop runs";
    EXPECT_TRUE(waitFor(in(QStringLiteral("second"))));
}

TEST_F(FileSystemEventStream, FlushBeforePreparingDoesNothing)
{
    // A stream with a history to replay and a change in its folder: a flush
    // that prepared or started it, or handed anything over, would show.
    const int instances = openInotifyInstances();
    auto stream = recordingStream(watched, quint64(1000));
    ASSERT_TRUE(QVTest::writeFile(in(QStringLiteral("made before"))));
    stream->flushSync();
    stream->flushAsync();
    // The asynchronous flush could act later, from the event loop. Its turn has to pass before the
    // checks that nothing happened mean anything.
    ASSERT_TRUE(waitPastQueuedCalls());
    EXPECT_FALSE(stream->isWatching());
    EXPECT_EQ(stream->watchCount(), 0);
    EXPECT_EQ(openInotifyInstances(), instances);
    EXPECT_EQ(stream->lastEventID(), 0u);
    EXPECT_TRUE(snapshot().empty()) << qPrintable(describe());

    // Started afterwards, it begins as if the flushes had never been asked:
    // the replay first, and nothing of what was there before its watches.
    ASSERT_TRUE(stream->start());
    ASSERT_TRUE(waitFor(watched, Event::HistoryDone)) << qPrintable(describe());
    const std::vector<Delivered> events = snapshot();
    // The rescan request and the end of the history, nothing else. A flush that had set things
    // going earlier would have added to these or used them up.
    ASSERT_EQ(events.size(), 2u) << qPrintable(describe());
    EXPECT_EQ(events[0].flags, quint32(Event::MustScanSubDirs));
    EXPECT_TRUE(events[0].historic);
    EXPECT_FALSE(find(in(QStringLiteral("made before"))));
}

TEST_F(FileSystemEventStream, PathThatCannotBeWatchedFailsToStart)
{
    EXPECT_FALSE(Stream::streamForPath(QString())->start());

    // A watched folder that refuses its watch leaves nothing to watch.
    static QByteArray refusedPath;
    // Kept in a static variable because the function below captures nothing and has no other way
    // to know the path.
    refusedPath = QFile::encodeName(watched);
    auto stream = recordingStream(watched);
    stream->setAddWatchFunction([](int fd, const char *path, quint32 mask) {
        if (refusedPath == path) {
            // Sets errno before returning -1, as the real inotify_add_watch does, so the caller
            // sees an ordinary refusal.
            errno = EACCES;
            return -1;
        }
        return inotify_add_watch(fd, path, mask);
    });
    QVTest::LogCapture log;
    EXPECT_FALSE(stream->prepare());
    EXPECT_FALSE(stream->start());
    EXPECT_FALSE(stream->isWatching());
    // Both calls already tell the caller of the failure through their result, so nothing is
    // expected in the log.
    EXPECT_TRUE(log.messages().isEmpty()) << qPrintable(log.messages().join(u'\n'));
}

// Folders named "refused…" refuse their watches, with the error of the test.
QSet<QByteArray> refusedNames;
// The error that refusingAddWatch reports. Set it before starting a stream that uses that
// function.
int refusalError = 0;

int refusingAddWatch(int fd, const char *path, quint32 mask)
{
    // Takes what follows the last slash: "/x/refused-a" gives "refused-a". Folders inside a
    // refused one are not refused by their own names.
    const QByteArray name = QByteArray(path).sliced(QByteArray(path).lastIndexOf('/') + 1);
    if (name.startsWith("refused")) {
        errno = refusalError;
        return -1;
    }
    return inotify_add_watch(fd, path, mask);
}

TEST_F(FileSystemEventStream, RefusedWatchAsksOnceForARescanOfThePath)
{
    // Both errors must lead to the same behaviour, whether the number of watches ran out or access
    // was denied.
    for (const int error : {ENOSPC, EACCES}) {
        SCOPED_TRACE(strerror(error));
        refusalError = error;
        QTemporaryDir caseFolder(watched + QStringLiteral("/case-XXXXXX"));
        const QString path = caseFolder.path();
        ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/refused-a/inner")));
        ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/refused-b")));
        ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/fine")));
        delivered.clear();
        QVTest::LogCapture log;
        auto stream = recordingStream(path);
        stream->setAddWatchFunction(refusingAddWatch);
        ASSERT_TRUE(stream->start());
        ASSERT_TRUE(waitFor(path, Event::MustScanSubDirs | Event::UserDropped)) << qPrintable(describe());
        stream->flushSync();
        // Two folders refuse their watches, but one request to scan the whole path covers both.
        EXPECT_EQ(snapshot().size(), 1u) << qPrintable(describe());

        // Watching goes on where it can; another refusal asks again, but
        // the log says it once.
        ASSERT_TRUE(QVTest::writeFile(path + QStringLiteral("/fine/f")));
        ASSERT_TRUE(waitFor(path + QStringLiteral("/fine/f")));
        delivered.clear();
        ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/refused-c")));
        EXPECT_TRUE(waitFor(path, Event::MustScanSubDirs | Event::UserDropped)) << qPrintable(describe());
        int logged = 0;
        for (const QString &message : log.messages())
            logged += message.startsWith(QStringLiteral("Cannot watch "));
        // Counts the refusals from the start and the one for refused-c together, so the message
        // appears once for the stream and not once for each request.
        EXPECT_EQ(logged, 1) << qPrintable(log.messages().join(u'\n'));
    }
}

TEST_F(FileSystemEventStream, OverflowAsksForARescanAndKeepsWatching)
{
    const qint64 queueLength = fillableQueueLength();
    if (queueLength == 0)
        GTEST_SKIP() << "the kernel's queue length is not readable or too long to fill in a test";

    // The long latency and an event loop that does not run leave the queue unread until the flush.
    auto stream = recordingStream(watched);
    stream->setLatency(60);
    ASSERT_TRUE(stream->start());
    QVTest::LogCapture log;
    // Nothing is read meanwhile, so the queue overflows.
    ASSERT_NO_FATAL_FAILURE(floodFolder(watched, queueLength));
    // Made when the queue is already full, so the kernel drops the event for it and the stream
    // must find the folder by itself.
    ASSERT_TRUE(QDir().mkpath(in(QStringLiteral("made-in-the-flood"))));
    stream->flushSync();
    ASSERT_TRUE(find(watched, Event::MustScanSubDirs | Event::KernelDropped)) << "no rescan asked for";
    EXPECT_EQ(log.count(QStringLiteral("Changes below %1 were lost: the kernel's event queue overflowed").arg(watched)),
              1);

    // The folder made while events were lost is watched too.
    delivered.clear();
    // Arrives only if the flush that noticed the loss also went through the tree and set the
    // missing watch.
    ASSERT_TRUE(QVTest::writeFile(in(QStringLiteral("made-in-the-flood/after"))));
    stream->flushSync();
    EXPECT_TRUE(find(in(QStringLiteral("made-in-the-flood/after")), Event::ItemCreated)) << qPrintable(describe());
}

TEST_F(FileSystemEventStream, WatchedFolderRemovedOrMovedIsFollowed)
{
    struct Case
    {
        const char *name;
        bool watchRoot;
        bool move;
    };
    for (const Case &test :
         {Case{"removed, watching the root", true, false}, Case{"moved, watching the root", true, true},
          Case{"removed", false, false}, Case{"moved", false, true}}) {
        SCOPED_TRACE(test.name);
        delivered.clear();
        const QString root = in(QStringLiteral("root"));
        ASSERT_TRUE(QVTest::writeFile(root + QStringLiteral("/inner/f")));
        auto stream = recordingStream(root);
        stream->setWatchRoot(test.watchRoot);
        ASSERT_TRUE(stream->start());
        if (test.move) {
            ASSERT_TRUE(QDir().rename(root, outside + QStringLiteral("/moved-root")));
        } else {
            ASSERT_TRUE(QDir(root).removeRecursively());
        }
        ASSERT_TRUE(waitFor(root, test.move ? Event::ItemRenamed : Event::ItemRemoved)) << qPrintable(describe());
        stream->flushSync();
        // RootChanged comes exactly when it was asked for; the plain removal or rename of the
        // folder is reported in all four cases.
        EXPECT_EQ(find(root, Event::RootChanged).has_value(), test.watchRoot) << qPrintable(describe());

        // Changes at the old place are not reported under the path; a folder
        // made again at the path is.
        if (test.move) {
            ASSERT_TRUE(QVTest::writeFile(outside + QStringLiteral("/moved-root/inner/late")));
            // The next case that moves the folder uses the same target name, which must be free by
            // then.
            ASSERT_TRUE(QDir(outside + QStringLiteral("/moved-root")).removeRecursively());
        }
        // Makes the folder again together with the file, so the stream has to notice that the path
        // is back before it can report what is inside.
        ASSERT_TRUE(QVTest::writeFile(root + QStringLiteral("/again")));
        ASSERT_TRUE(waitFor(root + QStringLiteral("/again"), Event::ItemCreated)) << qPrintable(describe());
        stream->flushSync();
        EXPECT_FALSE(find(root + QStringLiteral("/inner/late"))) << qPrintable(describe());
        ASSERT_TRUE(QDir(root).removeRecursively());
    }
}

TEST_F(FileSystemEventStream, FileIsWatchedThroughItsFolder)
{
    const QString file = in(QStringLiteral("store.plist"));
    ASSERT_TRUE(QVTest::writeFile(file, "one"));
    auto stream = recordingStream(file);
    ASSERT_TRUE(stream->start());
    EXPECT_EQ(stream->watchedPath(), file);

    ASSERT_TRUE(QVTest::writeFile(in(QStringLiteral("neighbour")), "x"));
    ASSERT_TRUE(QVTest::writeFile(file, "two"));
    ASSERT_TRUE(waitFor(file, Event::ItemModified)) << qPrintable(describe());

    // Replaced the safe way: written beside it and renamed over it.
    delivered.clear();
    ASSERT_TRUE(QVTest::writeFile(in(QStringLiteral("store.plist.tmp")), "three"));
    // Uses the system call because QFile::rename refuses to replace an existing file, and the
    // replacement is the point here.
    ASSERT_EQ(::rename(QFile::encodeName(in(QStringLiteral("store.plist.tmp"))).constData(),
                       QFile::encodeName(file).constData()),
              0);
    ASSERT_TRUE(waitFor(file, Event::ItemRenamed)) << qPrintable(describe());
    delivered.clear();
    // The path now leads to another file than at the start. A watch on the old file would stay
    // silent; one on the folder still sees the change.
    ASSERT_TRUE(QVTest::writeFile(file, "four"));
    ASSERT_TRUE(waitFor(file, Event::ItemModified)) << qPrintable(describe());
    stream->flushSync();
    // Covers the temporary file as well: its own rename must not show up under its own name.
    for (const Delivered &event : snapshot())
        EXPECT_EQ(event.path, file);
}

TEST_F(FileSystemEventStream, StreamDestroyedByItsHandlerStopsTheDelivery)
{
    auto stream = Stream::streamForPath(watched);
    stream->setIncludeFileEvents(true);
    // Holds the three changes together, so two events are still to be handed over when the first
    // call destroys the stream.
    stream->setLatency(60);
    int calls = 0;
    stream->setEventHandler([&](Stream &, const Event &) {
        ++calls;
        // Drops the only owner, so the stream is destroyed in the middle of its own delivery. The
        // handler does nothing with it afterwards.
        stream.reset();
    });
    ASSERT_TRUE(stream->start());
    for (const char *name : {"a", "b", "c"})
        ASSERT_TRUE(QVTest::writeFile(in(QLatin1String(name))));
    stream->flushAsync();
    ASSERT_TRUE(QVTest::waitUntil([&] { return !stream; }));
    // Gives a delivery that wrongly goes on the chance to call the handler again before the calls
    // are counted.
    ASSERT_TRUE(waitPastQueuedCalls());
    EXPECT_EQ(calls, 1);
}

TEST_F(FileSystemEventStream, DestroyedStreamClosesItsInotifyInstance)
{
    const int before = openInotifyInstances();
    auto stream = recordingStream(watched);
    ASSERT_TRUE(stream->start());
    EXPECT_EQ(openInotifyInstances(), before + 1);
    stream.reset();
    EXPECT_EQ(openInotifyInstances(), before);
}

TEST_F(FileSystemEventStream, StreamOnAnotherThreadDeliversThere)
{
    QThread thread;
    thread.start();
    QObject onThread;
    // Calls invoked on this object run on the thread it belongs to. The caller blocks until the
    // work is done, so work may refer to the test's locals; calling it from that same thread would
    // block forever.
    onThread.moveToThread(&thread);
    const auto onThatThread = [&](const std::function<void()> &work) {
        QMetaObject::invokeMethod(&onThread, work, Qt::BlockingQueuedConnection);
    };

    // Raised on the other thread and read on this one.
    std::atomic<int> wrongThread = 0;
    std::vector<std::shared_ptr<Stream>> streams;
    for (const QString &name : {QStringLiteral("started-there"), QStringLiteral("prepared-here")}) {
        ASSERT_TRUE(QDir().mkpath(in(name)));
        auto stream = Stream::streamForPath(in(name));
        stream->setIncludeFileEvents(true);
        stream->setLatency(0);
        stream->setEventHandler([this, &thread, &wrongThread](Stream &, const Event &event) {
            if (QThread::currentThread() != &thread)
                ++wrongThread;
            std::lock_guard lock(mutex);
            delivered.push_back({event.absolutePath(), event.flags(), event.eventID(), false, false, false});
        });
        streams.push_back(stream);
    }
    bool started = false;
    onThatThread([&] { started = streams[0]->start(); });
    EXPECT_TRUE(started);
    // Prepared on the test's thread but meant for the other one, where it is started next and has
    // to deliver.
    EXPECT_TRUE(streams[1]->prepareForStartingOnThread(&thread));
    onThatThread([&] { started = streams[1]->start(); });
    EXPECT_TRUE(started);

    for (const QString &name : {QStringLiteral("started-there/f"), QStringLiteral("prepared-here/f")})
        ASSERT_TRUE(QVTest::writeFile(in(name)));
    EXPECT_TRUE(waitFor(in(QStringLiteral("started-there/f")))) << qPrintable(describe());
    EXPECT_TRUE(waitFor(in(QStringLiteral("prepared-here/f")))) << qPrintable(describe());
    EXPECT_EQ(wrongThread, 0);

    // The streams go on the thread that delivers for them, while its loop still runs; only then is
    // the thread ended.
    onThatThread([&] { streams.clear(); });
    thread.quit();
    thread.wait();
}

// A thread with an event loop, and a way to run work there and wait for it.
class LoopThread
{
public:
    LoopThread()
    {
        m_thread.start();
        // Work is posted to this object so that it runs on the new thread. A call posted before
        // the loop is up stays queued until it is.
        m_onThread.moveToThread(&m_thread);
    }
    // A QThread must not be destroyed while it runs. Stopping twice does no harm: for a thread
    // that has ended, both quit and wait return at once.
    ~LoopThread() { stop(); }
    LoopThread(const LoopThread &) = delete;
    LoopThread &operator=(const LoopThread &) = delete;

    QThread *thread() { return &m_thread; }
    // Returns once the work is done, so it may use the caller's locals. The thread must be
    // running: after stop nobody would take up the call and the caller would wait forever.
    void run(const std::function<void()> &work)
    {
        QMetaObject::invokeMethod(&m_onThread, work, Qt::BlockingQueuedConnection);
    }
    void stop()
    {
        m_thread.quit();
        m_thread.wait();
    }
    // Runs the same QThread object again, so its pointer and the home of m_onThread stay as they
    // were.
    void restart() { m_thread.start(); }

private:
    QThread m_thread;
    QObject m_onThread;
};

TEST_F(FileSystemEventStream, StreamsOfOneThreadShareOneInotifyInstance)
{
    // More streams than the kernel's default number of inotify instances per
    // user (128, shared with every other program of the user).
    constexpr int StreamCount = 200;
    const auto folderOf = [this](int i) { return in(QStringLiteral("folder-%1").arg(i)); };
    const int before = openInotifyInstances();
    // Sized once and never grown: a recorder holds a mutex and cannot be moved, and each stream's
    // handler keeps a reference to its element.
    std::vector<EventRecorder> recorders(StreamCount);
    std::vector<std::shared_ptr<Stream>> streams;
    for (int i = 0; i < StreamCount; ++i) {
        ASSERT_TRUE(QDir().mkpath(folderOf(i)));
        streams.push_back(streamRecordingInto(folderOf(i), recorders[size_t(i)]));
        ASSERT_TRUE(streams.back()->start()) << "stream " << i;
    }
    // One instance for all 200 streams. One for each would run into the user's limit before the
    // loop was through.
    EXPECT_EQ(openInotifyInstances() - before, 1);

    for (int i = 0; i < StreamCount; ++i)
        ASSERT_TRUE(QVTest::writeFile(folderOf(i) + QStringLiteral("/f")));
    for (int i = 0; i < StreamCount; ++i) {
        const EventRecorder &recorder = recorders[size_t(i)];
        EXPECT_TRUE(recorder.waitFor(folderOf(i) + QStringLiteral("/f"), Event::ItemCreated | Event::ItemIsFile))
            << "stream " << i << ":" << qPrintable(recorder.describe());
    }
    // Each stream hears of its own folder only.
    for (const auto &stream : streams)
        stream->flushSync();
    for (int i = 0; i < StreamCount; ++i) {
        // The slash at the end of the prefix matters: without it, an event in folder-10 would pass
        // as one of folder-1.
        for (const Delivered &event : recorders[size_t(i)].events())
            EXPECT_TRUE(event.path.startsWith(folderOf(i) + u'/')) << "stream " << i << ": " << qPrintable(event.path);
    }

    streams.clear();
    // The shared instance closes with the last stream that uses it, without waiting for the thread
    // to end.
    EXPECT_EQ(openInotifyInstances(), before);
}

// Two streams on one folder share its kernel watch; each must keep its events
// whatever happens to the other.
TEST_F(FileSystemEventStream, StreamsOnTheSameFolderEachKeepTheirEvents)
{
    enum class Change { DestroyFirst, DestroySecond, StopFirst, StopSecond, RemakeFolder };
    struct Case
    {
        const char *name;
        Change change;
    };
    for (const Case &test :
         {Case{"first destroyed", Change::DestroyFirst}, Case{"second destroyed", Change::DestroySecond},
          Case{"first stopped", Change::StopFirst}, Case{"second stopped", Change::StopSecond},
          Case{"folder removed and made again", Change::RemakeFolder}}) {
        SCOPED_TRACE(test.name);
        QTemporaryDir caseFolder(watched + QStringLiteral("/case-XXXXXX"));
        const QString path = caseFolder.path();
        EventRecorder recorders[2];
        std::shared_ptr<Stream> streams[2];
        for (int k = 0; k < 2; ++k) {
            streams[k] = streamRecordingInto(path, recorders[k]);
            ASSERT_TRUE(streams[k]->start());
        }
        ASSERT_TRUE(QVTest::writeFile(path + QStringLiteral("/both")));
        for (const EventRecorder &recorder : recorders)
            EXPECT_TRUE(recorder.waitFor(path + QStringLiteral("/both"), Event::ItemCreated))
                << qPrintable(recorder.describe());

        // The index of the stream that is destroyed or stopped; it stays -1 when both remain.
        int leaving = -1;
        switch (test.change) {
        case Change::DestroyFirst:
        case Change::DestroySecond:
            leaving = test.change == Change::DestroyFirst ? 0 : 1;
            streams[leaving].reset();
            break;
        case Change::StopFirst:
        case Change::StopSecond:
            leaving = test.change == Change::StopFirst ? 0 : 1;
            streams[leaving]->stop();
            break;
        case Change::RemakeFolder:
            // Each stream must see the removal and then the new creation before the test goes on,
            // so that both have found the folder again when their lists are cleared.
            ASSERT_TRUE(QDir(path).removeRecursively());
            for (const EventRecorder &recorder : recorders)
                EXPECT_TRUE(recorder.waitFor(path, Event::ItemRemoved)) << qPrintable(recorder.describe());
            ASSERT_TRUE(QDir().mkpath(path));
            for (const EventRecorder &recorder : recorders)
                EXPECT_TRUE(recorder.waitFor(path, Event::ItemCreated)) << qPrintable(recorder.describe());
            break;
        }

        // The other keeps hearing of changes, in a new folder too, and of
        // nothing else: a stream whose watch was taken from it would find
        // its folder again only by reporting all of it as new.
        for (EventRecorder &recorder : recorders)
            recorder.clear();
        ASSERT_TRUE(QVTest::writeFile(path + QStringLiteral("/new/after")));
        for (int k = 0; k < 2; ++k) {
            if (k != leaving) {
                EXPECT_TRUE(recorders[k].waitFor(path + QStringLiteral("/new/after"), Event::ItemCreated))
                    << "stream " << k << ":" << qPrintable(recorders[k].describe());
            }
        }
        for (const auto &stream : streams) {
            if (stream)
                stream->flushSync();
        }
        // Includes the stream that left: its list was cleared after it left, so it has to be empty
        // or hold nothing but the new folder.
        for (const EventRecorder &recorder : recorders) {
            for (const Delivered &event : recorder.events())
                EXPECT_TRUE(event.path.startsWith(path + QStringLiteral("/new"))) << qPrintable(recorder.describe());
        }
        // True for the two cases that stop a stream: a destroyed one leaves a null pointer, and
        // with the folder made again nobody left.
        if (leaving >= 0 && streams[leaving]) {
            // The stopped one resumes.
            ASSERT_TRUE(streams[leaving]->start());
            ASSERT_TRUE(QVTest::writeFile(path + QStringLiteral("/new/again")));
            for (const EventRecorder &recorder : recorders)
                EXPECT_TRUE(recorder.waitFor(path + QStringLiteral("/new/again"), Event::ItemCreated))
                    << qPrintable(recorder.describe());
        }
    }
}

// A stream on a folder and one on a folder inside it share the kernel's
// watches of the inner tree and of the outer folder.
TEST_F(FileSystemEventStream, StreamsOnAFolderAndOneInsideItEachKeepTheirEvents)
{
    // The order of starting decides which stream sets the shared watches first, and which of them
    // is destroyed decides who must keep them. All four combinations are run.
    struct Case
    {
        const char *name;
        bool outerMadeFirst;
        bool outerDestroyed;
    };
    for (const Case &test :
         {Case{"outer made first, outer destroyed", true, true}, Case{"inner made first, outer destroyed", false, true},
          Case{"outer made first, inner destroyed", true, false},
          Case{"inner made first, inner destroyed", false, false}}) {
        SCOPED_TRACE(test.name);
        QTemporaryDir caseFolder(watched + QStringLiteral("/case-XXXXXX"));
        const QString outer = caseFolder.path() + QStringLiteral("/a");
        const QString inner = outer + QStringLiteral("/b");
        ASSERT_TRUE(QDir().mkpath(inner));
        EventRecorder outerEvents;
        EventRecorder innerEvents;
        auto outerStream = streamRecordingInto(outer, outerEvents);
        auto innerStream = streamRecordingInto(inner, innerEvents);
        // Makes the inner stream care about moves of the folders above it, which gives it an
        // interest in the outer folder's watch.
        innerStream->setWatchRoot(true);
        if (test.outerMadeFirst) {
            ASSERT_TRUE(outerStream->start());
            ASSERT_TRUE(innerStream->start());
        } else {
            ASSERT_TRUE(innerStream->start());
            ASSERT_TRUE(outerStream->start());
        }

        ASSERT_TRUE(QVTest::writeFile(inner + QStringLiteral("/c")));
        EXPECT_TRUE(outerEvents.waitFor(inner + QStringLiteral("/c"), Event::ItemCreated))
            << qPrintable(outerEvents.describe());
        EXPECT_TRUE(innerEvents.waitFor(inner + QStringLiteral("/c"), Event::ItemCreated))
            << qPrintable(innerEvents.describe());
        ASSERT_TRUE(QVTest::writeFile(outer + QStringLiteral("/e")));
        EXPECT_TRUE(outerEvents.waitFor(outer + QStringLiteral("/e"), Event::ItemCreated))
            << qPrintable(outerEvents.describe());

        // The inner stream never reports the outer folder's own changes.
        outerStream->flushSync();
        innerStream->flushSync();
        // The kernel's watch on the outer folder serves both streams, but the new file e there
        // concerns only the outer one.
        for (const Delivered &event : innerEvents.events())
            EXPECT_TRUE(event.path.startsWith(inner + u'/')) << qPrintable(event.path);

        // The staying stream reports the next change and nothing else (a
        // stream whose watches were taken from it would find its folders
        // again only by reporting them as new).
        std::shared_ptr<Stream> &leaving = test.outerDestroyed ? outerStream : innerStream;
        EventRecorder &staying = test.outerDestroyed ? innerEvents : outerEvents;
        // A reference to one of the two pointers, so this destroys the stream; resetting a copy
        // would leave it alive.
        leaving.reset();
        staying.clear();
        ASSERT_TRUE(QVTest::writeFile(inner + QStringLiteral("/d")));
        EXPECT_TRUE(staying.waitFor(inner + QStringLiteral("/d"), Event::ItemCreated))
            << qPrintable(staying.describe());
        (test.outerDestroyed ? innerStream : outerStream)->flushSync();
        for (const Delivered &event : staying.events())
            EXPECT_EQ(event.path, inner + QStringLiteral("/d")) << qPrintable(staying.describe());
        if (test.outerDestroyed) {
            // The outer folder is still watched for its move.
            ASSERT_TRUE(QDir().rename(outer, caseFolder.path() + QStringLiteral("/moved")));
            // The move happens one level above the watched folder, yet its path no longer leads to
            // it, so the event names the inner folder.
            EXPECT_TRUE(innerEvents.waitFor(inner, Event::RootChanged)) << qPrintable(innerEvents.describe());
        }
    }
}

TEST_F(FileSystemEventStream, StreamsOfTwoThreadsUseAnInstanceEachAndDeliverOnTheirOwnThread)
{
    const int before = openInotifyInstances();
    LoopThread threads[2];
    // Declared before the streams, whose handlers refer to these recorders and run on the two
    // threads.
    EventRecorder recorders[2][2];
    std::shared_ptr<Stream> streams[2][2];
    const auto folderOf = [this](int t, int k) { return in(QStringLiteral("thread-%1-%2").arg(t).arg(k)); };
    for (int t = 0; t < 2; ++t) {
        for (int k = 0; k < 2; ++k) {
            ASSERT_TRUE(QDir().mkpath(folderOf(t, k)));
            Stream &stream = *(streams[t][k] = streamRecordingInto(folderOf(t, k), recorders[t][k]));
            // One stream of each thread is prepared there, the other here.
            if (k == 1) {
                // Ties the stream to the other thread's instance, although the call is made on
                // this one.
                ASSERT_TRUE(stream.prepareForStartingOnThread(threads[t].thread()));
            }
            bool started = false;
            threads[t].run([&] { started = stream.start(); });
            ASSERT_TRUE(started) << "thread " << t << ", stream " << k;
        }
    }
    // Four streams, two instances: the count follows the threads and not the streams, and
    // preparing from this thread adds none for it.
    EXPECT_EQ(openInotifyInstances() - before, 2);

    for (int t = 0; t < 2; ++t) {
        for (int k = 0; k < 2; ++k)
            ASSERT_TRUE(QVTest::writeFile(folderOf(t, k) + QStringLiteral("/f")));
    }
    for (int t = 0; t < 2; ++t) {
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(testing::Message() << "thread " << t << ", stream " << k);
            const EventRecorder &recorder = recorders[t][k];
            EXPECT_TRUE(recorder.waitFor(folderOf(t, k) + QStringLiteral("/f"), Event::ItemCreated))
                << qPrintable(recorder.describe());
            // Compares the whole set, so one delivery on a wrong thread fails the check even if
            // all the others were right.
            EXPECT_TRUE(recorder.threads() == QSet<QThread *>{threads[t].thread()});
        }
    }

    for (int t = 0; t < 2; ++t)
        threads[t].run([&] {
            // Released on the thread that delivers for them, while it is still running.
            for (std::shared_ptr<Stream> &stream : streams[t])
                stream.reset();
        });
    EXPECT_EQ(openInotifyInstances(), before);
}

TEST_F(FileSystemEventStream, StreamThatOutlivesItsThreadLetsGoOfItsInstance)
{
    const int before = openInotifyInstances();
    LoopThread loop;
    EventRecorder oldEvents;
    EventRecorder newEvents;
    ASSERT_TRUE(QDir().mkpath(in(QStringLiteral("old"))));
    ASSERT_TRUE(QDir().mkpath(in(QStringLiteral("new"))));
    auto oldStream = streamRecordingInto(in(QStringLiteral("old")), oldEvents);
    bool started = false;
    loop.run([&] { started = oldStream->start(); });
    ASSERT_TRUE(started);
    // Ends the thread while the old stream is still there, so that stream keeps its instance with
    // no event loop to read it.
    loop.stop();

    // The same thread runs again: a stream prepared for it now delivers there.
    loop.restart();
    auto newStream = streamRecordingInto(in(QStringLiteral("new")), newEvents);
    loop.run([&] { started = newStream->start(); });
    ASSERT_TRUE(started);
    // The new stream must not join the instance left from the thread's first run, so two are open
    // now.
    EXPECT_EQ(openInotifyInstances() - before, 2);
    ASSERT_TRUE(QVTest::writeFile(in(QStringLiteral("new/f"))));
    EXPECT_TRUE(newEvents.waitFor(in(QStringLiteral("new/f")), Event::ItemCreated)) << qPrintable(newEvents.describe());

    // Freed here once their thread has ended, the streams still close their
    // instances.
    loop.stop();
    // Each stream now holds the last interest in its instance, so the count falls by one with each
    // of the two.
    oldStream.reset();
    EXPECT_EQ(openInotifyInstances() - before, 1);
    newStream.reset();
    EXPECT_EQ(openInotifyInstances(), before);
}

TEST_F(FileSystemEventStream, OverflowReachesEveryStreamOfTheThread)
{
    const qint64 queueLength = fillableQueueLength();
    if (queueLength == 0)
        GTEST_SKIP() << "the kernel's queue length is not readable or too long to fill in a test";

    const QString flooded = in(QStringLiteral("flooded"));
    const QString quiet = in(QStringLiteral("quiet"));
    ASSERT_TRUE(QDir().mkpath(flooded));
    ASSERT_TRUE(QDir().mkpath(quiet));
    EventRecorder floodedEvents;
    EventRecorder quietEvents;
    auto floodedStream = streamRecordingInto(flooded, floodedEvents);
    auto quietStream = streamRecordingInto(quiet, quietEvents);
    for (Stream *stream : {floodedStream.get(), quietStream.get()}) {
        // Keeps what is read from being delivered before the flushes; it is set before start
        // because it would have no effect later.
        stream->setLatency(60);
        ASSERT_TRUE(stream->start());
    }
    QVTest::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(floodFolder(flooded, queueLength));
    floodedStream->flushSync();
    quietStream->flushSync();
    EXPECT_TRUE(floodedEvents.has(flooded, Event::MustScanSubDirs | Event::KernelDropped));
    // Nothing changed in this folder, but the queue belongs to the instance that both streams
    // share. The kernel does not say whose events were lost, so each stream has to ask for a scan
    // of its own path.
    EXPECT_TRUE(quietEvents.has(quiet, Event::MustScanSubDirs | Event::KernelDropped))
        << qPrintable(quietEvents.describe());
    for (const QString &path : {flooded, quiet})
        EXPECT_EQ(
            log.count(QStringLiteral("Changes below %1 were lost: the kernel's event queue overflowed").arg(path)), 1);

    // Both go on watching.
    ASSERT_TRUE(QVTest::writeFile(quiet + QStringLiteral("/after")));
    quietStream->flushSync();
    EXPECT_TRUE(quietEvents.has(quiet + QStringLiteral("/after"), Event::ItemCreated))
        << qPrintable(quietEvents.describe());
}

// Checks the exact text, since the description is compared as one string.
TEST(FileSystemEventDescription, NamesTheEventItsValuesAndItsFlags)
{
    struct Case
    {
        quint32 flags;
        const char *names;
    };
    // No flags gives no names at all. The value 0x7ffff has its lowest 19 bits set, and the third
    // text lists 19 names, one for each bit. Every name brings its own leading space, so the text
    // follows the colon directly.
    const std::vector<Case> cases = {
        {0, ""},
        {Event::ItemCreated | Event::ItemIsFile, " ItemCreated ItemIsFile"},
        {0x7ffff,
         " MustScanSubDirs UserDropped KernelDropped EventIDsWrapped HistoryDone RootChanged Mount Unmount"
         " ItemCreated ItemRemoved ItemInodeMetaMod Renamed Modified FinderInfoMod ChangeOwner XattrMod ItemIsFile"
         " ItemIsDir ItemIsSymlink"},
    };
    for (const Case &test : cases) {
        Event event;
        event.setAbsolutePath(QStringLiteral("/tmp/x y"));
        event.setEventID(1234567890123ull);
        event.setHistoric(true);
        event.setMoreComing(true);
        event.setFlags(test.flags);
        // The description contains the address of the event, which differs from run to run, so the
        // expected text is built from this very object.
        const QString address = QString::asprintf("%p", static_cast<void *>(&event));
        EXPECT_EQ(event.description(),
                  QStringLiteral("<QVFileSystemEvent %1 path: /tmp/x y, eventID: 1234567890123, isHistoric: 1, "
                                 "isMarker: 0, moreComing: 1, flags: 0x%2 (flagsDescription:%3)>")
                      .arg(address, QString::number(test.flags, 16), QLatin1String(test.names)));
    }
}

TEST(FileSystemEventDescription, FlagTestsReadTheirBits)
{
    Event event;
    // The two sets of flags complement each other: each of the seven accessors must be true for
    // one and false for the other. An accessor that read a wrong bit, or always gave the same
    // answer, would fail one of them.
    event.setFlags(Event::HistoryDone | Event::ItemRenamed | Event::ItemIsDir);
    EXPECT_TRUE(event.isHistoryDone());
    EXPECT_TRUE(event.itemRenamed());
    EXPECT_TRUE(event.itemIsDirectory());
    EXPECT_FALSE(event.itemCreated());
    EXPECT_FALSE(event.itemRemoved());
    EXPECT_FALSE(event.itemModified());
    EXPECT_FALSE(event.itemIsFile());
    event.setFlags(Event::ItemCreated | Event::ItemRemoved | Event::ItemModified | Event::ItemIsFile);
    EXPECT_TRUE(event.itemCreated() && event.itemRemoved() && event.itemModified() && event.itemIsFile());
    EXPECT_FALSE(event.isHistoryDone() || event.itemRenamed() || event.itemIsDirectory());
}

} // namespace

} // namespace zinnor
