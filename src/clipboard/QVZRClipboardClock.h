// The time the clipboard history reads: seconds since 1 January 2001 UTC,
// the unit of its stored timestamps. Tests put a clock of their own in its
// place to age entries and time ReriZazer presses without waiting.
#pragma once

#include <functional>

double QVZRClipboardNow();
// Null: the system's clock again.
void QVZRSetClipboardClockForTesting(std::function<double()> clock);
