// The file managers' service menus (desktop-entry files with action groups):
// every action read, each named, each with the Exec line that would run.
#include "FuzzSupport.h"
#include "QVFileManagerServices.h"

namespace zinnor {

int fuzzServiceMenu(const uint8_t *data, size_t size)
{
    const QByteArray input = QVFuzz::bytes(data, size);
    const QList<QVFileManagerService> services
        = QVFileManagerServices::servicesFromServiceMenu(input, QStringLiteral("/servicemenus/fuzz.desktop"));
    QStringList names;
    for (const QVFileManagerService &service : services) {
        QVFuzz::check(!service.name.isEmpty(), "every action has its id");
        QVFuzz::check(!service.localizedName.isEmpty(), "every action has a name to show");
        QVFuzz::check(!names.contains(service.name), "an action is listed once");
        names.append(service.name);
    }
    return 0;
}

} // namespace zinnor
