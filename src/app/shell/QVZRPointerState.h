// The mouse buttons and modifier keys held now, asked of the X server (the
// application's own connection): instant send does nothing while the left
// button is held, and the application waits for Alt to be released. Without
// X11 (Wayland, offscreen) nothing can be asked. Main thread only.
#pragma once

#include <optional>

// Whether the left mouse button is held; nothing when it cannot be asked.
std::optional<bool> QVZRLeftMouseButtonIsDown();
// Whether an Alt key is held; nothing when it cannot be asked.
std::optional<bool> QVZROptionKeyIsDown();
