// The name patterns of the MIME database's "globs2" files, read to tell
// which file names their last extension alone decides.
#include "FuzzSupport.h"
#include "QVMimeTypesByName.h"

namespace zinnor {

int fuzzMimeGlobs(const uint8_t *data, size_t size)
{
    QVMimeTypesByName::otherPatternsOfGlobs(QVFuzz::bytes(data, size));
    return 0;
}

} // namespace zinnor
