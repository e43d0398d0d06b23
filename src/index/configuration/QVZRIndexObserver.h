// Index observers as the indexing rules see them: objects that watch a rule's
// sources (folders, another application's files) and ask the rule for a new
// scan when they change. A rule makes its observers when the indexing daemon
// starts observing it and invalidates them when the daemon stops.
//
// The observers themselves belong to the indexing engine, which installs its
// factory with QVZRIndexObserverFactory::setSharedFactory() at start-up. The
// default factory makes inert observers that watch nothing, so that a rule's
// observation state behaves the same without an engine. Main thread only.
#pragma once

#include <QMetaMethod>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace zinnor {

class QVZRIndexingRule;
class QVZRMetadataQuery;

// A signal that asks a rule for a rescan (through the notification observer):
// a signal of a QObject, whatever its arguments. Its name, "Class::signal",
// goes with the request.
class QVZRIndexObserverSignal
{
public:
    using Handler = std::function<void()>;

    template<class Sender, class Signal>
    QVZRIndexObserverSignal(const Sender *sender, Signal signal)
        : m_name(signalName(QMetaMethod::fromSignal(signal)))
        , m_connect([sender, signal](const QObject *context, Handler handler) {
            return QObject::connect(sender, signal, context, [handler = std::move(handler)] { handler(); });
        })
    { }

    const QString &name() const { return m_name; }
    // Calls the handler on each emission while the context lives, on the
    // context's thread.
    QMetaObject::Connection connect(const QObject *context, Handler handler) const
    {
        return m_connect(context, std::move(handler));
    }

private:
    // The class's name without the program's namespace, as reasons and
    // logs have always named it.
    static QString signalName(const QMetaMethod &method)
    {
        constexpr QLatin1StringView programNamespace("zinnor::");
        QLatin1StringView className(method.enclosingMetaObject()->className());
        if (className.startsWith(programNamespace))
            className = className.sliced(programNamespace.size());
        return className + QStringLiteral("::") + QString::fromLatin1(method.name());
    }

    QString m_name;
    std::function<QMetaObject::Connection(const QObject *context, Handler handler)> m_connect;
};

class QVZRIndexObserver
{
public:
    virtual ~QVZRIndexObserver() = default;

    // Stops observing for good.
    virtual void invalidate() { }
};

class QVZRIndexObserverFactory
{
public:
    virtual ~QVZRIndexObserverFactory() = default;

    // The installed factory, or the default one.
    static QVZRIndexObserverFactory &sharedFactory()
    {
        std::shared_ptr<QVZRIndexObserverFactory> &factory = installed();
        static QVZRIndexObserverFactory inert;
        return factory ? *factory : inert;
    }

    // Installs the program's factory (null: back to the default one).
    static void setSharedFactory(std::shared_ptr<QVZRIndexObserverFactory> factory)
    {
        installed() = std::move(factory);
    }

    // An observer of file-system events under the paths that asks the rule to
    // re-index; changes of a file's contents alone trigger re-indexing only when
    // modificationTriggersReindexing is set (the path observer).
    virtual std::shared_ptr<QVZRIndexObserver> pathObserver(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                            const QStringList &observedPaths,
                                                            bool modificationTriggersReindexing)
    {
        Q_UNUSED(rule)
        Q_UNUSED(observedPaths)
        Q_UNUSED(modificationTriggersReindexing)
        return std::make_shared<QVZRIndexObserver>();
    }

    // The path observer that also re-indexes when a file's status or
    // attributes change (the tags of files live in an attribute).
    virtual std::shared_ptr<QVZRIndexObserver> attributePathObserver(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                                     const QStringList &observedPaths)
    {
        Q_UNUSED(rule)
        Q_UNUSED(observedPaths)
        return std::make_shared<QVZRIndexObserver>();
    }

    // An observer that compares the modification dates of the paths while the
    // application with the bundle identifier runs (the file modification date
    // observer).
    virtual std::shared_ptr<QVZRIndexObserver>
    appFileModificationDateObserver(const std::shared_ptr<QVZRIndexingRule> &rule, const QStringList &observedPaths,
                                    const QString &appBundleIdentifier)
    {
        Q_UNUSED(rule)
        Q_UNUSED(observedPaths)
        Q_UNUSED(appBundleIdentifier)
        return std::make_shared<QVZRIndexObserver>();
    }

    // An observer of another application's SQLite database: when the
    // application stops owning the key window and the database file (or its
    // "-wal" companion) has a later modification date than last seen, it asks
    // the rule to re-index (the SQLite observer).
    virtual std::shared_ptr<QVZRIndexObserver> sqliteObserver(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                              const QString &databasePath,
                                                              const QString &applicationBundleIdentifier)
    {
        Q_UNUSED(rule)
        Q_UNUSED(databasePath)
        Q_UNUSED(applicationBundleIdentifier)
        return std::make_shared<QVZRIndexObserver>();
    }

    // An observer that asks the rule to re-index whenever an applications rule
    // changed its items (the installed applications observer).
    virtual std::shared_ptr<QVZRIndexObserver>
    installedApplicationsObserver(const std::shared_ptr<QVZRIndexingRule> &rule)
    {
        Q_UNUSED(rule)
        return std::make_shared<QVZRIndexObserver>();
    }

    // An observer of a signal: on the main thread, when no update is
    // pending, it asks the rule to re-index after delay seconds; emissions
    // while one is pending are dropped (the notification observer).
    virtual std::shared_ptr<QVZRIndexObserver> notificationObserver(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                                    const QVZRIndexObserverSignal &signal, double delay)
    {
        Q_UNUSED(rule)
        Q_UNUSED(signal)
        Q_UNUSED(delay)
        return std::make_shared<QVZRIndexObserver>();
    }

    // An observer of the observation state of the other rules: when another
    // rule starts or stops being observed and the predicate (when given)
    // accepts that rule, it asks the rule to re-index (the observation state
    // observer).
    virtual std::shared_ptr<QVZRIndexObserver>
    observationStateObserver(const std::shared_ptr<QVZRIndexingRule> &rule,
                             std::function<bool(const std::shared_ptr<QVZRIndexingRule> &changedRule)> predicate)
    {
        Q_UNUSED(rule)
        Q_UNUSED(predicate)
        return std::make_shared<QVZRIndexObserver>();
    }

    // An observer that asks the rule to re-index whenever a volume is mounted
    // or unmounted (the volume observer).
    virtual std::shared_ptr<QVZRIndexObserver> volumeObserver(const std::shared_ptr<QVZRIndexingRule> &rule)
    {
        Q_UNUSED(rule)
        return std::make_shared<QVZRIndexObserver>();
    }

    // An observer of another application's launches and quits: in launch
    // mode (0) it asks for a rescan delay seconds after the application
    // starts, in any other mode after it quits (the application life-cycle
    // observer).
    virtual std::shared_ptr<QVZRIndexObserver> appLifeCycleObserver(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                                    const QString &bundleIdentifier, qint64 mode,
                                                                    double delay)
    {
        Q_UNUSED(rule)
        Q_UNUSED(bundleIdentifier)
        Q_UNUSED(mode)
        Q_UNUSED(delay)
        return std::make_shared<QVZRIndexObserver>();
    }

    // An observer of a rule's live metadata query, which announces new
    // results through QVZRMetadataQuery::announcements(): each announcement
    // of the query moves a request for a rescan to 2 s later (the metadata
    // query observer).
    virtual std::shared_ptr<QVZRIndexObserver> metadataQueryObserver(const std::shared_ptr<QVZRIndexingRule> &rule,
                                                                     QVZRMetadataQuery *query)
    {
        Q_UNUSED(rule)
        Q_UNUSED(query)
        return std::make_shared<QVZRIndexObserver>();
    }

protected:
    QVZRIndexObserverFactory() = default;

private:
    static std::shared_ptr<QVZRIndexObserverFactory> &installed()
    {
        static std::shared_ptr<QVZRIndexObserverFactory> factory;
        return factory;
    }
};

} // namespace zinnor
