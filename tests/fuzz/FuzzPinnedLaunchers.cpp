// Plasma's applets file, read for the task managers' pinned launchers.
#include "FuzzSupport.h"
#include "QVZRPinnedApplicationsScanner.h"

#include <QSet>

namespace zinnor {

// Gives the raw bytes to the launcher parser and checks its list twice, each string alone and then
// the whole list for repeats.
int fuzzPinnedLaunchers(const uint8_t *data, size_t size)
{
    const QByteArray input = QVFuzz::bytes(data, size);
    const QStringList launchers = QVZRPinnedApplicationsScanner::launchersOfAppletsText(input);
    for (const QString &launcher : launchers)
        QVFuzz::check(!launcher.isEmpty() && launcher == launcher.trimmed(), "launchers are trimmed and not empty");
    // A set drops repeats, so a, b, a would compare 3 with 2 and fail.
    QVFuzz::check(launchers.size() == QSet<QString>(launchers.begin(), launchers.end()).size(),
                  "each launcher is listed once");
    return 0;
}

} // namespace zinnor
