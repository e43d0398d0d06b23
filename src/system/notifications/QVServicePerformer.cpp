#include "QVServicePerformer.h"

#include "QVApplicationLaunchMonitor.h"
#include "QVDesktopApplications.h"
#include "QVPasteboard.h"
#include "QVProcess.h"
#include "QVSystemLogging.h"
#include "QVWorkspace.h"

#include <QCoreApplication>
#include <QStringList>

namespace zinnor {

namespace {

// Every performer from its request to its clean-up.
QList<std::shared_ptr<QVServicePerformer>> &livePerformerSet()
{
    static QList<std::shared_ptr<QVServicePerformer>> performers;
    return performers;
}

QString describe(const QList<std::shared_ptr<QVServicePerformer>> &performers)
{
    QStringList descriptions;
    for (const std::shared_ptr<QVServicePerformer> &performer : performers)
        descriptions.append(performer->description());
    return QStringLiteral("{(") + descriptions.join(QStringLiteral(", ")) + QStringLiteral(")}");
}

// Calls the service of the application with the pasteboard. Desktop
// applications here offer no services that another program could call with
// data of its own, so there is nothing to call, and the request fails.
bool performServiceRequest(const QString &serviceTitle, const QVPasteboard *pasteboard)
{
    Q_UNUSED(serviceTitle)
    Q_UNUSED(pasteboard)
    return false;
}

void logLaunchFailure(const QString &serviceTitle, const QString &bundleIdentifier)
{
    qCWarning(lcSystem, "Can't perform service \"%s\" -- Unable to launch %s", qUtf8Printable(serviceTitle),
              qUtf8Printable(bundleIdentifier));
}

} // namespace

QVServicePerformer::QVServicePerformer(const QString &serviceTitle, const QString &bundleIdentifier,
                                       std::shared_ptr<QVPasteboard> pasteboard, bool hideOtherApplications,
                                       double delayAfterLaunch)
    : m_serviceTitle(serviceTitle)
    , m_bundleIdentifier(bundleIdentifier)
    , m_pasteboard(std::move(pasteboard))
    , m_delay(delayAfterLaunch)
    , m_hideOthers(hideOtherApplications)
{
    m_giveUpTimer.setSingleShot(true);
    m_giveUpTimer.setInterval(launchWaitLimit);
    connect(&m_giveUpTimer, &QTimer::timeout, this, [this] {
        qCWarning(lcSystem, "Gave up waiting for %s to launch", qUtf8Printable(m_bundleIdentifier));
        stopObserving();
        cleanUp();
    });
    m_performTimer.setSingleShot(true);
    connect(&m_performTimer, &QTimer::timeout, this, &QVServicePerformer::performNow);
}

QVServicePerformer::~QVServicePerformer()
{
    stopObserving();
}

void QVServicePerformer::performService(const QString &serviceTitle, const QString &bundleIdentifier,
                                        const std::shared_ptr<QVPasteboard> &pasteboard, bool hideOtherApplications,
                                        double delayAfterLaunch)
{
    const auto performer = std::make_shared<QVServicePerformer>(serviceTitle, bundleIdentifier, pasteboard,
                                                                hideOtherApplications, delayAfterLaunch);
    performer->performService();
}

void QVServicePerformer::performService(const QString &serviceTitle, const QString &bundleIdentifier,
                                        const QString &string, bool hideOtherApplications, double delayAfterLaunch)
{
    performService(serviceTitle, bundleIdentifier, QVPasteboard::temporaryPasteboardWithString(string),
                   hideOtherApplications, delayAfterLaunch);
}

QList<std::shared_ptr<QVServicePerformer>> QVServicePerformer::livePerformers()
{
    return livePerformerSet();
}

QString QVServicePerformer::description() const
{
    return QStringLiteral("<QVServicePerformer: 0x%1> \"%2\" of %3")
        .arg(quintptr(this), 0, 16)
        .arg(m_serviceTitle, m_bundleIdentifier);
}

void QVServicePerformer::performService()
{
    const std::shared_ptr<QVServicePerformer> self = shared_from_this();
    if (!livePerformerSet().contains(self))
        livePerformerSet().append(self);

    const QString path = QVDesktopApplications::applicationPathForBundleIdentifier(m_bundleIdentifier);
    if (path.isEmpty()) {
        logLaunchFailure(m_serviceTitle, m_bundleIdentifier);
        cleanUp();
        return;
    }

    // The entry that the running application was matched with may be another
    // one of the same identifier (the user's copy of a system entry).
    QVProcessPtr process = QVProcess::processWithPath(path);
    if (!process)
        process = QVProcess::processWithBundleIdentifier(m_bundleIdentifier);
    if (process) {
        if (m_hideOthers)
            process->hideOthers();
        performNow();
        return;
    }

    const bool launchPending = isLaunchPendingElsewhere();
    startObserving();
    // A second start while the first is under way would run the
    // application twice: this request waits for the same launch instead.
    if (launchPending)
        return;
    if (QVWorkspace::sharedWorkspace().launchApplication(path, m_hideOthers).isEmpty()) {
        logLaunchFailure(m_serviceTitle, m_bundleIdentifier);
        stopObserving();
        cleanUp();
    }
}

bool QVServicePerformer::isLaunchPendingElsewhere() const
{
    const QList<std::shared_ptr<QVServicePerformer>> &performers = livePerformerSet();
    return std::any_of(performers.cbegin(), performers.cend(), [this](const auto &performer) {
        return performer.get() != this && performer->isObserving()
            && performer->bundleIdentifier() == m_bundleIdentifier;
    });
}

void QVServicePerformer::startObserving()
{
    if (m_observing)
        return;
    m_observing = true;
    m_observer
        = connect(&QVApplicationLaunchMonitor::sharedMonitor(), &QVApplicationLaunchMonitor::applicationDidLaunch, this,
                  &QVServicePerformer::applicationDidLaunch);
    QVApplicationLaunchMonitor::sharedMonitor().beginWatching();
    m_giveUpTimer.start();
}

void QVServicePerformer::stopObserving()
{
    if (!m_observing)
        return;
    m_observing = false;
    disconnect(m_observer);
    QVApplicationLaunchMonitor::sharedMonitor().endWatching();
    m_giveUpTimer.stop();
}

void QVServicePerformer::applicationDidLaunch(const QVObservedApplication &application)
{
    if (application.bundleIdentifier != m_bundleIdentifier)
        return;
    // One launch, one service: later launches of the same application (a
    // second process of it) do not repeat it.
    stopObserving();
    m_performTimer.start(std::chrono::milliseconds(qint64(std::max(m_delay, 0.0) * 1000)));
}

void QVServicePerformer::performNow()
{
    if (!performServiceRequest(m_serviceTitle, m_pasteboard.get()))
        qCWarning(lcSystem, "Unable to perform service \"%s\" of %s", qUtf8Printable(m_serviceTitle),
                  qUtf8Printable(m_bundleIdentifier));
    cleanUp();
}

void QVServicePerformer::cleanUp()
{
    const std::shared_ptr<QVServicePerformer> self = shared_from_this();
    livePerformerSet().removeAll(self);
    qCDebug(lcSystem, "did clean up: %s", qUtf8Printable(describe(livePerformerSet())));
    // The set may have held the last reference, and the call may come from
    // one of this object's own timers: the object goes once the event loop
    // turns.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [self] { Q_UNUSED(self) }, Qt::QueuedConnection);
}

} // namespace zinnor

#include "moc_QVServicePerformer.cpp"
