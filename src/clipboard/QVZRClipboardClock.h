// The time the clipboard history reads. Tests put a clock of their own in its
// place to age entries and time ReriZazer presses without waiting.
#pragma once

#include "QVTimestamp.h"

#include <functional>

namespace zinnor {

QVTimestamp QVZRClipboardNow();
// Null: the system's clock again.
void QVZRSetClipboardClockForTesting(std::function<QVTimestamp()> clock);

} // namespace zinnor
