// The theme of the window a view belongs to: views and their drawing find
// their theme through their window. Only the main window (QVZRWindow) shows a
// theme; asking any other window answers null and logs the mistake.
#pragma once

class QWidget;

namespace zinnor {

class QVZRTheme;

// The theme of the widget's top-level window: the main window's current
// theme, null (logged) for any other window or a null widget.
QVZRTheme *themeOfWindow(const QWidget *widget);

} // namespace zinnor
