// Settings as the main window's controller reads them: the stored value, or
// the registered value it is given when the user never set one.
#pragma once

#include "QVUserDefaults.h"

namespace QVZRControllerSettings {

inline bool boolDefault(const QString &key, bool fallback)
{
    const QVariant value = QVUserDefaults::standardUserDefaults().objectForKey(key);
    return value.isValid() ? value.toBool() : fallback;
}

inline qint64 integerDefault(const QString &key, qint64 fallback)
{
    const QVariant value = QVUserDefaults::standardUserDefaults().objectForKey(key);
    return value.isValid() ? value.toLongLong() : fallback;
}

} // namespace QVZRControllerSettings
