#include "QVBackgroundClipboard.h"

#include "QVDataControlClipboard.h"
#include "QVPortalKeys.h"
#include "QVSystemLogging.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace zinnor {

namespace {

const QString kBackgroundPlainText = QStringLiteral("text/plain");
const QString kBackgroundPasswordManagerHint = QStringLiteral("x-kde-passwordManagerHint");
constexpr qsizetype kLongestOfferedType = 256;
constexpr qsizetype kOfferReadChunk = 64 * 1024;

// "text/plain;charset=utf-8" in any letter case and spacing.
bool isUtf8PlainText(const QString &type)
{
    const QStringList parts = type.split(u';');
    if (parts.size() != 2 || parts.at(0).trimmed().compare(kBackgroundPlainText, Qt::CaseInsensitive) != 0)
        return false;
    QString parameter = parts.at(1).trimmed().toLower();
    parameter.remove(u' ');
    return parameter == u"charset=utf-8" || parameter == u"charset=\"utf-8\"";
}

// The read of one pipe, on a thread of its own: the program that writes may
// be this one (QtWayland writes its own clipboard into the pipe on the main
// thread, blocking until all is taken), so the main thread never reads.
// Ends at the end of the data, at the byte limit, or when cancelled.
struct PipeRead
{
    int fd = -1;
    int cancel = -1; // an eventfd: readable once the read is to end
    qint64 budget = 0;
    QByteArray data;
    bool overLimit = false;

    ~PipeRead()
    {
        if (fd >= 0)
            ::close(fd);
        if (cancel >= 0)
            ::close(cancel);
    }

    // Reads, then closes the pipe at once: a writer on the main thread that
    // is stopped short must not wait for the answer to reach that thread.
    void run()
    {
        readUntilDone();
        ::close(fd);
        fd = -1;
    }

    void readUntilDone()
    {
        char buffer[kOfferReadChunk];
        for (;;) {
            pollfd polled[2]{{fd, POLLIN, 0}, {cancel, POLLIN, 0}};
            if (::poll(polled, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (polled[1].revents)
                return;
            const ssize_t count = ::read(fd, buffer, sizeof buffer);
            if (count < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (count <= 0)
                return; // the end, or an error: what came is what there is
            if (data.size() + count > budget) {
                overLimit = true;
                return;
            }
            data.append(buffer, count);
        }
    }
};

} // namespace

// One selection being read: the types left, the pipe read under way.
struct QVBackgroundClipboard::Read
{
    QList<ChosenType> types;
    Request request;
    qsizetype next = 0;
    qint64 total = 0;
    QVPasteboardSnapshot snapshot;
    int cancel = -1; // the eventfd of the pipe read under way

    ~Read()
    {
        if (cancel >= 0) {
            const uint64_t one = 1;
            (void)!::write(cancel, &one, sizeof one);
            ::close(cancel);
        }
    }
};

QList<QVBackgroundClipboard::ChosenType> QVBackgroundClipboard::chosenTypes(const QStringList &offered, int limit)
{
    QList<ChosenType> chosen;
    QSet<QString> kept;
    // UTF-8 text when it is offered, else the plain one; other charsets never.
    const bool hasUtf8 = std::any_of(offered.cbegin(), offered.cend(), isUtf8PlainText);
    for (const QString &type : offered) {
        if (chosen.size() >= limit)
            break;
        if (type.size() > kLongestOfferedType || type.isEmpty())
            continue;
        QString keptAs = type;
        if (isUtf8PlainText(type)) {
            keptAs = kBackgroundPlainText;
        } else if (type.compare(kBackgroundPlainText, Qt::CaseInsensitive) == 0) {
            if (hasUtf8)
                continue;
            keptAs = kBackgroundPlainText;
        } else if (type.section(u';', 0, 0).trimmed().compare(kBackgroundPlainText, Qt::CaseInsensitive) == 0) {
            continue;
        } else if (type != kBackgroundPasswordManagerHint
                   && (!type.contains(u'/') || type == u"application/x-qt-image" || type.startsWith(u"dyn."))) {
            continue;
        }
        if (kept.contains(keptAs))
            continue;
        kept.insert(keptAs);
        chosen.append({type, keptAs});
    }
    return chosen;
}

QVBackgroundClipboard *QVBackgroundClipboard::shared()
{
    static QVBackgroundClipboard *clipboard = [] () -> QVBackgroundClipboard * {
        if (!QVIsWaylandSession())
            return nullptr;
        auto *connection = QVDataControlClipboard::connect();
        return connection ? connection->clipboard() : nullptr;
    }();
    return clipboard;
}

QVBackgroundClipboard::QVBackgroundClipboard(QObject *parent)
    : QVBackgroundClipboard(Limits(), parent)
{
}

QVBackgroundClipboard::QVBackgroundClipboard(Limits limits, QObject *parent)
    : QObject(parent)
    , m_limits(limits)
    , m_pasteboard(QVPasteboard::temporaryPasteboard())
{
}

QVBackgroundClipboard::~QVBackgroundClipboard() = default;

void QVBackgroundClipboard::beginWatching()
{
    endRead();
    m_watching = true;
}

void QVBackgroundClipboard::takeSelection(const QStringList &offeredTypes, Request request)
{
    // What the new selection replaces is of no interest any more.
    endRead();
    if (!m_watching)
        return; // the content present when watching begins is no change
    m_read = std::make_unique<Read>();
    if (request)
        m_read->types = chosenTypes(offeredTypes, m_limits.types);
    m_read->request = std::move(request);
    readNextType();
}

void QVBackgroundClipboard::readNextType()
{
    Read &read = *m_read;
    if (read.next >= read.types.size()) {
        finishRead();
        return;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        qCWarning(lcSystem, "The clipboard could not be read: no pipe (%s)", std::strerror(errno));
        endRead();
        return;
    }
    auto pipeRead = std::make_shared<PipeRead>();
    pipeRead->fd = fds[0];
    pipeRead->cancel = ::eventfd(0, EFD_CLOEXEC);
    pipeRead->budget = m_limits.selectionBytes - read.total;
    const ChosenType &type = read.types.at(read.next);
    const bool sent = pipeRead->cancel >= 0 && read.request(type.offered, fds[1]);
    ::close(fds[1]);
    if (!sent) {
        endRead();
        return;
    }
    read.cancel = ::dup(pipeRead->cancel);
    const quint64 serial = ++m_readSerial;
    std::thread([pipeRead, application = QCoreApplication::instance(), alive = std::weak_ptr<bool>(m_alive), this,
                 serial] {
        pipeRead->run();
        // Back on the main thread, for the read that asked, if it still runs.
        QMetaObject::invokeMethod(
            application,
            [pipeRead, alive, this, serial] {
                if (!alive.expired() && m_read && m_readSerial == serial)
                    pipeReadEnded(pipeRead->overLimit, pipeRead->data);
            },
            Qt::QueuedConnection);
    }).detach();
}

void QVBackgroundClipboard::pipeReadEnded(bool overLimit, const QByteArray &data)
{
    Read &read = *m_read;
    ::close(read.cancel);
    read.cancel = -1;
    if (overLimit) {
        qCInfo(lcSystem, "A clipboard content of more than %lld bytes was not read", qint64(m_limits.selectionBytes));
        endRead();
        return;
    }
    read.total += data.size();
    read.snapshot.append({read.types.at(read.next).kept, data.isNull() ? QByteArray("") : data});
    ++read.next;
    readNextType();
}

void QVBackgroundClipboard::endRead()
{
    m_read.reset();
}

void QVBackgroundClipboard::finishRead()
{
    const QVPasteboardSnapshot snapshot = std::move(m_read->snapshot);
    m_read.reset();
    m_pasteboard->restoreFromSnapshot(snapshot);
    emit changed();
}

} // namespace zinnor

#include "moc_QVBackgroundClipboard.cpp"
