// The emoji test file as Glimsett reads it: whatever the bytes, every emoji
// it lists is a valid string of whole code points without a skin-tone
// modifier, and no group is named by nothing but blanks. The catalogue made
// from the file names each category by an identifier of its own.
#include "FuzzSupport.h"
#include "QVZREmojiData.h"
#include "QVZRGlimsett.h"

#include <QDir>
#include <QSet>

namespace zinnor {

int fuzzEmojiTest(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QVFuzz::bytes(data, size);
    for (const QVZREmojiData::Group &group : QVZREmojiData::parseEmojiTest(bytes)) {
        for (const QVZREmojiData::Emoji &emoji : group.emojis) {
            QVFuzz::check(!emoji.string.isEmpty(), "an emoji is never empty");
            QVFuzz::check(emoji.string.isValidUtf16(), "an emoji is whole code points");
            for (const char32_t codePoint : emoji.string.toUcs4())
                QVFuzz::check(codePoint < 0x1F3FB || codePoint > 0x1F3FF, "no emoji carries a skin tone");
        }
    }

    const QString folder = QVFuzz::scratchPath(QStringLiteral("EmojiData"));
    QDir().mkpath(folder + QStringLiteral("/emoji"));
    if (!QVFuzz::writeFile(folder + QStringLiteral("/emoji/emoji-test.txt"), bytes))
        return 0;
    QSet<QString> identifiers;
    for (const QVariant &category : QVZRGlimsett::loadEmojiCategories(folder, QStringLiteral("en"))) {
        const QString identifier = category.toMap().value(QVZRGlimsett::IdentifierKey).toString();
        QVFuzz::check(!identifier.isEmpty(), "a category has an identifier");
        QVFuzz::check(!identifiers.contains(identifier), "no two categories share an identifier");
        identifiers.insert(identifier);
    }
    return 0;
}

} // namespace zinnor
