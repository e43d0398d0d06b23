/*
 * Makes emoji items whose skin tone is looked up when needed instead of being stored in the plain
 * item. The indexing rule says whether an emoji takes tones and which one is preferred;
 * emojiString applies that tone to the resource locator and feeds the icon, the look-up address
 * and the encodings. An emoji that takes tones opens into one child per tone. Those children carry
 * the toned emoji in their own locator and have no children themselves.
 */
#include "QVZREmojiItem.h"

#include "QVEmoji.h"
#include "QVLocalization.h"
#include "QVZRBaseRatings.h"
#include "QVZREmojiItems.h"
#include "QVZRItem.h"
#include "QVZRItemFactories.h"
#include "QVZRItemRule.h"

#include <QPainter>

namespace zinnor {

namespace {

// The emoji encyclopedia's page of an emoji: this address, the emoji and "/".
const QString EmojipediaAddress = QStringLiteral("https://emojipedia.org/");

} // namespace

std::shared_ptr<QVZREmojiItem> QVZREmojiItem::emojiItem(const std::shared_ptr<QVZRObject> &parent, const QString &emoji,
                                                        const QString &name, const QString &keywords)
{
    return QVZRItem::create<QVZREmojiItem>(parent, emoji, name, keywords);
}

QVZREmojiItem::QVZREmojiItem(const QString &name, const QString &keywords)
    : QVZRAbstractCharacterItem(name)
    , m_keywords(keywords)
{ }

float QVZREmojiItem::baseRatingAdjustment() const
{
    return QVZRBaseRating::emojiItem;
}

QStringList QVZREmojiItem::categoryNames(qsizetype maxCount) const
{
    QStringList names = QVZRAbstractCharacterItem::categoryNames(maxCount);
    // The extra category is added only while there is room, so it doesn't push the list past
    // maxCount.
    if (names.size() < maxCount && supportsSkinTones())
        names.append(QStringLiteral("Skin Colored Emoji"));
    return names;
}

std::shared_ptr<QVZREmojiItems> QVZREmojiItem::emojiRule() const
{
    // Null when the item has no indexing rule or one of another kind. Callers must check, and they
    // treat null as an emoji without tones.
    return std::dynamic_pointer_cast<QVZREmojiItems>(indexingRule());
}

bool QVZREmojiItem::supportsSkinTones() const
{
    const std::shared_ptr<QVZREmojiItems> rule = emojiRule();
    // The tone is removed before the rule is asked, so an item whose locator already carries a
    // tone is looked up by its plain emoji.
    return rule && rule->supportsSkinTones(emojiStringByRemovingSkinTone(resourceLocator()));
}

int QVZREmojiItem::skinTone() const
{
    const std::shared_ptr<QVZREmojiItems> rule = emojiRule();
    // The locator is passed as it stands here, unlike in supportsSkinTones. Zero is the answer
    // without a rule or without tone support.
    if (!rule || !rule->supportsSkinTones(resourceLocator()))
        return 0;
    return rule->preferredSkinTone();
}

QString QVZREmojiItem::emojiString() const
{
    // Worked out on each call, so a change of the preferred tone shows without rebuilding the
    // item.
    return emojiStringByApplyingSkinTone(resourceLocator(), skinTone());
}

std::shared_ptr<QVZRSkinTonedEmojiItem> QVZREmojiItem::emojiItemWithSkinTone(int tone) const
{
    // This item becomes the parent of the variant, which reads its habits key and its place in the
    // configuration from there. The old tone is removed first, so that the new one is applied to
    // the plain emoji.
    const auto self = std::const_pointer_cast<QVZRObject>(shared_from_this());
    return QVZRSkinTonedEmojiItem::skinTonedItem(self, emojiStringByRemovingSkinTone(resourceLocator()), storedName(),
                                                 m_keywords, tone);
}

bool QVZREmojiItem::hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const
{
    Q_UNUSED(context)
    Q_UNUSED(browseOptions)
    return supportsSkinTones();
}

QVZRItemList QVZREmojiItem::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    Q_UNUSED(browseOptions)
    Q_UNUSED(preferred)
    QVZRItemList variants;
    // Six variants, tones 0 to 5, made anew on each call. Whether the emoji takes tones isn't
    // checked here; hasChildrenForDisplayContext answers that.
    for (int tone = 0; tone <= 5; ++tone)
        variants.append(emojiItemWithSkinTone(tone));
    return variants;
}

QVZRIconDrawingHandler QVZREmojiItem::iconDrawingHandler() const
{
    // The emoji string and the rule's icon are fetched now and captured by value. A handler made
    // earlier therefore keeps its tone after the preference changes.
    const QVImage::DrawingHandler emoji = emojiImageDrawingHandler(emojiString());
    const std::shared_ptr<QVZRItemRule> rule = indexingRule();
    const QVImage fallback = rule ? rule->ruleIcon(QVariant()) : QVImage();
    return [emoji, fallback](QPainter &painter, bool highlighted, const QRectF &rect) {
        Q_UNUSED(highlighted)
        if (emoji && emoji(painter, rect))
            return true;
        // Reached when there is no emoji handler or it reports failure. The mode and opacity are
        // reset so that the fallback is drawn in full whatever the painter was set to. The result
        // is false even then, since the emoji itself wasn't drawn.
        if (!fallback.isNull()) {
            painter.save();
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter.setOpacity(1.0);
            fallback.draw(painter, rect);
            painter.restore();
        }
        return false;
    };
}

QString QVZREmojiItem::emojipediaURLString(const QString &emoji)
{
    QString string = emoji;
    // Drops the emoji variation selector U+FE0F when it follows a single code point: U+2764 U+FE0F
    // becomes U+2764. Code points are counted, not UTF-16 units, because a base outside the basic
    // plane already takes two units. Longer sequences keep their selectors. Chopping one unit is
    // enough, as U+FE0F is a single unit.
    if (string.toUcs4().size() == 2 && string.endsWith(QChar(0xFE0F)))
        string.chop(1);
    return EmojipediaAddress + string + u'/';
}

std::shared_ptr<QVZRItem> QVZREmojiItem::emojipediaURLItem() const
{
    return QVZRItemFactories::itemWithURLString(emojipediaURLString(emojiString()),
                                                QVLocalizedString(QStringLiteral("Look Up in Emojipedia")), QString(),
                                                QVZRItemIconImageNamed(QStringLiteral("Emojipedia")));
}

QVZRItemList QVZREmojiItem::additionalInfoItems() const
{
    QVZRItemList items;
    if (const std::shared_ptr<QVZRItem> parent = parentItem())
        items.append(parent);
    if (const std::shared_ptr<QVZRItem> lookUp = emojipediaURLItem())
        items.append(lookUp);
    // Describes the emoji with its tone applied, so the code points shown can be more than those
    // in the locator.
    items += additionalUnicodeRepresentationInfoItemsForString(emojiString());
    return items;
}

void QVZREmojiItem::mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects)
{
    QVZRAbstractCharacterItem::mergeWithItem(item, registeredObjects);
    // A new language brings new keywords.
    if (const auto emoji = std::dynamic_pointer_cast<QVZREmojiItem>(item); emoji && emoji->m_keywords != m_keywords) {
        // Assigned before setName, so the setter runs with the new keywords in place. The name
        // passed is the one already stored, read from QVZRNamedItem directly to bypass any
        // override.
        m_keywords = emoji->m_keywords;
        setName(QVZRNamedItem::storedName());
    }
}

std::shared_ptr<QVZRSkinTonedEmojiItem> QVZRSkinTonedEmojiItem::skinTonedItem(const std::shared_ptr<QVZRObject> &parent,
                                                                              const QString &emoji, const QString &name,
                                                                              const QString &keywords, int tone)
{
    // The toned emoji becomes the resource locator, so variants of one emoji differ in their
    // locators. The emoji passed in should carry no tone; emojiItemWithSkinTone removes it
    // beforehand.
    return QVZRItem::create<QVZRSkinTonedEmojiItem>(parent, emojiStringByApplyingSkinTone(emoji, tone), name, keywords,
                                                    tone);
}

QVZRSkinTonedEmojiItem::QVZRSkinTonedEmojiItem(const QString &name, const QString &keywords, int tone)
    : QVZREmojiItem(name, keywords)
    , m_skinTone(tone)
{ }

QString QVZRSkinTonedEmojiItem::originalName() const
{
    const QString base = QVZREmojiItem::originalName();
    const QString toneName = emojiSkinToneNameForSkinTone(m_skinTone);
    if (toneName.isEmpty())
        return base;
    // Both values go into a single arg call, so a "%2" inside the base name would not be replaced.
    // A tone without a name adds no brackets.
    return QStringLiteral("%1 (%2)").arg(base, toneName);
}

std::shared_ptr<QVZRItem> QVZRSkinTonedEmojiItem::itemForRevealingInConfiguration() const
{
    // Variants are made on demand by the parent's children(), so the parent is the item to reveal.
    // Null without a parent.
    return parentItem();
}

QString QVZRSkinTonedEmojiItem::habitsRegistrationKey() const
{
    // Sharing the parent's key records the use of any tone under the one emoji. A variant without
    // a parent falls back to its own key.
    const std::shared_ptr<QVZRItem> parent = parentItem();
    return parent ? parent->habitsRegistrationKey() : QVZREmojiItem::habitsRegistrationKey();
}

// Ends the nesting. The inherited answer ignores the tone in the locator, so a variant could
// otherwise open into the same tones again. children() below is overridden to match, and the two
// must stay in step.
bool QVZRSkinTonedEmojiItem::hasChildrenForDisplayContext(const QVZRDisplayContext *context,
                                                          quint64 browseOptions) const
{
    Q_UNUSED(context)
    Q_UNUSED(browseOptions)
    return false;
}

QVZRItemList QVZRSkinTonedEmojiItem::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    Q_UNUSED(browseOptions)
    Q_UNUSED(preferred)
    return {};
}

} // namespace zinnor
