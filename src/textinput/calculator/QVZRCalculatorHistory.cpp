/*
 * Keeps the calculator's rows in one list that lives as long as the process and moves them to and
 * from a property list. Adding and saving both reach the list through the same loading accessor,
 * so whichever comes first reads the file. Changes stay in memory until a save writes the list out
 * whole.
 */
#include "QVZRCalculatorHistory.h"

#include "QVCalculatorLogging.h"
#include "QVUserDefaults.h"
#include "QVZRApplicationSupport.h"

#include <optional>

namespace zinnor {

namespace {

const QString historyFileName = QStringLiteral("Calculator/history.plist");

// An empty optional means "not loaded yet", while an empty list means "loaded, no rows"; only the
// former causes a read.
std::optional<QVZRCalculatorHistory::Items> &storage()
{
    static std::optional<QVZRCalculatorHistory::Items> items;
    return items;
}

} // namespace

qint64 QVZRCalculatorEffectiveHistoryCapacity()
{
    const qint64 capacity = QVUserDefaults::standardUserDefaults().integerForKey(QStringLiteral("CalculatorHistoryCapacity"));
    return capacity <= 0 ? 7 : capacity;
}

QString QVZRCalculatorHistoryFilePath()
{
    return QVZRApplicationSupport::sharedInstance().calculatorHistoryFile();
}

QVZRCalculatorHistory::Items &QVZRCalculatorHistory::historyItems()
{
    std::optional<Items> &items = storage();
    if (!items) {
        // Set before reading, so a file that yields nothing leaves an empty list and is not read
        // again until a reset.
        items.emplace();
        const QVariantMap file = QVZRReadApplicationSupportFile(historyFileName, QMetaType::QVariantMap).toMap();
        for (const QVariant &entry : file.value(QStringLiteral("items")).toList()) {
            // Entries that are not dictionaries of two strings are skipped.
            const QVariantMap map = entry.toMap();
            const QVariant expression = map.value(QStringLiteral("expression"));
            const QVariant result = map.value(QStringLiteral("result"));
            // A missing key gives an invalid variant and fails this test too; a number is skipped,
            // not converted to text.
            if (expression.typeId() != QMetaType::QString || result.typeId() != QMetaType::QString)
                continue;
            items->append(QVZRCalculatorHistoryItem::historyItem(expression.toString(), result.toString()));
        }
    }
    return *items;
}

void QVZRCalculatorHistory::addItem(const std::shared_ptr<QVZRCalculatorHistoryItem> &item)
{
    Items &items = historyItems();
    const qint64 capacity = QVZRCalculatorEffectiveHistoryCapacity();
    // With capacity 7 and 10 loaded rows, remove(6, 4) keeps the newest 6 and the prepend makes 7.
    // Loading does not trim, so a lowered capacity takes effect here.
    if (items.size() >= capacity)
        items.remove(capacity - 1, items.size() - capacity + 1);
    items.prepend(item);
}

void QVZRCalculatorHistory::save()
{
    QVariantList entries;
    for (const auto &item : historyItems())
        entries.append(QVariantMap{{QStringLiteral("expression"), item->expression()},
                                   {QStringLiteral("result"), item->result()}});
    if (!QVZRWriteApplicationSupportFile(historyFileName, QVariantMap{{QStringLiteral("items"), entries}}))
        qCWarning(lcCalculator).noquote() << QStringLiteral("Could not write %1").arg(QVZRCalculatorHistoryFilePath());
}

void QVZRCalculatorHistory::reset()
{
    // References obtained from historyItems() dangle after this.
    storage().reset();
}

} // namespace zinnor
