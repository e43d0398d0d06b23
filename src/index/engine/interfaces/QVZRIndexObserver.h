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

#include <QString>
#include <QStringList>
#include <memory>

class QVZRIndexingRule;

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

protected:
    QVZRIndexObserverFactory() = default;

private:
    static std::shared_ptr<QVZRIndexObserverFactory> &installed()
    {
        static std::shared_ptr<QVZRIndexObserverFactory> factory;
        return factory;
    }
};
