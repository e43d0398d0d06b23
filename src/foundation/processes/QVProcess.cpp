/*
 * Maps the running applications that a source lists to shared QVProcess objects, kept in one table
 * by process identifier. Queries about many processes first rebuild the table from the source and
 * then read it under the lock, while a lookup by identifier asks the source for that one process
 * and adds it if needed. A front switch signalled by the source is compared with the last known
 * front process, and a real change is announced. Table, source and front tracking live in one
 * state object made on first use. The search by executable path at the end uses none of this and
 * reads /proc directly.
 */
#include "QVProcess.h"

#include "QVDispatchQueue.h"
#include "QVFoundationLogging.h"
#include "QVPropertyList.h"
#include "QVReadWriteLock.h"
#include "QVTimestamp.h"
#include "QVUserDefaults.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QMutex>
#include <QThread>
#include <unistd.h>

namespace zinnor {

namespace {

// The reference-date seconds of the distant past (1 January of year 1), so
// that processes never seen in front sort last by recency.
constexpr double DistantPast = -63114076800.0;

// Made once by classState() and not freed, so it stays usable during shutdown. The source is
// looked up while tableLock is held (refreshTable), so tableLock must not be taken by code that
// holds sourceMutex, or two threads could wait for each other.
struct ProcessClassState
{
    QVReadWriteLock tableLock;
    QHash<pid_t, QVProcessPtr> table; // guarded by tableLock

    QMutex sourceMutex;
    std::shared_ptr<QVRunningApplicationSource> source; // guarded by sourceMutex

    // Main thread only.
    QObject *frontSwitchContext = nullptr;
    // Held weakly, so that remembering a front process does not keep its object alive after the
    // table has dropped it.
    std::weak_ptr<QVProcess> lastFrontProcess;
    // The last process that was in front, across moments without any.
    std::weak_ptr<QVProcess> lastPresentFrontProcess;
    QVProcessPtr recentFrontProcess;

    bool debug = false;
};

void handleFrontSwitch();

// The context object decides the thread: a signal emitted on another thread is queued to the
// context's thread. It is also the handle by which setRunningApplicationSource takes the
// connection away again.
void connectSource(ProcessClassState &state, const std::shared_ptr<QVRunningApplicationSource> &source)
{
    QObject::connect(source.get(), &QVRunningApplicationSource::frontApplicationMayHaveChanged,
                     state.frontSwitchContext, [] { handleFrontSwitch(); });
}

ProcessClassState &classState()
{
    // The initializer of a local static runs once, even when several threads arrive together.
    // Nothing called in it may come back to classState(), since entering the initialization again
    // is undefined.
    static ProcessClassState *state = [] {
        auto *made = new ProcessClassState;
        qRegisterMetaType<QVProcessPtr>();
        made->debug = QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("DebugRunningApplications"));
        made->source = QVRunningApplicationSource::systemSource();
        // The front-switch handler runs on the main thread, whichever thread
        // used the class first.
        made->frontSwitchContext = new QObject;
        if (QCoreApplication *app = QCoreApplication::instance(); app && QThread::currentThread() != app->thread())
            made->frontSwitchContext->moveToThread(app->thread());
        connectSource(*made, made->source);
        return made;
    }();
    return *state;
}

// Answers a shared hold, not a reference, so a caller can go on using the source after the mutex
// is released, even when another thread replaces it meanwhile.
std::shared_ptr<QVRunningApplicationSource> currentSource()
{
    ProcessClassState &state = classState();
    QMutexLocker locker(&state.sourceMutex);
    return state.source;
}

// Process objects are freed on the main thread: the last hold of a replaced
// table goes to a block on the main queue that does nothing.
void releaseOnMainQueue(QHash<pid_t, QVProcessPtr> &&table)
{
    // Without an application object there is no main queue to post to; the table then stays with
    // the caller and goes when the caller's variable does.
    if (table.isEmpty() || !QCoreApplication::instance())
        return;
    QVDispatchQueue::performAsyncOnMainQueue([released = std::move(table)] { Q_UNUSED(released); });
}

// Only makes the object. Storing it in the table, under the write lock, is left to the caller.
QVProcessPtr makeProcess(const std::shared_ptr<QVRunningApplication> &application)
{
    auto process = std::make_shared<QVProcess>(application);
    if (classState().debug) {
        qCInfo(lcFoundation, "pid:%d processPath=%s isBackgroundOnly=%s", int(application->processIdentifier()),
               qUtf8Printable(application->bundlePath()), application->isBackgroundOnly() ? "YES" : "NO");
    }
    return process;
}

// Replaces the table by one built from the source's list; an entry for a
// process that still runs is taken over, so its object (and activation time)
// survives. A list from a source that was replaced while it was made (a
// refresh on another thread) is not stored.
void refreshTable()
{
    ProcessClassState &state = classState();
    const std::shared_ptr<QVRunningApplicationSource> source = currentSource();
    // Listed before the lock is taken, because the system's source reads several /proc files per
    // process and readers would have to wait for all of that.
    const QList<std::shared_ptr<QVRunningApplication>> applications = source->runningApplications();
    QHash<pid_t, QVProcessPtr> replaced;
    state.tableLock.lockForWriting();
    // Checked under the write lock because setRunningApplicationSource changes the source first
    // and empties the table second. Either the change shows here and the list is dropped, or the
    // emptying is still to come and removes what is stored now.
    if (source != currentSource()) {
        state.tableLock.unlock();
        return;
    }
    QHash<pid_t, QVProcessPtr> table;
    table.reserve(state.table.size());
    for (const auto &application : applications) {
        const pid_t pid = application->processIdentifier();
        QVProcessPtr process = state.table.value(pid);
        // The identifier alone is not enough, since the system reuses it: if 4242 ended and a new
        // program got 4242, the old entry is found but is not equal, and a new object takes its
        // place.
        if (!process || !process->runningApplication()->isEqual(*application))
            process = makeProcess(application);
        table.insert(pid, process);
    }
    // After both swaps the state holds the new table and this variable the old one, whose objects
    // are let go only after the lock is released.
    replaced.swap(state.table);
    state.table.swap(table);
    state.tableLock.unlock();
    releaseOnMainQueue(std::move(replaced));
}

// The block runs with the read lock held, so it must not refresh the table or look up a process
// (currentProcess() and isCurrentProcess() included): these may ask for the write lock while this
// thread is still a reader.
template<typename F> void withTable(F &&block)
{
    ProcessClassState &state = classState();
    state.tableLock.lockForReading();
    block(std::as_const(state.table));
    state.tableLock.unlock();
}

void handleFrontSwitch()
{
    ProcessClassState &state = classState();
    const QVProcessPtr front = QVProcess::frontProcess();
    const QVProcessPtr last = state.lastFrontProcess.lock();
    // The source only says that the front may have changed, so repeated signals end here.
    // Comparing pointers is enough because the table keeps one object per process.
    if (front == last)
        return;
    if (!front || !front->isCurrentProcess())
        state.recentFrontProcess = front;
    QVProcessPtr left;
    if (front) {
        // Window managers leave no window active for a moment while the
        // focus moves from one window to another: the process before that
        // gap is the one that was left, or its leaving would go unseen.
        const QVProcessPtr previous = last ? last : state.lastPresentFrontProcess.lock();
        // With A in front, then nothing, then B, the gap announces (null, null) and B's arrival
        // announces (B, A). When A itself returns after the gap, previous equals front and the old
        // process stays null.
        if (previous != front)
            left = previous;
        state.lastPresentFrontProcess = front;
    }
    // The state and the activation time are brought up to date before the announcement, so
    // observers already see the new values, and a further signal for the same front process stops
    // at the comparison above.
    state.lastFrontProcess = front;
    if (front)
        front->touchActivationTimestamp();
    emit QVProcess::announcements().frontProcessDidChange(front, left);
}

} // namespace

QVProcess::QVProcess(std::shared_ptr<QVRunningApplication> runningApplication)
    : m_runningApplication(std::move(runningApplication))
    , m_activationTimestamp(DistantPast)
{
    // The other methods use the pointer without a check, so it must not be null; the assertion
    // tests this in debug builds only.
    Q_ASSERT(m_runningApplication);
}

QVProcess::~QVProcess() = default;

QString QVProcess::bundlePath() const
{
    return m_runningApplication->bundlePath();
}

QString QVProcess::bundleName() const
{
    return m_runningApplication->localizedName();
}

QString QVProcess::bundleIdentifier() const
{
    return m_runningApplication->bundleIdentifier();
}

pid_t QVProcess::pid() const
{
    return m_runningApplication->processIdentifier();
}

bool QVProcess::isBackgroundOnly() const
{
    return m_runningApplication->isBackgroundOnly();
}

// Looks this program up through the source. When the source does not know it, currentProcess() is
// null and the answer is false.
bool QVProcess::isCurrentProcess() const
{
    return isEqualToProcess(currentProcess().get());
}

bool QVProcess::isRunning() const
{
    refreshTable();
    bool running = false;
    withTable([&](const QHash<pid_t, QVProcessPtr> &table) {
        // An entry under the same identifier may be a later process, so it must also be equal to
        // this one.
        const QVProcessPtr entry = table.value(pid());
        running = entry && entry->isEqualToProcess(this);
    });
    return running;
}

void QVProcess::touchActivationTimestamp()
{
    // Relaxed order is enough: a reader on another thread gets the old or the new time whole, and
    // no other data is published through it.
    m_activationTimestamp.store(QVTimestamp::now().secondsSince2001(),
                                std::memory_order_relaxed);
}

void QVProcess::activateAndHideOtherApplications(bool hideOthers)
{
    // The result of the activation is not looked at; the others are hidden even when it failed.
    currentSource()->activate(pid());
    if (hideOthers)
        this->hideOthers();
}

void QVProcess::hide()
{
    currentSource()->hide({pid()});
}

void QVProcess::hideOthers()
{
    refreshTable();
    QSet<pid_t> spared = currentSource()->desktopShellProcessIdentifiers();
    spared.insert(getpid());
    spared.insert(pid());
    // Identifiers are gathered under the read lock and hidden after it is released. With 100 the
    // shell, 200 this program and 300 this process, a table of 100, 200, 300 and 400 gives just
    // 400.
    QList<pid_t> others;
    withTable([&](const QHash<pid_t, QVProcessPtr> &table) {
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            if (!spared.contains(it.key()))
                others.append(it.key());
        }
    });
    currentSource()->hide(others);
}

bool QVProcess::isDesktopShell() const
{
    return currentSource()->desktopShellProcessIdentifiers().contains(pid());
}

bool QVProcess::canHideApplications()
{
    return currentSource()->canHide();
}

void QVProcess::terminate()
{
    currentSource()->terminate(pid());
}

void QVProcess::kill()
{
    currentSource()->forceTerminate(pid());
}

// Compares the running applications, not the addresses, so two objects made for the same process,
// say before and after a change of source, are equal.
bool QVProcess::isEqualToProcess(const QVProcess *other) const
{
    return other && m_runningApplication->isEqual(*other->m_runningApplication);
}

size_t QVProcess::hash() const
{
    return m_runningApplication->hash();
}

QString QVProcess::description() const
{
    // Name and identifier go in with one arg call: in separate calls, a name containing "%3" would
    // have the identifier put into it.
    return QStringLiteral("<QVProcess: 0x%1> %2 (%3)")
        .arg(quintptr(this), 0, 16)
        .arg(bundleName(), bundleIdentifier().isNull() ? QStringLiteral("(null)") : bundleIdentifier());
}

// Looks under the read lock first, which suffices when the process is known. Otherwise the object
// is made without a lock and the table is looked at again under the write lock before storing.
QVProcessPtr QVProcess::processWithRunningApplication(const std::shared_ptr<QVRunningApplication> &application)
{
    ProcessClassState &state = classState();
    const pid_t pid = application->processIdentifier();
    QVProcessPtr process;
    withTable([&](const QHash<pid_t, QVProcessPtr> &table) { process = table.value(pid); });
    if (process && process->runningApplication()->isEqual(*application))
        return process;
    QVProcessPtr made = makeProcess(application);
    QVProcessPtr replaced;
    state.tableLock.lockForWriting();
    // Another thread may have stored the same process meanwhile.
    process = state.table.value(pid);
    if (process && process->runningApplication()->isEqual(*application)) {
        // The other thread's object wins and the one made here is surplus; returning the stored
        // one keeps one object per process, on which the comparison in handleFrontSwitch relies.
        made.swap(replaced);
    } else {
        replaced = process;
        state.table.insert(pid, made);
        process = made;
    }
    state.tableLock.unlock();
    if (replaced)
        releaseOnMainQueue({{pid, replaced}});
    return process;
}

QVProcessPtr QVProcess::processWithIdentifier(pid_t pid)
{
    // The system's source answers 0 when it knows no front, next or clipboard process, so those
    // lookups become null here.
    if (pid <= 0)
        return nullptr;
    const auto application = currentSource()->runningApplication(pid);
    return application ? processWithRunningApplication(application) : nullptr;
}

QVProcessPtr QVProcess::frontProcess()
{
    return processWithIdentifier(currentSource()->frontProcessIdentifier());
}

QVProcessPtr QVProcess::nextToFrontProcess()
{
    return processWithIdentifier(currentSource()->nextToFrontProcessIdentifier());
}

QVProcessPtr QVProcess::clipboardOwnerProcess()
{
    return processWithIdentifier(currentSource()->clipboardOwnerProcessIdentifier());
}

QVProcessPtr QVProcess::recentFrontProcess()
{
    return classState().recentFrontProcess;
}

QVProcessPtr QVProcess::currentProcess()
{
    return processWithIdentifier(getpid());
}

// The application a user would see as the other one: the front process, or the one behind it when
// this program is in front. Null when there is none.
QVProcessPtr QVProcess::nextToCurrentProcess()
{
    const QVProcessPtr front = frontProcess();
    if (front && front->isCurrentProcess())
        return nextToFrontProcess();
    return front;
}

QVProcessPtr QVProcess::processWithPath(const QString &path)
{
    QString wanted = path;
    // Bundle paths are compared as exact strings, so "/opt/Editor/" is looked up as "/opt/Editor",
    // while "/" alone is kept. Only one slash is removed.
    if (wanted.size() > 1 && wanted.endsWith(u'/'))
        wanted.chop(1);
    refreshTable();
    QVProcessPtr found;
    withTable([&](const QHash<pid_t, QVProcessPtr> &table) {
        for (const QVProcessPtr &process : table) {
            if (process->bundlePath() == wanted) {
                found = process;
                break;
            }
        }
    });
    return found;
}

QVProcessPtr QVProcess::processWithBundleIdentifier(const QString &bundleIdentifier)
{
    refreshTable();
    QVProcessPtr found;
    withTable([&](const QHash<pid_t, QVProcessPtr> &table) {
        // The table has no defined order, so which one is found is open when several processes
        // share the identifier.
        for (const QVProcessPtr &process : table) {
            if (process->bundleIdentifier() == bundleIdentifier) {
                found = process;
                break;
            }
        }
    });
    return found;
}

QList<QVProcessPtr> QVProcess::userProcesses()
{
    // Fetched before the table is locked, because the lookup may itself need the write lock to
    // store this program's entry.
    const QVProcessPtr current = currentProcess();
    refreshTable();
    QList<QVProcessPtr> processes;
    withTable([&](const QHash<pid_t, QVProcessPtr> &table) {
        for (const QVProcessPtr &process : table) {
            if (!process->bundlePath().isEmpty() && !process->isBackgroundOnly()
                && !process->isEqualToProcess(current.get()))
                processes.append(process);
        }
    });
    return processes;
}

QList<QVProcessPtr> QVProcess::allProcesses()
{
    refreshTable();
    QList<QVProcessPtr> processes;
    // The copied list shares ownership, so its objects stay valid after the lock is released and
    // after later refreshes.
    withTable([&](const QHash<pid_t, QVProcessPtr> &table) { processes = table.values(); });
    return processes;
}

QSet<QString> QVProcess::allProcessPaths()
{
    QSet<QString> paths;
    for (const QVProcessPtr &process : allProcesses()) {
        if (!process->bundlePath().isEmpty())
            paths.insert(process->bundlePath());
    }
    return paths;
}

QVProcessAnnouncements &QVProcess::announcements()
{
    // Lives until the process ends, like every shared service, on the main
    // thread whichever thread asked first: observers without a context of
    // their own are called on the announcements' thread.
    static QVProcessAnnouncements *announcements = [] {
        auto *made = new QVProcessAnnouncements;
        if (QCoreApplication *app = QCoreApplication::instance(); app && QThread::currentThread() != app->thread())
            made->moveToThread(app->thread());
        return made;
    }();
    return *announcements;
}

std::shared_ptr<QVRunningApplicationSource> QVProcess::runningApplicationSource()
{
    return currentSource();
}

void QVProcess::setRunningApplicationSource(std::shared_ptr<QVRunningApplicationSource> source)
{
    ProcessClassState &state = classState();
    if (!source)
        source = QVRunningApplicationSource::systemSource();
    {
        QMutexLocker locker(&state.sourceMutex);
        // Removes only the connections to this class's context; other observers of the old source
        // keep theirs. It also means that installing the same source again does not make the
        // handler run twice per signal.
        if (state.source)
            QObject::disconnect(state.source.get(), nullptr, state.frontSwitchContext, nullptr);
        state.source = source;
    }
    connectSource(state, source);
    // Must follow the change of source: a refresh that stored the old source's list just before is
    // wiped here, and a later one notices the new source.
    QHash<pid_t, QVProcessPtr> replaced;
    state.tableLock.lockForWriting();
    replaced.swap(state.table);
    state.tableLock.unlock();
    state.lastFrontProcess.reset();
    state.lastPresentFrontProcess.reset();
    state.recentFrontProcess.reset();
    releaseOnMainQueue(std::move(replaced));
}

size_t QVProcessIdentifiersForExecutablePath(const QString &path, pid_t *identifiers, size_t capacity)
{
    if (!identifiers || capacity == 0)
        return 0;
    const QByteArray wanted = path.toUtf8();
    const QDir proc(QStringLiteral("/proc"));
    if (!proc.exists())
        return 0;
    size_t count = 0;
    char buffer[4096];
    for (const QString &name : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isNumber = false;
        // Names that are not numbers, such as "self", fail the conversion and are skipped.
        const pid_t pid = pid_t(name.toInt(&isNumber));
        if (!isNumber || pid <= 0)
            continue;
        const QByteArray link = "/proc/" + name.toLatin1() + "/exe";
        const ssize_t length = readlink(link.constData(), buffer, sizeof buffer);
        // readlink cuts a long path without telling, so a result that fills all 4096 bytes may be
        // incomplete and is skipped; 4095 is the longest accepted. A link that may not be read
        // gives -1 and is skipped too.
        if (length <= 0 || size_t(length) >= sizeof buffer)
            continue;
        if (QByteArrayView(buffer, length) == wanted) {
            // Storing before comparing with capacity is in bounds because 0 was turned away at the
            // start: with capacity 2, slots 0 and 1 are filled and the loop ends.
            identifiers[count++] = pid;
            if (count == capacity)
                break;
        }
    }
    return count;
}

} // namespace zinnor

#include "moc_QVProcess.cpp"
