#include "QVHotKeyFormatter.h"

#include "QVKeyboardShortcut.h"

namespace zinnor {

QString QVHotKeyFormatter::stringForObjectValue(const QVariant &value)
{
    return QVKeyboardShortcut::shortcutWithStringRepresentation(value.toString()).displayName();
}

bool QVHotKeyFormatter::getObjectValue(QVariant *value, const QString &string, QString *errorDescription)
{
    Q_UNUSED(value)
    Q_UNUSED(string)
    Q_UNUSED(errorDescription)
    return false;
}

} // namespace zinnor
