// The tags rule with its scanner and tag groups over a folder rule's
// tagged files: which groups it makes, what sending files to a tag offers
// and does, opening several tags, revealing a tag (in a fake file manager
// whose program records its arguments, or in Zinnor's window), and the
// generic tag actions against the tags the rule knows.
#include "ActionsTestSupport.h"
#include "DesktopFixtures.h"
#include "QVFileTagSettings.h"
#include "QVTagsAttribute.h"
#include "QVUserDefaults.h"
#include "QVZRDisplayContext.h"
#include "QVZRFolderContentsRule.h"
#include "QVZRIndexScannerBase.h"
#include "QVZRItemFactories.h"
#include "QVZRMultipleSelectionHandler.h"
#include "QVZROpenItem.h"
#include "QVZRTagActions.h"
#include "QVZRTagGroup.h"
#include "QVZRTagsRule.h"
#include "QVZRTagsScanner.h"

namespace zinnor {

namespace {

// Writes a small tree of tagged files, scans it into a tags rule and checks the groups, actions
// and icons that result. SetUp creates the files before it scans, so a test body starts with
// finished groups in tagsRule. The group and memberPaths helpers read what the scan gave the rule,
// while item and tags start again from a path on disk. Tests that change a file's tags therefore
// check the file itself, not the group. The tag dictionary reader belongs to a shared instance, so
// TearDown has to reset it.
class TagGroups : public ActionsTest
{
protected:
    // A fatal failure here, or in the file and rescan helpers, makes GoogleTest skip the test
    // body, but TearDown still runs.
    void SetUp() override
    {
        ActionsTest::SetUp();
        ASSERT_TRUE(files.isValid());
        // The temporary folder may be reached through a symbolic link. Resolving it once lets
        // memberPaths cut off the root by length and lets observedPaths be compared with the same
        // string.
        root = QFileInfo(files.path()).canonicalFilePath();
        // With the default dictionary the user's tags are the same on every machine, so the exact
        // name lists below do not depend on the settings of whoever runs the tests.
        QVFileTagSettings::sharedInstance().setTagDictionaryReader(
            [] { return QVFileTagSettings::defaultTagDictionary(); });
        folderRule = addRule<QVZRFolderContentsRule>();
        folderRule->setPath(root);
        // The qualifier is the name of a subfolder. The Green file written into it below carries a
        // real tag, yet must not reach the Green group.
        folderRule->setSkipQualifiers({QStringLiteral("skipped")});
        tagsRule = addRule<QVZRTagsRule>();
        file(QStringLiteral("red.txt"), {"Red"});
        file(QStringLiteral("work.txt"), {"Work"});
        file(QStringLiteral("both.txt"), {"Red", "Work"});
        file(QStringLiteral("sub/red-blue.txt"), {"Red", "Blue"});
        file(QStringLiteral("plain.txt"), {});
        file(QStringLiteral("skipped/green.txt"), {"Green"});
        rescan();
    }
    void TearDown() override
    {
        // The reader would otherwise stay in the shared settings and decide the tags of later
        // tests too.
        QVFileTagSettings::sharedInstance().setTagDictionaryReader(nullptr);
        ActionsTest::TearDown();
    }

    QString path(const QString &relative) const { return root + u'/' + relative; }
    // An empty tag list still creates the file, which is how plain.txt becomes a file that the
    // scan must leave out.
    void file(const QString &relative, const QStringList &tags)
    {
        ASSERT_TRUE(QVTest::writeFile(path(relative), "x"));
        QVError error;
        ASSERT_TRUE(QVWriteTagNames(path(relative), tags, &error)) << qPrintable(error.toString());
    }
    void rescan()
    {
        // A failed scan returns from the helper before the items are taken over, so the rule keeps
        // what it had.
        const auto scanner = QVZRIndexScannerBase::make<QVZRTagsScanner>(tagsRule);
        ASSERT_TRUE(scanner->scanItems(nullptr, false, nullptr, nullptr));
        tagsRule->takeItemsFromScanner(scanner.get());
    }
    std::shared_ptr<QVZRItem> group(const QString &name) const
    {
        // The class is compared as well as the name, so another kind of item called "Red" is not
        // mistaken for the tag. The result is null when no group has the name.
        for (const auto &item : tagsRule->items()) {
            if (item->className() == QVZRTagGroup::staticClassName() && item->displayName() == name)
                return item;
        }
        return nullptr;
    }
    QStringList memberPaths(const std::shared_ptr<QVZRItem> &item) const
    {
        // Paths are cut to the part below root: with root "/tmp/t", "/tmp/t/sub/red-blue.txt"
        // loses seven characters and becomes "sub/red-blue.txt". Sorting makes the comparison
        // independent of the order of the children. The item must not be null.
        QStringList paths;
        for (const auto &member : item->children(0))
            paths.append(member->path().mid(root.size() + 1));
        paths.sort();
        return paths;
    }
    std::shared_ptr<QVZRItem> item(const QString &relative) const
    {
        return QVZRItemFactories::itemWithPath(path(relative));
    }
    QStringList tags(const QString &relative) const
    {
        // Read from the file on each call, so it shows what an action has just written. The check
        // is an EXPECT because GoogleTest's ASSERT macros cannot be used in a function that
        // returns a value.
        QStringList names;
        EXPECT_TRUE(QVReadTagNames(path(relative), &names));
        return names;
    }

    QTemporaryDir files;
    QString root;
    std::shared_ptr<QVZRFolderContentsRule> folderRule;
    std::shared_ptr<QVZRTagsRule> tagsRule;
};

TEST_F(TagGroups, ScannerMakesAGroupPerTagAndEmptyOnesForTheUsersTags)
{
    QStringList names;
    for (const auto &item : tagsRule->items())
        names.append(item->displayName());
    names.sort();
    // Seven names come from the default dictionary and Work comes only from the files, which makes
    // eight groups. Red and Blue are in both sources and still appear once.
    EXPECT_EQ(names, QStringList({"Blue", "Gray", "Green", "Orange", "Purple", "Red", "Work", "Yellow"}));
    EXPECT_EQ(memberPaths(group(QStringLiteral("Red"))), QStringList({"both.txt", "red.txt", "sub/red-blue.txt"}));
    EXPECT_EQ(memberPaths(group(QStringLiteral("Work"))), QStringList({"both.txt", "work.txt"}));
    // Green lies in a folder the folder rule skips: only the user's empty group.
    EXPECT_TRUE(memberPaths(group(QStringLiteral("Green"))).isEmpty());
    // The tagged files are there once each, found through their tags only.
    EXPECT_EQ(tagsRule->invisibleItems().size(), 4);
    EXPECT_EQ(tagsRule->comparingPrecedence(), 15);
    // The tags rule was given no path of its own, so the folder it observes comes from the folder
    // rule.
    EXPECT_EQ(tagsRule->observedPaths(), QStringList{root});
}

TEST_F(TagGroups, SendingChoosesByPresentTagsOrByKeys)
{
    // The steps below share the files and change them, so their order matters: red.txt must still
    // carry Red when its action name is asked for, because opening it afterwards removes the tag.
    const auto red = group(QStringLiteral("Red"));
    ASSERT_TRUE(red);
    // Red and Blue sent to Red: remove or replace, so a choice.
    EXPECT_EQ(red->sendToActionNameForSourceItem(item(QStringLiteral("sub/red-blue.txt")), Qt::NoModifier),
              QStringLiteral("Apply Tag “Red”"));
    // With two possible actions nothing is chosen for the user: they come back in this list with a
    // response that asks for a choice. Removing would leave Blue on the file, replacing would
    // leave Red alone.
    QVZRItemList offered;
    EXPECT_EQ(red->openInDisplayContext(nullptr, item(QStringLiteral("sub/red-blue.txt")), 0, &offered),
              QVZRActionResponseShowSendToTargets);
    QStringList titles;
    for (const auto &action : offered)
        titles.append(action->displayName());
    EXPECT_EQ(titles, QStringList({QStringLiteral("Remove Tag “Red”"), QStringLiteral("Replace Tags with “Red”")}));

    // Super held: only add.
    EXPECT_EQ(red->sendToActionNameForSourceItem(item(QStringLiteral("sub/red-blue.txt")), Qt::MetaModifier),
              QStringLiteral("Add Tag “Red”"));
    // Exactly the tag already: only remove, done at once.
    EXPECT_EQ(red->sendToActionNameForSourceItem(item(QStringLiteral("red.txt")), Qt::NoModifier),
              QStringLiteral("Remove Tag “Red”"));
    // Only one action fits, so no list is needed for the offers and null is passed. The file's
    // tags are read afterwards to show that the action really ran.
    EXPECT_EQ(red->openInDisplayContext(nullptr, item(QStringLiteral("red.txt")), 0, nullptr),
              QVZRActionResponseShowResultItems);
    EXPECT_TRUE(tags(QStringLiteral("red.txt")).isEmpty());
    // An untagged file: only add.
    EXPECT_EQ(red->openInDisplayContext(nullptr, item(QStringLiteral("plain.txt")), 0, nullptr),
              QVZRActionResponseShowResultItems);
    // plain.txt started with no tags, so exactly one tag proves that Red was added and nothing
    // else came along.
    EXPECT_EQ(tags(QStringLiteral("plain.txt")), QStringList{QStringLiteral("Red")});
    // Something without files: nothing to do.
    EXPECT_EQ(red->openInDisplayContext(nullptr, QVZRItemFactories::itemWithString(QStringLiteral("x")), 0, nullptr),
              QVZRActionResponseFailed);
}

TEST_F(TagGroups, OpeningSeveralTagsListsTheFilesCarryingAll)
{
    const auto red = group(QStringLiteral("Red"));
    const auto work = group(QStringLiteral("Work"));
    // The group names the class that handles a selection of several items, and the handler is made
    // from that name, so this also checks that the two fit together.
    const QVZRMultipleSelectionHandler handler = QVZRMultipleSelectionHandler::handlerForClass(
        red->actionHandlerClassForMultipleSelection());
    QVZRItemList returned;
    EXPECT_EQ(handler.openItems({red, work}, nullptr, nullptr, 0, &returned), QVZRActionResponseBrowseChildren);
    ASSERT_EQ(returned.size(), 1);
    // Red holds both.txt, red.txt and sub/red-blue.txt, Work holds both.txt and work.txt. The one
    // returned item has only their common file as its child.
    EXPECT_EQ(memberPaths(returned.first()), QStringList{QStringLiteral("both.txt")});
    // Without a source item, opening a tag browses its files instead of applying it.
    EXPECT_EQ(red->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseBrowseChildren);
    EXPECT_FALSE(handler.canRevealItems({red, work}));
}

TEST_F(TagGroups, RevealingATagShowsItsFilesInDolphinOrHere)
{
    const DesktopFixtures::Recorder dolphin(QStringLiteral("dolphin"));
    const DesktopFixtures::Recorder nautilus(QStringLiteral("nautilus"));
    DesktopFixtures::writeEntry(QStringLiteral("org.kde.dolphin"), DesktopFixtures::execOf(dolphin.path, QStringLiteral("%u")),
                                QStringLiteral("Name=Dolphin\nMimeType=inode/directory;\n"));
    DesktopFixtures::writeEntry(QStringLiteral("org.gnome.Nautilus"),
                                DesktopFixtures::execOf(nautilus.path, QStringLiteral("%U")),
                                QStringLiteral("Name=Files\nMimeType=inode/directory;\n"));
    const auto red = group(QStringLiteral("Red"));
    ASSERT_TRUE(red);
    ASSERT_TRUE(red->canBeRevealed());
    // Wraps the call so that the same reveal can be repeated after the default file manager has
    // changed.
    const auto reveal = [&red] {
        QVZRItemList items;
        return QVZROpenItem(red, nullptr, nullptr, QVZRLaunchOptionReveal, &items, false);
    };

    // Dolphin, the file manager, has a folder of the files with a tag.
    DesktopFixtures::setDefault(QStringLiteral("inode/directory"), QStringLiteral("org.kde.dolphin"));
    EXPECT_EQ(red->revealActionName(), QStringLiteral("Show in Dolphin"));
    EXPECT_EQ(reveal(), QVZRActionResponseDone);
    // The program is started as a separate process, so its record may appear only after the reveal
    // has returned.
    const QList<FakePrograms::Run> runs = dolphin.waitForRuns();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].arguments, QStringList{QStringLiteral("tags:/Red")});

    // Another file manager has none: the window lists the tag's files.
    DesktopFixtures::setDefault(QStringLiteral("inode/directory"), QStringLiteral("org.gnome.Nautilus"));
    // The same group object gives a new name after the default changes, so the file manager must
    // be looked up each time and not remembered.
    EXPECT_EQ(red->revealActionName(), QStringLiteral("Show Tagged Files"));
    EXPECT_EQ(reveal(), QVZRActionResponseBrowseChildren);
    // Neither program may run for the second reveal: Nautilus has no record and Dolphin still has
    // only the one from before.
    EXPECT_TRUE(nautilus.runs().isEmpty());
    EXPECT_EQ(dolphin.runs().size(), 1);
}

TEST_F(TagGroups, GenericActionsOfferTheTagsTheRuleKnows)
{
    const auto add = QVZRBuiltInTagAction::genericTagActionWithParent(rule, QVZRBuiltInTagAction::Add);
    QVZRItemList offered;
    EXPECT_EQ(add->openInDisplayContext(nullptr, item(QStringLiteral("both.txt")), 0, &offered),
              QVZRActionResponseShowSendToTargets);
    QStringList names;
    for (const auto &action : offered)
        names.append(action->displayName());
    // The rule knows eight tags and both.txt already has Red and Work, so six are offered.
    EXPECT_EQ(names, QStringList({"Blue", "Gray", "Green", "Orange", "Purple", "Yellow"}));

    // A file with every known tag has nothing to add.
    QStringList all = QVZRBuiltInTagAction::knownTagNames(rule);
    QVError error;
    ASSERT_TRUE(QVWriteTagNames(path(QStringLiteral("plain.txt")), all, &error));
    EXPECT_EQ(add->openInDisplayContext(nullptr, item(QStringLiteral("plain.txt")), 0, &offered),
              QVZRActionResponseFailed);
}

TEST_F(TagGroups, BrowsingTheRuleShowsNoActions)
{
    // The generic actions are put among the rule's items on purpose, beside the groups, so that
    // there is something for browsing to leave out.
    scan(tagsRule, tagsRule->items() + QVZRBuiltInTagAction::genericActionsWithParent(tagsRule));
    for (const auto &child : tagsRule->children(0))
        EXPECT_NE(child->categoryName(), QStringLiteral("Action")) << qPrintable(child->displayName());
    // An empty list would pass the loop above without checking anything.
    EXPECT_FALSE(tagsRule->children(0).isEmpty());
}

} // namespace

// A tag and its actions draw the tag's dot: its colour inside a white ring.
// The actions' dot sits two points higher, above their badge.
TEST_F(TagGroups, TagsAndTheirActionsDrawTheColouredDotInAWhiteRing)
{
    const QColor red = QVFileTagSettings::sharedInstance().colorForTagName(QStringLiteral("Red"));
    // The near helper requires a fully opaque pixel, so the tag's own colour must be opaque for
    // the comparison to mean anything.
    ASSERT_TRUE(red.isValid() && red.alpha() == 255);
    // Allows a difference of three in each colour channel, for rounding while drawing: 250 matches
    // 253 but not 254. Alpha gets no such margin.
    const auto near = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3
            && std::abs(a.blue() - b.blue()) <= 3 && a.alpha() == 255;
    };
    const QColor white(Qt::white);
    const auto redGroup = group(QStringLiteral("Red"));
    ASSERT_TRUE(redGroup);
    // The 32-point dot fills (4, 4)–(28, 28); its ring is white a pixel in.
    const QImage groupIcon = redGroup->iconWithSize(QSizeF(32, 32), false).toImage();
    // The samples below use points as pixel positions, which holds only while the image has one
    // pixel for each point.
    ASSERT_EQ(groupIcon.size(), QSize(32, 32));
    EXPECT_TRUE(near(groupIcon.pixelColor(16, 16), red)) << qPrintable(groupIcon.pixelColor(16, 16).name());
    EXPECT_TRUE(near(groupIcon.pixelColor(16, 5), white)) << qPrintable(groupIcon.pixelColor(16, 5).name());
    // The corner lies outside the round dot and must stay transparent.
    EXPECT_EQ(groupIcon.pixelColor(1, 1).alpha(), 0);

    const auto add = QVZRBuiltInTagAction::tagActionWithParent(nullptr, QVZRBuiltInTagAction::Add,
                                                               {QStringLiteral("Red")});
    const QImage actionIcon = add->iconWithSize(QSizeF(32, 32), false).toImage();
    ASSERT_EQ(actionIcon.size(), QSize(32, 32));
    // Raised by two points, the dot has its top edge at 2 instead of 4, so the ring is sampled at
    // 3 and the colour at 12, well inside the dot.
    EXPECT_TRUE(near(actionIcon.pixelColor(16, 12), red)) << qPrintable(actionIcon.pixelColor(16, 12).name());
    EXPECT_TRUE(near(actionIcon.pixelColor(16, 3), white)) << qPrintable(actionIcon.pixelColor(16, 3).name());
}

// In the rule's list (or a category's) without subtitles a tag shows how
// many files carry it; elsewhere, or with subtitles on, it shows nothing.
TEST_F(TagGroups, ATagCountsItsFilesInItsRulesListWithoutSubtitles)
{
    const auto red = group(QStringLiteral("Red"));
    const auto gray = group(QStringLiteral("Gray"));
    ASSERT_TRUE(red && gray);
    const QVZRDisplayContext inRule(tagsRule->ruleItem(), 0);
    // Starts with length 0, so the 7 expected below must come from the call. It covers the whole
    // of "3 items".
    QVRange deemphasized{0, 0};
    EXPECT_EQ(red->itemListLabeledExtraDetailsForDisplayContext(&inRule, &deemphasized), QStringLiteral("3 items"));
    EXPECT_EQ(deemphasized.location, 0);
    EXPECT_EQ(deemphasized.length, 7);
    // An empty group still shows its count, and a caller that does not need the range may pass
    // null.
    EXPECT_EQ(gray->itemListLabeledExtraDetailsForDisplayContext(&inRule, nullptr), QStringLiteral("0 items"));

    const QVZRDisplayContext inFile(item(QStringLiteral("red.txt")), 0);
    EXPECT_TRUE(red->itemListLabeledExtraDetailsForDisplayContext(&inFile, nullptr).isEmpty());
    EXPECT_TRUE(red->itemListLabeledExtraDetailsForDisplayContext(nullptr, nullptr).isEmpty());
    // The same context gave "3 items" before, so only the setting can make the text empty. The key
    // is removed again to keep it from later tests.
    QVUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("ShowItemListSubtitles"));
    EXPECT_TRUE(red->itemListLabeledExtraDetailsForDisplayContext(&inRule, nullptr).isEmpty());
    QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("ShowItemListSubtitles"));

    // Among information items it says what it is.
    const QVZRDisplayContext info(item(QStringLiteral("red.txt")), QVZRBrowseOptionInfoItems);
    QString details;
    red->getItemListExtraDetails(&details, nullptr, nullptr, &info);
    EXPECT_EQ(details, QStringLiteral("Tag"));
}

} // namespace zinnor
