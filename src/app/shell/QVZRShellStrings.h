// The application shell's texts: the string table "Application" of the
// resources (its alerts, the Quit item). Main thread only.
#pragma once

#include <QString>
#include <QVariantList>

namespace zinnor {

// The text of the key in the table "Application"; the key itself when absent.
QString QVZRShellString(const QString &key);

} // namespace zinnor
