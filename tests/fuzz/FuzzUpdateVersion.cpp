// Version numbers of the update feed: reading never fails, a version is the
// same as itself, and comparing two is antisymmetric.
#include "FuzzSupport.h"
#include "QVSUVersion.h"

namespace zinnor {

int fuzzUpdateVersion(const uint8_t *data, size_t size)
{
    const QString string = QVFuzz::text(data, size);
    const QVSUVersion version(string);
    QVFuzz::check(version.compareVersion(version) == 0, "a version is the same as itself");
    const QVSUVersion::Parts parts = QVSUVersion::parse(string);
    QVFuzz::check(parts.major >= 0 && parts.minor >= 0 && parts.patch >= 0 && parts.preRelease >= 0,
                  "the numbers read are never negative");
    const qsizetype newline = string.indexOf(u'\n');
    if (newline >= 0) {
        const QVSUVersion first(string.first(newline));
        const QVSUVersion second(string.sliced(newline + 1));
        QVFuzz::check(first.compareVersion(second) == -second.compareVersion(first),
                      "comparing versions is antisymmetric");
    }
    return 0;
}

} // namespace zinnor
