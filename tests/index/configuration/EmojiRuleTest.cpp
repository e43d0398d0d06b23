// The emoji rule and its items: which emoji take skin tones, the preferred
// tone in what is shown and copied, the variants, the item for a string
// written with any tone, browsing, and the texts split around emoji. These
// tests run without fonts, where Unicode's emoji modifier bases decide which
// emoji take tones.
#include "ConfigurationTestSupport.h"
#include "QVAbbreviationMatchScore.h"
#include "QVZRApplicationSupport.h"
#include "QVZREmojiCategory.h"
#include "QVZREmojiItem.h"
#include "QVZREmojiRule.h"
#include "QVZRHabitsStore.h"
#include "QVZRStringItem.h"

#include <QScopeGuard>

namespace zinnor {

namespace {

const QString Wave = QStringLiteral("\U0001F44B");
const QString Grin = QStringLiteral("\U0001F600");
// Written with the presentation selector U+FE0F after the base character, unlike the other three,
// which are a single code point each.
const QString PointUp = QStringLiteral("\u261D\uFE0F");
const QString Dog = QStringLiteral("\U0001F436");

QString toned(const QString &emoji, char32_t modifier)
{
    // The modifier lies beyond U+FFFF and becomes a surrogate pair. It is simply appended, so a
    // selector in the text stays in front of it; that is why the expected toned PointUp is built
    // from the bare U+261D.
    return emoji + QString::fromUcs4(&modifier, 1);
}

} // namespace

class EmojiRule : public ConfigurationTest
{
protected:
    void SetUp() override
    {
        // The base class comes first: it registers the classes and creates the configuration that
        // addRule needs.
        ConfigurationTest::SetUp();
        rule = addRule<QVZREmojiRule>();
        rescan();
    }
    void TearDown() override
    {
        // A test may have replaced the finder with one that captures the fixture, or with none.
        // Installing the rule's own finder again keeps that from reaching the next test, where the
        // captured fixture no longer exists.
        QVZREmojiRule::installEmojiItemsFinder();
        ConfigurationTest::TearDown();
    }

    // A scan as the emoji scanner makes it: two invisible categories and
    // their emoji.
    void rescan()
    {
        people = QVZRItem::create<QVZREmojiCategory>(rule, QStringLiteral("EmojiCategory-People"),
                                                     QStringLiteral("People & Body"));
        smileys = QVZRItem::create<QVZREmojiCategory>(rule, QStringLiteral("EmojiCategory-Smileys"),
                                                      QStringLiteral("Smileys & Emotion"));
        animals = QVZRItem::create<QVZREmojiCategory>(rule, QStringLiteral("EmojiCategory-Animals"),
                                                      QStringLiteral("Animals & Nature"));
        QVZRItemList items{people, smileys, animals};
        for (const auto &category : {people, smileys, animals})
            category->setInvisible(true);
        // The emoji are deliberately not in the order of their names: Waving Hand precedes Index
        // Pointing Up. A list sorted by name can therefore be told from one in scan order.
        wave = QVZREmojiItem::emojiItem(people, Wave, QStringLiteral("Waving Hand"), QStringLiteral("hand wave"));
        pointUp = QVZREmojiItem::emojiItem(people, PointUp, QStringLiteral("Index Pointing Up"));
        grin
            = QVZREmojiItem::emojiItem(smileys, Grin, QStringLiteral("Grinning Face"), QStringLiteral("face grin lol"));
        dog = QVZREmojiItem::emojiItem(animals, Dog, QStringLiteral("Dog Face"));
        items += QVZRItemList{wave, pointUp, grin, dog};
        scan(rule, items);
        // A rescan keeps the objects the rule held already.
        const auto held = [this](const auto &made) {
            using Kind = typename std::decay_t<decltype(made)>::element_type;
            for (const auto &item : rule->items() + rule->invisibleItems()) {
                if (item->className() == made->className() && item->resourceLocator() == made->resourceLocator())
                    return std::dynamic_pointer_cast<Kind>(item);
            }
            return std::shared_ptr<Kind>();
        };
        people = held(people);
        smileys = held(smileys);
        animals = held(animals);
        wave = held(wave);
        pointUp = held(pointUp);
        grin = held(grin);
        dog = held(dog);
    }

    // The item found by name or keyword for the typed abbreviation.
    static bool finds(const std::shared_ptr<QVZRItem> &item, const QString &typed)
    {
        // The run describes the characters by pointer, count and width, and the eightBit flag
        // tells the matcher how to read them. A score above 0 counts as found, however weak the
        // match.
        const QVSearchCharacterRun run = item->getSearchCharacters();
        return QVAbbreviationMatchScore(reinterpret_cast<const char16_t *>(typed.utf16()), typed.size(), run.characters,
                                        run.count, run.eightBit, 0)
            > 0;
    }

    std::shared_ptr<QVZREmojiRule> rule;
    std::shared_ptr<QVZREmojiCategory> people, smileys, animals;
    std::shared_ptr<QVZREmojiItem> wave, pointUp, grin, dog;
};

TEST_F(EmojiRule, FindsWhichEmojiTakeSkinTones)
{
    // The set holds the emoji as written in the scan, so PointUp appears with its selector. Grin
    // and Dog are absent.
    EXPECT_EQ(rule->skinToneSupportingCodePoints(), (QSet<QString>{Wave, PointUp}));
    EXPECT_TRUE(wave->supportsSkinTones());
    EXPECT_FALSE(grin->supportsSkinTones());
    // Only an emoji with skin tones can be opened, since its children are its tone variants.
    EXPECT_TRUE(wave->hasChildrenForDisplayContext(nullptr, 0));
    EXPECT_FALSE(grin->hasChildrenForDisplayContext(nullptr, 0));
    // The argument limits what is returned: with 3 the wave also names its skin tone category,
    // with 1 it names just the first.
    EXPECT_EQ(wave->categoryNames(3), (QStringList{"Emoji", "Skin Colored Emoji"}));
    EXPECT_EQ(grin->categoryNames(3), (QStringList{"Emoji"}));
    EXPECT_EQ(wave->categoryNames(1), (QStringList{"Emoji"}));
}

TEST_F(EmojiRule, CopiesInThePreferredSkinTone)
{
    // Tone n stands for the modifier 0x1F3FA + n, so 4 gives 0x1F3FE and 1 gives 0x1F3FB. Tone 0
    // adds nothing, and an emoji without tones ignores the preference.
    const struct
    {
        quint64 preferred;
        std::shared_ptr<QVZREmojiItem> item;
        QString copied;
    } cases[] = {
        {0, wave, Wave},
        {4, wave, toned(Wave, 0x1F3FE)},
        // The modifier replaces the presentation selector.
        {4, pointUp, toned(QStringLiteral("\u261D"), 0x1F3FE)},
        {4, grin, Grin},
        {1, wave, toned(Wave, 0x1F3FB)},
    };
    for (const auto &c : cases) {
        // The rule is not scanned again between the cases, so the items have to follow the
        // preference as it is now rather than as it was when they were made.
        rule->setPreferredSkinTone(c.preferred);
        const auto &item = c.item;
        EXPECT_EQ(item->pasteboardString(), c.copied) << c.preferred << " " << item->resourceLocator().toStdString();
        EXPECT_EQ(item->emojiString(), c.copied);
    }
}

TEST_F(EmojiRule, AnEmojiOpensIntoItsSixToneVariantsNamedAfterTheTone)
{
    // A preferred tone is set to show that it changes neither the number of variants nor the plain
    // one, which stays without a modifier.
    rule->setPreferredSkinTone(3);
    const QVZRItemList variants = wave->children();
    // Fatal, because the loop below reads six places by index.
    ASSERT_EQ(variants.size(), 6);
    const QStringList names{"Waving Hand",
                            "Waving Hand (White)",
                            "Waving Hand (Light Brown)",
                            "Waving Hand (Medium Brown)",
                            "Waving Hand (Dark Brown)",
                            "Waving Hand (Black)"};
    for (int tone = 0; tone <= 5; ++tone) {
        const auto variant = std::dynamic_pointer_cast<QVZRSkinTonedEmojiItem>(variants.at(tone));
        ASSERT_TRUE(variant);
        EXPECT_EQ(variant->skinTone(), tone);
        EXPECT_EQ(variant->displayName(), names.at(tone));
        // The index in the list is the tone: variant 1 carries 0x1F3FB and variant 5 carries
        // 0x1F3FF.
        EXPECT_EQ(variant->pasteboardString(), tone == 0 ? Wave : toned(Wave, char32_t(0x1F3FA + tone)));
        EXPECT_FALSE(variant->hasChildrenForDisplayContext(nullptr, 0));
        EXPECT_EQ(variant->keywords(), QStringLiteral("hand wave"));
        // Revealing and habits name the emoji itself, not its category.
        EXPECT_EQ(variant->parentItem(), wave);
        EXPECT_EQ(variant->itemForRevealingInConfiguration(), wave);
        // The variant shares the key of the emoji, so a use of any tone counts for the emoji. The
        // last test of this file relies on it.
        EXPECT_EQ(variant->habitsRegistrationKey(), wave->habitsRegistrationKey());
        EXPECT_NE(variant->habitsRegistrationKey(), people->habitsRegistrationKey());
    }
}

TEST_F(EmojiRule, ItemForEmojiStringFindsEveryToneAndCachesItsAnswers)
{
    rule->setPreferredSkinTone(3);
    // The first scan ran in SetUp with no preferred tone. This one is made under tone 3, so the
    // lookups below meet items scanned with the preference in force.
    rescan();
    // The table's key carries the preferred tone; the answer is the
    // variant of the tone asked.
    const auto medium
        = std::dynamic_pointer_cast<QVZRSkinTonedEmojiItem>(rule->itemForEmojiString(toned(Wave, 0x1F3FD)));
    ASSERT_TRUE(medium);
    EXPECT_EQ(medium->skinTone(), 3);
    EXPECT_EQ(medium->parentItem(), wave);
    // Another tone: the variant, the same object when asked again.
    const auto black
        = std::dynamic_pointer_cast<QVZRSkinTonedEmojiItem>(rule->itemForEmojiString(toned(Wave, 0x1F3FF)));
    ASSERT_TRUE(black);
    EXPECT_EQ(black->skinTone(), 5);
    // Compares pointers: a variant created anew for each question would fail here even with the
    // right tone.
    EXPECT_EQ(rule->itemForEmojiString(toned(Wave, 0x1F3FF)), black);
    // Written without tone while one is preferred: the plain variant.
    const auto plain = std::dynamic_pointer_cast<QVZRSkinTonedEmojiItem>(rule->itemForEmojiString(Wave));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->skinTone(), 0);
    EXPECT_EQ(rule->itemForEmojiString(Grin), grin);

    // Three kinds of miss: two plain letters and the null string leave no cached answer, while the
    // single character "x" is remembered as having none. A null result alone therefore doesn't
    // tell whether an answer was cached.
    EXPECT_EQ(rule->itemForEmojiString(QStringLiteral("ab")), nullptr);
    EXPECT_FALSE(rule->hasCachedAnswerForString(QStringLiteral("ab")));
    EXPECT_EQ(rule->itemForEmojiString(QString()), nullptr);
    EXPECT_FALSE(rule->hasCachedAnswerForString(QString()));
    EXPECT_EQ(rule->itemForEmojiString(QStringLiteral("x")), nullptr);
    EXPECT_TRUE(rule->hasCachedAnswerForString(QStringLiteral("x")));

    // A new scan forgets both caches.
    rescan();
    // One string had no item and the other had a variant, so both a remembered miss and a
    // remembered hit have to go with the old items.
    EXPECT_FALSE(rule->hasCachedAnswerForString(QStringLiteral("x")));
    EXPECT_FALSE(rule->hasCachedAnswerForString(toned(Wave, 0x1F3FF)));
}

TEST_F(EmojiRule, WithoutPreferredToneAToneFindsTheBaseItemsVariant)
{
    // 0x1F3FC is 0x1F3FA + 2, hence tone 2. The preference is still 0, as the rule was added
    // without one.
    const auto light
        = std::dynamic_pointer_cast<QVZRSkinTonedEmojiItem>(rule->itemForEmojiString(toned(Wave, 0x1F3FC)));
    ASSERT_TRUE(light);
    EXPECT_EQ(light->skinTone(), 2);
    EXPECT_EQ(light->parentItem(), wave);
    // An emoji that takes tones always answers as a variant, an emoji that
    // takes none as itself.
    const auto plain = std::dynamic_pointer_cast<QVZRSkinTonedEmojiItem>(rule->itemForEmojiString(Wave));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->skinTone(), 0);
    EXPECT_EQ(rule->itemForEmojiString(Grin), grin);
}

TEST_F(EmojiRule, AnEmptyRuleAnswersNothingAndCachesNothing)
{
    // A scan without items empties the rule. The miss is then not remembered, unlike the one for
    // "x" in a filled rule, so it can't hide an emoji that a later scan brings.
    scan(rule, {});
    EXPECT_EQ(rule->itemForEmojiString(Wave), nullptr);
    EXPECT_FALSE(rule->hasCachedAnswerForString(Wave));
}

TEST_F(EmojiRule, AnEmojiIsFoundByItsNameAndKeywords)
{
    // "lol" stands just in the keywords of the grinning face, while "grin" begins its name. The
    // dog was made without keywords and its name has no "l", so it must not match.
    EXPECT_TRUE(finds(grin, QStringLiteral("lol")));
    EXPECT_TRUE(finds(grin, QStringLiteral("grin")));
    EXPECT_FALSE(finds(dog, QStringLiteral("lol")));
}

TEST_F(EmojiRule, LookUpDropsTheSelectorOfASingleCodePointOnly)
{
    EXPECT_EQ(QVZREmojiItem::emojipediaURLString(QStringLiteral("\u263A\uFE0F")),
              QStringLiteral("https://emojipedia.org/\u263A/"));
    // Five code points with two selectors, both of which have to survive in the address. The face
    // above has one code point besides its selector and loses the selector.
    const QString transgenderFlag = QStringLiteral("\U0001F3F3\uFE0F\u200D\u26A7\uFE0F");
    EXPECT_EQ(QVZREmojiItem::emojipediaURLString(transgenderFlag),
              QStringLiteral("https://emojipedia.org/") + transgenderFlag + u'/');
    // The information: the category, the look-up, the encodings.
    const QVZRItemList info = grin->additionalInfoItems();
    // The first two places are checked by value and the encodings by number alone, so further
    // entries don't break the test.
    ASSERT_GE(info.size(), 3);
    EXPECT_EQ(info.at(0), smileys);
    EXPECT_EQ(info.at(1)->displayName(), QStringLiteral("Look Up in Emojipedia"));
}

TEST_F(EmojiRule, BrowsingListsCategoriesByNameAndTheHotKeyListsEmoji)
{
    QStringList names;
    // The categories are listed although they are invisible, and by name: the scan had People
    // first and Animals last.
    for (const auto &item : rule->children(0))
        names.append(item->displayName());
    EXPECT_EQ(names, (QStringList{"Animals & Nature", "People & Body", "Smileys & Emotion"}));
    // The emoji hot key searches in the rule.
    const QVZRItemList emoji = rule->children(0x20);
    EXPECT_EQ(emoji.size(), 4);
    for (const auto &item : emoji)
        EXPECT_TRUE(std::dynamic_pointer_cast<QVZREmojiItem>(item));
    names.clear();
    for (const auto &item : rule->children(0x1))
        names.append(item->displayName());
    EXPECT_EQ(names, (QStringList{"Dog Face", "Grinning Face", "Index Pointing Up", "Waving Hand"}));
    // A category lists its own emoji, by name while none was used.
    EXPECT_EQ(people->children(), (QVZRItemList{pointUp, wave}));
}

TEST_F(EmojiRule, TextsSplitAroundEmojiWhileTheRuleIsOn)
{
    // The finder captures the fixture, so it must not outlive the test; it is replaced by null
    // below and by the rule's own finder in TearDown.
    QVZREmojiItems::setEnabledEmojiItemsFinder([this]() -> std::shared_ptr<QVZREmojiItems> { return rule; });
    const QString text = QStringLiteral("hi a") + Grin + QStringLiteral("b");
    QVZRItemList words;
    // The space separates "hi" from "a😀b", and the emoji then splits the second word into three,
    // which makes four items.
    EXPECT_EQ(QVZRStringItem::getItems(&words, text, nullptr, true), QVZRStringSplitWords);
    ASSERT_EQ(words.size(), 4);
    EXPECT_EQ(words.at(0)->displayName(), QStringLiteral("hi"));
    EXPECT_EQ(words.at(1)->displayName(), QStringLiteral("a"));
    // The very item of the rule, not a text item with the same character. Grin fits this check
    // because an emoji with tones would answer as a variant.
    EXPECT_EQ(words.at(2), grin);
    EXPECT_EQ(words.at(3)->displayName(), QStringLiteral("b"));
    QVZRItemList characters;
    QVZRStringItem::getCharacterItems(characters, QStringLiteral("x") + Grin, nullptr);
    ASSERT_EQ(characters.size(), 2);
    EXPECT_EQ(characters.at(0)->className(), QStringLiteral("QVZRCharacterItem"));
    EXPECT_EQ(characters.at(1), grin);

    // With the rule off the token stays whole.
    QVZREmojiItems::setEnabledEmojiItemsFinder(nullptr);
    words.clear();
    EXPECT_EQ(QVZRStringItem::getItems(&words, text, nullptr, true), QVZRStringSplitWords);
    ASSERT_EQ(words.size(), 2);
    EXPECT_EQ(words.at(1)->displayName(), QStringLiteral("a") + Grin + QStringLiteral("b"));
    characters.clear();
    QVZRStringItem::getCharacterItems(characters, QStringLiteral("x") + Grin, nullptr);
    // The count stays two without the finder: the surrogate pair of the emoji is still one
    // character. What changes is the class of the item.
    ASSERT_EQ(characters.size(), 2);
    EXPECT_EQ(characters.at(1)->className(), QStringLiteral("QVZRCharacterItem"));
}

TEST_F(EmojiRule, PreferredSkinToneIsStoredAndOffersSixTones)
{
    EXPECT_EQ(rule->valueForKey(QStringLiteral("preferredSkinTone")).toULongLong(), 0u);
    // Written through the key and read through the getter and the property list, so the three have
    // to agree on the name "preferredSkinTone".
    rule->setValueForKey(5, QStringLiteral("preferredSkinTone"));
    EXPECT_EQ(rule->preferredSkinTone(), 5);
    EXPECT_EQ(rule->propertyListRepresentation().value(QStringLiteral("preferredSkinTone")).toLongLong(), 5);
    const QVariantList sections = rule->inspectorUIConfiguration();
    ASSERT_EQ(sections.size(), 1);
    const QStringList titles
        = sections.first().toMap().value(QStringLiteral("QVZRInspector_PopUpButtonTitles")).toStringList();
    // Seven titles for six tones, since an empty one follows "None". Tone 0 is at index 0 and a
    // tone from 1 to 5 is one place after its number, which puts tone 5, Black, at index 6.
    ASSERT_EQ(titles.size(), 7);
    EXPECT_EQ(titles.at(0), QStringLiteral("\U0001F476 None"));
    EXPECT_EQ(titles.at(1), QStringLiteral(""));
    EXPECT_EQ(titles.at(6), QStringLiteral("\U0001F476\U0001F3FF Black"));
    EXPECT_EQ(rule->itemListMode(), 6);
}

// Choosing an emoji is learnt as its last use, and the emoji hot key and the
// emoji's category list it first from then on; choosing a skin tone of an
// emoji is learnt as a use of that emoji.
TEST_F(EmojiRule, TheLastChosenEmojiComesFirstAlsoWhenChosenInATone)
{
    for (const char *name : {"Habits.plist", "CustomShortcuts.plist"})
        QFile::remove(QVZRApplicationSupportPath(QString::fromLatin1(name)));
    QDateTime now(QDate(2026, 5, 4), QTime(10, 30, 15), Qt::UTC);
    // The store asks this function for the time, and it reads now by reference, so moving the
    // variable moves the store's clock.
    const auto habits = QVZRHabitsStore::load([&now] { return now; });
    QVZRHabits::setDefaultHabits(habits);
    // Runs on each way out, including a failed assertion. It is declared after now and the store
    // and so runs before they are destroyed, which keeps the default habits from holding a clock
    // that refers to a dead variable.
    const auto restore = qScopeGuard([] { QVZRHabits::setDefaultHabits(nullptr); });
    // An assertion that fails in here leaves just the lambda, so the calls are wrapped in
    // ASSERT_NO_FATAL_FAILURE to end the test as well.
    const auto choose = [&](const std::shared_ptr<QVZRItem> &item) {
        ASSERT_TRUE(item->shouldRegisterHabits());
        habits->registerObjectKey(item->habitsRegistrationKey(), QString(), nullptr, false, false);
        // Uses need distinct times to be ordered: the grin is registered at 10:30:15 and the wave
        // at 10:30:20.
        now = now.addSecs(5);
    };
    const auto hotKeyList = [this] { return rule->children(0x20); };

    // Nothing chosen yet: by name.
    EXPECT_EQ(hotKeyList(), (QVZRItemList{dog, grin, pointUp, wave}));
    ASSERT_NO_FATAL_FAILURE(choose(grin));
    // The used emoji moves to the front and the three unused ones keep their order by name.
    EXPECT_EQ(hotKeyList(), (QVZRItemList{grin, dog, pointUp, wave}));
    EXPECT_EQ(smileys->children(), QVZRItemList{grin});

    // The wave chosen in a tone, later: the wave itself comes first.
    ASSERT_NO_FATAL_FAILURE(choose(wave->emojiItemWithSkinTone(4)));
    // The latest use leads, then the earlier one, then the unused by name. The wave appears once
    // and as itself, because the variant of tone 4 was registered under the wave's own key.
    EXPECT_EQ(hotKeyList(), (QVZRItemList{wave, grin, dog, pointUp}));
    EXPECT_EQ(people->children(), (QVZRItemList{wave, pointUp}));
}

} // namespace zinnor
