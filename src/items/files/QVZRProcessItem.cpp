/*
 * Wraps running processes as path items and keeps those items stable between listings.
 * userProcessItemsSortedByActivation() looks up each current process in a static table, reuses or
 * creates its item, replaces the table and then sorts. Quitting, hiding and timestamps are
 * forwarded to the attached process, so it must be set before they are called. The table has no
 * lock, so listings must not run concurrently.
 */
#include "QVZRProcessItem.h"

#include "QVImage.h"
#include "QVKeySynthesizer.h"
#include "QVPathExtensions.h"
#include "QVZRItem.h"

#include <QHash>

namespace zinnor {

namespace {

// The items of the last listing by process identifier.
QHash<pid_t, std::shared_ptr<QVZRProcessItem>> &lastListing()
{
    static QHash<pid_t, std::shared_ptr<QVZRProcessItem>> table;
    return table;
}

QString itemPathOf(const QVProcessPtr &process)
{
    const QString bundle = process->bundlePath();
    // Without a bundle path the executable stands in, so the item still has something to open.
    return bundle.isEmpty() ? process->runningApplication()->executablePath() : bundle;
}

} // namespace

std::shared_ptr<QVZRProcessItem> QVZRProcessItem::processItem(const QVProcessPtr &process)
{
    // The process is attached only after pathItem() returns, so code that runs during construction
    // finds process() null.
    auto item = QVZRPathItem::pathItem<QVZRProcessItem>(nullptr, itemPathOf(process), QString(), nullptr);
    item->setProcess(process);
    return item;
}

QVZRItemList QVZRProcessItem::userProcessItemsSortedByActivation(bool sortedByActivation)
{
    QHash<pid_t, std::shared_ptr<QVZRProcessItem>> listing;
    QList<std::shared_ptr<QVZRProcessItem>> items;
    // This refers to the table itself, not a copy, so the table may be replaced only after the
    // loop. An unknown pid yields a null item.
    const QHash<pid_t, std::shared_ptr<QVZRProcessItem>> &previous = lastListing();
    for (const QVProcessPtr &process : QVProcess::userProcesses()) {
        std::shared_ptr<QVZRProcessItem> item = previous.value(process->pid());
        // A new process under an old identifier gets an item of its own.
        if (!item || !item->process()->isEqualToProcess(process.get()))
            item = processItem(process);
        listing.insert(process->pid(), item);
        items.append(item);
    }
    // Replacing the whole table, not merging into it, releases its hold on items whose processes
    // have ended.
    lastListing() = listing;
    std::stable_sort(items.begin(), items.end(), [sortedByActivation](const auto &a, const auto &b) {
        const QVComparisonResult order
            = sortedByActivation ? a->compareActivationTimestamp(*b) : a->compareNameAscending(*b);
        // Equal items must give false, as the sort needs a strict order; being stable, it then
        // leaves them in the order the processes were listed.
        return order == QVComparisonResult::Ascending;
    });
    return QVZRItemList(items.cbegin(), items.cend());
}

bool QVZRProcessItem::isJavaProcess() const
{
    // The slash is part of the test: "/usr/bin/java" matches, "/opt/myjava" does not.
    return m_process && m_process->runningApplication()->executablePath().endsWith(QLatin1String("/java"));
}

void QVZRProcessItem::terminate()
{
    if (m_process->isDesktopShell()) {
        QVBeep();
        return;
    }
    m_process->terminate();
}

void QVZRProcessItem::hide()
{
    m_process->hide();
}

void QVZRProcessItem::kill()
{
    m_process->kill();
}

double QVZRProcessItem::activationTimestamp() const
{
    return m_process->activationTimestamp();
}

QVComparisonResult QVZRProcessItem::compareActivationTimestamp(const QVZRProcessItem &other) const
{
    const double mine = activationTimestamp();
    const double theirs = other.activationTimestamp();
    // The order is reversed on purpose: 200 against 100 gives Ascending, which puts the later
    // activation first.
    if (mine > theirs)
        return QVComparisonResult::Ascending;
    if (mine < theirs)
        return QVComparisonResult::Descending;
    return compareNameAscending(other);
}

QVImage QVZRProcessItem::iconWithSize(const QSizeF &size, bool highlighted) const
{
    if (isJavaProcess())
        return QVZRItemIconImageNamed(QStringLiteral("JavaAppIcon"));
    return QVZRTemporaryPathItem::iconWithSize(size, highlighted);
}

QString QVZRProcessItem::titleForDisplayContext(const QVZRDisplayContext *) const
{
    return localizedFileName(path());
}

QString QVZRProcessItem::itemListTitleForDisplayContext(const QVZRDisplayContext *context, quint64) const
{
    return isJavaProcess() ? m_process->bundleName() : titleForDisplayContext(context);
}

QString QVZRProcessItem::itemListSubtitleForDisplayContext(const QVZRDisplayContext *, QVRange *) const
{
    return QString();
}

std::shared_ptr<QVZRItem> QVZRProcessItem::sendToArgumentForTargetApplication(const QString &) const
{
    // The item stands for itself whatever the target application. shared_from_this() needs the
    // item to be owned by a shared pointer, and the cast drops the const that this method adds.
    return std::const_pointer_cast<QVZRItem>(std::static_pointer_cast<const QVZRItem>(shared_from_this()));
}

QVZRActionResponse QVZRProcessItem::openInDisplayContext(const QVZRDisplayContext *context,
                                                         const std::shared_ptr<QVZRItem> &argument,
                                                         QVZRLaunchOptions options, QVZRItemList *items)
{
    // Tested before the running state, so an argument is passed on to be opened even when the
    // application is already running.
    if (argument)
        return isJavaProcess() ? QVZRActionResponseFailed
                               : QVZRTemporaryPathItem::openInDisplayContext(context, argument, options, items);
    // Comes before the Java test, so a running Java program can still be brought to the front;
    // only starting it again is refused.
    if (m_process->isRunning()) {
        m_process->activateAndHideOtherApplications(options & QVZRLaunchOptionHideOthers);
        return QVZRActionResponseDone;
    }
    if (isJavaProcess())
        return QVZRActionResponseFailed;
    return QVZRTemporaryPathItem::openInDisplayContext(context, argument, options, items);
}

} // namespace zinnor
