// The software update as the application's start-up sees it: the manager that
// checks the maker's feed for a newer version (the menu's "Check for Update")
// and the reminder that suggests turning automatic checks on.
//
// The software-update library (src/update) implements both and installs its
// factory with setSharedFactory() at start-up; the application shell sees
// only this header. Without it the manager keeps what it is given and logs
// that checking for updates is not available, and the reminder does
// nothing. Main thread only.
#pragma once

#include <QDebug>
#include <QImage>
#include <QLoggingCategory>
#include <QUrl>
#include <functional>
#include <memory>

namespace zinnor {

class QVSUUpdateManager
{
public:
    virtual ~QVSUUpdateManager() = default;

    virtual void setFeedURL(const QUrl &url) { m_feedURL = url; }
    virtual void setWebsiteURL(const QUrl &url) { m_websiteURL = url; }
    // The icon of the update alerts, drawn when first asked for.
    virtual void setSoftwareUpdateIcon(std::function<QImage()> icon) { m_icon = std::move(icon); }
    // Checks the feed; user-started when a sender is given.
    virtual void checkForUpdate(bool userInitiated)
    {
        Q_UNUSED(userInitiated)
        qCInfo(logging()).noquote() << "Checking for updates is not available:" << m_feedURL.toString();
    }

    QUrl feedURL() const { return m_feedURL; }
    QUrl websiteURL() const { return m_websiteURL; }
    // The icon that was set; null when none was.
    QImage softwareUpdateIcon() const { return m_icon ? m_icon() : QImage(); }

private:
    static const QLoggingCategory &logging()
    {
        static const QLoggingCategory category("zinnor.update");
        return category;
    }

    QUrl m_feedURL;
    QUrl m_websiteURL;
    std::function<QImage()> m_icon;
};

// Suggests automatic update checks now and then; its delegate opens the
// update settings.
class QVSUReminder
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void openSoftwareUpdateSettings() = 0;
    };

    // Null domain: the application's own defaults.
    QVSUReminder(Delegate *delegate, const QString &defaultsDomain)
        : m_delegate(delegate)
        , m_defaultsDomain(defaultsDomain)
    { }
    virtual ~QVSUReminder() = default;

    Delegate *delegate() const { return m_delegate; }

private:
    Delegate *m_delegate;
    QString m_defaultsDomain;
};

// Makes the manager and the reminder; the default makes the ones above.
class QVSUUpdateFactory
{
public:
    virtual ~QVSUUpdateFactory() = default;

    static QVSUUpdateFactory &sharedFactory()
    {
        std::shared_ptr<QVSUUpdateFactory> &factory = installed();
        static QVSUUpdateFactory fallback;
        return factory ? *factory : fallback;
    }
    static void setSharedFactory(std::shared_ptr<QVSUUpdateFactory> factory) { installed() = std::move(factory); }

    virtual std::unique_ptr<QVSUUpdateManager> makeUpdateManager() { return std::make_unique<QVSUUpdateManager>(); }
    virtual std::unique_ptr<QVSUReminder> makeReminder(QVSUReminder::Delegate *delegate, const QString &defaultsDomain)
    {
        return std::make_unique<QVSUReminder>(delegate, defaultsDomain);
    }

private:
    static std::shared_ptr<QVSUUpdateFactory> &installed()
    {
        static std::shared_ptr<QVSUUpdateFactory> factory;
        return factory;
    }
};

} // namespace zinnor
