// The computer's user-visible name: the desktop's pretty host name when one
// is set, else the host name.
#pragma once

#include <QString>

namespace zinnor {

// machineInfoPath names the machine-info file (shell-style assignments,
// PRETTY_HOSTNAME possibly quoted); tests give their own.
QString QVComputerName(const QString &machineInfoPath = QStringLiteral("/etc/machine-info"));

} // namespace zinnor
