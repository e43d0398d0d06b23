// The metadata of the pictures folder's images, read through libexiv2: any
// image format it knows, whatever it throws at damaged data caught.
#include "FuzzSupport.h"
#include "QVPhotoMetadata.h"

namespace zinnor {

int fuzzPhotoMetadata(const uint8_t *data, size_t size)
{
    QVParsePhotoMetadata(QVFuzz::bytes(data, size));
    return 0;
}

} // namespace zinnor
