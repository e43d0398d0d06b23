/*
 * Gives classes without keys of their own a refusal for every key: both single-key accessors
 * throw. The dictionary forms call those virtual accessors key by key, so a subclass that
 * overrides them gets the bulk forms too.
 */
#include "QVZRObject.h"

#include <stdexcept>

namespace zinnor {

QVZRObject::~QVZRObject() = default;

QString QVZRObject::undoActionSubject(qsizetype count) const
{
    Q_UNUSED(count)
    return className();
}

QVariant QVZRObject::valueForKey(const QString &key) const
{
    throwUndefinedKey(key);
}

void QVZRObject::setValueForKey(const QVariant &value, const QString &key)
{
    Q_UNUSED(value)
    throwUndefinedKey(key);
}

void QVZRObject::setValuesForKeysWithDictionary(const QVariantMap &values)
{
    // A QVariantMap iterates in ascending key order; when a key throws, the values set before it
    // stay set.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        setValueForKey(it.value(), it.key());
}

QVariantMap QVZRObject::dictionaryWithValuesForKeys(const QStringList &keys) const
{
    QVariantMap values;
    for (const QString &key : keys)
        values.insert(key, valueForKey(key));
    return values;
}

void QVZRObject::throwUndefinedKey(const QString &key) const
{
    // The two-argument arg() fills both places in one pass, so a key that contains "%1" is kept
    // literally.
    throw std::invalid_argument(QStringLiteral("[<%1> valueForUndefinedKey:]: this class is not key value "
                                               "coding-compliant for the key %2.")
                                    .arg(className(), key)
                                    .toStdString());
}

} // namespace zinnor
