/*
 * Turns raw access counts into the values the statistics show: weighted usages of the powers, a
 * list of the other features, time saved and activations per day. Counts are read through a
 * FeatureCounter, so the calculations do not depend on where they are stored. Display names stay
 * unlocalized here because they also serve as lookup keys, while finished labels and sentences are
 * returned localized. The functions share no changing state, only constant tables.
 */
#include "ZRStatisticsData.h"

#include "QVLocalization.h"
#include "QVZRHabitsStore.h"

#include <cmath>

namespace zinnor {

namespace ZRStatisticsData {

namespace {

struct PowerWeight
{
    const char *key;
    float weight;
};

// How much one use of a key weighs in its power: the weights even out how
// often each power is used by someone who relies on it.
constexpr PowerWeight powerWeights[] = {
    {"InstantSendPath", 6.66666f}, {"InstantSendText", 6.66666f}, {"SendTo", 6.666666f},
    {"Browsing", 0.952380952f},    {"Subsearch", 2.0f},           {"FullIndexSearch", 0.317460317f},
};

quint64 weighted(const FeatureCounter &count, const char *key)
{
    for (const PowerWeight &entry : powerWeights) {
        // Rounding up means that a single use never vanishes: one FullIndexSearch gives 1, and
        // three InstantSendPath give 19.99998, so 20. A key outside the table counts 0.
        if (qstrcmp(entry.key, key) == 0)
            return quint64(std::ceil(float(count(QString::fromLatin1(key))) * entry.weight));
    }
    return 0;
}

} // namespace

FeatureCounter counterOfStore(const QVZRHabitsStore &store)
{
    // The store is captured by reference and must outlive the returned counter.
    return [&store](const QString &key) { return store.accessCountForFeature(key); };
}

QString localized(const QString &key)
{
    return QVLocalizedStringFromTable(key, LocalizationTable);
}

bool isPowerFeatureKey(const QString &featureKey)
{
    // These keys are left out of the feature list. InstantSend is among them although it has no
    // weight of its own; the power of that name sums the Path and Text keys.
    static const QStringList keys{QStringLiteral("InstantSendPath"), QStringLiteral("InstantSendText"),
                                  QStringLiteral("FullIndexSearch"), QStringLiteral("SendTo"),
                                  QStringLiteral("Browsing"),        QStringLiteral("InstantSend"),
                                  QStringLiteral("Subsearch")};
    return keys.contains(featureKey);
}

Powers powers(const FeatureCounter &count)
{
    // Each part is rounded up by itself before the sum: one use of each gives 7 + 7 = 14.
    const quint64 instantSend = weighted(count, "InstantSendPath") + weighted(count, "InstantSendText");
    const quint64 search = weighted(count, "FullIndexSearch");
    const quint64 sendTo = weighted(count, "SendTo");
    const quint64 browsing = weighted(count, "Browsing");
    const quint64 subsearch = weighted(count, "Subsearch");
    Powers result;
    result.display = {
        {QStringLiteral("Instant Send"), instantSend},
        {QStringLiteral("Search"), search},
        {QVZRHabitsStore::nonlocalizedDisplayNameOfFeature(QStringLiteral("SendTo")), sendTo},
        {QVZRHabitsStore::nonlocalizedDisplayNameOfFeature(QStringLiteral("Browsing")), browsing},
        {QVZRHabitsStore::nonlocalizedDisplayNameOfFeature(QStringLiteral("Subsearch")), subsearch},
    };
    // The same values under fixed names, which heroTitleKeys() looks up in its suffix table; a
    // changed name here would end in the Default texts.
    result.hero = {
        {QStringLiteral("Instant Send"), instantSend},
        {QStringLiteral("Search"), search},
        {QStringLiteral("SendTo"), sendTo},
        {QStringLiteral("Browsing"), browsing},
        {QStringLiteral("Subsearch"), subsearch},
    };
    return result;
}

std::pair<QString, QString> heroTitleKeys(const QList<std::pair<QString, quint64>> &hero, bool isVeteran)
{
    QString strongest;
    quint64 best = 0;
    for (const auto &[name, value] : hero) {
        // With equal values the earlier entry wins, as only a greater one replaces it.
        if (value > best) {
            best = value;
            strongest = name;
        }
    }
    std::pair<QString, QString> keys = isVeteran
        ? std::pair{QStringLiteral("HeroTitle_Veteran"), QStringLiteral("HeroSubtitle_Veteran")}
        : std::pair{QStringLiteral("HeroTitle_Newbie"), QStringLiteral("HeroSubtitle_Newbie")};
    // Up to 100 the general title for a veteran or newbie stays. From 101 the strongest power
    // decides: Search leads to HeroTitle_FullIndexSearch.
    if (best < 101)
        return keys;
    static const QMap<QString, QString> suffixes{
        {QStringLiteral("Search"), QStringLiteral("FullIndexSearch")},
        {QStringLiteral("Instant Send"), QStringLiteral("InstantSend")},
        {QStringLiteral("Browsing"), QStringLiteral("Browsing")},
        {QStringLiteral("SendTo"), QStringLiteral("SendTo")},
        {QStringLiteral("Subsearch"), QStringLiteral("Subsearch")},
    };
    const QString suffix = suffixes.value(strongest, QStringLiteral("Default"));
    return {QStringLiteral("HeroTitle_") + suffix, QStringLiteral("HeroSubtitle_") + suffix};
}

QMap<QString, FeatureEntry> featureEntries(const FeatureCounter &count)
{
    QMap<QString, FeatureEntry> entries;
    for (const QString &key : QVZRHabitsStore::featureKeys()) {
        if (isPowerFeatureKey(key))
            continue;
        // The map sorts by display name, and a second key with the same display name would replace
        // the first.
        entries.insert(QVZRHabitsStore::nonlocalizedDisplayNameOfFeature(key), FeatureEntry{key, count(key)});
    }
    return entries;
}

double secondsSavedPerUse(const QString &displayName)
{
    static const QMap<QString, double> seconds{
        {QStringLiteral("Services"), 5},           {QStringLiteral("Workflows"), 20},
        {QStringLiteral("Reminders"), 10},         {QStringLiteral("Calendars"), 10},
        {QStringLiteral("Snippets"), 8},           {QStringLiteral("Contacts"), 5},
        {QStringLiteral("File Operations"), 5},    {QStringLiteral("ReriZazer"), 15},
        {QStringLiteral("Clipboard History"), 15},
    };
    // Lookup is by the unlocalized name; a translated one would fall to the default of 2 seconds.
    return seconds.value(displayName, 2);
}

quint64 totalSecondsSaved(const QMap<QString, FeatureEntry> &entries)
{
    quint64 total = 0;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        total = quint64(double(total) + double(it->count) * secondsSavedPerUse(it.key()));
    return total;
}

QString timeSavedString(quint64 seconds)
{
    const QString h = localized(QStringLiteral("h"));
    const QString m = localized(QStringLiteral("m"));
    const QString s = localized(QStringLiteral("s"));
    // Only the two largest units are shown and the rest is cut off: 125 gives 2m 5s, 3725 gives 1h
    // 2m. From 1001 hours (3603600 seconds) the minutes go too.
    if (seconds < 3600)
        return QStringLiteral("%1%2 %3%4").arg(seconds / 60).arg(m).arg(seconds % 60).arg(s);
    if (seconds < 3603600)
        return QStringLiteral("%1%2 %3%4").arg(seconds / 3600).arg(h).arg(seconds % 3600 / 60).arg(m);
    return QStringLiteral("%1%2").arg(seconds / 3600).arg(h);
}

std::optional<quint64> invocationsPerDay(const QMap<QDate, quint64> &countsByDay, const QDate &startDay,
                                         const QDate &today)
{
    // The span starts on the day after startDay, but at most 27 days back, and ends before today,
    // whose count is still growing.
    const QDate begin = std::max(startDay.addDays(1), today.addDays(-27));
    const qint64 length = begin.daysTo(today);
    // A start today or yesterday leaves no complete day, so there is no average yet.
    if (length < 1)
        return std::nullopt;
    quint64 sum = 0;
    // Days without an entry add nothing but still count in the length: 10 activations in 4 days
    // are 2.5, rounded to 3.
    for (auto it = countsByDay.lowerBound(begin); it != countsByDay.cend() && it.key() < today; ++it)
        sum += it.value();
    return quint64(std::llround(double(sum) / double(length)));
}

QString invocationsPerDayString(const std::optional<quint64> &average)
{
    if (!average)
        return localized(QStringLiteral("Average: not yet available"));
    // The placeholder is replaced as plain text, so a translation must keep %lu for the number to
    // appear.
    return localized(QStringLiteral("Average: %lu × per day"))
        .replace(QStringLiteral("%lu"), QString::number(*average));
}

QList<DayEntry> invocationDays(const QMap<QDate, quint64> &countsByDay, const QDate &today)
{
    QList<DayEntry> days;
    // Gives 29 entries, today first, the order the graph's view expects. Labels fall on days 0, 7,
    // 14, 21 and 28, with 14 reading 2 weeks ago; other days keep the label unset.
    for (int i = 0; i <= 28; ++i) {
        DayEntry entry;
        entry.day = today.addDays(-i);
        // A day without a record becomes 0, so the graph has no gaps.
        entry.count = countsByDay.value(entry.day, 0);
        if (i == 0)
            entry.label = localized(QStringLiteral("Today"));
        else if (i == 7)
            entry.label = localized(QStringLiteral("One week ago"));
        else if (i % 7 == 0)
            entry.label
                = localized(QStringLiteral("%lu weeks ago")).replace(QStringLiteral("%lu"), QString::number(i / 7));
        days.append(entry);
    }
    return days;
}

} // namespace ZRStatisticsData

} // namespace zinnor
