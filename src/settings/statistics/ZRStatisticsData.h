// What the statistics window shows, computed from the habits store's
// counters: the five keyboard powers and the hero title they earn, the
// feature list with the time it saved, and the activations per day of the
// last four weeks. Pure functions of the counts and the dates, so that the
// window only lays them out.
#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

namespace zinnor {

class QVZRHabitsStore;

namespace ZRStatisticsData {

// The count of a feature key.
using FeatureCounter = std::function<quint64(const QString &featureKey)>;
// The counter of the store.
FeatureCounter counterOfStore(const QVZRHabitsStore &store);

// The window's string table.
inline const QString LocalizationTable = QStringLiteral("Statistics");
QString localized(const QString &key);

// The keys that feed the powers page; the features page lists every other
// key of the store's feature list.
bool isPowerFeatureKey(const QString &featureKey);

struct Powers
{
    // Keyed by the names the powers page shows: "Instant Send", "Search",
    // "Send To", "Browsing", "Sub-search".
    QList<std::pair<QString, quint64>> display;
    // The same values keyed "Instant Send", "Search", "SendTo", "Browsing",
    // "Subsearch", for the hero title.
    QList<std::pair<QString, quint64>> hero;
};
// Each power is the count of its keys times the key's weight, rounded up.
Powers powers(const FeatureCounter &count);

// The title and subtitle keys the strongest power earns: a power must reach
// 101 to give its own titles, else the user is greeted as a veteran or a
// newcomer. Among equal values the first in the list wins.
std::pair<QString, QString> heroTitleKeys(const QList<std::pair<QString, quint64>> &hero, bool isVeteran);

// One row of the features page.
struct FeatureEntry
{
    QString key;
    quint64 count = 0;
};
// Display name (not localized) to entry, for every listed feature, also
// those never used.
QMap<QString, FeatureEntry> featureEntries(const FeatureCounter &count);
// Seconds a use of the feature saves (2 unless the feature takes longer by
// hand).
double secondsSavedPerUse(const QString &displayName);
quint64 totalSecondsSaved(const QMap<QString, FeatureEntry> &entries);
// "59m 59s", "1h 0m" … "1000h 59m", then "1001h".
QString timeSavedString(quint64 seconds);

// The average activations per day over the complete days since counting
// began (the start day itself is partial), at most the last 27 days before
// today; none before a complete day exists.
std::optional<quint64> invocationsPerDay(const QMap<QDate, quint64> &countsByDay, const QDate &startDay,
                                         const QDate &today);
QString invocationsPerDayString(const std::optional<quint64> &average);

// One day of the activations graph.
struct DayEntry
{
    QDate day;
    quint64 count = 0;
    QString label; // empty: no label under the day
};
// Today and the 28 days before it, the newest first; every seventh day is
// labelled.
QList<DayEntry> invocationDays(const QMap<QDate, quint64> &countsByDay, const QDate &today);

} // namespace ZRStatisticsData

} // namespace zinnor
