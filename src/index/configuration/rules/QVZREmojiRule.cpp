/*
 * Finds the item for a typed emoji, in whatever skin tone it comes, and offers the emoji for
 * browsing. After a scan the rule works out which of its emoji can take a tone, by asking the
 * emoji font or, without one, Unicode's data. Lookups then use a table keyed by the emoji in the
 * preferred tone and a cache of earlier answers. Both depend on the items and the preferred tone,
 * so a change of either drops them. The rule's mutex guards the table, the cache and the set of
 * tone-taking emoji.
 */
#include "QVZREmojiRule.h"

#include "QVEmoji.h"
#include "QVFont.h"
#include "QVLocalization.h"
#include "QVStringExtensions.h"
#include "QVZRConfiguration.h"
#include "QVZREmojiCategory.h"
#include "QVZREmojiItem.h"
#include "QVZRItemSorting.h"

#include <QGlyphRun>
#include <QGuiApplication>
#include <QTextLayout>
#include <unicode/uchar.h>

namespace zinnor {

namespace {

const QString PreferredSkinToneKey = QStringLiteral("preferredSkinTone");

// The glyphs the font shapes the characters from..from+length of the laid
// out text into.
QList<quint32> glyphsOf(const QTextLayout &layout, int from, int length)
{
    QList<quint32> glyphs;
    for (const QGlyphRun &run : layout.glyphRuns(from, length))
        glyphs += run.glyphIndexes();
    return glyphs;
}

// The answers of the font's test, by emoji: the fonts of a running program
// stay, so a rescan asks only about emoji it has not seen.
struct ToneAnswers
{
    QMutex mutex;
    QHash<QString, bool> supports;
};

// Shared by the whole process, not by one rule: hold its mutex for every access to the answers.
ToneAnswers &toneAnswers()
{
    static ToneAnswers answers;
    return answers;
}

} // namespace

QString QVZREmojiRule::ruleIconName(const QVariant &variant) const
{
    Q_UNUSED(variant)
    return QStringLiteral("EmojiTemplate");
}

QVariantList QVZREmojiRule::inspectorUIConfiguration() const
{
    const auto localized = [](const QString &key) { return QVLocalizedStringFromTable(key, localizationTable()); };
    const QString baby = QStringLiteral("\U0001F476");
    // Without the empty second title, positions are the stored tones: "None" is 0 and the five
    // toned babies are 1 to 5.
    QVariantList titles{baby + u' ' + localized(QStringLiteral("None")), QStringLiteral("")};
    for (int tone = 1; tone <= 5; ++tone)
        titles.append(baby + emojiSkinToneModifierStringForSkinTone(tone) + u' '
                      + localized(emojiSkinToneNameForSkinTone(tone)));
    return {QVariantMap{
        {QStringLiteral("QVZRInspector_SectionHeader"), localized(QStringLiteral("Preferred Skin Tone"))},
        {QStringLiteral("QVZRInspector_PopUpButtonTitles"), titles},
        {QStringLiteral("QVZRInspector_PopUpButtonKeyPath"), PreferredSkinToneKey},
    }};
}

QVZRItemList QVZREmojiRule::sortedItems() const
{
    return QVZRSortItemsByLastAccess(items());
}

QVZRItemList QVZREmojiRule::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    // This bit is tested first, so options of 0x21 give the flat list by name, not the base
    // children. With none of the three bits set the categories are returned, and the base class
    // answers if there are none.
    if (browseOptions & 0x1)
        return QVZRSortItemsByName(items());
    if (!(browseOptions & (0x20 | 0x80))) {
        const auto self = std::const_pointer_cast<QVZRObject>(shared_from_this());
        const QList<std::shared_ptr<QVZREmojiCategory>> categories
            = std::dynamic_pointer_cast<QVZREmojiRule>(self)->itemsOfClass<QVZREmojiCategory>(
                self, 2, &QVZRItem::compareNameAscending);
        if (!categories.isEmpty())
            return QVZRItemList(categories.cbegin(), categories.cend());
    }
    return QVZRIndexingRule::children(browseOptions, preferred);
}

// Takes the rule's mutex itself, so call it before locking. The set of tone-taking emoji stays
// until updateSkinToneSupportingCodePoints replaces it.
void QVZREmojiRule::forgetCaches()
{
    QMutexLocker locker(&m_mutex);
    m_itemsByEmojiString.reset();
    m_skinTonedItemsByStringCache.clear();
}

// The tone test reads items(), so it has to follow the base class's merge; run earlier, it would
// judge the previous scan's emoji.
void QVZREmojiRule::takeItemsFromScanner(const QVZRIndexScanner *scanner)
{
    forgetCaches();
    QVZRIndexingRule::takeItemsFromScanner(scanner);
    updateSkinToneSupportingCodePoints();
}

std::unique_ptr<QVZRIndexingRule::SteppedMerge> QVZREmojiRule::takeItemsFromScannerInSteps(const QVZRIndexScanner *)
{
    // The caches and the tone test go with the merge: all at once.
    return nullptr;
}

QSet<QString> QVZREmojiRule::skinToneSupportingEmoji(const QStringList &emoji)
{
    // Fonts need a GUI application; in a program without one the font is not even requested.
    QSet<QString> supporting;
    std::optional<QFont> font
        = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? emojiFontOfSize(16) : std::nullopt;
    // The emoji font alone: what it lacks is no glyph of its own (and the
    // look-up of other fonts would cost most of the time).
    if (font)
        font->setStyleStrategy(QFont::NoFontMerging);
    for (const QString &base : emoji) {
        // The code below takes the first code point, which an empty string does not have.
        if (base.isEmpty())
            continue;
        // This answer is not stored in the shared table, so a later call that does have a font
        // still tests it.
        if (!font) {
            if (u_hasBinaryProperty(UChar32(base.toUcs4().first()), UCHAR_EMOJI_MODIFIER_BASE))
                supporting.insert(base);
            continue;
        }
        // Only a modifier base can take a tone: the font is asked about those
        // alone, which spares the main thread most of the layouts.
        if (!u_hasBinaryProperty(UChar32(base.toUcs4().first()), UCHAR_EMOJI_MODIFIER_BASE))
            continue;
        {
            // The lock covers the look-up alone and is released before the layout. Two threads may
            // then lay out the same emoji, which costs time but stores the same key.
            QMutexLocker locker(&toneAnswers().mutex);
            if (const auto known = toneAnswers().supports.constFind(base); known != toneAnswers().supports.cend()) {
                if (*known)
                    supporting.insert(base);
                continue;
            }
        }
        // The emoji and its darkest tone in one layout.
        const QString toned = emojiStringByApplyingSkinTone(base, 5);
        QTextLayout layout(base + toned, *font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<quint32> baseGlyphs = glyphsOf(layout, 0, int(base.size()));
        QList<quint32> tonedGlyphs = glyphsOf(layout, int(base.size()), int(toned.size()));
        // Glyph 0 stands for a missing character. Say the base is glyph 120: toned glyphs 120, 900
        // are two, a hand beside a separate swatch, so no support; 120, 0 shrinks to 120, the same
        // picture, so no support; a single 451 is a picture of its own and counts as support.
        tonedGlyphs.removeAll(0u);
        const bool supports
            = tonedGlyphs.size() == 1 && !baseGlyphs.isEmpty() && tonedGlyphs.first() != baseGlyphs.first();
        if (supports)
            supporting.insert(base);
        QMutexLocker locker(&toneAnswers().mutex);
        toneAnswers().supports.insert(base, supports);
    }
    return supporting;
}

void QVZREmojiRule::updateSkinToneSupportingCodePoints()
{
    QStringList bases;
    for (const std::shared_ptr<QVZRItem> &item : items()) {
        if (std::dynamic_pointer_cast<QVZREmojiItem>(item))
            bases.append(item->resourceLocator());
    }
    // The font test runs before the lock is taken, so lookups are not held up by layouts; the lock
    // covers just the exchange of the sets.
    QSet<QString> supporting = skinToneSupportingEmoji(bases);
    QMutexLocker locker(&m_mutex);
    m_skinToneSupportingCodePoints = std::move(supporting);
}

QSet<QString> QVZREmojiRule::skinToneSupportingCodePoints() const
{
    QMutexLocker locker(&m_mutex);
    return m_skinToneSupportingCodePoints;
}

// Compares the whole string with the items' resource locators. Remove a tone first, as
// itemForEmojiString does, or a toned string will not match its untoned base.
bool QVZREmojiRule::supportsSkinTones(const QString &emoji) const
{
    QMutexLocker locker(&m_mutex);
    return m_skinToneSupportingCodePoints.contains(emoji);
}

QVariant QVZREmojiRule::valueForKey(const QString &key) const
{
    if (key == PreferredSkinToneKey)
        return m_preferredSkinTone;
    return QVZRIndexingRule::valueForKey(key);
}

// A value that cannot become a number gives tone 0, which means no tone.
void QVZREmojiRule::setValueForKey(const QVariant &value, const QString &key)
{
    if (key == PreferredSkinToneKey)
        setPreferredSkinTone(value.toULongLong());
    else
        QVZRIndexingRule::setValueForKey(value, key);
}

void QVZREmojiRule::setPreferredSkinTone(quint64 tone)
{
    // The table's keys carry the tone: no answer of the old tone may
    // outlive it until the rescan.
    if (tone != m_preferredSkinTone)
        forgetCaches();
    changeValue(m_preferredSkinTone, tone, PreferredSkinToneKey);
}

// Tries three steps: the cache, the table as it stands, then the table with the string's tone
// replaced by the preferred one. With preferred tone 2, a waving hand in tone 5 misses the table,
// is found as the tone 2 hand, and comes back as that item's tone 5 variant. The lock is held
// throughout, so nothing called here may take it again.
std::shared_ptr<QVZRItem> QVZREmojiRule::itemForEmojiString(const QString &string)
{
    QMutexLocker locker(&m_mutex);
    if (const auto cached = m_skinTonedItemsByStringCache.constFind(string);
        cached != m_skinTonedItemsByStringCache.cend())
        return *cached;
    if (!m_itemsByEmojiString) {
        // Before the first scan there is nothing to look in. Null is returned without being
        // cached, so the same string can be found once items arrive.
        if (items().isEmpty())
            return nullptr;
        QHash<QString, std::shared_ptr<QVZRItem>> table;
        for (const std::shared_ptr<QVZRItem> &item : items()) {
            if (const auto emoji = std::dynamic_pointer_cast<QVZREmojiItem>(item)) {
                // The tone is the rule's; the lock is held already.
                const bool toned = m_skinToneSupportingCodePoints.contains(emoji->resourceLocator());
                // With preferred tone 3, a waving hand is entered under its tone 3 string and an
                // emoji that takes no tone under its plain one. If two items give the same string,
                // the later one stays.
                table.insert(
                    emojiStringByApplyingSkinTone(emoji->resourceLocator(), toned ? int(m_preferredSkinTone) : 0),
                    item);
            }
        }
        m_itemsByEmojiString = std::move(table);
    }
    const auto variantOf = [](const std::shared_ptr<QVZRItem> &item, int tone) -> std::shared_ptr<QVZRItem> {
        const auto emoji = std::dynamic_pointer_cast<QVZREmojiItem>(item);
        return emoji ? std::shared_ptr<QVZRItem>(emoji->emojiItemWithSkinTone(tone)) : item;
    };
    if (const auto found = m_itemsByEmojiString->constFind(string); found != m_itemsByEmojiString->cend()) {
        std::shared_ptr<QVZRItem> item = *found;
        if (m_skinToneSupportingCodePoints.contains(emojiStringByRemovingSkinTone(string)))
            item = variantOf(item, emojiSkinTone(string));
        m_skinTonedItemsByStringCache.insert(string, item);
        return item;
    }
    // Longer text such as "abc" is turned away without a cache entry, so ordinary typing does not
    // fill the cache.
    if (string.isEmpty() || numberOfComposedCharacterSequences(string) != 1)
        return nullptr;
    int previousTone = 0;
    const QString replaced = emojiStringByReplacingSkinTone(string, int(m_preferredSkinTone), &previousTone);
    // If the string already has the preferred tone, replacing it would repeat the look-up that has
    // just missed.
    if (previousTone != int(m_preferredSkinTone)) {
        if (const auto found = m_itemsByEmojiString->constFind(replaced); found != m_itemsByEmojiString->cend()) {
            std::shared_ptr<QVZRItem> item = variantOf(*found, previousTone);
            m_skinTonedItemsByStringCache.insert(string, item);
            return item;
        }
    }
    // A miss is remembered as null, so the next request ends at the cache until forgetCaches
    // empties it.
    m_skinTonedItemsByStringCache.insert(string, nullptr);
    return nullptr;
}

// True means the answer is known, not that an item exists, since a remembered miss counts too.
// Strings rejected for their length stay false however often they are looked up.
bool QVZREmojiRule::hasCachedAnswerForString(const QString &string) const
{
    QMutexLocker locker(&m_mutex);
    return m_skinTonedItemsByStringCache.contains(string);
}

// The finder runs its checks at each call, so switching the rule off takes effect without
// installing it again. A disabled rule gives null, just like a missing one, and a caller's shared
// pointer keeps the rule alive while in use.
void QVZREmojiRule::installEmojiItemsFinder()
{
    QVZREmojiItems::setEnabledEmojiItemsFinder([]() -> std::shared_ptr<QVZREmojiItems> {
        if (!QVZRConfiguration::isConfigurationInitialized())
            return nullptr;
        const std::shared_ptr<QVZREmojiRule> rule = QVZRIndexingRule::firstExistingRule<QVZREmojiRule>();
        return rule && rule->isEnabled() ? rule : nullptr;
    });
}

} // namespace zinnor
