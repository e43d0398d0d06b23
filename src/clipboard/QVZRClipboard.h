// Start-up of the clipboard library: registers the snippet items and the Add
// Snippet action by class name, and installs the clipboard history as the
// program's (QVZRClipboardHistory::clipboardHistory()), saving it when the
// application quits. The program calls install() once at launch, after the
// settings are loaded.
#pragma once

class QVZRClipboard
{
public:
    static void install();
    // Only the class registrations (tests, and programs without a history).
    static void registerClasses();

    QVZRClipboard() = delete;
};
