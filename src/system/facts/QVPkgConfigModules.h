// The development libraries installed on the machine, as pkg-config knows
// them: the module files (".pc") of its search path, read with pkgconf's own
// library. The development resources rule observes the search path, and its
// scanner lists each module's header folder.
//
// The search path is pkgconf's: PKG_CONFIG_PATH, then PKG_CONFIG_LIBDIR or
// the system's default folders. Any thread; pkgconf's calls are serialized.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>

namespace zinnor {

struct QVPkgConfigModule
{
    QString name; // the module's name, its file name without ".pc"
    // The first "-I" folder of its "Cflags", else its "includedir"; empty
    // when it has neither.
    QString includeFolder;
    bool operator==(const QVPkgConfigModule &other) const = default;
};

// The folders pkg-config searches for module files, in order (existing or
// not).
QStringList QVPkgConfigSearchPath();

// The modules of the folders' ".pc" files, sorted by name; a name found in
// two folders is the first folder's. Stops early (with what it found) when
// the stop flag is set.
QList<QVPkgConfigModule> QVPkgConfigModulesInFolders(const QStringList &folders,
                                                     const std::atomic<bool> *stop = nullptr);

} // namespace zinnor
