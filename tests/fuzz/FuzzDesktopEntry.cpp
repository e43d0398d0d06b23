// Desktop entries (".desktop" files) of installed applications: parsing the
// bytes and every question the application registry and launcher ask.
#include "FuzzSupport.h"
#include "QVDesktopEntry.h"

namespace zinnor {

// Reads the bytes once from a scratch file and once from memory, then queries the parsed entry.
// The answers are dropped, as the run only has to get through them without a fault.
int fuzzDesktopEntry(const uint8_t *data, size_t size)
{
    const QByteArray input = QVFuzz::bytes(data, size);
    const QString path = QVFuzz::scratchPath(QStringLiteral("fuzz.desktop"));
    if (QVFuzz::writeFile(path, input)) {
        QVDesktopEntry::read(path);
        QVFuzz::check(QVFuzz::readFile(path) == input, "reading a desktop entry leaves it as it was");
    }

    const std::optional<QVDesktopEntry> entry
        = QVDesktopEntry::parse(input, QStringLiteral("/applications/fuzz.desktop"));
    if (!entry)
        return 0;
    // Keys go through each reader whatever their type, so MimeType, a list, is also read as a
    // boolean, and a key the entry lacks is asked for too.
    for (const QString &key : {QStringLiteral("Name"), QStringLiteral("Exec"), QStringLiteral("MimeType"),
                               QStringLiteral("Categories"), QStringLiteral("Keywords")}) {
        entry->value(key);
        entry->rawValue(key);
        entry->localizedValue(key);
        entry->hasLocalizedValues(key);
        entry->listValue(key);
        entry->boolValue(key);
    }
    entry->isApplication();
    entry->isHidden();
    entry->noDisplay();
    entry->executableProgram();
    return 0;
}

} // namespace zinnor
