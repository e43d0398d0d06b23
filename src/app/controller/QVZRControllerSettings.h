// Settings as the main window's controller reads them: the stored value, or
// the registered value it is given when the user never set one; and the
// modifier keys its commands answer to.
#pragma once

#include "QVUserDefaults.h"

#include <Qt>

namespace zinnor {

namespace QVZRControllerSettings {

inline QVUserDefaults &defaults()
{
    return QVUserDefaults::standardUserDefaults();
}

inline bool boolDefault(const QString &key, bool fallback)
{
    const QVariant value = defaults().objectForKey(key);
    return value.isValid() ? value.toBool() : fallback;
}

inline qint64 integerDefault(const QString &key, qint64 fallback)
{
    const QVariant value = defaults().objectForKey(key);
    return value.isValid() ? value.toLongLong() : fallback;
}

} // namespace QVZRControllerSettings

// The modifier keys that key equivalents, clicks and gestures answer to.
inline constexpr Qt::KeyboardModifiers keyEquivalentMask
    = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

} // namespace zinnor
