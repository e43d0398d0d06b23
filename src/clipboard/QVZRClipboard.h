// Start-up of the clipboard library. The program registers the snippet items
// and the clipboard's actions (Add Snippet, Clipboard History, Clear
// Clipboard History) by class name (registerClasses()) before it
// reads the configuration, which makes them, and installs the clipboard
// history as the program's (QVZRClipboardHistory::clipboardHistory(), saved
// when the application quits) once the configuration is loaded: the entries
// it reads back from its cache stand for items of the configuration's item
// store. A start that only hands over to a running Zinnor installs no history.
// The launcher begins reading the stored history on a pool thread before it
// makes its window (beginReadingHistory()), and the installed history takes
// what was read; whatever no history took is dropped before the program ends
// (dropHistoryRead()). whenHistoryRead() calls back on the main thread once
// the read is done, so that the start installs the history without waiting.
#pragma once

#include <functional>

class QObject;

namespace zinnor {

class QVZRClipboard
{
public:
    static void registerClasses();
    static void beginReadingHistory();
    static void whenHistoryRead(QObject *context, std::function<void()> then);
    static void installHistory();
    static void dropHistoryRead();

    QVZRClipboard() = delete;
};

} // namespace zinnor
