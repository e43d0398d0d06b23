// The development resources: pkg-config's modules and their headers, and
// the installed manuals' reference pages, scanned by the engine.
#include "EngineTestSupport.h"
#include "QVPathExtensions.h"
#include "QVUserDefaults.h"
#include "QVZRCacheManager.h"
#include "QVZRAttributedPathItem.h"
#include "QVZRDevelopmentResourceScanner.h"
#include "QVZRDevelopmentResourcesRule.h"

#include <QDir>
#include <QTemporaryDir>

namespace zinnor {

namespace {

const QString DocumentationSetsKey = QStringLiteral("DocumentationSets");

// Builds a small world of three pkg-config modules with their headers and points both pkg-config
// and the list of manual folders at it. The environment and the user defaults belong to the whole
// process, so SetUp() remembers or sets them and TearDown() puts them back.
class DevelopmentResources : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        root = stringByResolvingSymlinksInPathUsingRealpath(folder.path());
        QVZRRegisterIndexScannerClass<QVZRDevelopmentResourceScanner>();
        // No earlier test's result stands in for a first scan.
        QDir caches(QVZRCacheManager::indexCacheFolderPath());
        // The name of a cache ends in ".frameworkCache", and its file on disk has ".cache" after
        // that.
        for (const QString &name : caches.entryList({QStringLiteral("*.frameworkCache.cache")}, QDir::Files))
            caches.remove(name);
        m_hadLibdir = qEnvironmentVariableIsSet("PKG_CONFIG_LIBDIR");
        m_libdir = qgetenv("PKG_CONFIG_LIBDIR");
        m_path = qgetenv("PKG_CONFIG_PATH");
        // pkg-config searches the fixture's module folder only.
        qputenv("PKG_CONFIG_LIBDIR", (root + QStringLiteral("/pc")).toUtf8());
        // PKG_CONFIG_LIBDIR replaces pkg-config's built-in folders, but those in PKG_CONFIG_PATH
        // are searched in addition, so modules of the machine could still slip in if it stayed
        // set.
        qunsetenv("PKG_CONFIG_PATH");
        QVUserDefaults::standardUserDefaults().setObject(QVariantList{root + QStringLiteral("/doc")},
                                                         DocumentationSetsKey);
        // Each module leads to its headers in another way: foo through a -I flag, bar through its
        // includedir alone, and zlib through the first of two -I flags that follow an unrelated
        // -D. For zlib the expected folder is include/zlib, not the include folder that the
        // modules share.
        writeModule("foo", "include", "Cflags: -I${includedir}/foo\n");
        writeModule("bar", "include/bar", "");
        writeModule("zlib", "include", "Cflags: -DZ -I${includedir}/zlib -I${includedir}\n");
        // Two of these must not become items: c.txt is no header, and sub/d.h lies a folder deeper
        // than the module's own headers.
        for (const char *file : {"include/foo/a.h", "include/foo/b.h", "include/foo/c.txt", "include/foo/sub/d.h",
                                 "include/bar/x.h", "include/zlib/zlib.h"})
            ASSERT_TRUE(QVTest::writeFile(root + u'/' + QLatin1String(file)));
    }

    void TearDown() override
    {
        // An environment variable that was not set has to be removed again, since setting it to an
        // empty value would not be the same to pkg-config.
        if (m_hadLibdir)
            qputenv("PKG_CONFIG_LIBDIR", m_libdir);
        else
            qunsetenv("PKG_CONFIG_LIBDIR");
        if (!m_path.isEmpty())
            qputenv("PKG_CONFIG_PATH", m_path);
        QVUserDefaults::standardUserDefaults().removeObjectForKey(DocumentationSetsKey);
        EngineTest::TearDown();
    }

    // A module of the fixture with its includedir (below the fixture) and
    // its "Cflags" line.
    void writeModule(const char *name, const char *includedir, const char *cflags)
    {
        // The variables build on each other: for foo, ${includedir} becomes ${prefix}/include and
        // ${prefix} the root, so its flag stands for -I<root>/include/foo.
        const QByteArray text = "prefix=" + root.toUtf8() + "\nincludedir=${prefix}/" + includedir
            + "\n\nName: " + name + "\nDescription: test\nVersion: 1.0\n" + cflags;
        ASSERT_TRUE(QVTest::writeFile(root + QStringLiteral("/pc/%1.pc").arg(QLatin1String(name)), text));
    }

    // Every call adds one more rule to the configuration, where it stays until it is deleted. The
    // switches are set before the rule is returned, so a scan started by the test sees all of
    // them.
    std::shared_ptr<QVZRDevelopmentResourcesRule> rule(qint64 scope, bool libraries, bool headers, bool reference)
    {
        auto made = addRule<QVZRDevelopmentResourcesRule>();
        made->setScope(scope);
        made->setIncludeFrameworkFolders(libraries);
        made->setIncludeHeaderFiles(headers);
        made->setIncludeReference(reference);
        return made;
    }

    // "<path below the root> <type> [<subcategory>] (<name>)" of every item.
    QStringList describe(const QVZRItemList &items) const
    {
        // Keeps the order of the items. A caller that compares the lines unsorted therefore checks
        // the scanner's order too, while one that cares only for the contents has to sort them
        // first.
        QStringList lines;
        for (const auto &item : items) {
            QString line = item->path().mid(root.size() + 1) + u' ' + item->itemType();
            if (!item->subcategoryName().isEmpty())
                line += QStringLiteral(" [%1]").arg(item->subcategoryName());
            line += QStringLiteral(" (%1)").arg(item->originalName());
            lines.append(line);
        }
        return lines;
    }

    QTemporaryDir folder;
    QString root;

private:
    // Kept apart from the value because qgetenv() returns an empty array both for an empty
    // variable and for one that is not set.
    bool m_hadLibdir = false;
    QByteArray m_libdir;
    QByteArray m_path;
};

TEST_F(DevelopmentResources, LibrariesAndHeadersFollowTheScope)
{
    struct Case
    {
        qint64 scope;
        bool headers;
        QStringList expected;
    };
    // Each module's folder is followed at once by its headers, and the modules come in the order
    // of their names, although foo was written before bar. The result is compared without sorting.
    const QStringList all{"include/bar <framework> (bar)",
                          "include/bar/x.h h [bar Header File] (x.h)",
                          "include/foo <framework> (foo)",
                          "include/foo/a.h h [foo Header File] (a.h)",
                          "include/foo/b.h h [foo Header File] (b.h)",
                          "include/zlib <framework> (zlib)",
                          "include/zlib/zlib.h h [zlib Header File] (zlib.h)"};
    const QStringList essential{"include/zlib <framework> (zlib)", "include/zlib/zlib.h h [zlib Header File] (zlib.h)"};
    // Scopes 1 and 7 take all three modules, 2 and 8 only zlib, and 3 and 5 none, even with
    // headers switched on. The second case has headers switched off and leaves just the folders.
    const Case cases[] = {
        {1, true, all},
        {7, false, {"include/bar <framework> (bar)", "include/foo <framework> (foo)", "include/zlib <framework> (zlib)"}},
        {2, true, essential},
        {8, true, essential},
        {3, true, {}},
        {5, true, {}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.scope);
        const auto resources = rule(test.scope, true, test.headers, false);
        engine->scheduleIndexingForRule(resources, QStringLiteral("test"));
        ASSERT_TRUE(waitUntilIdle());
        EXPECT_EQ(describe(resources->items()), test.expected);
        // Without this the rules of earlier rounds would remain in the configuration beside the
        // one under test.
        configuration->deleteIndexingRules({resources});
    }
}

TEST_F(DevelopmentResources, ModuleFoldersAreObservedExceptForOtherPlatforms)
{
    // What is observed is the folder of the module files, not the include folders they lead to.
    EXPECT_EQ(rule(1, true, false, false)->observedPaths(), QStringList{root + QStringLiteral("/pc")});
    EXPECT_TRUE(rule(4, true, false, false)->observedPaths().isEmpty());
}

TEST(DocumentationTitle, IsTheTitleOrHeadingShortenedWhereItRepeatsItself)
{
    struct Case
    {
        const char *html;
        const char *title; // null: none
    };
    // A title of the form "head: tail" is cut to its tail when the tail repeats the head: "Gtk:
    // Gtk Widgets" becomes "Gtk Widgets", while "Release Notes: Version 2" stays whole. A blank
    // title gives way to the first heading, whose inner tags are dropped. Entities are decoded,
    // and runs of white space shrink to one space. A page that only forwards to another has no
    // title of its own, even if it carries a title element.
    const Case cases[] = {
        {"<title>GLib Reference: GLib Reference Manual</title>", "GLib Reference Manual"},
        {"<TITLE>Gtk: Gtk Widgets</TITLE>", "Gtk Widgets"},
        {"<title>Release Notes: Version 2</title>", "Release Notes: Version 2"},
        {"<title>Cairo Manual</title>", "Cairo Manual"},
        {"<title>Tools: Reference</title>", "Tools: Reference"},
        // "Reference" or "Release Note" on both sides: the tail, though it
        // does not repeat the head.
        {"<title>GTK Reference: Reference</title>", "Reference"},
        {"<title>Pango Reference Manual: Layout Objects Reference</title>", "Layout Objects Reference"},
        {"<title>Release Notes for 2.0: 2.0.1 Release Note</title>", "2.0.1 Release Note"},
        {"<title>Reference Manual: Widgets</title>", "Reference Manual: Widgets"},
        {"<html><title>  </title><h1 class=\"t\">Heading <b>One</b></h1>", "Heading One"},
        {"<title>A &amp; B\n   C&zwj;</title>", "A & B C"},
        {"<h1>Only a heading</h1>", "Only a heading"},
        {"<meta http-equiv=\"refresh\" content=\"0; URL=x.html\"><title>Moved</title>", nullptr},
        {"<META HTTP-EQUIV=Refresh CONTENT=\"0; url=x.html\"><title>Moved</title>", nullptr},
        {"<title></title>", nullptr},
        {"<title>Unterminated", nullptr},
        {"<p>No title</p>", nullptr},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.html);
        // Works on the text alone, so the cases need neither a rule nor files.
        const QString title = QVZRDevelopmentResourceScanner::titleOfHTML(QString::fromUtf8(test.html));
        if (test.title)
            EXPECT_EQ(title, QString::fromUtf8(test.title));
        else
            EXPECT_TRUE(title.isNull()) << title.toStdString();
    }
}

TEST_F(DevelopmentResources, ManualsAreOnePageEachAndTheResultIsCached)
{
    const auto page = [this](const QString &path, const QByteArray &title) {
        ASSERT_TRUE(QVTest::writeFile(root + QStringLiteral("/doc/") + path,
                                      "<html><head><title>" + title + "</title></head></html>"));
    };
    page(QStringLiteral("big/index.html"), "Big Manual");
    // However many pages a manual has, only its start page may become an item.
    for (int n = 0; n < 300; ++n)
        page(QStringLiteral("big/page%1.html").arg(n), "A page");
    // Lies inside a manual that already has a start page and so gives no item. The page in
    // nested/deeper does give one, because no folder above it has an index page.
    page(QStringLiteral("big/part/index.html"), "Part of Big");
    page(QStringLiteral("moved/real.html"), "Real Page");
    // The index only forwards, so the item has to be the page it leads to, with that page's path
    // and title.
    ASSERT_TRUE(QVTest::writeFile(root + QStringLiteral("/doc/moved/index.html"),
                                  "<html><head>\n<meta http-equiv=\"refresh\" content=\"0; URL=real.html\">\n"));
    // Forwards like the one before, with unquoted attributes, but to a revision history, which is
    // left out although it exists and has a title.
    ASSERT_TRUE(QVTest::writeFile(root + QStringLiteral("/doc/history/index.html"),
                                  "<meta http-equiv=refresh content=\"0; URL=RevisionHistory.html\">"));
    page(QStringLiteral("history/RevisionHistory.html"), "History");
    page(QStringLiteral("nested/deeper/index.html"), "Deep");
    // A start page with an empty title gives no item.
    page(QStringLiteral("empty/index.html"), "");
    page(QStringLiteral("gtk/index.html"), "GTK Reference: Reference");

    const auto resources = rule(1, false, false, true);
    // The scanner is run directly on the test's thread rather than by the engine, so the test
    // itself decides with the second argument whether a scan counts as the first.
    const auto scanner = QVZRIndexScannerBase::make<QVZRDevelopmentResourceScanner>(resources);
    std::atomic<bool> details = false;
    const std::atomic<bool> stop = false;
    ASSERT_TRUE(scanner->scanItems(nullptr, false, &details, &stop));
    QStringList found = describe(scanner->items());
    found.sort();
    const QStringList expected{"doc/big/index.html html [Developer Tools Reference File] (Big Manual)",
                               "doc/gtk/index.html html [Developer Tools Reference File] (Reference)",
                               "doc/moved/real.html html [Developer Tools Reference File] (Real Page)",
                               "doc/nested/deeper/index.html html [Developer Tools Reference File] (Deep)"};
    EXPECT_EQ(found, expected);

    // The next launch's first scan answers from the cache without reading
    // the manuals, which are gone.
    ASSERT_TRUE(QDir(root + QStringLiteral("/doc")).removeRecursively());
    // A new scanner holds nothing of the earlier scan, and the folder with the manuals has been
    // deleted, so the items can only come through the cache.
    const auto cached = QVZRIndexScannerBase::make<QVZRDevelopmentResourceScanner>(resources);
    ASSERT_TRUE(cached->scanItems(nullptr, true, &details, &stop));
    found = describe(cached->items());
    found.sort();
    EXPECT_EQ(found, expected);
    // Items restored from the cache have to be of this class, not plain path items.
    for (const auto &item : cached->items())
        EXPECT_NE(std::dynamic_pointer_cast<QVZRAttributedPathItem>(item), nullptr);

    // A full scan finds that they are gone.
    const auto rescan = QVZRIndexScannerBase::make<QVZRDevelopmentResourceScanner>(resources);
    // The second argument is false again, so the cache may not answer, although it still holds the
    // four pages.
    ASSERT_TRUE(rescan->scanItems(nullptr, false, &details, &stop));
    EXPECT_TRUE(rescan->items().isEmpty());
}

TEST_F(DevelopmentResources, CacheNameFollowsScopeAndSwitches)
{
    const auto one = rule(1, true, false, true);
    const auto same = rule(1, true, false, true);
    const auto other = rule(2, true, false, true);
    const auto headers = rule(1, true, true, true);
    const QString name = QVZRDevelopmentResourceScanner::cacheNameForIndexingRule(one);
    EXPECT_TRUE(name.startsWith(u'0') && name.endsWith(QLatin1String(".frameworkCache"))) << name.toStdString();
    // One character for the leading 0, 40 in the middle and 15 for ".frameworkCache" make 56 in
    // all.
    EXPECT_EQ(name.size(), 1 + 40 + 15);
    // Rules with equal settings share a name and so a cache. A different scope or header switch
    // has to change it, or one rule's results would answer for another's.
    EXPECT_EQ(QVZRDevelopmentResourceScanner::cacheNameForIndexingRule(same), name);
    EXPECT_NE(QVZRDevelopmentResourceScanner::cacheNameForIndexingRule(other), name);
    EXPECT_NE(QVZRDevelopmentResourceScanner::cacheNameForIndexingRule(headers), name);
}

} // namespace

} // namespace zinnor
