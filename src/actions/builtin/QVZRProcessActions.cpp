/*
 * Carries out an action on running applications in two passes: paths are first resolved to
 * processes, and the action is sent when all were found. The base class owns that sequence, while
 * subclasses supply the message in performOnProcess and, for the two hiding actions, a check of
 * what the desktop can do. Running Applications stands apart: it sends nothing and takes its
 * children from QVZRProcessItem.
 */
#include "QVZRProcessActions.h"

#include "QVLocalization.h"
#include "QVZRActionsLogging.h"
#include "QVZRItemFactories.h"
#include "QVZRProcessItem.h"

namespace zinnor {

namespace {

bool hidingIsAvailable()
{
    if (QVProcess::canHideApplications())
        return true;
    // The flag is shared by Hide and Hide Others, so the warning is logged once per run, whichever
    // is tried first. The ability itself is asked again on each call.
    static bool logged = false;
    if (!logged) {
        logged = true;
        qCWarning(lcActions).noquote() << QStringLiteral("Hiding applications is not available on this desktop");
    }
    return false;
}

} // namespace

QVZRActionDescription QVZRProcessAction::actionDescription() const
{
    QVZRActionDescription description = QVZRAction::actionDescription();
    description.setArgumentDescription(QVLocalizedString(QStringLiteral("Application")));
    return description;
}

QVZRActionResponse QVZRProcessAction::openInDisplayContext(const QVZRDisplayContext *,
                                                           const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions,
                                                           QVZRItemList *)
{
    if (!argument)
        return QVZRActionResponseFailed;
    const QStringList paths = argument->paths();
    if (paths.isEmpty())
        return QVZRActionResponseFailed;
    // Processes are collected before any is touched. With two paths of which the second is not
    // running, the return in this loop leaves the first application alone. A path given twice is
    // kept twice and gets the message twice.
    QList<QVProcessPtr> processes;
    for (const QString &path : paths) {
        QVProcessPtr process = QVProcess::processWithPath(path);
        if (!process)
            return QVZRActionResponseFailed;
        processes.append(std::move(process));
    }
    // Asked after the lookup, so an argument that fails anyway does not use up the single warning
    // about hiding.
    if (!isAvailable())
        return QVZRActionResponseFailed;
    // The pointers were checked while collecting, so they can be dereferenced here.
    // performOnProcess returns nothing: the response says the message was sent, not that the
    // application obeyed.
    for (const QVProcessPtr &process : std::as_const(processes))
        performOnProcess(*process);
    return QVZRActionResponseDoneHideApplication;
}

QString QVZRQuitAction::iconName(bool) const
{
    return QStringLiteral("QuitApplication");
}

void QVZRQuitAction::performOnProcess(QVProcess &process) const
{
    process.terminate();
}

QString QVZRForceQuitAction::iconName(bool) const
{
    return QStringLiteral("ForceQuitApplication");
}

QString QVZRHideAction::iconName(bool) const
{
    return QStringLiteral("HideApplication");
}

bool QVZRHideAction::isAvailable() const
{
    return hidingIsAvailable();
}

QString QVZRHideOthersAction::iconName(bool) const
{
    return QStringLiteral("HideApplication");
}

bool QVZRHideOthersAction::isAvailable() const
{
    return hidingIsAvailable();
}

// ---------------------------------------------------------------------------
// Running Applications.

QVZRActionDescription QVZRRunningApplicationsAction::actionDescription() const
{
    QVZRActionDescription description = QVZRAction::actionDescription();
    description.setResultDescription(localizeString(QStringLiteral("The list of currently running applications.")));
    return description;
}

QString QVZRRunningApplicationsAction::iconName(bool) const
{
    return QStringLiteral("Application");
}

bool QVZRRunningApplicationsAction::hasChildrenForDisplayContext(const QVZRDisplayContext *, quint64) const
{
    // True without listing the processes, which keeps this question cheap.
    return true;
}

QVZRItemList QVZRRunningApplicationsAction::children(quint64, std::shared_ptr<QVZRItem> *) const
{
    return QVZRProcessItem::userProcessItemsSortedByActivation(true);
}

QVZRActionResponse QVZRRunningApplicationsAction::openInDisplayContext(const QVZRDisplayContext *,
                                                                       const std::shared_ptr<QVZRItem> &argument,
                                                                       QVZRLaunchOptions, QVZRItemList *)
{
    return argument ? QVZRActionResponseFailed : QVZRActionResponseBrowseChildren;
}

} // namespace zinnor
