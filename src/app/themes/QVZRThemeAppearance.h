// Whether the desktop's appearance is dark, which picks a theme's ".dark"
// variant when the user default "ThemeAppearance" follows the system. The
// main window asks it when it chooses its theme.
//
// The desktop portal's "org.freedesktop.appearance" "color-scheme" setting
// decides when it is 1 (prefers dark); otherwise the
// application palette does: dark when its window colour is darker than its
// text. Main thread only.
#pragma once

#include <QPalette>
#include <optional>

namespace QVZRThemeAppearance {

// The portal's colour scheme: 0 no preference, 1 dark, 2 light; nothing when
// no portal answers.
std::optional<uint> portalColorScheme();

// The decision above for a portal answer and a palette.
bool isDarkAppearance(std::optional<uint> colorScheme, const QPalette &palette);

// The same for this desktop.
bool systemAppearanceIsDark();

} // namespace QVZRThemeAppearance
