/*
 * Exercises the items that stand for pieces of text: plain and attributed strings, labelled facts,
 * property list nodes, single characters and input suggestions. Most tests make an item through
 * its class's static factory and then read what a list would show of it: name, children, subtitle,
 * details and badge. Items come back as pointers to the base class, so a test that needs a fact's
 * label or string casts down. Many calls pass null for the display context or for unwanted output
 * pointers, which these methods must accept. The last part checks the property maps that describe
 * Large Type.
 */
#include "ItemTestSupport.h"
#include "QVZRCharacterItem.h"
#include "QVZRInfoItem.h"
#include "QVZRLargeType.h"
#include "QVZRPropertyListNodeItem.h"
#include "QVUserDefaults.h"
#include "QVZRAttributedStringItem.h"
#include "QVZRDisplayContext.h"
#include "QVZRStringItem.h"
#include "QVZRTextInputSuggestionItem.h"

#include <QDir>
#include <QColor>
#include <QFont>
#include <QImage>
#include <gtest/gtest.h>

namespace zinnor {

using StringItems = ItemTest;
using InfoItems = ItemTest;
using PropertyListNodes = ItemTest;
using CharacterItems = ItemTest;

// Each text is split in one way only. Line breaks win over words, so "first\n\n  second  " gives
// two lines, with the blank one dropped. A single piece is no split: "- a -" has just one real
// word, as the dashes do not count, and so has no children.
TEST_F(StringItems, SplitKindsOfTexts)
{
    struct Case {
        QString text;
        QVZRStringSplitKind kind;
        qsizetype children;
    };
    const QList<Case> cases{
        {QStringLiteral("first\n\n  second  "), QVZRStringSplitLines, 2},
        {QStringLiteral("/a/b/c"), QVZRStringSplitPathComponents, 3},
        {QStringLiteral("two words"), QVZRStringSplitWords, 2},
        {QStringLiteral("word"), QVZRStringSplitNone, 0},
        {QStringLiteral("- a -"), QVZRStringSplitNone, 0},
        {QStringLiteral("   "), QVZRStringSplitNone, 0},
    };
    for (const Case &c : cases) {
        // With a null list, only the kind is determined and no items are made.
        EXPECT_EQ(QVZRStringItem::getItems(nullptr, c.text, nullptr, true), c.kind) << c.text.toStdString();
        const auto item = QVZRStringItem::stringItem(c.text);
        EXPECT_EQ(item->children().size(), c.children) << c.text.toStdString();
        EXPECT_EQ(item->hasChildren(), c.children > 0) << c.text.toStdString();
    }
    // Path components are texts, not path items.
    const QVZRItemList components = QVZRStringItem::stringItem(QStringLiteral("/a/b/c"))->children();
    EXPECT_EQ(components.at(1)->className(), QStringLiteral("QVZRStringItem"));
    EXPECT_EQ(components.at(1)->originalName(), QStringLiteral("b"));
}

// The list is added to rather than replaced, so a text with nothing to split must leave the
// earlier entries alone.
TEST_F(StringItems, ABlankTextLeavesWhatTheListHeldBefore)
{
    QVZRItemList items{QVZRStringItem::stringItem(QStringLiteral("earlier"))};
    EXPECT_EQ(QVZRStringItem::getItems(&items, QStringLiteral("  \n "), nullptr, true), QVZRStringSplitNone);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first()->originalName(), QStringLiteral("earlier"));
}

// "Good. Bye." has 5 + 1 + 4 = 10 characters, of which the blank is not counted as printable,
// leaving 9. The unit is part of each text and is singular for one, as in "1 line".
TEST_F(StringItems, CountsSentencesWordsAndCharacters)
{
    QString lines, sentences, words, characters, printable;
    QVZRStringItem::stringItem(QStringLiteral("Good. Bye."))
        ->getDescription(&lines, &sentences, &words, &characters, &printable);
    EXPECT_EQ(lines, QStringLiteral("1 line"));
    EXPECT_EQ(sentences, QStringLiteral("2 sentences"));
    EXPECT_EQ(words, QStringLiteral("2 words"));
    EXPECT_EQ(characters, QStringLiteral("10 characters"));
    EXPECT_EQ(printable, QStringLiteral("9 printable characters"));
}

// A text takes no argument item when opened: giving one fails, and without one the action answers
// with result items. The icon follows the split kind, so "a b" gets "Words" while the single word
// gets "Text".
TEST_F(StringItems, ShiftPastesAndAnArgumentFails)
{
    const auto item = QVZRStringItem::stringItem(QStringLiteral("text"));
    EXPECT_EQ(item->openInDisplayContext(nullptr, item, 0, nullptr), QVZRActionResponseFailed);
    EXPECT_EQ(item->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseShowResultItems);
    EXPECT_EQ(item->iconName(false), QStringLiteral("Text"));
    EXPECT_EQ(QVZRStringItem::stringItem(QStringLiteral("a b"))->iconName(false), QStringLiteral("Words"));
}

TEST_F(StringItems, ATextIsSentToTheSearchTemplatesActionsWorkflowsAndServicesThatExist)
{
    const auto text = QVZRStringItem::stringItem(QStringLiteral("hello"));
    // With no categories in the store there is nothing to send to, and the result is an empty list
    // rather than one with null entries.
    EXPECT_TRUE(text->preferredSendToTargetItems().isEmpty());

    // The categories in their order, whatever order they were made in;
    // a missing one is left out.
    for (const char *name : {"Service", "Action", "Search Template"})
        store->categories.insert(QString::fromLatin1(name), makeItem(QString::fromLatin1(name)));
    QStringList names;
    for (const std::shared_ptr<QVZRItem> &target : text->preferredSendToTargetItems())
        names.append(target->originalName());
    EXPECT_EQ(names, (QStringList{QStringLiteral("Search Template"), QStringLiteral("Action"), QStringLiteral("Service")}));
}

TEST_F(InfoItems, ImageResolutionInOneOrTwoNumbers)
{
    // QImage keeps its resolution as whole dots per metre, so 300 per inch is stored as 11811 and
    // converts back to about 299.9994. The shown number must be rounded to read 300 again.
    constexpr double metersPerInch = 0.0254;
    QImage image(4, 3, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(300 / metersPerInch));
    image.setDotsPerMeterY(qRound(600 / metersPerInch));
    // Collected by label so that the checks do not depend on the order of the facts.
    QHash<QString, QString> facts;
    for (const auto &entry : QVZRInfoItem::infoItemsForImage(image, true)) {
        const auto *info = static_cast<QVZRInfoItem *>(entry.get());
        facts.insert(info->label(), info->string());
    }
    EXPECT_EQ(facts.value(QStringLiteral("Dimensions")), QStringLiteral("4 × 3 pixels"));
    EXPECT_EQ(facts.value(QStringLiteral("Resolution (DPI)")), QStringLiteral("300 × 600 pixels/inch"));
    // The image was given no color space, which is shown as a dash instead of leaving the fact
    // out. RGB32 has no alpha channel, hence the "No" below.
    EXPECT_EQ(facts.value(QStringLiteral("Color Profile")), QStringLiteral("–"));
    EXPECT_EQ(facts.value(QStringLiteral("Alpha Channel")), QStringLiteral("No"));

    // Equal values on both axes collapse into one number instead of "300 × 300".
    image.setDotsPerMeterY(image.dotsPerMeterX());
    for (const auto &entry : QVZRInfoItem::infoItemsForImage(image, true)) {
        const auto *info = static_cast<QVZRInfoItem *>(entry.get());
        if (info->label() == QLatin1String("Resolution (DPI)")) {
            EXPECT_EQ(info->string(), QStringLiteral("300 pixels/inch"));
        }
    }
}

// The type passed at creation decides the behaviour: a file name splits into base name and
// extension, and a path is shown with the home folder shortened to "~" and opens by browsing.
// Without a type the fact is a plain detail with no children or information of its own, and its
// label serves as the search suffix.
TEST_F(InfoItems, TypesDecideChildrenAndInformation)
{
    const auto fileName = QVZRInfoItem::infoItemWithString(QStringLiteral("Report.pdf"), QStringLiteral("Name"),
                                                           QVZRInfoItemTypeFileName, nullptr);
    const QVZRItemList parts = fileName->children();
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts.at(0)->originalName(), QStringLiteral("Report"));
    EXPECT_EQ(parts.at(1)->originalName(), QStringLiteral("pdf"));
    const auto detail = QVZRInfoItem::infoItemWithString(QStringLiteral("x"), QStringLiteral("Size"));
    EXPECT_FALSE(detail->hasChildren());
    EXPECT_FALSE(detail->hasInfoItems());
    EXPECT_EQ(detail->searchSuffix(), QStringLiteral("Size"));
    const auto path = QVZRInfoItem::infoItemWithString(QDir::homePath() + QStringLiteral("/a"), QStringLiteral("Path"),
                                                       QVZRInfoItemTypePath, nullptr);
    EXPECT_EQ(path->originalName(), QStringLiteral("~/a"));
    EXPECT_EQ(path->openActionName(), QStringLiteral("Browse"));
}

TEST_F(PropertyListNodes, NamesValuesAndContainers)
{
    const QVariantMap tree{
        {QStringLiteral("line\nbreak"), QStringLiteral("v")},
        {QStringLiteral("with blanks"), true},
        {QStringLiteral("long data"), QByteArray(33, 'a')},
        {QStringLiteral("short data"), QByteArray(32, 'a')},
        {QStringLiteral("list"), QVariantList{QVariantMap{}, QVariantMap{{QStringLiteral("name"), QStringLiteral("Second")}}}},
    };
    const auto root = QVZRPropertyListNodeItem::nodeItem(nullptr, tree, QStringLiteral("Property List"));
    // Looks children up by name, so the checks do not depend on the order in which the map's
    // entries become nodes.
    QHash<QString, std::shared_ptr<QVZRItem>> byName;
    for (const auto &child : root->children())
        byName.insert(child->originalName(), child);
    // The line feed in a key is shown as the visible escape \U000A; the doubled backslash belongs
    // to the C++ literal.
    EXPECT_TRUE(byName.contains(QStringLiteral("line\\U000Abreak")));
    // Fatal, because a missing key would give a null pointer that the following calls would
    // dereference.
    ASSERT_TRUE(byName.contains(QStringLiteral("with blanks")));
    QString details;
    byName.value(QStringLiteral("with blanks"))->getItemListExtraDetails(&details, nullptr, nullptr, nullptr);
    EXPECT_EQ(details, QStringLiteral("YES"));
    EXPECT_EQ(byName.value(QStringLiteral("long data"))->itemListLabeledExtraDetailsForDisplayContext(nullptr, nullptr),
              QStringLiteral("Data (33 bytes)"));
    EXPECT_TRUE(byName.value(QStringLiteral("short data"))->itemListLabeledExtraDetailsForDisplayContext(nullptr, nullptr).isNull());
    // Without clearing, the "YES" from the boolean node would satisfy the check for non-empty
    // details even if the call wrote nothing.
    details.clear();
    byName.value(QStringLiteral("short data"))->getItemListExtraDetails(&details, nullptr, nullptr, nullptr);
    EXPECT_FALSE(details.isEmpty());
    const QVZRItemList elements = byName.value(QStringLiteral("list"))->children();
    ASSERT_EQ(elements.size(), 2);
    EXPECT_EQ(elements.at(0)->originalName(), QStringLiteral("Item 0"));
    EXPECT_EQ(elements.at(1)->originalName(), QStringLiteral("Item 1 (Second)"));
    // Under a root without parent no node has a subtitle.
    EXPECT_TRUE(elements.at(1)->subtitleForDisplayContext(nullptr).isNull());
}

// The end of the value is kept, not its beginning: of 4000 "a" and 1000 "b", just the "b" part
// remains.
TEST_F(PropertyListNodes, ALongValueShowsItsLastThousandCharacters)
{
    const QString value = QString(4000, u'a') + QString(1000, u'b');
    EXPECT_EQ(QVZRPropertyListNodeItem::shownValueText(value), QString(1000, u'b'));
}

// The item takes the first character as a reader sees it: from "e", U+0301, "x" it keeps the first
// two code points and drops the "x". Descriptions go by code point and not by UTF-16 unit, so the
// emoji, a surrogate pair, is the single U+1F600.
TEST_F(CharacterItems, ACombiningSequenceIsOneCharacter)
{
    const auto item = QVZRCharacterItem::characterItem(QStringLiteral("e\u0301x"), nullptr);
    EXPECT_EQ(item->resourceLocator(), QStringLiteral("e\u0301"));
    EXPECT_TRUE(item->originalName().contains(QStringLiteral(", ")));
    EXPECT_EQ(QVZRAbstractCharacterItem::codePointDescriptionForString(item->resourceLocator()),
              QStringLiteral("U+0065 U+0301"));
    EXPECT_EQ(QVZRAbstractCharacterItem::codePointDescriptionForString(QStringLiteral("\U0001F600")),
              QStringLiteral("U+1F600"));
}

// U+00E9 needs two bytes in UTF-8, C3 A9, and gets two entries. A character above U+FFFF gets a
// third one, as UTF-16 has to write it as a surrogate pair.
TEST_F(CharacterItems, EncodingsAndTheSurrogateItem)
{
    QStringList labels;
    for (const auto &entry : QVZRAbstractCharacterItem::additionalUnicodeRepresentationInfoItemsForString(
             QStringLiteral("é"))) {
        const auto *info = static_cast<QVZRInfoItem *>(entry.get());
        labels.append(info->label());
        if (info->label() == QLatin1String("UTF-8")) {
            EXPECT_EQ(info->string(), QStringLiteral("C3 A9"));
        }
    }
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Unicode"), QStringLiteral("UTF-8")}));
    EXPECT_EQ(QVZRAbstractCharacterItem::additionalUnicodeRepresentationInfoItemsForString(QStringLiteral("\U0001F600"))
                  .size(),
              3);
}

// At most seven characters are named and the rest counted: 12 − 7 = 5 gives "and 5 more…", while 8
// − 7 = 1 has its own wording. A short list has no ending, and its characters are separated by an
// en space, U+2002.
TEST_F(CharacterItems, RelatedCharactersNameSevenAndCountTheRest)
{
    QStringList twelve;
    for (int i = 0; i < 12; ++i)
        twelve.append(QString(QChar(u'a' + i)));
    EXPECT_TRUE(QVZRRelatedCharactersItem::nameForRelatedCharacters(twelve).endsWith(QStringLiteral("and 5 more…")));
    EXPECT_TRUE(QVZRRelatedCharactersItem::nameForRelatedCharacters(twelve.mid(0, 8))
                    .endsWith(QStringLiteral("and one more…")));
    EXPECT_EQ(QVZRRelatedCharactersItem::nameForRelatedCharacters(twelve.mid(0, 2)), QStringLiteral("a\u2002b"));
}

// Like a text, a character takes no argument item. What it copies is the character itself, not its
// descriptive name.
TEST_F(CharacterItems, OpeningWithAnArgumentFails)
{
    const auto item = QVZRCharacterItem::characterItem(QStringLiteral("x"), nullptr);
    EXPECT_EQ(item->openInDisplayContext(nullptr, item, 0, nullptr), QVZRActionResponseFailed);
    EXPECT_EQ(item->pasteboardString(), QStringLiteral("x"));
}

// What the item is given replaces the presentation a plain text would derive: the label goes to
// the extra details and the badge to the labelled ones. Its behaviour as a text, such as splitting
// into two words and copying, stays the same.
TEST_F(StringItems, AnAttributedTextShowsItsOwnPresentation)
{
    const auto item = QVZRAttributedStringItem::attributedStringItem(QStringLiteral("two words"));
    item->setSubtitle(QStringLiteral("From the script"));
    item->setLabel(QStringLiteral("Label"));
    item->setBadge(QStringLiteral("Badge"));
    item->setQuickLookURL(QUrl(QStringLiteral("https://example.org/preview")));
    QImage red(4, 4, QImage::Format_ARGB32);
    red.fill(Qt::red);
    item->setIcon(QVImage(red));

    EXPECT_EQ(item->subtitleForDisplayContext(nullptr), QStringLiteral("From the script"));
    QString details = QStringLiteral("untouched");
    // An arbitrary start value that shows the method leaves this output alone when it has nothing
    // to say about it, while the details beside it are overwritten.
    double truncatability = 0.7;
    item->getItemListExtraDetails(&details, &truncatability, nullptr, nullptr);
    EXPECT_EQ(details, QStringLiteral("Label"));
    EXPECT_EQ(truncatability, 0.7);
    EXPECT_EQ(item->itemListLabeledExtraDetailsForDisplayContext(nullptr, nullptr), QStringLiteral("Badge"));
    // The 4 × 4 image has to serve sizes above its own; sampling one pixel of a plain red picture
    // is enough to tell it from a default icon.
    for (const qreal side : {16.0, 128.0})
        EXPECT_EQ(item->iconWithSize(QSizeF(side, side), false).toImage().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(item->quickLookURLs(), QList<QUrl>{QUrl(QStringLiteral("https://example.org/preview"))});
    // Still a text: it splits and copies as one.
    EXPECT_EQ(item->pasteboardString(), QStringLiteral("two words"));
    EXPECT_TRUE(item->hasChildrenForDisplayContext(nullptr, 0));
}

TEST_F(StringItems, AlwaysShowsSubtitleOverridesTheUserSetting)
{
    // The defaults object is shared by the whole process, so the key is removed again at the end;
    // otherwise later tests would run with subtitles turned off.
    QVUserDefaults::standardUserDefaults().setBool(false, QStringLiteral("ShowItemListSubtitles"));
    const auto item = QVZRAttributedStringItem::attributedStringItem(QStringLiteral("text"));
    const QVZRDisplayContext context(nullptr, 0);
    EXPECT_FALSE(item->shouldShowItemListSubtitleForDisplayContext(&context));
    item->setAlwaysShowsSubtitle(true);
    EXPECT_TRUE(item->shouldShowItemListSubtitleForDisplayContext(&context));
    QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("ShowItemListSubtitles"));
}

// A suggestion as created reports replacement behaviour 1 and elides its subtitle in the middle.
// The second item is created with `true` as last argument and told not to replace the entire
// string, and then reports 2 and elides at the right. The shortcut text appears in the extra
// details.
TEST_F(StringItems, ASuggestionReplacesTheTextAndCutsItsSubtitleInTheMiddleUnlessTold)
{
    const auto plain = QVZRTextInputSuggestionItem::textInputSuggestionItem(
        QStringLiteral("hello world"), QVImage(), QStringLiteral("Greeting"), QStringLiteral("⌘1"), false);
    EXPECT_EQ(plain->textInputSuggestionReplacementBehavior(), 1);
    EXPECT_EQ(plain->itemListSubtitleLineBreakMode(), Qt::ElideMiddle);
    EXPECT_EQ(plain->subtitleForDisplayContext(nullptr), QStringLiteral("Greeting"));
    QString details;
    plain->getItemListExtraDetails(&details, nullptr, nullptr, nullptr);
    EXPECT_EQ(details, QStringLiteral("⌘1"));
    // Two words would split as a text; a suggestion never browses.
    EXPECT_FALSE(plain->hasChildrenForDisplayContext(nullptr, 0));

    const auto completing = QVZRTextInputSuggestionItem::textInputSuggestionItem(
        QStringLiteral("hello"), QVImage(), QString(), QString(), true);
    completing->setReplacesEntireString(false);
    EXPECT_EQ(completing->textInputSuggestionReplacementBehavior(), 2);
    EXPECT_EQ(completing->itemListSubtitleLineBreakMode(), Qt::ElideRight);
}

namespace {

// A text with a Large Type header, as contact notes have.
class HeadedStringItem : public QVZRStringItem
{
public:
    using QVZRStringItem::QVZRStringItem;
    QString largeTypeHeader() const override { return QStringLiteral("Note"); }
};

// An expected stretch of uniform formatting, with position and length counted in the characters of
// the attributed text.
struct LargeTypeRun {
    qsizetype location;
    qsizetype length;
    bool bold;
};

// Compares the runs in order and also requires what they all share, 48 point type in white. The
// fatal size check keeps `at(i)` within the expected list; it ends this helper only, and the
// calling test goes on.
void expectRuns(const QVariantMap &attributed, const QList<LargeTypeRun> &expected)
{
    const QVariantList runs = attributed.value(QVZRLargeType::attributedRunsKey()).toList();
    ASSERT_EQ(runs.size(), expected.size());
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const QVariantMap run = runs.at(i).toMap();
        EXPECT_EQ(run.value(QVZRLargeType::runLocationKey()).toLongLong(), expected.at(i).location) << i;
        EXPECT_EQ(run.value(QVZRLargeType::runLengthKey()).toLongLong(), expected.at(i).length) << i;
        const QFont font = run.value(QVZRLargeType::runFontKey()).value<QFont>();
        EXPECT_EQ(font.pointSizeF(), 48.0) << i;
        EXPECT_EQ(font.bold(), expected.at(i).bold) << i;
        EXPECT_EQ(run.value(QVZRLargeType::runForegroundColorKey()).value<QColor>(), QColor(Qt::white)) << i;
    }
}

} // namespace

// A single line is passed on as a plain string with its outer blanks kept. Several lines become an
// attributed text instead, and the plain key is then absent. The line breaks at both ends are
// removed, leaving "first\nsecond" with 5 + 1 + 6 = 12 characters in one bold run.
TEST_F(StringItems, LargeTypeShowsOneLinePlainAndSeveralInBold)
{
    const auto oneLine = QVZRStringItem::stringItem(QStringLiteral(" one line "));
    EXPECT_EQ(oneLine->quickLookLargeTypeProperties(),
              (QVariantMap{{QVZRLargeType::stringKey(), QStringLiteral(" one line ")}}));

    const auto twoLines = QVZRStringItem::stringItem(QStringLiteral("\nfirst\nsecond\n"));
    const QVariantMap properties = twoLines->quickLookLargeTypeProperties();
    EXPECT_FALSE(properties.contains(QVZRLargeType::stringKey()));
    const QVariantMap attributed = properties.value(QVZRLargeType::attributedStringKey()).toMap();
    EXPECT_EQ(attributed.value(QVZRLargeType::attributedTextKey()).toString(), QStringLiteral("first\nsecond"));
    expectRuns(attributed, {{0, 12, true}});
}

// A header forces the attributed form even for a body of one line. The line feed after "Note"
// belongs to the body's run, which therefore starts at 4 and has 1 + 9 = 10 characters, so the
// runs meet without a gap and cover all 14.
TEST_F(StringItems, ALargeTypeHeaderIsBoldAboveARegularBody)
{
    const auto item = QVZRItem::create<HeadedStringItem>(nullptr, QStringLiteral("call back"),
                                                         QStringLiteral("call back"));
    const QVariantMap attributed
        = item->quickLookLargeTypeProperties().value(QVZRLargeType::attributedStringKey()).toMap();
    EXPECT_EQ(attributed.value(QVZRLargeType::attributedTextKey()).toString(), QStringLiteral("Note\ncall back"));
    expectRuns(attributed, {{0, 4, true}, {4, 10, false}});
}

} // namespace zinnor
