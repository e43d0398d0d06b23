// The application menu: the menu of the button at the right edge of the
// main window's input area (also F10 and Control+Alt+Right), and of the
// status icon.
// It reaches the about panel, the settings, the index window, the welcome,
// the help, the update check, the indexing progress, the index update,
// Orvelle and Quit. The program's start fills the menu once the main window
// exists; the indexing-progress item is retitled each time the menu opens.
#pragma once

class QMenu;
class QWidget;

namespace zinnor {

class QVZRAppDelegate;

namespace QVZRApplicationMenu {

// Fills the menu with the application's commands, each going to the delegate
// (which must outlive the menu).
void populate(QMenu *menu, QVZRAppDelegate &delegate);
// The menu's keys that work while the window is active (Settings…: Ctrl+,
// and Super+,).
void addKeys(QWidget *window, QVZRAppDelegate &delegate);

} // namespace QVZRApplicationMenu

} // namespace zinnor
