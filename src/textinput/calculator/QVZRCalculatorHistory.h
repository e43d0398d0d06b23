// The calculator's history: one list per process of history rows, newest
// first, capped by "CalculatorHistoryCapacity" (0 or less counts as 7), read
// from "Calculator/history.plist" in the support folder on first use and
// written back whenever a calculator handler is released. The calculator
// handler adds to it; the Calculator action lists it. A history file that
// cannot be read as a dictionary is moved aside, never overwritten. Main
// thread only.
#pragma once

#include "QVZRCalculatorHistoryItem.h"

#include <QList>

namespace zinnor {

class QVZRCalculatorHistory
{
public:
    using Items = QList<std::shared_ptr<QVZRCalculatorHistoryItem>>;

    // The shared list, loaded on first use.
    static Items &historyItems();
    // Inserts the item first, after cutting the list to the capacity less one.
    static void addItem(const std::shared_ptr<QVZRCalculatorHistoryItem> &item);
    // Writes the whole list to the history file; the outcome is only logged.
    static void save();
    // Forgets the list, so that the next use reads the file again (tests).
    static void reset();
};

// The capacity: "CalculatorHistoryCapacity", or 7 for 0 or less.
qint64 QVZRCalculatorEffectiveHistoryCapacity();
// The history file's path.
QString QVZRCalculatorHistoryFilePath();

} // namespace zinnor
