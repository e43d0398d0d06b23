// The bookmark scanners over fixtures of the browsers' files: Chrome-format
// profiles, Firefox's places database, HTML and Opera text files, Safari's
// property list.
#include "BrowserTestSupport.h"
#include "QVPropertyList.h"
#include "QVZRBrowserDataLocations.h"
#include "QVZRChromeBookmarkScanner.h"
#include "QVZRFirefoxBookmarkScanner.h"
#include "QVZRHTMLBookmarkScanner.h"
#include "QVZROperaBookmarkScanner.h"
#include "QVZRSafariBookmarkScanner.h"

#include <QUrl>

namespace zinnor {

using namespace BrowserFixtures;
using BookmarkScanners = BrowserScannerTest;

namespace {

// A "Bookmarks" file: a bar with one link, and other bookmarks with one.
QByteArray chromeBookmarks(const char *link, const char *url)
{
    // The multi-argument arg() fills both place markers in one pass, so a percent sign in the name
    // is not taken for a marker. The bar's children also hold a bare string and a separator, and
    // the second folder has an empty list, so one file stands for two folders and one link.
    return QStringLiteral(R"({"roots":{"bookmark_bar":{"type":"folder","id":"1","name":"Bookmarks bar","children":[)"
                          R"({"type":"url","name":"%1","url":"%2"},"stray",{"type":"separator"}]},)"
                          R"("other":{"type":"folder","id":"2","name":"Other bookmarks","children":[]}}})")
        .arg(QString::fromUtf8(link), QString::fromUtf8(url))
        .toUtf8();
}

} // namespace

// Scans the same rule twice: first with the Default profile alone, then after a Local State file
// has named three profiles. The tree gains a level between the two runs, from rule, folder, link
// to rule, profile, folder, link.
TEST_F(BookmarkScanners, ChromeProfilesGiveRootFoldersOrAGroupEach)
{
    const QString chrome = config + QStringLiteral("/google-chrome");
    QVTest::writeFile(chrome + QStringLiteral("/Default/Bookmarks"), chromeBookmarks("Example", "https://example.org/"));
    // The path is given as a token, not a file name. The next check matters because run() below
    // names its scanner class outright and would not show that the rule had chosen another one.
    const auto rule = addRule<QVZRBookmarksRule>({{QStringLiteral("abbreviatedPath"), "_chromeBookmarksPath"}});
    ASSERT_EQ(rule->indexScannerClass(), QVZRChromeBookmarkScanner::staticClassName());

    // One profile: its root folders hang under the rule; non-objects and
    // unknown node types are passed over.
    QVZRItemList items = run<QVZRChromeBookmarkScanner>(rule)->items();
    // Both root folders count, the empty one as well: a folder without links still becomes a
    // group.
    auto groups = itemsOf<QVZRBookmarkGroup>(items);
    ASSERT_EQ(groups.size(), 2);
    for (const auto &group : groups)
        EXPECT_EQ(group->parentObject(), rule);
    const auto bar = itemNamed(items, QStringLiteral("Bookmarks bar"));
    ASSERT_TRUE(bar);
    // The bar's array has three entries, but the string and the separator are not counted, which
    // leaves the link.
    EXPECT_EQ(std::dynamic_pointer_cast<QVZRBookmarkGroup>(bar)->numberOfItems(), 1u);
    const auto link = itemNamed(items, QStringLiteral("Example"));
    ASSERT_TRUE(link);
    // Parents are compared as pointers, so the link must hang under the very group found above,
    // not under one that merely has the same name.
    EXPECT_EQ(link->parentObject(), bar);
    EXPECT_EQ(link->resourceLocator(), QStringLiteral("https://example.org/"));
    // Two folders and one link make three; a larger number would mean that the string or the
    // separator had become an item.
    EXPECT_EQ(items.size(), 3);

    // Two profiles that read, and one whose file is broken: a group per
    // readable profile, named by its display name.
    QVTest::writeFile(chrome + QStringLiteral("/Local State"),
                      R"({"profile":{"info_cache":{"Default":{"name":"Me"},"Profile 1":{"name":"Work"},)"
                      R"("Profile 2":{"name":"Broken"}}}})");
    // The link is named differently from the one in Default, so that the lookup by name below can
    // only find the one from this profile.
    QVTest::writeFile(chrome + QStringLiteral("/Profile 1/Bookmarks"), chromeBookmarks("Tracker", "https://t.example/"));
    // The JSON breaks off inside an open array, so it cannot be parsed, while Local State still
    // lists the profile with a name.
    QVTest::writeFile(chrome + QStringLiteral("/Profile 2/Bookmarks"), "{\"roots\": [");
    items = run<QVZRChromeBookmarkScanner>(rule)->items();
    groups = itemsOf<QVZRBookmarkGroup>(items);
    QStringList profileNames;
    for (const auto &group : groups) {
        // Root folders are groups too, but now hang one level lower. Comparing the parent with the
        // rule picks out the profile groups alone.
        if (group->parentObject() == rule)
            profileNames.append(group->displayName());
    }
    EXPECT_EQ(profileNames, (QStringList{"Me", "Work"}));
    const auto tracker = itemNamed(items, QStringLiteral("Tracker"));
    ASSERT_TRUE(tracker);
    // Climbs from the link to its folder, and from there to the profile: Tracker, Bookmarks bar,
    // Work.
    const auto trackerBar = std::dynamic_pointer_cast<QVZRBookmarkGroup>(tracker->parentObject());
    ASSERT_TRUE(trackerBar);
    EXPECT_EQ(trackerBar->parentObject()->className(), QVZRBookmarkGroup::staticClassName());
    EXPECT_EQ(std::dynamic_pointer_cast<QVZRItem>(trackerBar->parentObject())->displayName(), QStringLiteral("Work"));
    // The name is known from Local State, so this shows that an unreadable profile leaves no empty
    // group behind.
    EXPECT_FALSE(itemNamed(items, QStringLiteral("Broken")));
}

// The Bookmarks file lies directly in the data folder here, with no Default folder between, and
// the scanner for Chrome's format reads it all the same.
TEST_F(BookmarkScanners, OperaKeepsItsProfileInItsDataFolder)
{
    const QString opera = config + QStringLiteral("/opera");
    QVTest::writeFile(opera + QStringLiteral("/Bookmarks"), chromeBookmarks("Opera Page", "https://o.example/"));
    const auto rule = addRule<QVZRBookmarksRule>({{QStringLiteral("abbreviatedPath"), "_operaBookmarksPath"}});
    EXPECT_EQ(rule->paths().first(), opera + QStringLiteral("/Bookmarks"));
    const QVZRItemList items = run<QVZRChromeBookmarkScanner>(rule)->items();
    const auto page = itemNamed(items, QStringLiteral("Opera Page"));
    ASSERT_TRUE(page);
    // Two steps up from the link is the rule itself: the link's folder hangs there directly, with
    // no profile group in between.
    EXPECT_EQ(std::dynamic_pointer_cast<QVZRItem>(page->parentObject())->parentObject(), rule);
}

TEST_F(BookmarkScanners, PlaceholderURLsBecomeTemplatesWhenDetected)
{
    // Each of the two placeholder forms, %s and *, is tried with detection on and off. The last
    // case has detection on but no placeholder, so the setting alone must not make a template.
    const struct
    {
        const char *url;
        bool detect;
        bool isTemplate;
    } cases[] = {
        {"https://s.example/?q=%s", true, true},  {"https://s.example/?q=%s", false, false},
        {"https://s.example/find/*", true, true}, {"https://s.example/find/*", false, false},
        {"https://s.example/plain", true, false},
    };
    const QString file = home + QStringLiteral("/fixtures/bookmarks.html");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        QVTest::writeFile(file, QStringLiteral("<DL><DT><A HREF=\"%1\">Find</A></DL>").arg(QLatin1String(c.url)).toUtf8());
        // A new rule for each case carries that case's detection setting, so nothing is left over
        // from the case before.
        const auto rule = makeRule<QVZRBookmarksRule>(
            {{QStringLiteral("abbreviatedPath"), file}, {QStringLiteral("detectSearchTemplates"), c.detect}});
        const QVZRItemList items = run<QVZRHTMLBookmarkScanner>(rule)->items();
        // Has to stop the test on failure, since first() below needs a list that is not empty.
        ASSERT_EQ(items.size(), 1);
        // The cast gives null for an ordinary bookmark, so the pointer itself tells which of the
        // two kinds the scanner made.
        const auto searchTemplate = std::dynamic_pointer_cast<QVZRSearchTemplateItem>(items.first());
        EXPECT_EQ(bool(searchTemplate), c.isTemplate);
        // A template's uuid is its URL too.
        EXPECT_EQ(items.first()->resourceLocator(), QString::fromLatin1(c.url));
        EXPECT_EQ(items.first()->parentObject(), rule);
    }
}

// Covers a places database without moz_bookmarks_roots, where the fixed folders carry their
// well-known guids, such as toolbar_____. The rows mix plain nesting with tags, a smart bookmark,
// a hidden page and two folders that are each other's parent.
TEST_F(BookmarkScanners, FirefoxFoldersWithoutARootsTable)
{
    const QString places = home + QStringLiteral("/.mozilla/firefox/a.default/places.sqlite");
    ASSERT_TRUE(writeDatabase(places, PlacesSchema));
    // A bookmark row reads id, type (1 for a link, 2 for a folder), place, parent, title and guid.
    // Example Domain (20) points at place 1 and lies in Deep (12), which lies in Work (10), which
    // lies in the toolbar (3). Folders 30 and 31 name each other as parent and so never reach the
    // root.
    ASSERT_TRUE(writeDatabase(
        places,
        "INSERT INTO moz_places VALUES (1, 'https://example.com/', 'Example', 0), (2, 'place:sort=8', NULL, 0),"
        " (3, 'https://hidden.example/', NULL, 1), (4, 'https://other.example/', NULL, 0);"
        "INSERT INTO moz_bookmarks VALUES (1, 2, NULL, 0, '', 'root________'), (2, 2, NULL, 1, 'menu', 'menu________'),"
        " (3, 2, NULL, 1, 'toolbar', 'toolbar_____'), (4, 2, NULL, 1, 'tags', 'tags________'),"
        " (5, 2, NULL, 1, 'unfiled', 'unfiled_____'), (10, 2, NULL, 3, 'Work', 'w'), (11, 2, NULL, 4, 'sometag', 't'),"
        " (12, 2, NULL, 10, 'Deep', 'd'), (30, 2, NULL, 31, 'Loop A', 'la'), (31, 2, NULL, 30, 'Loop B', 'lb'),"
        " (20, 1, 1, 12, 'Example Domain', 'b1'), (21, 1, 2, 3, 'Most Visited', 'b2'),"
        " (22, 1, 3, 5, 'Hidden', 'b3'), (23, 1, 1, 11, NULL, 'b4'), (24, 1, 4, 5, 'Other', 'b5');"));
    const auto rule = addRule<QVZRBookmarksRule>({{QStringLiteral("abbreviatedPath"), places}});
    ASSERT_EQ(rule->indexScannerClass(), QVZRFirefoxBookmarkScanner::staticClassName());

    bool succeeded = false;
    // run() reports the outcome through the pointer, apart from the items, so a scan can be
    // checked for success as well as for what it found.
    const QVZRItemList items = run<QVZRFirefoxBookmarkScanner>(rule, &succeeded)->items();
    EXPECT_TRUE(succeeded);
    const auto groups = itemsOf<QVZRBookmarkGroup>(items);
    QStringList groupNames = namesOf(QVZRItemList(groups.begin(), groups.end()));
    // Sorted so that the check does not depend on the order of the groups. The sort goes by
    // character code, which puts the capitals before menu.
    groupNames.sort();
    // The tags' folders are no groups; the root is none.
    EXPECT_EQ(groupNames, (QStringList{"Deep", "Loop A", "Loop B", "Work", "menu", "toolbar", "unfiled"}));
    const auto work = itemNamed(items, QStringLiteral("Work"));
    const auto deep = itemNamed(items, QStringLiteral("Deep"));
    // These lookups are repeated and dereferenced below, so a missing item has to end the test
    // here.
    ASSERT_TRUE(work && deep && itemNamed(items, QStringLiteral("toolbar")) && itemNamed(items, QStringLiteral("unfiled")));
    ASSERT_TRUE(itemNamed(items, QStringLiteral("Example Domain")) && itemNamed(items, QStringLiteral("Other")));
    EXPECT_EQ(work->parentObject(), itemNamed(items, QStringLiteral("toolbar")));
    EXPECT_EQ(deep->parentObject(), work);
    EXPECT_EQ(itemNamed(items, QStringLiteral("toolbar"))->parentObject(), rule);
    // Work has no link directly inside it. Its one item is the subfolder Deep, so folders count as
    // well as links.
    EXPECT_EQ(std::dynamic_pointer_cast<QVZRBookmarkGroup>(work)->numberOfItems(), 1u);
    EXPECT_EQ(itemNamed(items, QStringLiteral("Example Domain"))->parentObject(), deep);
    EXPECT_EQ(itemNamed(items, QStringLiteral("Other"))->parentObject(), itemNamed(items, QStringLiteral("unfiled")));
    // A smart bookmark, a hidden page and an untitled tag entry give nothing.
    EXPECT_EQ(itemsOf<QVZRBookmarkItem>(items).size(), 2);
    // A parent cycle ends at the rule.
    for (const auto &group : groups) {
        // Climbs from each group to the rule. Deep takes three steps: Work, toolbar, rule. Loop A
        // and Loop B would go round for ever if the scanner had kept both parents, so the count of
        // steps ends the climb and the check after it fails.
        std::shared_ptr<QVZRObject> up = group;
        int steps = 0;
        while (up && up != rule && steps < 10) {
            // The parent is typed as a plain object, which has to be cast back to an item before
            // the climb can go on. Anything that is no item gives null and ends the loop.
            up = std::dynamic_pointer_cast<QVZRItem>(up) ? std::dynamic_pointer_cast<QVZRItem>(up)->parentObject()
                                                         : nullptr;
            ++steps;
        }
        // The group's name goes into the failure message, as the loop would not tell otherwise
        // which one went wrong.
        EXPECT_EQ(up, rule) << group->displayName().toStdString();
    }

    // Stopped before the first bookmark: every group, no bookmark, success.
    const QVZRItemList stopped = run<QVZRFirefoxBookmarkScanner>(rule, &succeeded, true)->items();
    EXPECT_TRUE(succeeded);
    // The groups must be complete before the first bookmark is read, or a stopped scan would give
    // fewer of them than the full one.
    EXPECT_EQ(itemsOf<QVZRBookmarkGroup>(stopped).size(), groups.size());
    EXPECT_TRUE(itemsOf<QVZRBookmarkItem>(stopped).isEmpty());
}

// Covers a database that has moz_bookmarks_roots, then two files that cannot be scanned. The guids
// are single letters here and tell nothing of a folder's role, which the roots table gives
// instead.
TEST_F(BookmarkScanners, FirefoxRootsTableAndFailures)
{
    const QString places = home + QStringLiteral("/.mozilla/firefox/a.default/places.sqlite");
    ASSERT_TRUE(writeDatabase(places, PlacesSchema));
    ASSERT_TRUE(writeDatabase(
        places, "CREATE TABLE moz_bookmarks_roots (root_name TEXT, folder_id INTEGER);"
                "INSERT INTO moz_bookmarks_roots VALUES ('places', 1), ('menu', 2), ('toolbar', 3), ('tags', 4);"
                "INSERT INTO moz_places VALUES (1, 'https://example.com/', 'Example', 0);"
                "INSERT INTO moz_bookmarks VALUES (1, 2, NULL, 0, '', 'a'), (2, 2, NULL, 1, 'Menu', 'b'),"
                " (3, 2, NULL, 1, 'Toolbar', 'c'), (4, 2, NULL, 1, 'Tags', 'd'), (6, 2, NULL, 4, 'tag', 'e'),"
                " (7, 1, 1, 2, 'Example', 'f');"));
    const auto rule = addRule<QVZRBookmarksRule>({{QStringLiteral("abbreviatedPath"), places}});
    bool succeeded = false;
    QVZRItemList items = run<QVZRFirefoxBookmarkScanner>(rule, &succeeded)->items();
    EXPECT_TRUE(succeeded);
    QStringList names = namesOf(items);
    names.sort();
    // Folder 4 is the tags root by its row in the roots table, so neither it nor its child 6
    // appears, and the places root gives no item either.
    EXPECT_EQ(names, (QStringList{"Example", "Menu", "Toolbar"}));

    // A database without bookmarks fails the scan, as does a file that is
    // no database.
    ASSERT_TRUE(writeDatabase(places, "DROP TABLE moz_bookmarks;"));
    items = run<QVZRFirefoxBookmarkScanner>(rule, &succeeded)->items();
    EXPECT_FALSE(succeeded);
    // Replaces the whole database with plain text, so now the file itself cannot be read as one.
    QVTest::writeFile(places, "not a database");
    run<QVZRFirefoxBookmarkScanner>(rule, &succeeded);
    EXPECT_FALSE(succeeded);
}

// Tests the resolving of a link on its own first, then a whole file that holds some of the same
// links.
TEST_F(BookmarkScanners, HTMLLinksStayInTheFilesFolder)
{
    const QString folder = home + QStringLiteral("/fixtures/export");
    // The expected URLs are built on the encoded form of the folder, because results keep their
    // escapes: s%20d stays as it is written.
    const QString fileURL = QString::fromUtf8(QUrl::fromLocalFile(folder).toEncoded());
    // Relative links are resolved against the folder and must still lie in it afterwards.
    // sub/../q.html comes back to the folder and is kept. sub/../../export2/x ends in a sibling
    // whose name begins with export, so comparing the bare path prefix would not be enough. A
    // leading slash means the folder, not the root of the disk, and escaped dots count as dots.
    const struct
    {
        const char *href;
        QString url; // null: no item
    } cases[] = {
        {"s%20d/p.html#f", fileURL + QStringLiteral("/s%20d/p.html#f")},
        {"sub/../q.html", fileURL + QStringLiteral("/q.html")},
        {"https://example.org/a?b#c", QStringLiteral("https://example.org/a?b#c")},
        {"javascript:alert(1)", QStringLiteral("javascript:alert(1)")},
        {"mailto:someone@example.org", QString()},
        {"../x", QString()},
        {"../../.ssh/id_rsa", QString()},
        {"sub/../../export2/x", QString()},
        {"/etc/passwd", fileURL + QStringLiteral("/etc/passwd")},
        {"%2E%2E/x", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.href);
        EXPECT_EQ(QVZRHTMLBookmarkScanner::URLStringOfLink(QString::fromUtf8(c.href), folder), c.url);
    }

    // A file: every link with a text under the rule, in order.
    const QString file = folder + QStringLiteral("/bookmarks.html");
    // Six anchors, of which two survive. The others lead out of the folder, use mailto, have no
    // text or have no HREF. The first name also shows that entities are decoded.
    QVTest::writeFile(file, "<DL><DT><A HREF=\"https://a.example/\">First &amp; best</A>"
                            "<DT><A HREF=\"s%20d/p.html#f\">Local</A><DT><A HREF=\"../../.ssh/id_rsa\">Key</A>"
                            "<DT><A HREF=\"mailto:x@example.org\">Mail</A><DT><A HREF=\"https://b.example/\"></A>"
                            "<DT><A>No link</A></DL>");
    const auto rule = addRule<QVZRBookmarksRule>({{QStringLiteral("abbreviatedPath"), file}});
    ASSERT_EQ(rule->indexScannerClass(), QVZRHTMLBookmarkScanner::staticClassName());
    const QVZRItemList items = run<QVZRHTMLBookmarkScanner>(rule)->items();
    EXPECT_EQ(namesOf(items), (QStringList{"First & best", "Local"}));
    ASSERT_EQ(items.size(), 2);
    // The scan has to give the same URL as the direct call above did for this link.
    EXPECT_EQ(items.at(1)->resourceLocator(), fileURL + QStringLiteral("/s%20d/p.html#f"));
}

// A record counts only if its name comes before a URL, and the first URL after the name is the one
// taken. The cases also cover indented keys, both kinds of line ending and two encodings.
TEST_F(BookmarkScanners, OperaRecordsGiveTheirFirstURL)
{
    const QString file = home + QStringLiteral("/fixtures/.opera/bookmarks.adr");
    const auto rule = addRule<QVZRBookmarksRule>({{QStringLiteral("abbreviatedPath"), file}});
    EXPECT_EQ(rule->indexScannerClass(), QVZROperaBookmarkScanner::staticClassName());
    // In the second case the URL comes before NAME=Late, so that record gives nothing, and Next
    // must come out without its carriage return. In the last two the literal is split before the
    // e, since a hex escape would otherwise take that letter as one more digit.
    const struct
    {
        QByteArray contents;
        QStringList names;
        QStringList urls;
    } cases[] = {
        {"Opera Hotlist version 2.0\n\n#URL\n\tNAME=One\n\tURL=https://one.example/\n\tURL=https://two.example/\n",
         {"One"},
         {"https://one.example/"}},
        {"#URL\nURL=https://orphan.example/\nNAME=Late\n#URL\nNAME=Next\r\nURL=https://next.example/\r\n",
         {"Next"},
         {"https://next.example/"}},
        // Latin-1 unless the header names UTF-8.
        {"Opera Hotlist\n\n#URL\nNAME=Gr\xfc\xdf" "e\nURL=https://g.example/\n", {"Grüße"}, {"https://g.example/"}},
        {"Opera Hotlist\nOptions: encoding = utf8, version=3\n\n#URL\nNAME=Gr\xc3\xbc\xc3\x9f" "e\n"
         "URL=https://g.example/\n",
         {"Grüße"},
         {"https://g.example/"}},
    };
    // One rule and one path serve every case; only the contents of the file change between the
    // scans.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.contents.toStdString());
        QVTest::writeFile(file, c.contents);
        const QVZRItemList items = run<QVZROperaBookmarkScanner>(rule)->items();
        EXPECT_EQ(namesOf(items), c.names);
        QStringList urls;
        for (const auto &item : items) {
            urls.append(item->resourceLocator());
            EXPECT_EQ(item->parentObject(), rule);
        }
        // The names and URLs are compared as two lists in the same order, so a URL given to the
        // wrong record would show here.
        EXPECT_EQ(urls, c.urls);
    }
}

TEST_F(BookmarkScanners, SafariScopeAndLinks)
{
    // The rule stores Safari's path as a token, which finds the file in the
    // home folder.
    const QString file = home + QStringLiteral("/Library/Safari/Bookmarks.plist");
    const QVariantMap link{{QStringLiteral("URIDictionary"), QVariantMap{{QStringLiteral("title"), "Linked"},
                                                                         {QString(), QString()}}},
                           {QStringLiteral("URLString"), "https://linked.example/"}};
    // Marked to be left out of the interface, although it has a title and a link like any folder.
    // Neither may appear, which the exact list of names below checks.
    const QVariantMap omitted{{QStringLiteral("ShouldOmitFromUI"), true},
                              {QStringLiteral("Children"), QVariantList{link}},
                              {QStringLiteral("Title"), "History"}};
    const QVariantMap folder{{QStringLiteral("Title"), "News"},
                             {QStringLiteral("WebBookmarkUUID"), "N-1"},
                             {QStringLiteral("Children"), QVariantList{link}}};
    // Writes the file anew and empties the shared indexing cache, so that the next scan does not
    // work from the contents of an earlier one. ASSERT_TRUE can be used here because the lambda
    // returns nothing; a failure leaves the lambda, not the test.
    const auto write = [&](const QVariantList &top) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        ASSERT_TRUE(writePlist(QVariantMap{{QStringLiteral("Children"), top}}, file));
        QVZRIndexingCache::defaultCache().removeAllObjects();
    };
    write({folder, omitted});
    const auto rule = addRule<QVZRBookmarksRule>({{QStringLiteral("abbreviatedPath"), file}});
    ASSERT_EQ(rule->indexScannerClass(), QVZRSafariBookmarkScanner::staticClassName());
    QVZRItemList items = run<QVZRSafariBookmarkScanner>(rule)->items();
    // A folder follows its own contents in the list: Linked comes before News. The two checks
    // below rely on that order.
    EXPECT_EQ(namesOf(items), (QStringList{"Linked", "News"}));
    EXPECT_EQ(items.first()->resourceLocator(), QStringLiteral("https://linked.example/"));
    // A folder has no URL, so its WebBookmarkUUID serves as its locator.
    EXPECT_EQ(items.last()->resourceLocator(), QStringLiteral("N-1"));

    // The favourites bar alone: none without one.
    rule->setScope(1);
    // The file has only News at this point, so the narrower scope finds no bar and must not fall
    // back to the other folders.
    EXPECT_TRUE(run<QVZRSafariBookmarkScanner>(rule)->items().isEmpty());
    write({folder, QVariantMap{{QStringLiteral("Title"), "BookmarksBar"}, {QStringLiteral("Children"), QVariantList{link}}}});
    // Both folders hold the same link, yet it comes once and without a group: the one from the
    // bar, directly, and nothing from News.
    EXPECT_EQ(namesOf(run<QVZRSafariBookmarkScanner>(rule)->items()), QStringList{"Linked"});
    rule->setScope(0);
    items = run<QVZRSafariBookmarkScanner>(rule)->items();
    // In the full scope the bar is a group again, under a name for display instead of the stored
    // title BookmarksBar.
    EXPECT_TRUE(itemNamed(items, QStringLiteral("Favorites Bar")));
    QDir(home + QStringLiteral("/Library")).removeRecursively();
}

// Nests folders 40 levels beyond the limit, with one link at the very bottom.
TEST_F(BookmarkScanners, DeepFoldersStopAtTheDepthLimit)
{
    // Taken from the scanner's own constant, so the test still goes past the limit if that is
    // changed.
    const int levels = QVZRBookmarkScanner::MaximumFolderDepth + 40;
    QByteArray json = R"({"roots":{"bar":)";
    for (int level = 0; level < levels; ++level)
        json += R"({"type":"folder","id":"f","name":"F","children":[)";
    json += R"({"type":"url","name":"Bottom","url":"https://bottom.example/"})";
    // Closes as many folders as were opened. The JSON must be well formed, or the scan would give
    // nothing for another reason than its depth.
    for (int level = 0; level < levels; ++level)
        json += "]}";
    json += "}}";
    QVTest::writeFile(config + QStringLiteral("/chromium/Default/Bookmarks"), json);
    const auto rule = addRule<QVZRBookmarksRule>({{QStringLiteral("abbreviatedPath"), "_chromiumBookmarksPath"}});
    const QVZRItemList items = run<QVZRChromeBookmarkScanner>(rule)->items();
    // Each level holds a single folder, so the number of items equals the number of levels read.
    // One more or one less would mean that the limit is off by one.
    EXPECT_EQ(items.size(), QVZRBookmarkScanner::MaximumFolderDepth);
    EXPECT_FALSE(itemNamed(items, QStringLiteral("Bottom")));
}

} // namespace zinnor
