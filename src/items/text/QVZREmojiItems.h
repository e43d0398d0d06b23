// What the items ask of the emoji indexing rule, which lives in a higher
// library: emoji items their rule's skin-tone answers, and text items that
// split a text into words or characters the emoji item that stands for a
// piece of it. The emoji rule implements it and installs the finder of the
// enabled rule; until then (and while the rule is disabled or missing)
// there is none and texts split without emoji.
#pragma once

#include <QSet>
#include <QString>
#include <functional>
#include <memory>

namespace zinnor {

class QVZRItem;

class QVZREmojiItems
{
public:
    virtual ~QVZREmojiItems() = default;

    // 0: none; 1 to 5: the skin tones U+1F3FB to U+1F3FF.
    virtual int preferredSkinTone() const = 0;
    // Whether the emoji (written without skin tone) takes a skin tone.
    virtual bool supportsSkinTones(const QString &emoji) const = 0;
    // The emoji item for one user-perceived character written with any skin
    // tone (or none); null when there is none.
    virtual std::shared_ptr<QVZRItem> itemForEmojiString(const QString &string) = 0;

    // The enabled emoji rule of the shared configuration; null when there is
    // none or no finder is installed.
    static std::shared_ptr<QVZREmojiItems> enabledEmojiItems()
    {
        const auto &find = finder();
        return find ? find() : nullptr;
    }
    static void setEnabledEmojiItemsFinder(std::function<std::shared_ptr<QVZREmojiItems>()> find)
    {
        finder() = std::move(find);
    }

private:
    static std::function<std::shared_ptr<QVZREmojiItems>()> &finder()
    {
        static std::function<std::shared_ptr<QVZREmojiItems>()> installed;
        return installed;
    }
};

} // namespace zinnor
