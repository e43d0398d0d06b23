// Reading the dictionaries that scripts return (result items and their
// rows): a script may put any value under a key, so a value of the wrong
// type counts as missing.
#pragma once

#include <QString>
#include <QVariantMap>

namespace zinnor {

namespace QVZRScriptResultProperties {

// The string under the key; empty when missing or not a string.
inline QString stringValue(const QVariantMap &properties, const QString &key)
{
    const QVariant value = properties.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

} // namespace QVZRScriptResultProperties

} // namespace zinnor
