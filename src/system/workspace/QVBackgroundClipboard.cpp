#include "QVBackgroundClipboard.h"

#include "QVDataControlClipboard.h"
#include "QVPortalKeys.h"
#include "QVSystemLogging.h"

#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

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

} // namespace

// One selection being read: the types left, the pipe of the current one.
struct QVBackgroundClipboard::Read
{
    QList<ChosenType> types;
    Request request;
    qsizetype next = 0;
    int fd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    QByteArray current;
    qint64 total = 0;
    QVPasteboardSnapshot snapshot;

    ~Read() { closePipe(); }

    // The notifier may be the one whose signal runs: it goes once that ends.
    void closePipe()
    {
        if (notifier) {
            notifier->setEnabled(false);
            notifier.release()->deleteLater();
        }
        if (fd >= 0)
            ::close(fd);
        fd = -1;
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

void QVBackgroundClipboard::takeSelection(const QStringList &offeredTypes, Request request)
{
    // What the new selection replaces is of no interest any more.
    endRead();
    if (!m_started) {
        // The content present when watching began is no change.
        m_started = true;
        return;
    }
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
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(lcSystem, "The clipboard could not be read: no pipe (%s)", std::strerror(errno));
        endRead();
        return;
    }
    const ChosenType &type = read.types.at(read.next);
    const bool sent = read.request(type.offered, fds[1]);
    ::close(fds[1]);
    if (!sent) {
        ::close(fds[0]);
        endRead();
        return;
    }
    read.fd = fds[0];
    read.current.clear();
    read.notifier = std::make_unique<QSocketNotifier>(read.fd, QSocketNotifier::Read);
    connect(read.notifier.get(), &QSocketNotifier::activated, this, [this] { readAvailable(); });
}

void QVBackgroundClipboard::readAvailable()
{
    Read &read = *m_read;
    char buffer[kOfferReadChunk];
    for (;;) {
        const ssize_t count = ::read(read.fd, buffer, sizeof buffer);
        if (count > 0) {
            read.total += count;
            if (read.total > m_limits.selectionBytes) {
                qCInfo(lcSystem, "A clipboard content of more than %lld bytes was not read",
                       qint64(m_limits.selectionBytes));
                endRead();
                return;
            }
            read.current.append(buffer, count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return; // more to come
        break; // the end, or an error: what came is what there is
    }
    read.closePipe();
    const ChosenType &type = read.types.at(read.next);
    read.snapshot.append({type.kept, read.current.isNull() ? QByteArray("") : read.current});
    read.current = QByteArray();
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
