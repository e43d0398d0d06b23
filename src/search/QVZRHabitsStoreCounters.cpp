// The usage counters of the habits store: activations of the program per
// local calendar day over the last 28 days and in total, and uses of each
// feature, for the usage statistics. An activation counts only at the first
// feature use after the window appeared (showing the window and leaving it
// counts nothing), and browsing-type features count once per run of browsing.
#include "QVZRHabitsStore.h"

#include "QVDelayedCall.h"
#include "QVNotificationCenter.h"
#include "QVPropertyList.h"
#include "QVSearchLogging.h"
#include "QVUserDefaults.h"

#include <algorithm>

// Posted with no user info, so observers read the new counts from the store.
const QString QVZRHabitsStore::InvocationCountDidChangeNotification
    = QStringLiteral("QVZRInvocationCountDidChangeNotification");
// Carries the sorted list of changed keys under "featureKeys".
const QString QVZRHabitsStore::FeatureAccessCountDidChangeNotification
    = QStringLiteral("QVZRFeatureAccessCountDidChangeNotification");

namespace {

// The days of activations kept: the by-day table covers these and today.
constexpr double InvocationHistorySeconds = 2419200; // 28 days

const QString LogStatisticsKey = QStringLiteral("LogStatistics");

// Feature key to English display name.
const QHash<QString, QString> &featureDisplayNames()
{
    // Built once, on the first call; later calls return a reference to the same table.
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> table;
        for (const char *same : {"Actions", "Calendars", "Categories", "Contacts", "Emoji", "iPhoto", "Reminders",
                                 "Services", "Snippets", "Tags", "Workflows", "Browsing", "Calculator", "ReriZazer"})
            table.insert(QString::fromLatin1(same), QString::fromLatin1(same));
        const std::pair<const char *, const char *> named[] = {
            {"LaunchingApplications", "Accessing Applications"},
            {"OpeningDocuments", "Accessing Documents"},
            {"ClipboardHistory", "Clipboard History"},
            {"DevelopmentResources", "Development Resources"},
            {"FastUserSwitching", "Fast User Switching"},
            // The names of the cloud documents rule and of the music
            // application, which this system does not have yet.
            {"iCloudDocuments", "iCloud Drive"},
            {"iTunes", "Music"},
            {"NetworkLocations", "Network Locations"},
            {"RecentDocuments", "Recent Documents"},
            {"SearchTemplates", "Search Templates"},
            {"SystemPreferences", "System Preferences"},
            {"ThirdParty", "Third Party App Data"},
            {"WebBookmarks", "Web Bookmarks"},
            {"WebHistory", "Web History"},
            {"ApplicationSwitching", "Application Switching"},
            {"CommandLine", "Command Line"},
            {"FileContentBrowsing", "File Content Browsing"},
            {"FileOperations", "File Operations"},
            {"FullIndexSearch", "Full Index Search"},
            {"InstantOpen", "Instant Open"},
            {"InstantSend", "Instant Send"},
            {"InstantSendPath", "Instant Send (Files & Folders)"},
            {"InstantSendText", "Instant Send (Text)"},
            {"ModifierTaps", "Modifier Taps"},
            {"OpenLocation", "Open Location"},
            {"QuickLook", "Quick Look"},
            {"RecentItems", "Recent Items"},
            {"SendTo", "Send To"},
            {"Staging", "Multiple Selection"},
            {"Subsearch", "Sub-search"},
            {"UnixExpertBrowsing", "Unix Expert Browsing"},
            {"InfoBrowsing", "Info Browsing"},
        };
        for (const auto &[key, name] : named)
            table.insert(QString::fromLatin1(key), QString::fromUtf8(name));
        return table;
    }();
    return names;
}

// Features that a run of browsing uses at every step: counted once per run.
bool isBrowsingFeature(const QString &featureKey)
{
    // Each of these keys is suspended on its own, so moving from Browsing to Subsearch within a
    // run counts one use of each.
    static const QSet<QString> keys{QStringLiteral("Browsing"),        QStringLiteral("FileContentBrowsing"),
                                    QStringLiteral("FullIndexSearch"), QStringLiteral("InfoBrowsing"),
                                    QStringLiteral("Subsearch"),       QStringLiteral("UnixExpertBrowsing")};
    return keys.contains(featureKey);
}

bool logsStatistics()
{
    // Read on each call rather than cached.
    return QVUserDefaults::standardUserDefaults().boolForKey(LogStatisticsKey);
}

// The local calendar day of a time in seconds since 1 January 2001 UTC.
QDate localDay(double seconds)
{
    // The day depends on the time zone in force at the call: time 0 is 1 January 2001 in Berlin
    // but 31 December 2000 in New York.
    return QVPropertyList::dateFromTimeIntervalSinceReferenceDate(seconds).toLocalTime().date();
}

double startOfDay(const QDate &day)
{
    // The first moment of the day, which is not 00:00 where a clock change skips midnight.
    return QVPropertyList::timeIntervalSinceReferenceDate(day.startOfDay());
}

} // namespace

QSet<QString> QVZRHabitsStore::featureKeys()
{
    // Derived from the name table, so a feature added there appears here too. The keys removed
    // below keep their display names.
    static const QSet<QString> keys = [] {
        QSet<QString> all;
        for (auto it = featureDisplayNames().cbegin(); it != featureDisplayNames().cend(); ++it)
            all.insert(it.key());
        // Features of the other system that no statistics window shows.
        all.remove(QStringLiteral("SystemPreferences"));
        all.remove(QStringLiteral("NetworkLocations"));
        all.remove(QStringLiteral("FastUserSwitching"));
        return all;
    }();
    return keys;
}

QString QVZRHabitsStore::nonlocalizedDisplayNameOfFeature(const QString &featureKey)
{
    // An unknown key gives a null string.
    return featureDisplayNames().value(featureKey);
}

// Records one use: decides whether it counts, settles a pending activation, raises the count,
// saves, and schedules the notification. The sequence Browsing, Browsing, Calculator, Browsing
// adds 2 to Browsing and 1 to Calculator.
void QVZRHabitsStore::incrementAccessCountForFeature(const QString &featureKey)
{
    if (isBrowsingFeature(featureKey)) {
        // A repeated step returns before anything is counted, saved or posted, and an armed
        // activation stays armed.
        if (m_accessCountIncrementSuspensionKeys.contains(featureKey))
            return;
        m_accessCountIncrementSuspensionKeys.insert(featureKey);
    } else {
        // Any feature outside the browsing set ends the run, so the next browsing step counts
        // again.
        m_accessCountIncrementSuspensionKeys.clear();
    }
    // Comes before saveChanges() below, because countArmedInvocation() changes the activation data
    // without saving it.
    if (m_incrementInvocationCountAtNextFeatureAccess)
        countArmedInvocation();
    if (logsStatistics())
        qCInfo(lcSearch, "Incrementing access count for feature: %s",
               qPrintable(nonlocalizedDisplayNameOfFeature(featureKey)));
    m_featureAccessCounts.insert(featureKey, accessCountForFeature(featureKey) + 1);
    // A set, so a feature used twice before the notification goes out is named in it once.
    m_modifiedFeatureAccessCountKeys.insert(featureKey);
    saveChanges();
    // Several uses handled in one turn of the event loop post one notification.
    m_featureNotification->schedule(0, [this] { postFeatureAccessCountChange(); });
}

void QVZRHabitsStore::postFeatureAccessCountChange()
{
    // Nothing is posted when no key has changed since the last notification.
    if (m_modifiedFeatureAccessCountKeys.isEmpty())
        return;
    // The keys are copied out and the set is emptied before posting, so a use recorded by an
    // observer is kept for the next notification instead of being cleared with this one. Sorting
    // gives a fixed order, which a QSet does not have.
    QStringList keys(m_modifiedFeatureAccessCountKeys.cbegin(), m_modifiedFeatureAccessCountKeys.cend());
    keys.sort();
    m_modifiedFeatureAccessCountKeys.clear();
    QVNotificationCenter::defaultCenter().post(FeatureAccessCountDidChangeNotification, this,
                                               {{QStringLiteral("featureKeys"), keys}});
}

quint64 QVZRHabitsStore::accessCountForFeature(const QString &featureKey) const
{
    // Derived from its two variants: 3 text sends and 2 path sends read as 5.
    if (featureKey == QLatin1String("InstantSend"))
        return m_featureAccessCounts.value(QStringLiteral("InstantSendText"))
            + m_featureAccessCounts.value(QStringLiteral("InstantSendPath"));
    // A feature never used reads as 0.
    return m_featureAccessCounts.value(featureKey);
}

void QVZRHabitsStore::incrementInvocationCountAtNextFeatureAccess()
{
    // Only a flag, so arming it several times before a feature is used still counts one
    // activation.
    m_incrementInvocationCountAtNextFeatureAccess = true;
}

void QVZRHabitsStore::resetAccessCountIncrementSuspension()
{
    // Ends the run of browsing without another feature being used: the next browsing step counts
    // even if the same key was the last one counted.
    m_accessCountIncrementSuspensionKeys.clear();
}

void QVZRHabitsStore::countArmedInvocation()
{
    // Disarmed here, so later feature uses add no activation until the flag is set again.
    m_incrementInvocationCountAtNextFeatureAccess = false;
    if (logsStatistics())
        qCInfo(lcSearch, "Incrementing invocation count");
    ++m_totalInvocationCount;
    // Must run before the new timestamp is appended. A rebuild counts every timestamp in the list,
    // so appending first would count this activation there and again in the increment below.
    updateInvocationCountsByDay();
    const double current = now();
    m_invocationTimestamps.append(current);
    ++m_invocationCountsByDay[localDay(current)];
    QVNotificationCenter::defaultCenter().post(InvocationCountDidChangeNotification, this);
}

// Rebuilds the by-day table from the timestamps and drops the expired ones, at most once per local
// day. Between rebuilds countArmedInvocation() keeps the table and the list in step.
void QVZRHabitsStore::updateInvocationCountsByDay()
{
    const QDate todayDate = localDay(now());
    const double today = startOfDay(todayDate);
    // The first call always builds the table. After that, nothing happens until a later day
    // begins; a clock set back to an earlier day causes no rebuild either.
    if (m_hasInvocationCountsByDay && today <= m_lastGarbageCollectionTimestamp)
        return;
    // Rounded down to the start of a day so that the oldest day is kept whole. On 29 January the
    // cutoff is the start of 1 January, which leaves 28 earlier days and today.
    const double cutoff = startOfDay(localDay(today - InvocationHistorySeconds));
    m_invocationCountsByDay.clear();
    QList<double> kept;
    kept.reserve(m_invocationTimestamps.size());
    // Each timestamp is tested, so the list need not be in order.
    for (double timestamp : std::as_const(m_invocationTimestamps)) {
        if (timestamp >= cutoff) {
            ++m_invocationCountsByDay[localDay(timestamp)];
            kept.append(timestamp);
        }
    }
    m_invocationTimestamps = std::move(kept);
    m_hasInvocationCountsByDay = true;
    // Holds the start of the day, not the current time, to match the comparison at the top.
    m_lastGarbageCollectionTimestamp = today;
}

QMap<QDate, quint64> QVZRHabitsStore::invocationCountsByDay()
{
    // Refreshed before reading, so expired days disappear even when no activation has been counted
    // since. Days without activations have no entry.
    updateInvocationCountsByDay();
    return m_invocationCountsByDay;
}

QDateTime QVZRHabitsStore::invocationsStartDate() const
{
    return QVPropertyList::dateFromTimeIntervalSinceReferenceDate(m_invocationsStartTimestamp);
}

QDateTime QVZRHabitsStore::featureAccessCountStartDate() const
{
    return QVPropertyList::dateFromTimeIntervalSinceReferenceDate(m_featuresAccessCountStartTimestamp);
}
