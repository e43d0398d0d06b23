// The tags of the music folder's files, read through TagLib: any format it
// recognises by the contents, with the embedded picture decoded within its
// bound.
#include "FuzzSupport.h"
#include "QVMusicTrackTags.h"

namespace zinnor {

int fuzzTrackTags(const uint8_t *data, size_t size)
{
    const QByteArray input = QVFuzz::bytes(data, size);
    const std::optional<QVMusicTrackTags> tags = QVParseMusicTrackTags(input, QString());
    if (tags)
        QVFuzz::check(tags->rating <= 100, "a rating read from the tags lies within 0 to 100");
    return 0;
}

} // namespace zinnor
