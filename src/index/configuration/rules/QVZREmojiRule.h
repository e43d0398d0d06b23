// The emoji rule: the system's emoji, one invisible emoji category per
// category of the system's emoji data and one emoji item per emoji, made by
// the emoji scanner of the indexing engine. It finds out which emoji take a
// skin tone (those that the emoji font draws with the darkest tone as one
// glyph of their own), holds the user's preferred tone that all toned emoji
// are shown in, and finds the emoji item that stands for a string written
// with any tone, for the text items that split a text into words and
// characters (QVZREmojiItems.h). Its items are shown in the emoji list mode,
// which the emoji hot key recognises. One per configuration.
//
// Persisted property: "preferredSkinTone" (0 none, 1 to 5).
#pragma once

#include "QVZREmojiItems.h"
#include "QVZRIndexStoredClassNames.h"
#include "QVZRIndexingRule.h"

#include <QHash>
#include <QMutex>
#include <QSet>

namespace zinnor {

class QVZREmojiRule : public QVZRIndexingRule, public QVZREmojiItems
{
public:
    // The usage-statistics feature of the rule's items.
    QString featureKey() const override { return QStringLiteral("Emoji"); }
    static QString staticClassName() { return QStringLiteral("QVZREmojiRule"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedRuleName() const override { return QStringLiteral("Emoji"); }
    quint64 grouping() const override { return 1; }
    qint64 comparingPrecedence() const override { return 1; }
    QString ruleIconName(const QVariant &variant) const override;
    QString indexScannerClass() const override { return QVZRStoredClassNames::EmojiScanner; }
    // The emoji list.
    qint64 itemListMode() const override { return 6; }
    QVariantList inspectorUIConfiguration() const override;

    // The items, the most recently used first, then by name.
    QVZRItemList sortedItems() const override;
    // With the bit 0x1 all items by name; without it, and neither searching
    // in it (0x20) nor opening at once (0x80), the categories by name; else
    // the base's answer.
    QVZRItemList children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;
    // Forgets the caches, takes the items, finds the emoji that take tones.
    void takeItemsFromScanner(const QVZRIndexScanner *scanner) override;
    std::unique_ptr<SteppedMerge> takeItemsFromScannerInSteps(const QVZRIndexScanner *scanner) override;

    QVariant valueForKey(const QString &key) const override;
    void setValueForKey(const QVariant &value, const QString &key) override;

    int preferredSkinTone() const override { return int(m_preferredSkinTone); }
    // Stores the tone and forgets the answers of the old one; the rescan
    // that the change starts refreshes the rest.
    void setPreferredSkinTone(quint64 tone);
    QSet<QString> skinToneSupportingCodePoints() const;
    bool supportsSkinTones(const QString &emoji) const override;
    std::shared_ptr<QVZRItem> itemForEmojiString(const QString &string) override;
    // Whether an answer for the string (an item or "none") is cached.
    bool hasCachedAnswerForString(const QString &string) const;

    // Which of the emoji take a skin tone: with the emoji font, those it
    // draws with tone 5 as one glyph that differs from the untoned glyph;
    // without fonts, Unicode's emoji modifier bases. The font's answers are
    // kept for the run. Any thread: the emoji scanner asks on its thread, so
    // that the merge on the main thread finds the answers known.
    static QSet<QString> skinToneSupportingEmoji(const QStringList &emoji);

    // Installs the finder of the enabled emoji rule for the items.
    static void installEmojiItemsFinder();

private:
    void updateSkinToneSupportingCodePoints();
    void forgetCaches();

    mutable QMutex m_mutex;
    std::optional<QHash<QString, std::shared_ptr<QVZRItem>>> m_itemsByEmojiString;
    QHash<QString, std::shared_ptr<QVZRItem>> m_skinTonedItemsByStringCache;
    quint64 m_preferredSkinTone = 0;
    QSet<QString> m_skinToneSupportingCodePoints;
};

} // namespace zinnor
