/*
 * Keeps no copy of the default: reads and writes go straight to the store, and the change signal
 * comes from the observer registered in the constructor, not from the setter.
 */
#include "QVZRUserDefaultsValue.h"

#include "QVUserDefaults.h"

namespace zinnor {

QVZRUserDefaultsValue::QVZRUserDefaultsValue(QVUserDefaults &defaults, const QString &key, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_key(key)
{
    m_defaults.observe(m_key, this, [this] { emit valueChanged(); });
}

QVariant QVZRUserDefaultsValue::value() const
{
    return m_defaults.objectForKey(m_key);
}

void QVZRUserDefaultsValue::setValue(const QVariant &value)
{
    m_defaults.setObject(value, m_key);
}

} // namespace zinnor

#include "moc_QVZRUserDefaultsValue.cpp"
