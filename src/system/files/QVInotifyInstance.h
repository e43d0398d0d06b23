// The one inotify instance of a thread, shared by every file-system event
// stream prepared for that thread (QVFileSystemEventStream is its only
// caller). The kernel allows a user only a few instances (128 by default,
// shared with every other program of the user), and the indexing engine
// alone runs a stream per observed folder on one thread, so streams do not
// make their own.
//
// The instance owns the descriptor, the socket notifier that wakes its thread
// and the read buffer. It reads what the kernel queued and hands each event
// to the streams that hold its watch descriptor, and a queue overflow to
// every stream of the instance.
//
// Sharing follows from how inotify identifies watches: adding a watch on an
// inode that the instance already watches returns the same descriptor, and
// without IN_MASK_ADD would replace its event mask. So every watch is added
// with IN_MASK_ADD, the instance counts which streams hold each descriptor
// and for which events, a stream is handed only the events it asked for, and
// the kernel's watch is removed only when its last holder lets go. IN_IGNORED
// (the kernel dropped the watch) and IN_UNMOUNT go to every holder. Events the
// kernel queued before a stream took a descriptor that another stream
// already held may still reach it; streams treat them like any change.
//
// Thread safety: the instance is made for a thread and reads on that thread.
// A stream may be prepared for it from another thread: it then holds lock()
// while it sets up its watches, so that no event reaches it half made. The
// lock is held while events are handed out, and never while anything outside
// the streams' own bookkeeping runs. An instance is let go when its last
// stream goes; when its thread ends first, the next stream prepared for a
// thread gets a new one.
#pragma once

#include "QVWatchDescriptorTable.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QVarLengthArray>
#include <memory>
#include <mutex>
#include <vector>

class QObject;
class QSocketNotifier;
class QThread;

namespace zinnor {

class QVInotifyInstance
{
public:
    // The call that adds an inotify watch (inotify_add_watch's signature and
    // error reporting).
    using AddWatchFunction = int (*)(int fd, const char *path, quint32 mask);

    // What receives the events of the watches it holds. Every call comes on
    // the instance's thread with lock() held; none may destroy a stream.
    class Client
    {
    public:
        // One event of a held watch; wd is the watch descriptor.
        virtual void inotifyEvent(int wd, quint32 mask, quint32 cookie, const QByteArray &name) = 0;
        // The kernel's queue overflowed: events of every watch were lost.
        virtual void inotifyOverflowed() = 0;
        // Every event of one read has been handed out (called for the
        // clients that received any).
        virtual void inotifyReadEnded() = 0;

    protected:
        ~Client() = default;
    };

    // The instance of the thread (the current one when null), made when the
    // thread has none. Null with errno set when the kernel refuses a new one.
    static std::shared_ptr<QVInotifyInstance> forThread(QThread *thread);

    ~QVInotifyInstance();
    QVInotifyInstance(const QVInotifyInstance &) = delete;
    QVInotifyInstance &operator=(const QVInotifyInstance &) = delete;

    int fd() const { return m_fd; }
    // Held by a stream while it sets up its watches from another thread.
    std::unique_lock<std::recursive_mutex> lock() { return std::unique_lock(m_mutex); }

    // The client receives overflows from now on, and events of the watches
    // it adds.
    void attach(Client *client);
    // Lets go of every watch the client holds; nothing reaches it afterwards.
    void detach(Client *client);
    // Adds a watch for the client (IN_MASK_ADD is always added to the mask,
    // so what other clients asked of the same folder stays), through the
    // given function or inotify_add_watch. The descriptor, or -1 with errno
    // set. The client holds the descriptor until it releases it.
    int addWatch(Client *client, const char *path, quint32 mask, AddWatchFunction function = nullptr);
    // The client lets go of the watch; the kernel's watch goes with its last
    // holder.
    void release(Client *client, int wd);

    // Reads what the kernel queued and hands it out; on the instance's
    // thread. Called when the descriptor is readable and by flushes.
    void readEvents();

private:
    struct Holder
    {
        Client *client;
        quint32 mask; // the events it asked for
    };
    // What outlives the instance when it is freed away from its thread.
    struct Resources;

    explicit QVInotifyInstance(int fd);

    int m_fd;
    std::shared_ptr<Resources> m_resources;
    QObject *m_context = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_readBuffer;

    // The watch descriptors and their holders, in the order they came: a
    // watched home has tens of thousands of folders, held by one stream or by
    // two whose rules overlap, so the first and second holders are kept in
    // slots of their own and only the few others in lists.
    using Table = QVWatchDescriptorTable<Client>;
    using Slot = Table::Slot;
    // What the client asked of the slot's descriptor; null when it holds
    // none.
    quint32 *maskOf(Slot &slot, const Client *client);
    // Whether the client held the descriptor; the next holder in order
    // takes its place.
    bool removeHolder(Slot &slot, const Client *client);
    // A copy of the holders, for handing out an event while its receivers
    // add and release watches.
    QVarLengthArray<Holder, 2> holdersOf(const Slot &slot) const;

    std::recursive_mutex m_mutex;
    QSet<Client *> m_clients;
    Table m_holders;
    Table m_secondHolders;
    QHash<int, std::vector<Holder>> m_moreHolders;
};

} // namespace zinnor
