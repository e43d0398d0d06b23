// INI files of other applications (bookmark and item files).
#include "FuzzSupport.h"
#include "QVIniFile.h"

namespace zinnor {

// The parser takes a path, so the bytes go through a scratch file first; an input that cannot be
// written there ends the run unchecked.
int fuzzIniFile(const uint8_t *data, size_t size)
{
    const QByteArray input = QVFuzz::bytes(data, size);
    const QString path = QVFuzz::scratchPath(QStringLiteral("fuzz.ini"));
    if (!QVFuzz::writeFile(path, input))
        return 0;
    const std::optional<QVariantMap> sections = dictionaryWithContentsOfIniFile(path);
    // Malformed or empty bytes still count as readable here: they must give a map, if only an
    // empty one.
    QVFuzz::check(sections.has_value(), "a readable INI file always reads");
    if (sections) {
        for (const QVariant &section : *sections)
            QVFuzz::check(section.typeId() == QMetaType::QVariantMap, "every INI section is a dictionary");
    }
    QVFuzz::check(QVFuzz::readFile(path) == input, "reading an INI file leaves it as it was");
    return 0;
}

} // namespace zinnor
