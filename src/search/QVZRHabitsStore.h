// The one store of what the program learns from use: which items each
// abbreviation chose (in the places the matcher reads), how often and how
// recently each item was used, the custom shortcuts the user gave items, and
// which targets were used for sending each kind of item. It also counts how
// the program is used (activations per day and feature uses) for the usage
// statistics.
//
// The search reads its tables at every keystroke; everything that opens,
// sends or otherwise uses an item registers the use here. The application
// makes the shared store at start-up (sharedStore()), which installs it as
// the item model's habits (QVZRHabits::setDefaultHabits()).
//
// It persists as two property lists of the support folder, "Habits.plist" and
// "CustomShortcuts.plist", saved lazily: 20 s after the last change, 3 s after
// the application goes inactive (when the last save is more than 20 s old),
// and at once when it quits. A save that fails leaves the store dirty, so the
// next request writes again.
//
// Every operation is for the main thread, except customShortcuts() and
// lastAccessTimestamps(), which items call on the indexing thread: those
// answer an implicitly shared copy taken under a lock.
#pragma once

#include "QVAbbreviationMatcher.h"
#include "QVZRHabits.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace zinnor {

class QVDelayedCall;
class QVZRItem;

using QVZRItemList = QList<std::shared_ptr<QVZRItem>>;

class QVZRHabitsStore : public QObject, public QVZRHabits
{
    Q_OBJECT
public:
    // The current time (UTC); the system clock unless a test passes its own.
    using Clock = std::function<QDateTime()>;

    // The file names in the support folder.
    static const QString HabitsFileName; // "Habits.plist"
    static const QString CustomShortcutsFileName; // "CustomShortcuts.plist"
    static constexpr qint64 HabitsFileVersion = 4;
    static constexpr qint64 CustomShortcutsFileVersion = 1;

    // Saving: a change is written this long after it was made; going inactive
    // asks for a save after the shorter delay, which writes only when the last
    // save is older than the minimum interval.
    static constexpr double SaveDelay = 20.0;
    static constexpr double ResignActiveSaveDelay = 3.0;
    static constexpr double ResignActiveMinimumSaveInterval = 20.0;

    // Places of one abbreviation: at most this many items keep a place.
    static constexpr qsizetype MaximumAbbreviationPlaces = 5;
    // Send-to targets remembered per category.
    static constexpr qsizetype MaximumSendToTargets = 7;

    // The shared store, loaded from the support folder on the first call and
    // installed as the item model's habits. It observes the application's
    // going inactive and quitting (when there is a GUI application).
    static QVZRHabitsStore &sharedStore();

    // A store loaded from the support folder's files (tests make their own).
    // A file that is there but is no dictionary is moved aside by the support
    // folder's reader and its tables start empty. Files of older layouts are
    // brought up to date and written back at once.
    static std::shared_ptr<QVZRHabitsStore> load(Clock clock = {});

    ~QVZRHabitsStore() override;

    // ---------------------------------------------------------------------------
    // The tables, in the matcher's form. Callers read them; only the store
    // writes them. Main thread.

    // Item key to use count.
    const QVHabitTable &objectHabits() const { return m_objectHabits; }
    // Abbreviation to the places (1 to 6) of at most five item keys.
    const QHash<QString, QVHabitTable> &abbreviationHabits() const { return m_abbreviationHabits; }
    // The places of one abbreviation, null when it has none.
    const QVHabitTable *abbreviationHabitsForAbbreviation(const QString &abbreviation) const;
    // Send-to category to item identifiers, most recent first.
    const QHash<QString, QStringList> &preferredSendToTargets() const { return m_preferredSendToTargets; }

    // Any thread: a copy taken under the lock.
    QHash<QString, QString> customShortcuts() const override;
    QHash<QString, qint64> lastAccessTimestamps() const override;

    // ---------------------------------------------------------------------------
    // Learning.

    // Records one use of the item key: with customShortcut, the abbreviation
    // becomes the item's custom shortcut (an empty or null one removes it);
    // otherwise the key's last access becomes now and its use count grows.
    // Either way a non-empty abbreviation re-ranks its places with the key
    // (QVRankAbbreviationHabitKeys), the first five items of the subsearch
    // result (when given) counting as shown.
    void registerObjectKey(const QString &key, const QString &abbreviation, const QVZRItemList *subsearchResult,
                           bool customShortcut, bool assignToTopRank);

    // Remembers the target for the source's send-to category, most recent first.
    void registerSendToTargetItem(const QVZRItem &target, const QVZRItem &source);
    // The identifiers remembered for the source's category, most recent
    // first; empty when none.
    QStringList registeredSendToTargetItemIdentifiersForSourceItem(const QVZRItem &source) const override;

    // The send-to category of an item: "application", "folder", "imageFile",
    // "audioFile", "textFile", "movieFile", "file", "url", "string", or
    // "group" for an item group whose members differ.
    static QString sendToCategoryForItem(const QVZRItem &item);

    // ---------------------------------------------------------------------------
    // Saving.

    // Marks the store changed and asks for a save after SaveDelay.
    void saveChanges();
    // Writes both files when there are changes and, for an interval above 0,
    // more than the interval (seconds) has passed since the last save; without
    // an interval whenever there are changes, whatever the clock did since.
    // Whether both files were written.
    bool saveChangesIfNeeded(double minimumInterval = 0);
    // The application went inactive: a save request after
    // ResignActiveSaveDelay with ResignActiveMinimumSaveInterval.
    void applicationDidResignActive();
    // The application quits: a save request at once.
    void applicationWillTerminate();
    // Hooks the two requests above to the running application's
    // aboutToQuit and, for a GUI application, applicationStateChanged (any
    // state but active). sharedStore() calls it once.
    void observeApplication();

    bool hasChanges() const { return m_hasChanges; }
    // The time of the last successful save; null before the first.
    QDateTime lastSaveDate() const { return m_lastSaveDate; }

    // ---------------------------------------------------------------------------
    // Usage counters.

    // Counts one use of the feature; a browsing-type feature counts once per
    // run of browsing. Counts an armed activation first.
    void incrementAccessCountForFeature(const QString &featureKey) override;
    // The count of the feature; "InstantSend" is the sum of
    // "InstantSendText" and "InstantSendPath".
    quint64 accessCountForFeature(const QString &featureKey) const;
    // Arms the activation count: the next feature use counts one activation.
    void incrementInvocationCountAtNextFeatureAccess();
    void resetAccessCountIncrementSuspension() override;
    // Local calendar day to the activations counted that day, over the last
    // 28 days and today; brought up to date first.
    QMap<QDate, quint64> invocationCountsByDay();
    quint64 totalInvocationCount() const { return m_totalInvocationCount; }
    // The times of the counted activations (seconds since 1 January 2001 UTC).
    const QList<double> &invocationTimestamps() const { return m_invocationTimestamps; }
    QDateTime invocationsStartDate() const;
    QDateTime featureAccessCountStartDate() const;

    // The feature keys the statistics show (order not defined), and the
    // English name of a key (null for a key that is not a feature); the
    // names of the cloud documents and of the music library come from their
    // rules (main thread).
    static QSet<QString> featureKeys();
    static QString nonlocalizedDisplayNameOfFeature(const QString &featureKey);

    // ---------------------------------------------------------------------------
    // Pending requests, for tests that run them without waiting.
    QVDelayedCall &pendingSaveForTesting() { return *m_saveRequest; }
    QVDelayedCall &pendingResignActiveSaveForTesting() { return *m_resignActiveSaveRequest; }
    QVDelayedCall &pendingFeatureNotificationForTesting() { return *m_featureNotification; }

signals:
    // After an activation was counted.
    void invocationCountDidChange();
    // Once per event-loop turn in which features were counted, with the
    // sorted distinct keys counted.
    void featureAccessCountDidChange(const QStringList &featureKeys);

private:
    QVZRHabitsStore(Clock clock, const QVariantMap &habits, const QVariantMap &shortcuts);

    // Seconds since 1 January 2001 UTC, now.
    double now() const;
    QVariantMap habitsDictionary() const;
    QVariantMap customShortcutsDictionary() const;

    // Counters.
    void countArmedInvocation();
    void updateInvocationCountsByDay();
    void postFeatureAccessCountChange();

    Clock m_clock;
    mutable QMutex m_mutex; // guards the two tables that other threads copy

    QVHabitTable m_objectHabits;
    QHash<QString, QString> m_customShortcuts;
    QHash<QString, QVHabitTable> m_abbreviationHabits;
    QVHabitTable m_lastAccessTimestamps;
    QHash<QString, quint64> m_featureAccessCounts;
    QMap<QDate, quint64> m_invocationCountsByDay;
    bool m_hasInvocationCountsByDay = false;
    QList<double> m_invocationTimestamps;
    QSet<QString> m_modifiedFeatureAccessCountKeys;
    QDateTime m_lastSaveDate;
    QHash<QString, QStringList> m_preferredSendToTargets;
    QSet<QString> m_accessCountIncrementSuspensionKeys;
    bool m_hasChanges = false;
    bool m_incrementInvocationCountAtNextFeatureAccess = false;
    double m_invocationsStartTimestamp = 0;
    double m_featuresAccessCountStartTimestamp = 0;
    double m_lastGarbageCollectionTimestamp = 0;
    quint64 m_totalInvocationCount = 0;

    QVDelayedCall *m_saveRequest;
    QVDelayedCall *m_resignActiveSaveRequest;
    QVDelayedCall *m_featureNotification;
};

// Re-ranks the places of one abbreviation after a use of the key: a key chosen
// again while on top gains a lead of one point; a top key with a lead is not
// displaced by a single different choice, which lands second and takes the
// lead away; a second different choice then takes the top. assignToTopRank
// puts the key on top with a lead. shown (null: none) holds the identifiers
// of the items the user saw in a subsearch. At most five keys keep a place.
QVHabitTable QVRankAbbreviationHabitKeys(const QVHabitTable &places, const QString &key, bool assignToTopRank,
                                         const QSet<QString> *shown);

} // namespace zinnor
