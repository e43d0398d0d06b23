// Emoji items: one emoji of the emoji rule, found by its name and its
// keywords, shown, copied and typed in the user's preferred skin tone when it
// takes one, and browsed into its six skin-tone variants (none, then the
// five tones). A skin-toned emoji item is such a variant: made on demand,
// never stored in the index. Its parent is the emoji it was made from, so
// that revealing a variant reveals that emoji and choosing one is learnt as
// a choice of that emoji.
//
// The emoji scanner makes the items; what an item asks of its rule (which
// emoji take tones, the preferred tone) goes through QVZREmojiItems.h.
#pragma once

#include "QVZRCharacterItem.h"

namespace zinnor {

class QVZREmojiItems;
class QVZRSkinTonedEmojiItem;

class QVZREmojiItem : public QVZRAbstractCharacterItem
{
public:
    // The emoji (without skin tone) as the locator; keywords are blank
    // separated words, null when none.
    static std::shared_ptr<QVZREmojiItem> emojiItem(const std::shared_ptr<QVZRObject> &parent, const QString &emoji,
                                                    const QString &name, const QString &keywords = QString());

    explicit QVZREmojiItem(const QString &name = QString(), const QString &keywords = QString());
    static QString staticClassName() { return QStringLiteral("QVZREmojiItem"); }
    QString className() const override { return staticClassName(); }
    QString categoryName() const override { return QStringLiteral("Emoji"); }
    float baseRatingAdjustment() const override;

    const QString &keywords() const { return m_keywords; }
    // Found by the name and by any keyword.
    QString searchSuffix() const override { return m_keywords; }
    // The base categories, then "Skin Colored Emoji" for an emoji that takes
    // tones, when there is room.
    QStringList categoryNames(qsizetype maxCount) const override;

    // Whether the emoji takes a skin tone (the rule says).
    bool supportsSkinTones() const;
    // The tone the emoji is shown in: the rule's preferred one when it takes
    // tones, else 0.
    virtual int skinTone() const;
    // The emoji in its tone.
    virtual QString emojiString() const;
    // Copying and typing use the tone.
    QString pasteboardString() const override { return emojiString(); }
    // The variant of the emoji in the tone (0 to 5), its parent this item.
    std::shared_ptr<QVZRSkinTonedEmojiItem> emojiItemWithSkinTone(int tone) const;

    bool hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const override;
    // The six variants, tone 0 to 5.
    QVZRItemList children(quint64 browseOptions = 0, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;
    // Draws the emoji in its tone; without an emoji font, the rule's icon
    // (and answers false).
    QVZRIconDrawingHandler iconDrawingHandler() const override;
    // The category, the look-up on the emoji encyclopedia, the encodings.
    QVZRItemList additionalInfoItems() const override;
    // The look-up item: a single code point's U+FE0F is dropped, a longer
    // sequence keeps it.
    std::shared_ptr<QVZRItem> emojipediaURLItem() const;
    static QString emojipediaURLString(const QString &emoji);

    void mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects) override;

protected:
    std::shared_ptr<QVZREmojiItems> emojiRule() const;

private:
    QString m_keywords;
};

class QVZRSkinTonedEmojiItem : public QVZREmojiItem
{
public:
    // The locator is the emoji with the tone applied.
    static std::shared_ptr<QVZRSkinTonedEmojiItem> skinTonedItem(const std::shared_ptr<QVZRObject> &parent,
                                                                 const QString &emoji, const QString &name,
                                                                 const QString &keywords, int tone);

    QVZRSkinTonedEmojiItem(const QString &name, const QString &keywords, int tone);
    static QString staticClassName() { return QStringLiteral("QVZRSkinTonedEmojiItem"); }
    QString className() const override { return staticClassName(); }

    int skinTone() const override { return m_skinTone; }
    QString emojiString() const override { return resourceLocator(); }
    // The base name and the tone's name in parentheses ("Waving Hand
    // (Dark Brown)"); tone 0 the base name alone.
    QString originalName() const override;
    // The emoji it was made from.
    std::shared_ptr<QVZRItem> itemForRevealingInConfiguration() const override;
    QString habitsRegistrationKey() const override;
    bool hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const override;
    QVZRItemList children(quint64 browseOptions = 0, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;

private:
    int m_skinTone = 0;
};

} // namespace zinnor
