// What the item model asks of the habits store: the user's custom shortcuts
// (typed into an item's search characters), the time each item was last used
// (sorting by last use), the usage statistics of features and the items an
// item was sent to before.
//
// The habits store of the search subsystem implements this interface and
// installs itself with setDefaultHabits() at start-up; until then (and in
// programs without a search, such as the tests of the item model) the default
// habits know nothing: no shortcuts, no uses, no targets. Items are built on
// the indexing thread and read the habits there, so the installed instance
// must answer its reading operations from any thread.
#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <memory>

namespace zinnor {

class QVZRItem;

class QVZRHabits
{
public:
    virtual ~QVZRHabits() = default;

    // The installed habits store, or the empty default.
    static QVZRHabits &defaultHabits();

    // Installs the habits store of the program (null: back to the empty default).
    static void setDefaultHabits(std::shared_ptr<QVZRHabits> habits);

    // Item identifier to the custom shortcut the user gave the item.
    virtual QHash<QString, QString> customShortcuts() const { return {}; }

    // Item identifier to the time the item was last used, in whole seconds
    // since 1 January 2001 UTC.
    virtual QHash<QString, qint64> lastAccessTimestamps() const { return {}; }

    // Counts one use of a feature for the usage statistics.
    virtual void incrementAccessCountForFeature(const QString &featureKey) { Q_UNUSED(featureKey) }
    // Counting of accesses resumes (a new activation of the main window).
    virtual void resetAccessCountIncrementSuspension() { }

    // The identifiers of the items the item was sent to, most preferred first.
    virtual QStringList registeredSendToTargetItemIdentifiersForSourceItem(const QVZRItem &item) const
    {
        Q_UNUSED(item)
        return {};
    }

protected:
    QVZRHabits() = default;

private:
    struct Holder;
    static Holder &holder();
};

struct QVZRHabits::Holder
{
    QMutex mutex;
    std::shared_ptr<QVZRHabits> installed;
    QVZRHabits empty;
};

inline QVZRHabits::Holder &QVZRHabits::holder()
{
    static Holder instance;
    return instance;
}

inline QVZRHabits &QVZRHabits::defaultHabits()
{
    Holder &shared = holder();
    QMutexLocker locker(&shared.mutex);
    return shared.installed ? *shared.installed : shared.empty;
}

inline void QVZRHabits::setDefaultHabits(std::shared_ptr<QVZRHabits> habits)
{
    Holder &shared = holder();
    QMutexLocker locker(&shared.mutex);
    shared.installed = std::move(habits);
}

} // namespace zinnor
