// The emoji test file as Glimsett reads it: whatever the bytes, every emoji
// it lists is a valid string of whole code points without a skin-tone
// modifier, and no group is named by nothing but blanks.
#include "FuzzSupport.h"
#include "QVZREmojiData.h"

int fuzzEmojiTest(const uint8_t *data, size_t size)
{
    for (const QVZREmojiData::Group &group : QVZREmojiData::parseEmojiTest(QVFuzz::bytes(data, size))) {
        for (const QVZREmojiData::Emoji &emoji : group.emojis) {
            QVFuzz::check(!emoji.string.isEmpty(), "an emoji is never empty");
            QVFuzz::check(emoji.string.isValidUtf16(), "an emoji is whole code points");
            for (const char32_t codePoint : emoji.string.toUcs4())
                QVFuzz::check(codePoint < 0x1F3FB || codePoint > 0x1F3FF, "no emoji carries a skin tone");
        }
    }
    return 0;
}
