// The dynamic property that marks one of the application's non-activating
// panels: a window or widget that takes the keyboard without making the
// application the front one. The alerts and the key-window observer ask it;
// the input window sets it.
#pragma once

namespace zinnor {

inline constexpr char QVNonActivatingPanelProperty[] = "QVNonActivatingPanel";

} // namespace zinnor
