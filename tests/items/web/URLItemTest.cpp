/*
 * Checks URL items from the text they are made of to what a browser receives: derived names,
 * validity, opening, information items, pasteboard, icons and browsing by domain. Tests that
 * expect a URL to open first install the fixture's recording browser and then compare its
 * arguments; refused opens are seen by their response code, some also by the recorded alerts. The
 * browsing test puts its own store in place of the shared one, so it decides which items the index
 * lists and what the domain counts say.
 */
#include "QVEnumerator.h"
#include "QVPasteboard.h"
#include "QVUserDefaults.h"
#include "QVZRDisplayContext.h"
#include "QVZRItemFactories.h"
#include "QVZRMultipleSelectionItem.h"
#include "QVZRURLItem.h"

#include "WebItemTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

namespace zinnor {

using URLItem = WebItemTest;

TEST_F(URLItem, DerivesNamesFromTheURL)
{
    const struct
    {
        const char *locator;
        const char *url;
        const char *name;
    } cases[] = {
        {"site/page", "https://site/page", "site/page"},
        {"https://www.site/", "https://www.site/", "site"},
        {"https://host/a/b/page.html", "https://host/a/b/page.html", "host/\u2026/page"},
        {"https://host/dir/index.php?x=1#top", "https://host/dir/index.php?x=1#top", "host/dir"},
        {"https://host/a/index.html", "https://host/a/index.html", "host/a"},
        {"mailbox:name", "mailbox:name", "name"},
        {"https:///?q", "https:///?q", "Invalid URL"},
        // "www." and nothing after it keeps its name: none would be left.
        {"https://www./", "https://www./", "www."},
        {"https://www./index.html", "https://www./index.html", "www."},
    };
    for (const auto &c : cases) {
        const auto item = QVZRURLItem::urlItemWithParent(nullptr, QString::fromUtf8(c.locator), QString());
        EXPECT_EQ(item->URLString(), QString::fromUtf8(c.url)) << c.locator;
        EXPECT_EQ(item->displayName(), QString::fromUtf8(c.name)) << c.locator;
    }
    // A name given at creation wins over the derived one.
    EXPECT_EQ(QVZRURLItem::urlItemWithParent(nullptr, QStringLiteral("https://x/"), QStringLiteral("Given"))
                  ->displayName(),
              QStringLiteral("Given"));
}

TEST_F(URLItem, FileURLIsValidOnlyWhileTheFileExists)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    // The temporary QFile closes when the statement ends and leaves an empty file behind, which is
    // enough for a check of existence.
    QFile(path).open(QIODevice::WriteOnly);
    // The fragment is there to show that validity looks at the file's path without it.
    const auto item = QVZRURLItem::urlItemWithParent(nullptr, QUrl::fromLocalFile(path).toString() + "#part",
                                                     QString());
    EXPECT_TRUE(item->isValid());
    QFile::remove(path);
    EXPECT_FALSE(item->isValid());
    // A web URL counts as valid by its form, with no look at whether the page exists.
    EXPECT_TRUE(QVZRURLItem::urlItemWithParent(nullptr, QStringLiteral("https://gone/"), QString())->isValid());
}

TEST_F(URLItem, OpensThroughTheDefaultBrowserEncoded)
{
    installBrowser();
    const auto item = QVZRURLItem::urlItemWithParent(nullptr, QStringLiteral("https://host/a b"), QString());
    EXPECT_EQ(item->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseDone);
    EXPECT_EQ(openedURLs(), QStringList{QStringLiteral("https://host/a%20b")});
}

TEST_F(URLItem, SchemeThatNoApplicationOpensIsRefusedNeverDone)
{
    // No application is installed for this scheme, so opening shows one alert and answers None,
    // which callers can tell from Done.
    const auto item = QVZRURLItem::urlItemWithParent(nullptr, QStringLiteral("zzz-none:thing"), QString());
    EXPECT_EQ(item->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseNone);
    EXPECT_EQ(alerts.size(), 1);
    // Text that is no URL answers Failed instead of None, and so does opening an item with an
    // argument.
    EXPECT_EQ(QVZRURLItem::openURLString(QStringLiteral("not a url"), QString(), 0, QVZRItemSource::OutsideData),
              QVZRActionResponseFailed);
    const auto argument = QVZRItemFactories::itemWithString(QStringLiteral("x"));
    EXPECT_EQ(item->openInDisplayContext(nullptr, argument, 0, nullptr), QVZRActionResponseFailed);
}

TEST_F(URLItem, ShortTitleAndSubtitle)
{
    const auto same = QVZRURLItem::urlItemWithParent(nullptr, QStringLiteral("https://host/"),
                                                     QStringLiteral("https://host/"));
    EXPECT_EQ(same->shortTitle(), QStringLiteral("host"));
    // When the name is the URL itself, a subtitle with the URL would repeat it, so the category
    // name stands there. The tag is 1 for such an item and 2 when the name equals the host.
    EXPECT_EQ(same->subtitleForDisplayContext(nullptr), same->localizedCategoryName());
    EXPECT_EQ(same->infoBrowsingTag(), 1);
    const auto host = QVZRURLItem::urlItemWithParent(nullptr, QStringLiteral("https://host/x"), QStringLiteral("host"));
    EXPECT_EQ(host->infoBrowsingTag(), 2);
    EXPECT_EQ(host->subtitleForDisplayContext(nullptr), QStringLiteral("https://host/x"));
}

TEST_F(URLItem, SiteRootInformationItemIsAHostItem)
{
    const auto item = QVZRURLItem::urlItemWithParent(nullptr, QStringLiteral("https://www.site/a/b"), QString());
    const QVZRItemList info = item->additionalInfoItems();
    // An assertion that ends the test, because the next step reads the element at index 1.
    ASSERT_EQ(info.size(), 2);
    const auto root = std::dynamic_pointer_cast<QVZRURLItem>(info.at(1));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->URLString(), QStringLiteral("https://www.site/"));
    // The root item is named by its host, which gives it tag 2 and so lets it be browsed like
    // other host items.
    EXPECT_EQ(root->infoBrowsingTag(), 2);
}

TEST_F(URLItem, OpensSeveralURLsAtOnceWithoutCommandURLs)
{
    installBrowser();
    // The command URL sits between two web URLs to show that it is left out without stopping those
    // after it.
    const QVZRItemList items{
        QVZRURLItem::urlItemWithParent(nullptr, QStringLiteral("https://a/"), QString()),
        QVZRURLItem::urlItemWithParent(nullptr, QStringLiteral("x-zinnor:run?x=1"), QString()),
        QVZRURLItem::urlItemWithParent(nullptr, QStringLiteral("https://b/"), QString()),
    };
    EXPECT_EQ(QVZRURLItem::openItems(items, nullptr, nullptr, 0, nullptr), QVZRActionResponseDone);
    // The recorder is asked for its first run, so both URLs must have reached the browser in a
    // single start, in list order.
    EXPECT_EQ(openedURLs(), (QStringList{QStringLiteral("https://a/"), QStringLiteral("https://b/")}));
    // The skipped command must not reach the scripting interface either. A list with nothing but a
    // command leaves nothing to open and answers Failed.
    EXPECT_TRUE(scripting->calls.isEmpty());
    EXPECT_EQ(QVZRURLItem::openItems({items.at(1)}, nullptr, nullptr, 0, nullptr), QVZRActionResponseFailed);
}

TEST_F(URLItem, SeveralURLsThatNoApplicationOpensAreRefusedAfterTheAlert)
{
    const QVZRItemList items{
        QVZRURLItem::urlItemWithParent(nullptr, QStringLiteral("zzz-none:a"), QString()),
        QVZRURLItem::urlItemWithParent(nullptr, QStringLiteral("zzz-none:b"), QString()),
    };
    EXPECT_EQ(QVZRURLItem::openItems(items, nullptr, nullptr, 0, nullptr), QVZRActionResponseNone);
    EXPECT_FALSE(alerts.isEmpty()); // the workspace told the user
}

TEST_F(URLItem, WritesLinksWithTitlesToThePasteboard)
{
    const auto item = QVZRURLItem::urlItemWithParent(nullptr, QStringLiteral("https://host/p"), QStringLiteral("P"));
    const auto pasteboard = QVPasteboard::temporaryPasteboard();
    // Only the type that carries titles is written, so both the URL and the name read back below
    // must come from it.
    ASSERT_TRUE(item->writeToPasteboard(*pasteboard, {QVZRWebURLsWithTitlesPboardType}));
    const auto read = QVZRItemFactories::itemFromPasteboard(*pasteboard);
    const auto url = std::dynamic_pointer_cast<QVZRURLItem>(read);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->URLString(), QStringLiteral("https://host/p"));
    EXPECT_EQ(url->displayName(), QStringLiteral("P"));
}

TEST_F(URLItem, SnippetSchemeShowsTheIconOfItsApplication)
{
    const auto snippet = QVZRURLItem::urlItemWithParent(nullptr, QStringLiteral("zinnorsnippet:greeting"), QString());
    const auto page = QVZRURLItem::urlItemWithParent(nullptr, QStringLiteral("https://host/"), QString());
    // The same item is asked before and after the installation, so the icon must be looked up anew
    // and not kept from the first answer. The https page keeps the general icon even though the
    // browser takes its scheme too.
    EXPECT_EQ(snippet->iconName(false), QStringLiteral("Web/URL")); // no application takes it yet
    installBrowser({QStringLiteral("https"), QStringLiteral("zinnorsnippet")});
    EXPECT_EQ(snippet->iconName(false), QStringLiteral("org.test.Browser"));
    EXPECT_EQ(page->iconName(false), QStringLiteral("Web/URL"));
}

namespace {

// The index as the related URLs see it: the items a test lists and the
// number of URL items per domain.
class DomainStore : public FakeItemStore
{
public:
    // A domain without an entry counts as 0, the default value of qint64.
    qint64 numberOfItemsInURLDomain(const QString &domain) const override { return counts.value(domain); }
    // Hands out the whole list whatever the options are and just records them, so any choice among
    // the items has to be made by the caller.
    std::unique_ptr<QVZRItemEnumerator> indexEnumeratorWithOptions(qint64 options) const override
    {
        lastOptions = options;
        return std::make_unique<QVListEnumerator<std::shared_ptr<QVZRItem>>>(items);
    }
    QHash<QString, qint64> counts;
    QVZRItemList items;
    // Mutable because the enumerator method is const; -1 means that the index was not asked yet.
    mutable qint64 lastOptions = -1;
};

} // namespace

TEST_F(URLItem, InformationLabelsSayHowTheNameRelatesToTheURL)
{
    // One URL under three names: a free title gives tag 0, the URL itself 1 and its host 2, and
    // the label follows the tag.
    const struct
    {
        const char *name;
        qint64 tag;
        const char *label;
    } cases[] = {
        {"Front page", 0, "Link"},
        {"https://x.org/p", 1, "URL"},
        {"x.org", 2, "Host"},
    };
    for (const auto &c : cases) {
        const auto item
            = QVZRURLItem::urlItemWithParent(nullptr, QStringLiteral("https://x.org/p"), QString::fromUtf8(c.name));
        EXPECT_EQ(item->infoBrowsingTag(), c.tag) << c.name;
        const auto info = QVZRDisplayContext::displayContextWithParentItem(item, QVZRBrowseOptionInfoItems);
        QString details;
        item->getItemListExtraDetails(&details, nullptr, nullptr, info.get());
        EXPECT_EQ(details, QString::fromUtf8(c.label)) << c.name;
        // Outside information browsing the labels are not shown.
        QString plain;
        item->getItemListExtraDetails(&plain, nullptr, nullptr, nullptr);
        EXPECT_NE(plain, QString::fromUtf8(c.label)) << c.name;
    }
}

TEST_F(URLItem, AHostBrowsesTheIndexedURLsOfItsDomainSameHostFirst)
{
    auto domains = std::make_shared<DomainStore>();
    QVZRItemStore::setSharedStore(domains);
    const auto url = [](const char *string) {
        return QVZRURLItem::urlItemWithParent(nullptr, QString::fromLatin1(string), QString());
    };
    // The list holds one foreign domain and one text item whose text is a matching URL; neither
    // may appear among the children. The www URLs are stored with b before a, so index order alone
    // would fail the comparison below.
    domains->items
        = {url("https://www.site.org/b"), url("https://news.site.org/a"), url("https://other.org/"),
           QVZRItemFactories::itemWithString(QStringLiteral("https://www.site.org/c")), url("https://www.site.org/a")};
    const auto host = url("https://www.site.org/");
    ASSERT_EQ(host->infoBrowsingTag(), 2);
    const auto info = QVZRDisplayContext::displayContextWithParentItem(host, QVZRBrowseOptionInfoItems);

    domains->counts.insert(QStringLiteral("site.org"), 1);
    EXPECT_FALSE(host->hasChildrenForDisplayContext(info.get(), 0));
    domains->counts.insert(QStringLiteral("site.org"), 3);
    EXPECT_TRUE(host->hasChildrenForDisplayContext(info.get(), 0));
    // The same count gives no children outside information browsing.
    EXPECT_FALSE(host->hasChildrenForDisplayContext(nullptr, 0));
    const auto page
        = QVZRURLItem::urlItemWithParent(nullptr, QStringLiteral("https://www.site.org/a"), QStringLiteral("Page"));
    EXPECT_FALSE(page->hasChildrenForDisplayContext(info.get(), 0)); // no host item

    QStringList related;
    for (const auto &child : host->children(0, nullptr))
        related.append(std::dynamic_pointer_cast<QVZRURLItem>(child)->URLString());
    EXPECT_EQ(related, (QStringList{"https://www.site.org/a", "https://www.site.org/b", "https://news.site.org/a"}));
    EXPECT_EQ(domains->lastOptions, 2);

    // Space browses them only when the user asked for it.
    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    // The qualified call takes the base class's answer, to which the override must fall back while
    // the setting is off or when its first argument is false.
    const QVZRSpaceKeyAction base = host->QVZRNamedItem::spaceKeyActionForChildren(true, nullptr);
    defaults.setBool(false, QStringLiteral("SpaceKeyShowsRelatedURLs"));
    EXPECT_EQ(host->spaceKeyActionForChildren(true, nullptr), base);
    defaults.setBool(true, QStringLiteral("SpaceKeyShowsRelatedURLs"));
    EXPECT_EQ(host->spaceKeyActionForChildren(true, nullptr), QVZRSpaceKeyActionShowChildren);
    EXPECT_EQ(host->spaceKeyActionForChildren(false, nullptr),
              host->QVZRNamedItem::spaceKeyActionForChildren(false, nullptr));
    defaults.removeObjectForKey(QStringLiteral("SpaceKeyShowsRelatedURLs"));
}

TEST_F(URLItem, ShiftOpensAsReturnDoes)
{
    installBrowser();
    const auto item = QVZRURLItem::urlItemWithParent(nullptr, QStringLiteral("https://host/p"), QString());
    // A null name means that Shift offers no action of its own, and the open below then does what
    // a plain one does.
    EXPECT_TRUE(item->shiftOpenActionName().isNull());
    EXPECT_EQ(item->openInDisplayContext(nullptr, nullptr, QVZRLaunchOptionShift, nullptr), QVZRActionResponseDone);
    EXPECT_EQ(openedURLs(), QStringList{QStringLiteral("https://host/p")});
}

} // namespace zinnor
