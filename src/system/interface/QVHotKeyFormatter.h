// How a hot-key field shows its value: the stored form of a keyboard shortcut
// ("256@49", or the older "Command-49") as the shortcut's display name
// ("Super+Space"). The hot-key field uses it for its text; typed text is never
// turned back into a value.
#pragma once

#include <QString>
#include <QVariant>

namespace zinnor {

class QVHotKeyFormatter
{
public:
    // The display name of the shortcut parsed from the value's text; empty
    // for a value that is no valid shortcut (the clear shortcut included).
    static QString stringForObjectValue(const QVariant &value);
    // Never converts: always false, and the value is left alone.
    static bool getObjectValue(QVariant *value, const QString &string, QString *errorDescription = nullptr);
};

} // namespace zinnor
