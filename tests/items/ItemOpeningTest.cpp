// The default open, revealing with the verification of paths, the window's
// open road and the send-to targets recorded in the habits.
#include "ItemProtocolSupport.h"
#include "QVDesktopApplications.h"
#include "QVFile.h"
#include "QVFileType.h"
#include "QVUserDefaults.h"
#include "QVZRAlertItem.h"
#include "QVZROpenItem.h"
#include "QVZRStringItem.h"
#include "TestSupport.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace zinnor {

// Fixture that swaps the path revealer for a recorder, so a reveal leaves its arguments in the
// fixture's fields and the tests can check it without a file manager.
class ItemOpening : public ProtocolTest
{
protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        // The lambda captures this and writes into the fixture, so it may stay installed only as
        // long as the fixture lives; TearDown takes it out again.
        QVZRItemSetPathRevealerForTesting([this](const QStringList &paths, bool currentWindow, bool hideOthers) {
            revealed.append(paths);
            revealOptions = {currentWindow, hideOthers};
        });
    }
    void TearDown() override
    {
        // Goes before the base teardown and the end of the fixture, because a revealer left
        // installed would write through a dangling pointer on the next reveal.
        QVZRItemSetPathRevealerForTesting(nullptr);
        ProtocolTest::TearDown();
    }

    // One entry per call of the revealer, not per path: a single reveal of two paths gives one
    // entry holding two strings.
    QList<QStringList> revealed;
    // The window flags of the latest reveal, overwritten by each call: first the current window,
    // second hiding the others.
    std::pair<bool, bool> revealOptions;
};

TEST_F(ItemOpening, SentTextIsCommittedAndTheResultBitsChooseTheResponse)
{
    // The combined values pin the precedence of the bits. 0x410 still reloads, so 0x10 wins over
    // 0x400; 0x420 is plain Done, so 0x400 wins over 0x20 and keeps the application from hiding.
    // With none of these bits, as for 0x0 and 0x1, the response is to show the result items.
    const std::pair<quint64, QVZRActionResponse> cases[] = {
        {0x10, QVZRActionResponseReloadList},
        {0x410, QVZRActionResponseReloadList},
        {0x400, QVZRActionResponseDone},
        {0x420, QVZRActionResponseDone},
        {0x20, QVZRActionResponseDoneHideApplication},
        {0x40, QVZRActionResponseDoneHideApplication},
        {0x0, QVZRActionResponseShowResultItems},
        {0x1, QVZRActionResponseShowResultItems},
    };
    // One factory serves all the cases, so its committed list grows through the loop. It has to be
    // installed before the first open, which reaches the handler through the class name set on the
    // target.
    auto factory = std::make_shared<RecordingHandlerFactory>();
    QVZRTextInputHandlerFactory::setSharedFactory(factory);
    const auto target = makeProtocolItem(QStringLiteral("Search"));
    target->handlerClass = QStringLiteral("RecordingHandler");
    const auto argument = QVZRItem::create<QVZRStringItem>(nullptr, QString(), QStringLiteral("words"));
    for (const auto &[result, expected] : cases) {
        factory->commitResult = result;
        EXPECT_EQ(target->openInDisplayContext(nullptr, argument, 0, nullptr), expected) << "result 0x" << std::hex
                                                                                          << result;
    }
    // Every case commits exactly once, whatever its result bits say.
    EXPECT_EQ(factory->committed.size(), qsizetype(std::size(cases)));
    EXPECT_EQ(factory->committed.first(), QStringLiteral("words"));
    // The text went into the handler's history before the commit.
    EXPECT_EQ(factory->history.first(), QStringLiteral("words"));
}

TEST_F(ItemOpening, DefaultOpenWithoutArgument)
{
    // Neither children nor a handler class: there is nothing to browse and nowhere to enter text,
    // so the open fails.
    const auto plain = makeProtocolItem(QStringLiteral("Plain"));
    EXPECT_EQ(plain->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseFailed);

    const auto parent = makeProtocolItem(QStringLiteral("Parent"));
    parent->childItems = {plain};
    EXPECT_EQ(parent->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseBrowseChildren);

    // The parent keeps its child here, so this also pins that a text handler goes before browsing:
    // the response changes from BrowseChildren to EnterText.
    QVZRTextInputHandlerFactory::setSharedFactory(std::make_shared<RecordingHandlerFactory>());
    parent->handlerClass = QStringLiteral("RecordingHandler");
    EXPECT_EQ(parent->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseEnterText);
}

TEST_F(ItemOpening, SentItemWithoutHandlerOrTextFails)
{
    const auto target = makeProtocolItem(QStringLiteral("Target"));
    const auto argument = QVZRItem::create<QVZRStringItem>(nullptr, QString(), QStringLiteral("words"));
    // The argument has text, but the target names no handler class that could take it.
    EXPECT_EQ(target->openInDisplayContext(nullptr, argument, 0, nullptr), QVZRActionResponseFailed);

    QVZRTextInputHandlerFactory::setSharedFactory(std::make_shared<RecordingHandlerFactory>());
    target->handlerClass = QStringLiteral("RecordingHandler");
    // Now the handler is there and the text is missing. The two failures are tested apart so that
    // one cannot hide the other.
    const auto empty = QVZRItem::create<QVZRStringItem>(nullptr, QString(), QString());
    EXPECT_EQ(target->openInDisplayContext(nullptr, empty, 0, nullptr), QVZRActionResponseFailed);
}

TEST_F(ItemOpening, DefaultHandlerPassesTextBackToItsItem)
{
    // Overrides the commit on the item itself, to show that the handler named below hands the text
    // back to the item instead of handling it alone.
    struct CommittingItem : ProtocolItem
    {
        using ProtocolItem::ProtocolItem;
        quint64 commitTextInputWithString(const QString &string, QVZRLaunchOptions, QVZRItemList *items) override
        {
            received = string;
            // The list is an optional out parameter; a caller that wants no results may pass null.
            if (items)
                *items = {QVZRItem::create<QVZRStringItem>(nullptr, QString(), string.toUpper())};
            // No result bits set, which the open turns into ShowResultItems, as in the table of
            // the first test.
            return 0;
        }
        QString received;
    };
    const auto target = QVZRItem::create<CommittingItem>(nullptr, QStringLiteral("t"), QStringLiteral("Target"));
    target->handlerClass = QStringLiteral("QVZRItemTextInputHandler");
    QVZRItemList returned;
    const auto argument = QVZRItem::create<QVZRStringItem>(nullptr, QString(), QStringLiteral("abc"));
    EXPECT_EQ(target->openInDisplayContext(nullptr, argument, 0, &returned), QVZRActionResponseShowResultItems);
    EXPECT_EQ(target->received, QStringLiteral("abc"));
    // An assertion that stops the test, since first() on an empty list is invalid.
    ASSERT_EQ(returned.size(), 1);
    EXPECT_EQ(returned.first()->displayName(), QStringLiteral("ABC"));
}

TEST_F(ItemOpening, RevealingWithAnItemWithoutPathRevealsNothingAndDoesNotAlert)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    AlertRecorder alerts;
    const auto withPath = makeFileItem(folder.path());
    const auto withoutPath = makeProtocolItem(QStringLiteral("Free"));
    // A single item without a path spoils the whole list: the folder, which could be revealed
    // alone, is not shown either.
    EXPECT_FALSE(QVZRItem::canRevealItems({withPath, withoutPath}));
    // The response is None, and the alert recorder stays empty: an item that has no path is not
    // treated like one whose file is missing.
    EXPECT_EQ(QVZRItem::revealItems({withPath, withoutPath}, 0), QVZRActionResponseNone);
    EXPECT_TRUE(revealed.isEmpty());
    EXPECT_TRUE(alerts.alerts.isEmpty());
}

TEST_F(ItemOpening, RevealingShowsEachPathOnceWithTheWindowOptions)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QVTest::writeFile(folder.filePath(QStringLiteral("a"))));
    const auto first = makeFileItem(folder.filePath(QStringLiteral("a")));
    // A separate item with the same path as the first, so duplicates have to be found by path and
    // not by object.
    const auto twin = makeFileItem(folder.filePath(QStringLiteral("a")));
    const auto second = makeFileItem(folder.path());
    // An empty list counts as revealable, since no item in it stands in the way.
    EXPECT_TRUE(QVZRItem::canRevealItems({}));
    EXPECT_TRUE(QVZRItem::canRevealItems({first, second}));
    // 0x500 is 0x400 and 0x100 together, and both window flags arrive as true. The test does not
    // tell which bit sets which flag.
    EXPECT_EQ(QVZRItem::revealItems({first, twin, second}, 0x500), QVZRActionResponseDone);
    // Three items lead to one call of the revealer with two paths: the twin is dropped and the
    // order of first appearance is kept.
    ASSERT_EQ(revealed.size(), 1);
    EXPECT_EQ(revealed.first(), (QStringList{folder.filePath(QStringLiteral("a")), folder.path()}));
    EXPECT_EQ(revealOptions, std::make_pair(true, true));
}

TEST_F(ItemOpening, MissingFileAlertsWithTheAbbreviatedPath)
{
    AlertRecorder alerts;
    // Lies under the home folder so that the message has something to abbreviate: the home part
    // must turn into a tilde.
    const QString missing = QDir::homePath() + QStringLiteral("/gone/file.txt");
    const auto item = makeFileItem(missing);
    EXPECT_FALSE(item->canBeRevealed());
    EXPECT_EQ(item->revealWithOptions(0), QVZRActionResponseNone);
    EXPECT_TRUE(revealed.isEmpty());
    // The count covers both calls above. Asking canBeRevealed() is silent, or the attempt is;
    // together they may raise one alert, not two.
    ASSERT_EQ(alerts.alerts.size(), 1);
    EXPECT_TRUE(alerts.alerts.first().messageText.contains(QStringLiteral("~/gone/file.txt")))
        << alerts.alerts.first().messageText.toStdString();
    EXPECT_FALSE(alerts.alerts.first().messageText.contains(QDir::homePath()));
    // No rule: only an OK button.
    EXPECT_EQ(alerts.alerts.first().buttonTitles.size(), 1);
    // Asked after the alerts were counted, so the test says nothing about whether this call alerts
    // as well.
    EXPECT_TRUE(item->verifiedPath().isNull());
}

TEST_F(ItemOpening, MissingFileOfAScannedRuleOffersARescan)
{
    // Keeps the reasons instead of scanning, so the test can see whether a rescan was requested
    // and why.
    struct ScanningRule : FakeRule
    {
        void updateIndexForReason(const QString &reason) override { reasons.append(reason); }
        QStringList reasons;
    };
    const auto rule = std::make_shared<ScanningRule>();
    const auto item = makeProtocolItem(QStringLiteral("gone"), rule);
    item->url = QUrl::fromLocalFile(QDir::homePath() + QStringLiteral("/gone"));
    {
        // The recorder's argument picks the answer: with 0 the rescan is requested, with 1 below
        // it is not. The blocks end one recorder before the next begins.
        AlertRecorder alerts(0);
        EXPECT_FALSE(item->verifiedPaths().has_value());
        ASSERT_EQ(alerts.alerts.size(), 1);
        EXPECT_EQ(alerts.alerts.first().buttonTitles.size(), 2);
    }
    EXPECT_EQ(rule->reasons, QStringList{QStringLiteral("invalid index item")});
    {
        AlertRecorder cancelled(1);
        EXPECT_FALSE(item->verifiedPaths().has_value());
    }
    // Still the one reason from the first block, so the second answer left the rule alone.
    EXPECT_EQ(rule->reasons.size(), 1);
}

TEST_F(ItemOpening, WindowRoadRevealsPreparesAndReportsTheOpen)
{
    // Logs the hooks around an open in the order they run; a null application is logged as a dash.
    // The prepares flag lets the test refuse the open.
    struct Recorder : ProtocolItem
    {
        using ProtocolItem::ProtocolItem;
        bool prepareToOpen() override
        {
            steps.append(QStringLiteral("prepare"));
            return prepares;
        }
        void didOpenWithApplication(const QString &application) override
        {
            steps.append(QStringLiteral("did open %1").arg(application.isNull() ? QStringLiteral("-") : application));
        }
        QStringList steps;
        bool prepares = true;
    };
    const auto item = QVZRItem::create<Recorder>(nullptr, QStringLiteral("r"), QStringLiteral("R"));
    // The child gives the default open something to succeed with, namely BrowseChildren. Clearing
    // it later is what makes the open fail.
    item->childItems = {makeProtocolItem(QStringLiteral("Child"))};
    EXPECT_EQ(QVZROpenItem(item, nullptr, nullptr, 0, nullptr), QVZRActionResponseBrowseChildren);
    EXPECT_EQ(item->steps, (QStringList{"prepare", "did open -"}));

    // Reveal of an item that cannot be revealed: failure, nothing opened.
    item->steps.clear();
    EXPECT_EQ(QVZROpenItem(item, nullptr, nullptr, QVZRLaunchOptionReveal, nullptr), QVZRActionResponseFailed);
    // Not even the preparation ran: a failed reveal does not fall through to a normal open.
    EXPECT_TRUE(item->steps.isEmpty());

    item->prepares = false;
    // A refused preparation gives None, not Failed, and the report of the open is left out.
    EXPECT_EQ(QVZROpenItem(item, nullptr, nullptr, 0, nullptr), QVZRActionResponseNone);
    EXPECT_EQ(item->steps, QStringList{"prepare"});

    // A failed open is not reported as opened.
    item->steps.clear();
    item->prepares = true;
    item->childItems.clear();
    EXPECT_EQ(QVZROpenItem(item, nullptr, nullptr, 0, nullptr), QVZRActionResponseFailed);
    EXPECT_EQ(item->steps, QStringList{"prepare"});
}

TEST_F(ItemOpening, SendToTargetsOfTheHabitsInTheirOrder)
{
    // Returns the same identifiers for any source, so the result depends on how they are resolved.
    struct TargetHabits : FakeHabits
    {
        QStringList registeredSendToTargetItemIdentifiersForSourceItem(const QVZRItem &) const override
        {
            return targets;
        }
        QStringList targets;
    };
    struct IndexStore : FakeItemStore
    {
        std::unique_ptr<QVZRItemEnumerator> indexEnumeratorWithOptions(qint64 options) const override
        {
            // Recorded from a const method, hence the mutable field; its start value of -1 would
            // show that the index was never asked. The enumerator hands out all the items whatever
            // the options are.
            lastOptions = options;
            return std::make_unique<QVListEnumerator<std::shared_ptr<QVZRItem>>>(items);
        }
        QVZRItemList items;
        mutable qint64 lastOptions = -1;
    };
    auto habits = std::make_shared<TargetHabits>();
    QVZRHabits::setDefaultHabits(habits);
    auto index = std::make_shared<IndexStore>();
    QVZRItemStore::setSharedStore(index);
    const auto a = makeProtocolItem(QStringLiteral("A"));
    const auto b = makeProtocolItem(QStringLiteral("B"));
    index->items = {a, b};
    // Two of the four identifiers match nothing in the index and drop out silently. The index
    // lists A before B while the habits name B first, so the expected B, A proves that the habits
    // give the order.
    habits->targets = {b->itemIdentifier().toString(), QStringLiteral("ProtocolItem:missing"),
                       QStringLiteral("QVZRPathItem:~/deleted"), a->itemIdentifier().toString()};
    const QVZRItemList targets = makeProtocolItem(QStringLiteral("Source"))->preferredSendToTargetItems();
    EXPECT_EQ(index->lastOptions, 53);
    ASSERT_EQ(targets.size(), 2);
    EXPECT_EQ(targets.at(0), b);
    EXPECT_EQ(targets.at(1), a);
}

TEST_F(ItemOpening, SendToTargetsAreEveryIndexedApplicationOfTheTypeTheDefaultFirst)
{
    const QString user = QVDesktopApplications::applicationFolders().at(0);
    const QString system = QVDesktopApplications::applicationFolders().at(1);
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The positions matter: the files are written by index below, and the first nine entries are
    // walked to build the indexed applications.
    const QStringList written = {
        user + QStringLiteral("/org.test.Gedit.desktop"),
        user + QStringLiteral("/org.test.Kate.desktop"),
        user + QStringLiteral("/mimeinfo.cache"),
        system + QStringLiteral("/org.test.Notes.desktop"),
        system + QStringLiteral("/org.test.Viewer.desktop"),
        system + QStringLiteral("/org.test.Hex.desktop"),
        system + QStringLiteral("/org.test.Unindexed.desktop"),
        system + QStringLiteral("/org.test.Browser.desktop"),
        system + QStringLiteral("/org.test.Zebra.desktop"),
        system + QStringLiteral("/mimeapps.list"),
        config + QStringLiteral("/mimeapps.list"),
    };
    // Set up before anything is written, so the files also go when an assertion leaves the test
    // early. The cache is dropped too, or later tests could still see these applications.
    const auto cleanUp = qScopeGuard([&] {
        for (const QString &path : written)
            QFile::remove(path);
        QVDesktopApplications::invalidateCache();
    });
    const auto entry = [](const QByteArray &name, const QByteArray &types) {
        return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=true %F\nMimeType=" + types + "\n";
    };
    // Two text editors of the same name, one known to take text only from
    // its folder's cache; the default of text by the user's list; one
    // application added and one removed by the lists; one not indexed.
    QVTest::writeFile(written[0], entry("Text Editor", "text/plain;"));
    // Declares no types itself, so its link to plain text comes from the folder's cache file
    // alone.
    QVTest::writeFile(written[1], entry("Text Editor", ""));
    QVTest::writeFile(written[2], "[MIME Cache]\ntext/plain=org.test.Kate.desktop;\n");
    QVTest::writeFile(written[3], entry("Notes", "text/plain;"));
    QVTest::writeFile(written[4], entry("Viewer", "image/png;"));
    QVTest::writeFile(written[5], entry("Hex", "text/plain;"));
    QVTest::writeFile(written[6], entry("Unindexed", "text/plain;"));
    QVTest::writeFile(written[7], entry("Browser", "x-scheme-handler/https;"));
    QVTest::writeFile(written[8], entry("Zebra", "x-scheme-handler/http;x-scheme-handler/https;"));
    // Hex declares plain text in its own entry, and this removal has to win over that.
    QVTest::writeFile(written[9], "[Removed Associations]\ntext/plain=org.test.Hex.desktop;\n");
    QVTest::writeFile(config + QStringLiteral("/mimeapps.list"),
                      "[Default Applications]\ntext/plain=org.test.Notes.desktop;\n"
                      "x-scheme-handler/https=org.test.Zebra.desktop;\n"
                      "[Added Associations]\ntext/plain=org.test.Viewer.desktop;\n");
    // Must follow the writes, so that associations read earlier are not used for the lookups
    // below.
    QVDesktopApplications::invalidateCache();

    const auto applications = makeProtocolItem(QStringLiteral("Applications"));
    for (const QString &path : written.mid(0, 9)) {
        if (!path.endsWith(QLatin1String(".desktop")) || path.contains(QLatin1String("Unindexed")))
            continue;
        // baseName() ends at the first dot, so these items are all titled "org". The names
        // expected below therefore have to come from the Name lines of the desktop entries.
        auto application = makeProtocolItem(QFileInfo(path).baseName());
        application->filePath = path;
        applications->childItems.append(application);
    }
    // The store finds the applications under the localized type description, so the key is
    // computed the same way and not written out.
    store->categories.insert(QVFile::localizedTypeDescriptionForFileType(QVFileTypeApplication), applications);

    QTemporaryDir folder;
    const QString text = QVTest::writeFileIn(folder, QStringLiteral("notes.txt"), "plain\n");
    const QVZRItemList targets = makeFileItem(text)->preferredSendToTargetItems();
    // Notes leads as the user's default, the rest follow by name. Viewer is in through the added
    // association although it declares only images; Hex was removed, Unindexed is not in the
    // category, and Browser and Zebra take other types.
    EXPECT_EQ(namesOf(targets),
              (QStringList{QStringLiteral("Notes"), QStringLiteral("Text Editor"), QStringLiteral("Text Editor"),
                           QStringLiteral("Viewer")}));
    QStringList subtitles;
    for (const auto &target : targets)
        subtitles.append(target->itemListSubtitleForDisplayContext(nullptr, nullptr));
    // Only the two entries sharing a name get a subtitle, made of the file name that tells them
    // apart.
    EXPECT_EQ(subtitles,
              (QStringList{QString(), QStringLiteral("…/org.test.Gedit.desktop"),
                           QStringLiteral("…/org.test.Kate.desktop"), QString()}));
    // What tells the same names apart shows even where the list shows no
    // subtitles.
    ASSERT_FALSE(QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("ShowItemListSubtitles")));
    EXPECT_TRUE(targets.value(1)->shouldShowItemListSubtitleForDisplayContext(nullptr));
    EXPECT_FALSE(targets.value(3)->shouldShowItemListSubtitleForDisplayContext(nullptr));
    EXPECT_EQ(targets.value(0)->path(), written[3]);

    const auto page = makeProtocolItem(QStringLiteral("Page"));
    page->url = QUrl(QStringLiteral("https://example.org/"));
    // By name Browser would come first; Zebra leads because it is the default for the https
    // scheme, so the rule for files holds for web addresses too.
    EXPECT_EQ(namesOf(page->preferredSendToTargetItems()),
              (QStringList{QStringLiteral("Zebra"), QStringLiteral("Browser")}));
}

} // namespace zinnor
