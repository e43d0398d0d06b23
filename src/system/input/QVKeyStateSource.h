// The clock and the hardware key state that the modifier-tap detector
// (QVModifierTaps) reads while it measures a tap. The system's source reads
// the keys held on the X11 display and a monotonic clock; tests give the
// detector a source of their own, with keys and time they set.
#pragma once

#include "QVKeyCodes.h"

#include <QtGlobal>
#include <bitset>
#include <memory>

namespace zinnor {

class QVKeyStateSource
{
public:
    // Physical keys by virtual key code (QVKeyCodes.h).
    using Keys = std::bitset<QVKeyCode::maximum + 1>;

    virtual ~QVKeyStateSource() = default;

    // Seconds on a clock that only moves forward.
    virtual double now() = 0;
    // The keys held now, read from the hardware state in one go. A physical
    // key that several virtual key codes name counts under one of them.
    virtual Keys keysDown() = 0;
    // The modifier keys that the application's own events believe held, as
    // event modifier flags (QVEventModifierFlags.h). Only compared with the
    // hardware state, for the debug log.
    virtual quint64 eventModifierFlags() = 0;

    // The source of this system: the keys of the application's X11 display
    // (none without one) and a monotonic clock.
    static std::unique_ptr<QVKeyStateSource> systemSource();
};

} // namespace zinnor
