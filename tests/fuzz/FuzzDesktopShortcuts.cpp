// Plasma's global shortcut file ("kglobalshortcutsrc"), read for the keys
// of the desktop's own launcher.
#include "FuzzSupport.h"
#include "QVDesktopLauncherShortcuts.h"

namespace zinnor {

int fuzzDesktopShortcuts(const uint8_t *data, size_t size)
{
    const QByteArray input = QVFuzz::bytes(data, size);
    const QString path = QVFuzz::scratchPath(QStringLiteral("kglobalshortcutsrc"));
    if (!QVFuzz::writeFile(path, input))
        return 0;
    QVDesktopLauncherShortcuts::plasmaLauncherKeys(path);
    QVDesktopLauncherShortcuts::plasmaShortcuts(path);
    QVFuzz::check(QVFuzz::readFile(path) == input, "reading the shortcut file leaves it as it was");
    return 0;
}

} // namespace zinnor
