/*
 * Builds bookmark folders, bookmarks, history entries, device tab groups and several kinds of URL
 * item directly, then compares what they report about names, order, merging and opening. The
 * folder class here supplies its own enumerator, so counting, listing and opening work on the list
 * a test fills. Opening is observed through the fixture: a browser that records its runs, a list
 * of shown alerts and a scripting object that records calls. These records grow within a test, so
 * a later size check also counts the earlier steps.
 */
#include "QVEnumerator.h"
#include "QVUserDefaults.h"
#include "QVZRAttributedURLItem.h"
#include "QVZRBookmarkGroup.h"
#include "QVZRBookmarkItem.h"
#include "QVZRDisplayContext.h"
#include "QVZRHistoryGroup.h"
#include "QVZRHistoryItem.h"
#include "QVZRInfoItem.h"
#include "QVZRItemFactories.h"
#include "QVZRLabeledURLItem.h"
#include "QVZROrderedBookmarkItem.h"
#include "QVZRRegisteredObjects.h"
#include "QVZRSafariCloudTabsGroup.h"
#include "QVZRURLSuggestionItem.h"

#include "WebItemTestSupport.h"

namespace zinnor {

namespace {

// A bookmark folder whose candidates are the items a test gives it (the
// bookmark rule's items, in the program).
class ListedBookmarkGroup : public QVZRBookmarkGroup
{
public:
    using QVZRBookmarkGroup::QVZRBookmarkGroup;
    // Each call builds a new enumerator from the list as it is at that moment, so bookmarks
    // appended after the folder was created are still found.
    std::unique_ptr<QVZRItemEnumerator> unfilteredItemsEnumerator() const override
    {
        return std::make_unique<QVListEnumerator<std::shared_ptr<QVZRItem>>>(candidates);
    }
    QVZRItemList candidates;
};

class BookmarkItems : public WebItemTest
{
protected:
    std::shared_ptr<ListedBookmarkGroup> folder(const QString &name,
                                                const std::shared_ptr<QVZRObject> &parent = nullptr)
    {
        return QVZRItem::create<ListedBookmarkGroup>(parent, name, name);
    }
    // The folder with that many web bookmarks.
    std::shared_ptr<ListedBookmarkGroup> folderWithBookmarks(int count)
    {
        auto group = folder(QStringLiteral("Many"));
        for (int i = 0; i < count; ++i)
            group->candidates.append(QVZRItemFactories::bookmarkItemWithParent(
                group, QString(), QStringLiteral("https://site%1.org/").arg(i)));
        return group;
    }
};

} // namespace

TEST_F(BookmarkItems, BookmarksAreAlsoURLs)
{
    const auto bookmark = QVZRItemFactories::bookmarkItemWithParent(nullptr, QStringLiteral("News"),
                                                                    QStringLiteral("https://news.example/"));
    ASSERT_TRUE(std::dynamic_pointer_cast<QVZRBookmarkItem>(bookmark));
    // The argument is an upper limit on the number of names, with the most specific first: a limit
    // of 4 still gives two names, a limit of 1 cuts off the general "URL".
    EXPECT_EQ(bookmark->categoryNames(4), (QStringList{QStringLiteral("Web Bookmark"), QStringLiteral("URL")}));
    EXPECT_EQ(bookmark->categoryNames(1), QStringList{QStringLiteral("Web Bookmark")});
    // A bookmark and a history entry of one URL share the identifier.
    const auto history = QVZRURLItem::urlItemWithParent<QVZRHistoryItem>(
        nullptr, QStringLiteral("https://news.example/"), QString(), 5.0);
    EXPECT_EQ(bookmark->itemIdentifier().toString(), history->itemIdentifier().toString());
    EXPECT_EQ(history->categoryNames(4), (QStringList{QStringLiteral("Web History Item"), QStringLiteral("URL")}));

    // The same factory is used, yet the scheme decides the category: a mailto address reports
    // itself as an email address and not as a web bookmark.
    const auto mail = QVZRItemFactories::bookmarkItemWithParent(nullptr, QString(), QStringLiteral("mailto:a@b.org"));
    EXPECT_EQ(mail->categoryName(), QStringLiteral("Email Address"));
}

TEST_F(BookmarkItems, FolderPathAndInformationTitle)
{
    // Each folder gets the one before it as its parent. The path is the chain of parents read from
    // the outermost folder down to the folder itself, which is why Bar comes first and Daily last.
    const auto bar = folder(QStringLiteral("Bar"));
    const auto news = folder(QStringLiteral("News"), bar);
    const auto daily = folder(QStringLiteral("Daily"), news);
    EXPECT_EQ(daily->pathDescription(), QStringLiteral("Bar \u25B8 News \u25B8 Daily"));
    EXPECT_EQ(daily->inspectorDetailsString(), daily->pathDescription());
    // Browsing info items swaps the title for the whole path and fills the detail text with the
    // kind of item. Without a context the title is the bare name again, as checked further down.
    const auto info = QVZRDisplayContext::displayContextWithParentItem(daily, QVZRBrowseOptionInfoItems);
    EXPECT_EQ(daily->titleForDisplayContext(info.get()), daily->pathDescription());
    QString details;
    daily->getItemListExtraDetails(&details, nullptr, nullptr, info.get());
    EXPECT_EQ(details, QStringLiteral("Folder"));
    EXPECT_EQ(daily->titleForDisplayContext(nullptr), QStringLiteral("Daily"));
    EXPECT_EQ(daily->iconName(false), QStringLiteral("Web/BookmarkFolder"));
    EXPECT_EQ(daily->sortPrecedence(), 2);
}

TEST_F(BookmarkItems, MoreThanEightBookmarksAskFirstAlsoWhenOpenedDirectly)
{
    installBrowser();
    // Eight is the largest count that opens without a question and nine the smallest that asks, so
    // the two folders sit on either side of the default threshold.
    const auto eight = folderWithBookmarks(8);
    EXPECT_EQ(eight->openActionName(), QStringLiteral("Open 8 Bookmarks"));
    EXPECT_TRUE(eight->shouldOpenWithApplication(QString(), 0));
    EXPECT_TRUE(alerts.isEmpty());

    const auto nine = folderWithBookmarks(9);
    // The result is true although an alert was shown: the presenter in place so far records the
    // request and gives an answer that lets the opening go on.
    EXPECT_TRUE(nine->shouldOpenWithApplication(QString(), 0));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first(), QStringLiteral("Open Bookmark Folder"));
    // An earlier consent is not remembered. Opening asks again, which takes the alerts from 1 to
    // 2, and only then do the nine URLs reach the browser.
    EXPECT_EQ(nine->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseDone);
    EXPECT_EQ(alerts.size(), 2);
    EXPECT_EQ(openedURLs().size(), 9);

    // Declined: nothing opens, and the answer is no success.
    QVSetAlertPresenter([](const QVAlertRequest &) { return 1; });
    EXPECT_FALSE(nine->shouldOpenWithApplication(QString(), 0));
    EXPECT_EQ(nine->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseNone);
    // The one run is that of the accepted opening, which carried all nine URLs together. A second
    // run would mean that the declined folder had been opened after all.
    EXPECT_EQ(browser->runs().size(), 1);

    // A user default moves the threshold.
    QVUserDefaults::standardUserDefaults().setObject(QVariant(qint64(20)),
                                                     QStringLiteral("OpenBookmarkFolderWarningThreshold"));
    // The presenter that declines is still set, so true can only mean that no question decided it:
    // 9 bookmarks do not exceed the new threshold of 20.
    EXPECT_TRUE(nine->shouldOpenWithApplication(QString(), 0));
    // The defaults object is shared, so the key is taken out again; otherwise later tests would
    // run with a threshold of 20.
    QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("OpenBookmarkFolderWarningThreshold"));
}

TEST_F(BookmarkItems, CommandBookmarksAreNoURLsOfAFolder)
{
    // With a browser present, the empty list of runs at the end shows that nothing was sent to it,
    // not that there was nobody to receive it.
    installBrowser();
    const auto commands = folder(QStringLiteral("Commands"));
    // The second URL spells the scheme with capitals, because schemes are compared without regard
    // to case and both spellings must be held back.
    for (const char *url : {"x-zinnor:item?path=/bin/sh&name=X", "X-Zinnor:search?q=a"})
        commands->candidates.append(
            QVZRItemFactories::bookmarkItemWithParent(commands, QString(), QString::fromLatin1(url)));
    // Both bookmarks remain items of the folder; only its URLs leave them out. With no URL to
    // count, the action title falls back to the plain word without a number.
    ASSERT_EQ(commands->items().size(), 2);
    EXPECT_TRUE(commands->URLs().isEmpty());
    EXPECT_EQ(commands->openActionName(), QStringLiteral("Open"));
    // A folder with nothing to open reports failure, and the commands are not passed on to
    // scripting either.
    EXPECT_EQ(commands->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseFailed);
    EXPECT_TRUE(scripting->calls.isEmpty());

    auto one = folder(QStringLiteral("One"));
    // Of the two candidates only the web address counts, so the title says 1 and uses the
    // singular. The command bookmark is reused from the other folder and keeps that folder as its
    // parent.
    one->candidates = {commands->candidates.first(),
                       QVZRItemFactories::bookmarkItemWithParent(one, QString(), QStringLiteral("https://a.org/"))};
    EXPECT_EQ(one->openActionName(), QStringLiteral("Open 1 Bookmark"));
    // The second argument is an item to open with this one. Given such an item the folder fails,
    // even though it has a URL it could open, and the browser is left alone.
    EXPECT_EQ(one->openInDisplayContext(nullptr, one, 0, nullptr), QVZRActionResponseFailed);
    EXPECT_EQ(one->actionHandlerClassForMultipleSelection(), QStringLiteral("QVZRURLItem"));
    // The scheme is http while the only web bookmark inside is https, so the template is not
    // simply the address of a member.
    EXPECT_EQ(one->sendToSourceTemplateURL().scheme(), QStringLiteral("http"));
    EXPECT_TRUE(browser->runs().isEmpty());
}

TEST_F(BookmarkItems, HistoryKeepsTheRescannedVisitAndSortsNewestFirst)
{
    const QString url = QStringLiteral("https://page.example/");
    const auto item = QVZRURLItem::urlItemWithParent<QVZRHistoryItem>(nullptr, url, QString(), 800.0);
    const auto rescanned = QVZRURLItem::urlItemWithParent<QVZRHistoryItem>(nullptr, url, QString(), 500.0);
    QVZRRegisteredObjects registered;
    // Merging takes over the time of the rescanned entry even when it is the earlier one: 800
    // becomes 500, not the larger of the two.
    item->mergeWithItem(rescanned, registered);
    EXPECT_EQ(item->lastVisitedTimeInterval(), 500.0);

    const auto newer = QVZRURLItem::urlItemWithParent<QVZRHistoryItem>(nullptr, url, QString(), 900.0);
    // A negative result puts the left entry first, so the later visit (900) comes before the
    // earlier one (500). The two entries that both hold 500 after the merge compare as equal.
    EXPECT_LT(newer->compareLastVisitedTimeInterval(*item), 0);
    EXPECT_GT(item->compareLastVisitedTimeInterval(*newer), 0);
    EXPECT_EQ(item->compareLastVisitedTimeInterval(*rescanned), 0);
    // The interval counts seconds from the start of 2001 in UTC, so 500 seconds are 8 minutes and
    // 20 seconds past midnight.
    EXPECT_EQ(item->lastVisitedDate(), QDateTime(QDate(2001, 1, 1), QTime(0, 8, 20), Qt::UTC));
    const QVZRItemList info = item->additionalInfoItems();
    // Taking the last element of an empty list is not allowed, so the test has to stop here if
    // there are no info items. The visit is expected at the end of the list.
    ASSERT_FALSE(info.isEmpty());
    const auto visit = std::dynamic_pointer_cast<QVZRInfoItem>(info.last());
    ASSERT_TRUE(visit);
    EXPECT_EQ(visit->label(), QStringLiteral("Last Visited"));

    const auto group = QVZRItem::create<QVZRHistoryGroup>(nullptr, QStringLiteral("all"), QStringLiteral("History"),
                                                          QVZRItemList{newer, item});
    // The entries were handed over newest first and must come back in that order.
    EXPECT_EQ(group->children(), (QVZRItemList{newer, item}));
    EXPECT_EQ(group->iconName(false), QStringLiteral("History"));
}

TEST_F(BookmarkItems, OrderedBookmarksAndDeviceTabs)
{
    const auto device
        = QVZRItem::create<QVZRSafariCloudTabsGroup>(nullptr, QStringLiteral("d"), QStringLiteral("Work Mac mini"));
    // The kind of device is read from the words in its name, and the first icon name is the one
    // compared.
    EXPECT_EQ(QVZRSafariCloudTabsGroup::deviceIconNames(QStringLiteral("Studio iPad Pro")).first(),
              QStringLiteral("computer-tablet"));
    EXPECT_EQ(QVZRSafariCloudTabsGroup::deviceIconNames(QStringLiteral("Work Mac mini")).first(),
              QStringLiteral("computer"));
    // "mini" also occurs in the name that gives the desktop icon, so this case shows that
    // "MacBook" outweighs it.
    EXPECT_EQ(QVZRSafariCloudTabsGroup::deviceIconNames(QStringLiteral("MacBook mini")).first(),
              QStringLiteral("computer-laptop"));
    // A name without a known word gives an empty list instead of a general icon, so a caller has
    // to be ready for no names at all.
    EXPECT_TRUE(QVZRSafariCloudTabsGroup::deviceIconNames(QStringLiteral("Kitchen")).isEmpty());

    const auto second
        = QVZRURLItem::urlItemWithParent<QVZROrderedBookmarkItem>(nullptr, QStringLiteral("https://b/"), QString());
    second->setOrder(2);
    const auto first
        = QVZRURLItem::urlItemWithParent<QVZROrderedBookmarkItem>(nullptr, QStringLiteral("https://a/"), QString());
    first->setOrder(1);
    EXPECT_LT(first->compareOrder(*second), 0);
    const auto rescanned
        = QVZRURLItem::urlItemWithParent<QVZROrderedBookmarkItem>(nullptr, QStringLiteral("https://a/"), QString());
    rescanned->setOrder(7);
    QVZRRegisteredObjects registered;
    // The rescanned position replaces the old one: 1 becomes 7, so this bookmark would now sort
    // after the second one, which has 2.
    first->mergeWithItem(rescanned, registered);
    EXPECT_EQ(first->order(), 7u);
    // An ordered bookmark reports the same categories as a plain one, and a limit of 2 is just
    // enough for both names.
    EXPECT_EQ(second->categoryNames(2), (QStringList{QStringLiteral("Web Bookmark"), QStringLiteral("URL")}));
}

TEST_F(BookmarkItems, LabelledURLsShowTheirLabelWhileTheContactIsBrowsed)
{
    const auto contact = makeItem(QStringLiteral("Ann"));
    // The label in the fourth argument makes the factory return the labelled kind, which the cast
    // below confirms.
    const auto item = QVZRItemFactories::URLItemWithParent(contact, QString(), QStringLiteral("https://ann.example/"),
                                                           QStringLiteral("home page"));
    const auto labelled = std::dynamic_pointer_cast<QVZRLabeledURLItem>(item);
    ASSERT_TRUE(labelled);
    // The context has the same contact as its parent as the item itself. In that case the URL is
    // the title and the label moves to the subtitle and the details.
    const auto browsing = QVZRDisplayContext::displayContextWithParentItem(contact, 0);
    EXPECT_EQ(labelled->titleForDisplayContext(browsing.get()), QStringLiteral("https://ann.example/"));
    EXPECT_EQ(labelled->subtitleForDisplayContext(browsing.get()), QStringLiteral("home page"));
    QString details;
    labelled->getItemListExtraDetails(&details, nullptr, nullptr, browsing.get());
    EXPECT_EQ(details, QStringLiteral("home page"));
    // Under another parent the item falls back to its ordinary display name, and the label is no
    // longer the subtitle.
    const auto elsewhere = QVZRDisplayContext::displayContextWithParentItem(makeItem(QStringLiteral("Other")), 0);
    EXPECT_EQ(labelled->titleForDisplayContext(elsewhere.get()), labelled->displayName());
    EXPECT_NE(labelled->subtitleForDisplayContext(elsewhere.get()), QStringLiteral("home page"));

    // A rescan that drops the label drops it here too.
    const auto rescanned
        = QVZRItemFactories::URLItemWithParent(contact, QString(), QStringLiteral("https://ann.example/"), QString());
    QVZRRegisteredObjects registered;
    labelled->mergeWithItem(rescanned, registered);
    EXPECT_TRUE(labelled->label().isNull());
}

TEST_F(BookmarkItems, AttributedAndSuggestedURLs)
{
    const auto item = std::dynamic_pointer_cast<QVZRAttributedURLItem>(QVZRItemFactories::itemWithURLString(
        QStringLiteral("https://x.org/"), QStringLiteral("X"), QString(), QVImage()));
    ASSERT_TRUE(item);
    // Before anything is set, both subtitles are null, so the item does not fall back to showing
    // its URL there.
    EXPECT_TRUE(item->subtitle().isNull());
    EXPECT_TRUE(item->subtitleForDisplayContext(nullptr).isNull());
    // One label serves two purposes: it becomes a word that search can match after the name, and
    // the detail text in the list.
    item->setLabel(QStringLiteral("tracker"));
    EXPECT_EQ(item->searchSuffix(), QStringLiteral("tracker"));
    QString details;
    item->getItemListExtraDetails(&details, nullptr, nullptr, nullptr);
    EXPECT_EQ(details, QStringLiteral("tracker"));
    item->setBadge(QStringLiteral("3"));
    EXPECT_EQ(item->itemListLabeledExtraDetailsForDisplayContext(nullptr, nullptr), QStringLiteral("3"));
    item->setQuickLookURL(QUrl(QStringLiteral("https://x.org/preview")));
    // The preview address is returned alone; the item's own URL is not added to the list.
    EXPECT_EQ(item->quickLookURLs(), QList<QUrl>{QUrl(QStringLiteral("https://x.org/preview"))});
    item->setAlwaysShowsSubtitle(true);
    EXPECT_TRUE(item->shouldShowItemListSubtitleForDisplayContext(nullptr));

    const auto suggestion
        = QVZRURLItem::urlItemWithParent<QVZRURLSuggestionItem>(nullptr, QStringLiteral("x.org"), QString());
    EXPECT_EQ(suggestion->URLString(), QStringLiteral("https://x.org"));
    EXPECT_EQ(suggestion->textInputSuggestionReplacementBehavior(), 1);
}

namespace {

// A rule of a named kind with the options a test sets.
class OptionRule : public FakeRule
{
public:
    using FakeRule::FakeRule;
    // A key that was not set gives an invalid variant, as the map's value() does, so asking for
    // other options does no harm.
    QVariant valueForKey(const QString &key) const override { return options.value(key); }
    QVariantMap options;
};

} // namespace

TEST_F(BookmarkItems, FolderAndHostWordsFollowTheRuleOptions)
{
    // The two flags named after words are the options of the rule, and inFolder chooses the
    // bookmark's parent. The rows show that the folder word needs both its option and a folder,
    // that history entries use the host word only, and that a rule of another kind gives neither,
    // even with both options on.
    const struct
    {
        const char *rule;
        bool folderName;
        bool hostName;
        bool inFolder;
        const char *prefix;
        const char *suffix;
    } cases[] = {
        {"QVZRBookmarksRule", true, true, true, "Daily", "news.example"},
        {"QVZRBookmarksRule", false, false, true, "", ""},
        {"QVZRBookmarksRule", true, false, false, "", ""},
        {"QVZRHistoryRule", true, true, false, "", "news.example"},
        {"QVZRHistoryRule", false, false, false, "", ""},
        {"QVZRFileSystemRule", true, true, true, "", ""},
    };
    for (const auto &c : cases) {
        auto rule = std::make_shared<OptionRule>(QString::fromLatin1(c.rule));
        rule->options
            = {{QStringLiteral("considerFolderName"), c.folderName}, {QStringLiteral("considerHostName"), c.hostName}};
        // The folder's parent is the rule, so a bookmark inside it reaches the options over two
        // steps, from bookmark to folder to rule.
        const auto daily = folder(QStringLiteral("Daily"), rule);
        const auto bookmark = QVZRItemFactories::bookmarkItemWithParent(
            c.inFolder ? std::static_pointer_cast<QVZRObject>(daily) : std::static_pointer_cast<QVZRObject>(rule),
            QStringLiteral("A"), QStringLiteral("https://www.news.example/a"));
        EXPECT_EQ(bookmark->searchPrefix(), QString::fromUtf8(c.prefix)) << c.rule << c.folderName << c.inFolder;
        EXPECT_EQ(bookmark->searchSuffix(), QString::fromUtf8(c.suffix)) << c.rule << c.hostName;
    }
}

TEST_F(BookmarkItems, FolderPathStopsInACycleOfFolders)
{
    // Damaged bookmark data: two folders that hold each other.
    const auto first = folder(QStringLiteral("A"));
    const auto second = folder(QStringLiteral("B"), first);
    // The loop can only be closed once both folders exist: A becomes a child of B, whose parent is
    // already A.
    first->setParentObject(second);
    const QString path = first->pathDescription();
    // The walk up the parents has no natural end here, so it stops at a fixed bound: 256
    // separators, which means 257 names. The names alternate, and the path still ends with the
    // folder that was asked, A, after its parent B.
    EXPECT_EQ(path.count(QStringLiteral(" \u25B8 ")), 256);
    EXPECT_TRUE(path.endsWith(QStringLiteral("B \u25B8 A")));
}

} // namespace zinnor
