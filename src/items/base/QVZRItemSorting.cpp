/*
 * Orders item lists by comparing two items at a time. A comparator looks at its own key first and
 * hands ties on: file date to precedence; precedence, kind and enabled state to name; name to the
 * kind terms. The sorters give a comparator to one stable sort helper, except the date-added one,
 * which sorts pairs of time and item. Names and kind terms go through a collator kept per thread.
 */
#include "QVZRItemSorting.h"

#include "QVFileSystemNames.h"
#include "QVZRHabits.h"

#include <QCollator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <sys/stat.h>

namespace zinnor {

namespace {

// Bits of the browse options; the launch options give the same two values other meanings.
constexpr quint64 BrowseByModificationDate = 0x800;
constexpr quint64 BrowseByDateAdded = 0x1000;

// The file manager's order: case-insensitive, numbers by value, the user's
// locale. The C locale compares code points only and knows no numbers, so
// under it (no locale set at all) the order is English. A collator is not
// safe to share between threads, so each thread keeps its own.
const QCollator &standardCollator()
{
    // Built on a thread's first comparison and kept for the life of that thread, so a later change
    // of the system locale does not reach it.
    thread_local const QCollator collator = [] {
        const QLocale system = QLocale::system();
        QCollator made(system.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : system);
        made.setNumericMode(true);
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    return collator;
}

QVComparisonResult compareStandard(const QString &string, const QString &other)
{
    const int order = standardCollator().compare(string, other);
    return order < 0 ? QVComparisonResult::Ascending
                     : (order > 0 ? QVComparisonResult::Descending : QVComparisonResult::Same);
}

template<typename Compare> QVZRItemList stableSorted(const QVZRItemList &items, Compare compare)
{
    QVZRItemList sorted = items;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&compare](const std::shared_ptr<QVZRItem> &a, const std::shared_ptr<QVZRItem> &b) {
                         // Only Ascending counts as less. Same has to give false, or equal items
                         // would break the strict weak ordering that std::stable_sort requires.
                         return compare(*a, *b) == QVComparisonResult::Ascending;
                     });
    return sorted;
}

struct timespec fileTime(const QString &path, int fileDate)
{
    struct stat status;
    // stat() follows symbolic links, so a link gives its target's times and a dangling one gives
    // zero.
    if (path.isEmpty() || ::stat(QVEncodeFileName(path).constData(), &status) != 0)
        return {0, 0};
    switch (fileDate) {
    case QVZRFileDateAccess:
        return status.st_atim;
    case QVZRFileDateModification:
        return status.st_mtim;
    default:
        return status.st_ctim;
    }
}

} // namespace

QVComparisonResult QVZRItemCompareByName(const QVZRItem &item, const QVZRItem &other)
{
    const QVComparisonResult result = compareStandard(item.displayName(), other.displayName());
    // "Notes" and "notes" tie above, since case is ignored, and go on to the kind terms. If those
    // tie too the answer is Same, and a stable sort leaves the pair as it was.
    if (result != QVComparisonResult::Same)
        return result;
    return compareStandard(item.kindSortTerm(), other.kindSortTerm());
}

QVComparisonResult QVZRItemCompareByKind(const QVZRItem &item, const QVZRItem &other)
{
    const QVComparisonResult result = compareStandard(item.kindSortTerm(), other.kindSortTerm());
    return result != QVComparisonResult::Same ? result : QVZRItemCompareByName(item, other);
}

QVComparisonResult QVZRItemCompareByEnabledState(const QVZRItem &item, const QVZRItem &other)
{
    const bool enabled = item.isEnabled();
    if (enabled != other.isEnabled())
        return enabled ? QVComparisonResult::Ascending : QVComparisonResult::Descending;
    return QVZRItemCompareByName(item, other);
}

QVComparisonResult QVZRItemCompareByPrecedence(const QVZRItem &item, const QVZRItem &other)
{
    const qint64 precedence = item.sortPrecedence();
    const qint64 otherPrecedence = other.sortPrecedence();
    // Compared rather than subtracted, so that values far apart cannot overflow: 5 against 2 gives
    // Ascending.
    if (precedence != otherPrecedence)
        return precedence > otherPrecedence ? QVComparisonResult::Ascending : QVComparisonResult::Descending;
    return QVZRItemCompareByName(item, other);
}

QVComparisonResult QVZRItemCompareByFileDate(const QVZRItem &item, const QVZRItem &other, int fileDate)
{
    const struct timespec time = fileTime(item.path(), fileDate);
    const struct timespec otherTime = fileTime(other.path(), fileDate);
    if (time.tv_sec != otherTime.tv_sec)
        return time.tv_sec > otherTime.tv_sec ? QVComparisonResult::Ascending : QVComparisonResult::Descending;
    // Nanoseconds decide only within the same second: 100 s and 5 ns against 100 s and 9 ns gives
    // Descending, as the other is newer.
    if (time.tv_nsec != otherTime.tv_nsec)
        return time.tv_nsec > otherTime.tv_nsec ? QVComparisonResult::Ascending : QVComparisonResult::Descending;
    return QVZRItemCompareByPrecedence(item, other);
}

QVComparisonResult QVZRItemCompareSharedByName(const std::shared_ptr<QVZRItem> &item,
                                               const std::shared_ptr<QVZRItem> &other)
{
    return QVZRItemCompareByName(*item, *other);
}

QVZRItemList QVZRSortItemsByName(const QVZRItemList &items)
{
    return stableSorted(items, QVZRItemCompareByName);
}

QVZRItemList QVZRSortItemsByPrecedence(const QVZRItemList &items)
{
    return stableSorted(items, QVZRItemCompareByPrecedence);
}

QVZRItemList QVZRSortItemsByModificationDate(const QVZRItemList &items)
{
    return stableSorted(items, [](const QVZRItem &item, const QVZRItem &other) {
        return QVZRItemCompareByFileDate(item, other, QVZRFileDateModification);
    });
}

QVZRItemList QVZRSortItemsByDateAdded(const QVZRItemList &items)
{
    // Each birth time is read once, before sorting, so the comparisons work on fixed numbers and
    // do not touch the file system.
    std::vector<std::pair<qint64, std::shared_ptr<QVZRItem>>> dated;
    dated.reserve(size_t(items.size()));
    for (const std::shared_ptr<QVZRItem> &item : items) {
        const QString path = item->path();
        const QDateTime added = path.isEmpty() ? QDateTime() : QFileInfo(path).birthTime();
        dated.emplace_back(added.isValid() ? added.toMSecsSinceEpoch() : 0, item);
    }
    // Times of 0, 2000 and 1000 come out as 2000, 1000, 0, so undated items follow those dated
    // after 1970.
    std::stable_sort(dated.begin(), dated.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QVZRItemList sorted;
    sorted.reserve(items.size());
    for (auto &entry : dated)
        sorted.append(std::move(entry.second));
    return sorted;
}

QVZRItemList QVZRSortItemsByLastAccess(const QVZRItemList &items)
{
    // Fetched once, so that all comparisons see the same times. The lambda may hold it by
    // reference because the sort ends before this function returns.
    const QHash<QString, qint64> lastAccess = QVZRHabits::defaultHabits().lastAccessTimestamps();
    return stableSorted(items, [&lastAccess](const QVZRItem &item, const QVZRItem &other) {
        const qint64 time = lastAccess.value(item.itemIdentifier().toString(), 0);
        const qint64 otherTime = lastAccess.value(other.itemIdentifier().toString(), 0);
        if (time != otherTime)
            return time > otherTime ? QVComparisonResult::Ascending : QVComparisonResult::Descending;
        return item.compareNameAscending(other);
    });
}

QVZRItemList QVZRSortChildrenForOptions(const QVZRItemList &items, quint64 browseOptions)
{
    // Tested first, so modification date wins when both bits are set (0x1800).
    if (browseOptions & BrowseByModificationDate)
        return QVZRSortItemsByModificationDate(items);
    if (browseOptions & BrowseByDateAdded)
        return QVZRSortItemsByDateAdded(items);
    return QVZRSortItemsByPrecedence(items);
}

} // namespace zinnor
