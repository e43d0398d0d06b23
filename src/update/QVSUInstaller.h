// Puts an unpacked update in place of the installed parts, without a shell:
// every new part is first copied (modes kept) beside its target under a
// hidden name, then each old part is renamed aside and the new one renamed
// in. A failure at any step puts every old part back, so the installation
// is either the old one or the new one. Leftovers of an earlier run stop
// the installation before it touches anything.
//
// The new tree is checked first: it holds the installation's parts only,
// its share/zinnor/Info.plist names org.zinnor.Zinnor and the feed entry's
// version, newer than the installed one, and its bin/zinnor is a program of
// this machine.
//
// Pure file work, any thread.
#pragma once

#include "QVError.h"
#include "QVSUVersion.h"

#include <QString>
#include <functional>

namespace zinnor {

namespace QVSUInstaller {

// The hidden names beside a part's target.
QString newPartPath(const QString &target);
QString oldPartPath(const QString &target);

// Why the new tree cannot be installed over the installed version, or null.
QString checkNewTree(const QString &source, const QVSUVersion &entryVersion, const QVSUVersion &installed);

// Why the installer of an unpacked update may not run, or null: the update
// carries an Info.plist at its top, beside the installer, that names
// org.zinnor.Zinnor and the feed entry's version, newer than the installed.
QString checkInstallerUpdate(const QString &content, const QVSUVersion &entryVersion, const QVSUVersion &installed);

// Whether the file is an ELF program of the machine this was built for.
bool isProgramOfThisMachine(const QString &path);

// Replaces the parts of the prefix with those of the source. The hook runs
// before each rename (tests make one fail).
bool replaceParts(const QString &source, const QString &prefix, QVError *error = nullptr,
                  const std::function<bool(const QString &from, const QString &to)> &rename = {});

} // namespace QVSUInstaller

} // namespace zinnor
