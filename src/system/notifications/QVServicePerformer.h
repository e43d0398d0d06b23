// Hands text to a service of another application — the "Look Up in
// Dictionary" of the inter-application services, the "perform service"
// command of the scripting — launching that application first when it does
// not run and waiting until it does. One performer per request.
//
// A request goes through its steps: the application's path (its desktop
// entry, found by the bundle identifier); when it runs, the service at once;
// when not, the application is launched, and the service follows the
// application's launch (QVApplicationLaunchMonitor::applicationDidLaunch) after the
// request's delay. Other applications offer no services on this system, so
// the last step always fails, and says so in the log: "Unable to perform
// service "<title>" of <bundle identifier>". Failures are logged and the
// request dropped; callers hear nothing.
//
// The class keeps every performer from its request to its clean-up, so that
// callers need not hold it. A request whose application is not seen running
// within launchWaitLimit is dropped.
//
// Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <memory>

namespace zinnor {

class QVPasteboard;
struct QVObservedApplication;

class QVServicePerformer : public QObject, public std::enable_shared_from_this<QVServicePerformer>
{
    Q_OBJECT
public:
    // How long a request waits for its application to start running. Even a
    // large application starts within seconds; a launch that nobody sees
    // (a program that runs under another name) would otherwise keep the
    // monitor looking for the rest of the run.
    static constexpr std::chrono::seconds launchWaitLimit{120};

    // Makes a performer and starts it.
    static void performService(const QString &serviceTitle, const QString &bundleIdentifier,
                               const std::shared_ptr<QVPasteboard> &pasteboard, bool hideOtherApplications,
                               double delayAfterLaunch);
    // The same with the string on a new temporary pasteboard.
    static void performService(const QString &serviceTitle, const QString &bundleIdentifier, const QString &string,
                               bool hideOtherApplications, double delayAfterLaunch);

    // Made with std::make_shared: the request keeps itself alive through
    // shared_from_this().
    QVServicePerformer(const QString &serviceTitle, const QString &bundleIdentifier,
                       std::shared_ptr<QVPasteboard> pasteboard, bool hideOtherApplications, double delayAfterLaunch);
    ~QVServicePerformer() override;

    // Starts the request.
    void performService();

    const QString &serviceTitle() const { return m_serviceTitle; }
    const QString &bundleIdentifier() const { return m_bundleIdentifier; }
    const std::shared_ptr<QVPasteboard> &pasteboard() const { return m_pasteboard; }
    // Seconds between the application's launch and the service.
    double delay() const { return m_delay; }
    bool hideOthers() const { return m_hideOthers; }
    // Whether it waits for the launch of its application.
    bool isObserving() const { return m_observing; }

    // "<QVServicePerformer: 0x…> "<title>" of <bundle identifier>"
    QString description() const;

    // The performers between their request and their clean-up.
    static QList<std::shared_ptr<QVServicePerformer>> livePerformers();

private:
    void startObserving();
    void stopObserving();
    void applicationDidLaunch(const QVObservedApplication &application);
    void performNow();
    void cleanUp();
    // Whether another live request for the same application has launched it
    // and waits for it.
    bool isLaunchPendingElsewhere() const;

    QString m_serviceTitle;
    QString m_bundleIdentifier;
    std::shared_ptr<QVPasteboard> m_pasteboard;
    double m_delay;
    bool m_hideOthers;
    bool m_observing = false;
    QMetaObject::Connection m_observer;
    QTimer m_giveUpTimer;
    QTimer m_performTimer;
};

} // namespace zinnor
