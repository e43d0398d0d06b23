// Version strings of bundles, themes and other programs: a version that
// parsed is written and parses again to the same version.
#include "FuzzSupport.h"
#include "QVVersionNumber.h"

namespace zinnor {

int fuzzVersionNumber(const uint8_t *data, size_t size)
{
    const QString string = QVFuzz::text(data, size);
    if (const std::optional<QVVersionNumber> version = QVVersionNumber::versionNumberWithVersionString(string)) {
        const std::optional<QVVersionNumber> again
            = QVVersionNumber::versionNumberWithVersionString(version->versionString());
        QVFuzz::check(again && *again == *version, "a written version parses again to the same version");
        QVFuzz::check(version->compare(*version) == 0, "a version is the same as itself");
        QVVersionNumber::versionNumberWithVersionInteger(version->versionInteger());
    }
    // Two versions, one on each line; when both parse, they compare both ways
    // alike (a version that does not parse compares by rules of its own).
    const qsizetype newline = string.indexOf(u'\n');
    if (newline >= 0) {
        const QString first = string.first(newline);
        const QString second = string.sliced(newline + 1);
        if (QVVersionNumber::versionNumberWithVersionString(first)
            && QVVersionNumber::versionNumberWithVersionString(second))
            QVFuzz::check(QVVersionNumber::compareVersionString(first, second)
                              == -QVVersionNumber::compareVersionString(second, first),
                          "comparing versions is antisymmetric");
    }
    return 0;
}

} // namespace zinnor
