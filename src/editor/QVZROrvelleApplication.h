// Orvelle's program: one running Orvelle per user and display. Its
// arguments are action bundles to open; a second start hands them to the
// running one and exits with 0 when it took them. Called by main().
#pragma once

#include <QStringList>

namespace zinnor {

int QVZROrvelleApplicationMain(int argc, char **argv);
// The files of the arguments as the running instance gets them: absolute
// and clean, in their order (checked where they are opened).
QStringList QVZROrvelleFilesFromArguments(const QStringList &arguments, const QString &folder);

} // namespace zinnor
