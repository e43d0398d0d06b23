#include "QVInotifyInstance.h"

#include <QObject>
#include <QSocketNotifier>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

namespace zinnor {

namespace {

// One read from the instance: room for about 2,000 events with ordinary
// names.
constexpr qsizetype InotifyReadBufferSize = 64 * 1024;
// Reads per wake-up, so that a flood of changes cannot hold the event loop;
// the notifier wakes again for the rest.
constexpr int MaximumReadsPerWakeUp = 16;

int systemAddWatch(int fd, const char *path, quint32 mask)
{
    return inotify_add_watch(fd, path, mask);
}

} // namespace

// The descriptor and its notifier, shared with the signal handler that sees
// the thread end, so that an instance freed away from its thread is let go
// there, or at the latest when that thread ends.
struct QVInotifyInstance::Resources
{
    std::mutex mutex;
    int fd = -1;
    QObject *context = nullptr;
    QSocketNotifier *notifier = nullptr;
    bool threadEnded = false;
    bool orphaned = false; // the instance is gone; the rest waits for its thread
    bool released = false;

    // On the instance's thread, or anywhere once that thread has ended (its
    // event dispatcher is gone, so the notifier is no longer polled).
    void releaseLocked(bool onItsThread)
    {
        if (released)
            return;
        released = true;
        if (onItsThread) {
            // Disabled before the descriptor closes, so that the event loop
            // never polls a closed (or reused) descriptor; the objects go once
            // whatever signal is being handled has returned.
            notifier->setEnabled(false);
            context->deleteLater();
        } else {
            delete context;
        }
        ::close(fd);
    }
};

namespace {

// The instances by thread. Made once and never freed, so that streams freed
// at exit, after static objects, still find it.
struct Registry
{
    struct Entry
    {
        std::weak_ptr<QVInotifyInstance> instance;
        const void *resources; // identifies the instance while it may be expired
    };
    std::mutex mutex;
    QHash<QThread *, Entry> instances;
};

Registry &registry()
{
    static Registry *const instance = new Registry;
    return *instance;
}

// Forgets the thread's entry when it is still the one of those resources.
void forgetEntry(QThread *thread, const void *resources)
{
    Registry &all = registry();
    std::lock_guard lock(all.mutex);
    const auto found = all.instances.constFind(thread);
    if (found != all.instances.cend() && found->resources == resources)
        all.instances.erase(found);
}

} // namespace

std::shared_ptr<QVInotifyInstance> QVInotifyInstance::forThread(QThread *thread)
{
    if (!thread)
        thread = QThread::currentThread();
    Registry &all = registry();
    std::lock_guard lock(all.mutex);
    if (const auto found = all.instances.constFind(thread); found != all.instances.cend()) {
        if (std::shared_ptr<QVInotifyInstance> instance = found->instance.lock())
            return instance;
    }
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return nullptr;

    std::shared_ptr<QVInotifyInstance> instance(new QVInotifyInstance(fd));
    const std::shared_ptr<Resources> resources = instance->m_resources;
    QObject::connect(instance->m_notifier, &QSocketNotifier::activated, instance->m_context,
                     [weak = std::weak_ptr(instance)] {
                         if (const std::shared_ptr<QVInotifyInstance> self = weak.lock())
                             self->readEvents();
                     });
    // A thread that ends takes its instance out of use: streams still
    // holding it keep it until they go, and the next stream prepared for a
    // thread (perhaps a new one at the same address) gets a fresh one.
    const auto threadEnded = [thread, resources] {
        forgetEntry(thread, resources.get());
        std::lock_guard resourcesLock(resources->mutex);
        if (resources->threadEnded || resources->released)
            return;
        resources->threadEnded = true;
        const bool onItsThread = QThread::currentThread() == resources->context->thread();
        if (resources->orphaned)
            resources->releaseLocked(onItsThread);
        else if (onItsThread)
            resources->notifier->setEnabled(false); // its event loop is gone
    };
    QObject::connect(thread, &QThread::finished, instance->m_context, threadEnded, Qt::DirectConnection);
    QObject::connect(thread, &QObject::destroyed, instance->m_context, threadEnded, Qt::DirectConnection);
    if (thread != QThread::currentThread())
        instance->m_context->moveToThread(thread);
    all.instances.insert(thread, {instance, resources.get()});
    return instance;
}

QVInotifyInstance::QVInotifyInstance(int fd)
    : m_fd(fd)
    , m_resources(std::make_shared<Resources>())
{
    m_readBuffer.resize(InotifyReadBufferSize);
    m_context = new QObject;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, m_context);
    m_resources->fd = m_fd;
    m_resources->context = m_context;
    m_resources->notifier = m_notifier;
}

QVInotifyInstance::~QVInotifyInstance()
{
    // Nothing can find the instance any more: its entry is expired.
    QThread *const thread = m_context->thread();
    forgetEntry(thread, m_resources.get());
    m_notifier->disconnect();

    std::lock_guard lock(m_resources->mutex);
    const bool onItsThread = thread == QThread::currentThread();
    if (onItsThread || m_resources->threadEnded) {
        m_resources->releaseLocked(onItsThread);
        return;
    }
    // Freed away from its thread: let go there, or when the thread ends.
    m_resources->orphaned = true;
    QMetaObject::invokeMethod(
        m_context,
        [resources = m_resources] {
            std::lock_guard resourcesLock(resources->mutex);
            resources->releaseLocked(true);
        },
        Qt::QueuedConnection);
}

void QVInotifyInstance::attach(Client *client)
{
    std::lock_guard lock(m_mutex);
    m_clients.insert(client);
}

void QVInotifyInstance::detach(Client *client)
{
    std::lock_guard lock(m_mutex);
    m_clients.remove(client);
    // A stream goes rarely (when its rule changes or at the end): a walk over
    // every descriptor costs less than a list of each client's descriptors
    // kept all along.
    std::vector<int> held;
    const auto collect = [&](const Slot &slot) {
        if (slot.holder == client)
            held.push_back(slot.wd);
    };
    m_holders.forEach(collect);
    m_secondHolders.forEach(collect);
    for (auto more = m_moreHolders.cbegin(); more != m_moreHolders.cend(); ++more) {
        if (std::any_of(more->cbegin(), more->cend(),
                        [client](const Holder &holder) { return holder.client == client; }))
            held.push_back(more.key());
    }
    for (const int wd : held) {
        Slot *slot = m_holders.find(wd);
        if (slot && removeHolder(*slot, client) && !slot->holder) {
            inotify_rm_watch(m_fd, wd);
            m_holders.erase(slot);
        }
    }
    // What a stream of many folders leaves behind is given back.
    m_holders.squeeze();
    m_secondHolders.squeeze();
}

int QVInotifyInstance::addWatch(Client *client, const char *path, quint32 mask, AddWatchFunction function)
{
    std::lock_guard lock(m_mutex);
    // Without IN_MASK_ADD the kernel would replace the events another client
    // asked of the same folder.
    const int wd = (function ? function : systemAddWatch)(m_fd, path, mask | IN_MASK_ADD);
    if (wd < 0)
        return wd;
    Slot &slot = m_holders.add(wd);
    if (quint32 *held = maskOf(slot, client)) {
        *held |= mask & IN_ALL_EVENTS;
    } else if (!slot.holder) {
        slot.holder = client;
        slot.mask = mask & IN_ALL_EVENTS;
    } else if (Slot &second = m_secondHolders.add(wd); !second.holder) {
        second.holder = client;
        second.mask = mask & IN_ALL_EVENTS;
    } else {
        m_moreHolders[wd].push_back({client, mask & IN_ALL_EVENTS});
    }
    return wd;
}

void QVInotifyInstance::release(Client *client, int wd)
{
    std::lock_guard lock(m_mutex);
    Slot *slot = m_holders.find(wd);
    if (!slot || !removeHolder(*slot, client))
        return;
    if (!slot->holder) {
        m_holders.erase(slot);
        inotify_rm_watch(m_fd, wd);
    }
}

quint32 *QVInotifyInstance::maskOf(Slot &slot, const Client *client)
{
    if (!client || !slot.holder)
        return nullptr;
    if (slot.holder == client)
        return &slot.mask;
    Slot *second = m_secondHolders.find(slot.wd);
    if (!second)
        return nullptr;
    if (second->holder == client)
        return &second->mask;
    const auto more = m_moreHolders.find(slot.wd);
    if (more == m_moreHolders.end())
        return nullptr;
    for (Holder &holder : *more) {
        if (holder.client == client)
            return &holder.mask;
    }
    return nullptr;
}

bool QVInotifyInstance::removeHolder(Slot &slot, const Client *client)
{
    if (!client || !slot.holder)
        return false;
    // The holders after the one that goes move up a place, in order.
    Slot *second = m_secondHolders.find(slot.wd);
    const auto secondGoes = [this, second] {
        const auto more = m_moreHolders.find(second->wd);
        if (more == m_moreHolders.end()) {
            m_secondHolders.erase(second);
            return;
        }
        second->holder = more->front().client;
        second->mask = more->front().mask;
        more->erase(more->begin());
        if (more->empty())
            m_moreHolders.erase(more);
    };
    if (slot.holder == client) {
        slot.holder = second ? second->holder : nullptr;
        slot.mask = second ? second->mask : 0;
        if (second)
            secondGoes();
        return true;
    }
    if (!second)
        return false;
    if (second->holder == client) {
        secondGoes();
        return true;
    }
    const auto more = m_moreHolders.find(slot.wd);
    if (more == m_moreHolders.end())
        return false;
    const auto erased = std::erase_if(*more, [client](const Holder &holder) { return holder.client == client; });
    if (more->empty())
        m_moreHolders.erase(more);
    return erased > 0;
}

QVarLengthArray<QVInotifyInstance::Holder, 2> QVInotifyInstance::holdersOf(const Slot &slot) const
{
    QVarLengthArray<Holder, 2> holders;
    if (!slot.holder)
        return holders;
    holders.push_back({slot.holder, slot.mask});
    if (const Slot *second = m_secondHolders.find(slot.wd))
        holders.push_back({second->holder, second->mask});
    if (const auto more = m_moreHolders.constFind(slot.wd); more != m_moreHolders.cend())
        holders.append(more->data(), qsizetype(more->size()));
    return holders;
}

void QVInotifyInstance::readEvents()
{
    std::lock_guard lock(m_mutex);
    // The clients that received events, in the order they first did.
    std::vector<Client *> touched;
    QSet<Client *> touchedSet;
    const auto touch = [&](Client *client) {
        // Events come in runs for one client; the set is asked only when
        // the client changes.
        if (!touched.empty() && touched.back() == client)
            return;
        if (!touchedSet.contains(client)) {
            touchedSet.insert(client);
            touched.push_back(client);
        }
    };

    for (int round = 0; round < MaximumReadsPerWakeUp; ++round) {
        const ssize_t length = ::read(m_fd, m_readBuffer.data(), size_t(m_readBuffer.size()));
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            break;
        for (ssize_t offset = 0; offset + ssize_t(sizeof(inotify_event)) <= length;) {
            inotify_event header;
            memcpy(&header, m_readBuffer.constData() + offset, sizeof header);
            const char *name = m_readBuffer.constData() + offset + sizeof header;
            offset += ssize_t(sizeof header + header.len);
            const QByteArray entry = header.len ? QByteArray(name, qsizetype(strnlen(name, header.len))) : QByteArray();

            if (header.mask & IN_Q_OVERFLOW) {
                // Events of every watch were lost.
                const QList<Client *> clients = m_clients.values();
                for (Client *client : clients) {
                    if (m_clients.contains(client)) {
                        client->inotifyOverflowed();
                        touch(client);
                    }
                }
                continue;
            }
            Slot *const slot = m_holders.find(header.wd);
            if (!slot)
                continue; // let go of since the kernel queued the event
            // A copy: a client handling the event adds and releases watches.
            const QVarLengthArray<Holder, 2> holders = holdersOf(*slot);
            if (header.mask & IN_IGNORED) {
                // The kernel dropped the watch; nobody holds it any more.
                if (Slot *second = m_secondHolders.find(header.wd))
                    m_secondHolders.erase(second);
                m_moreHolders.remove(header.wd);
                m_holders.erase(slot);
            }
            for (const Holder &holder : holders) {
                if (!(header.mask & (IN_IGNORED | IN_UNMOUNT)) && !(header.mask & holder.mask))
                    continue; // asked for by another client only
                holder.client->inotifyEvent(header.wd, header.mask, header.cookie, entry);
                touch(holder.client);
            }
        }
    }
    for (Client *client : touched) {
        if (m_clients.contains(client))
            client->inotifyReadEnded();
    }
}

} // namespace zinnor
