// Small questions and changes of windows and widgets: hiding the title bar's
// buttons, the full-screen test, the widget under a point, and whether a
// widget, a window or the application looks dark (from its palette's window
// colour). The main window, panels and views use them. Main thread only.
#pragma once

#include <QPalette>
#include <QPoint>

class QWidget;

namespace zinnor {

// Hides (true) or shows the close, minimise and maximise buttons of the
// window's title bar. A visible window is shown again after the change.
void hideStandardWindowButtons(QWidget *window, bool hide);
bool isFullScreen(const QWidget *window);
// The deepest widget of the window at the point (in the window's
// coordinates), the window itself where no child is, null outside it.
QWidget *hitTest(QWidget *window, const QPoint &point);

// Dark when the palette's window colour is dark (QVAppearance's palette
// rule).
bool appearanceIsDark(const QPalette &palette);
// A widget with a palette of its own (or inside a widget with one): that
// palette's; any other: the desktop's appearance.
bool effectiveAppearanceIsDark(const QWidget *widget);
// The desktop's appearance (QVAppearance::shared()).
bool applicationEffectiveAppearanceIsDark();

} // namespace zinnor
