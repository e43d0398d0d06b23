// The small scanners that fill a rule from one list, run by the engine: the
// snippet folders, the mounted volumes, the desktop's pinned items and the
// categories of every rule's items.
#include "EngineTestSupport.h"
#include "QVDesktopApplications.h"
#include "QVPathExtensions.h"
#include "QVSystemFacts.h"
#include "QVZRCategory.h"
#include "QVZREngineIndexObserverFactory.h"
#include "QVZREngineIndexingDaemon.h"
#include "QVZRMountedVolumeScanner.h"
#include "QVZRMountedVolumesRule.h"
#include "QVZRPathObserver.h"
#include "QVZRPinnedApplicationsRule.h"
#include "QVZRPinnedApplicationsScanner.h"
#include "QVZRRuleScanners.h"
#include "QVZRSnippetItemBase.h"
#include "QVZRSnippetsRule.h"
#include "QVZRSnippetsScanner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace zinnor {

namespace {

// An environment variable set for the life of the object.
class ScopedVariable
{
public:
    // Reads the old state in the initialisers, before the body sets the new value. The name is
    // kept as a pointer, so it must outlive the object, as a string literal does.
    ScopedVariable(const char *name, const QByteArray &value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_previous(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedVariable()
    {
        if (m_had)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    // Whether the variable existed at all. An unset variable is removed again at the end and not
    // left behind empty.
    bool m_had;
    QByteArray m_previous;
};

// Runs scans through the engine itself, over a temporary folder that is new for each test.
class SmallScanners : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        // The temporary folder may be reached through a symbolic link. The tests compare item
        // paths with root as text, so root has to be the resolved path.
        root = stringByResolvingSymlinksInPathUsingRealpath(folder.path());
        // runScan() passes a rule and no scanner, so the scanner classes are made known here,
        // before the first scan.
        QVZRRegisterIndexScannerClass<QVZRSnippetsScanner>();
        QVZRRegisterIndexScannerClass<QVZRMountedVolumeScanner>();
        QVZRRegisterIndexScannerClass<QVZRPinnedApplicationsScanner>();
        QVZRRegisterIndexScannerClass<QVZREngineCategoryScanner>();
    }

    void TearDown() override
    {
        // The made-up mount table is set for the whole process and not for the fixture, so it is
        // taken back here before another test can see it.
        QVSetMountTableForTesting(std::nullopt);
        EngineTest::TearDown();
    }

    // Runs the rule's scan on the engine and waits for its end.
    void runScan(const std::shared_ptr<QVZRIndexingRule> &rule)
    {
        engine->scheduleIndexingForRule(rule, QStringLiteral("test"));
        // The items are read after this wait, since the scan is only scheduled above. A failure
        // ends this helper but not the test that called it.
        ASSERT_TRUE(waitUntilIdle());
    }

    // The names of the rule's items below the test folder, sorted.
    QStringList namesBelowRoot(const std::shared_ptr<QVZRIndexingRule> &rule) const
    {
        QStringList names;
        for (const auto &item : rule->items()) {
            // The slash keeps a neighbour such as root + "2" from matching, and the extra 1 drops
            // that slash: root/a.txt becomes "a.txt". Items from elsewhere are passed over.
            if (item->path().startsWith(root + u'/'))
                names.append(item->path().mid(root.size() + 1));
        }
        names.sort();
        return names;
    }

    // The folder is set before the rule is returned, so the first scan already reads the test
    // folder.
    std::shared_ptr<QVZRSnippetsRule> snippetsRule()
    {
        auto rule = addRule<QVZRSnippetsRule>();
        rule->setAbbreviatedCustomSnippetsFolders({root});
        return rule;
    }

    QTemporaryDir folder;
    // The path of folder with its links resolved and no trailing slash.
    QString root;
};

TEST_F(SmallScanners, SnippetFolderEntriesAreSnippetsByTheirExtension)
{
    // The fourth kind of entry is a folder: writing c.rtfd/TXT.rtf creates c.rtfd, which must
    // count as one snippet without its inner file being listed.
    for (const char *name : {"a.txt", "b.md", "c.rtfd/TXT.rtf", "d.zinnorsnippet", "e.rtf", "f.TXT", "sub/g.txt",
                             ".hidden.txt", "noextension"})
        ASSERT_TRUE(QVTest::writeFile(root + u'/' + QLatin1String(name)));
    const auto rule = snippetsRule();
    runScan(rule);

    // f.TXT is left out although a.txt is taken, so the case of the extension matters. The scan
    // does not go down into sub, and the hidden file, the .md file and the one without an
    // extension give nothing.
    EXPECT_EQ(namesBelowRoot(rule), (QStringList{"a.txt", "c.rtfd", "d.zinnorsnippet", "e.rtf"}));
    for (const auto &item : rule->items()) {
        EXPECT_NE(std::dynamic_pointer_cast<QVZRSnippetItemBase>(item), nullptr) << item->path().toStdString();
        // The cast brings the rule to the pointer type that indexingRule() gives, so that the two
        // addresses can be compared.
        EXPECT_EQ(item->indexingRule().get(), static_cast<QVZRItemRule *>(rule.get()));
    }
}

TEST_F(SmallScanners, SnippetAddedAtOnceIsOneItemAfterTheRescan)
{
    const auto rule = snippetsRule();
    runScan(rule);
    ASSERT_TRUE(namesBelowRoot(rule).isEmpty());

    const QString path = root + QStringLiteral("/new.txt");
    ASSERT_TRUE(QVTest::writeFile(path, "Hello"));
    // The rule shows the snippet at once, before a scan. The scan below then finds the same file
    // by itself and must recognise it instead of adding it a second time.
    rule->addSnippetsAtPaths({path});
    ASSERT_EQ(namesBelowRoot(rule), QStringList{"new.txt"});

    runScan(rule);
    EXPECT_EQ(namesBelowRoot(rule), QStringList{"new.txt"});
}

TEST_F(SmallScanners, SnippetCopiedIntoAnObservedFolderBecomesAnItem)
{
    // Set before the daemon gets the rule, so that the rule is watched by the engine's observers.
    QVZRIndexObserverFactory::setSharedFactory(std::make_shared<QVZREngineIndexObserverFactory>());
    QVZRPathObserver::setStreamLatency(0.2);
    ASSERT_TRUE(QVTest::writeFile(root + QStringLiteral("/first.txt")));
    const auto daemon = std::make_unique<QVZREngineIndexingDaemon>();
    const auto rule = snippetsRule();
    daemon->addIndexingRules({rule});
    ASSERT_TRUE(QVTest::waitUntil([&] { return namesBelowRoot(rule) == QStringList{"first.txt"}; }, 15000));
    // The second file may be written only when the first scan is done and the rule is observed.
    // Written earlier, it could be found by the first scan, and the test would show nothing about
    // the observer.
    ASSERT_TRUE(QVTest::waitUntil([&] { return rule->isObserved(); }));

    ASSERT_TRUE(QVTest::writeFile(root + QStringLiteral("/second.txt")));
    EXPECT_TRUE(QVTest::waitUntil(
        [&] { return namesBelowRoot(rule) == QStringList{"first.txt", "second.txt"}; }, 15000))
        << namesBelowRoot(rule).join(u' ').toStdString();

    // Lets a scan that is still at work finish before the rule is taken from the daemon.
    ASSERT_TRUE(waitUntilIdle());
    daemon->removeIndexingRules({rule});
    // The latency is held for the whole process, so the short one of this test is not left in
    // place.
    QVZRPathObserver::setStreamLatency(-1);
}

TEST_F(SmallScanners, MountedVolumesAreTheMountTablesFolders)
{
    QDir().mkpath(root + QStringLiteral("/USB Stick"));
    QDir().mkpath(root + QStringLiteral("/data"));
    // A mount table writes a space in a path as the octal escape \040, so the first volume is the
    // folder "USB Stick". The tmpfs mount has a folder but is a system file system, and the folder
    // named gone is never created.
    const QByteArray table = "/dev/sda1 / ext4 rw 0 0\n"
                             "proc /proc proc rw 0 0\n"
                             "/dev/sdb1 " + root.toUtf8() + "/USB\\040Stick vfat rw 0 0\n"
                             "tmpfs " + root.toUtf8() + "/data tmpfs rw 0 0\n"
                             "/dev/sdc1 " + root.toUtf8() + "/gone ext4 rw 0 0\n"
                             "/dev/sdd1 " + root.toUtf8() + "/data2 ext4 rw 0 0\n";
    QDir().mkpath(root + QStringLiteral("/data2"));
    QVSetMountTableForTesting(table);
    const auto rule = addRule<QVZRMountedVolumesRule>();
    runScan(rule);

    // The paths are taken as they stand. namesBelowRoot() would lose "/", which lies outside the
    // test folder, and would sort away the mount order.
    QStringList paths;
    for (const auto &item : rule->items())
        paths.append(item->path());
    // In mount order; system file systems and missing mount points left out.
    EXPECT_EQ(paths, (QStringList{QStringLiteral("/"), root + QStringLiteral("/USB Stick"),
                                  root + QStringLiteral("/data2")}));
}

// The pinned items: a fake gsettings on GNOME, an applets file on Plasma.
class PinnedItems : public SmallScanners
{
protected:
    void SetUp() override
    {
        SmallScanners::SetUp();
        ASSERT_TRUE(bin.isValid());
        for (const char *id : {"firefox.desktop", "x.desktop"}) {
            ASSERT_TRUE(QVTest::writeFile(QVDesktopApplications::applicationFolders().first() + u'/'
                                              + QLatin1String(id),
                                          "[Desktop Entry]\nType=Application\nName=App\nExec=true\n"));
        }
        QVDesktopApplications::invalidateCache();
        const QString script = bin.path() + QStringLiteral("/gsettings");
        // Answers one question only, the one for the favourites, and ends with an error for any
        // other arguments. The third name it gives has no desktop file, so it must not become an
        // item.
        ASSERT_TRUE(QVTest::writeFile(script, "#!/bin/sh\n"
                                              "[ \"$1 $2 $3\" = \"get org.gnome.shell favorite-apps\" ] || exit 1\n"
                                              "echo \"['firefox.desktop', 'x.desktop', 'not-installed.desktop']\"\n"));
        // The shell looks for programs by PATH and can run only a file with the execute right.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The folder goes in front, so this gsettings is found before an installed one, and the
        // old PATH stays behind it for other programs.
        path.emplace("PATH", bin.path().toUtf8() + ':' + qgetenv("PATH"));
    }

    void TearDown() override
    {
        // Ends the change of PATH here and not with the fixture's destruction, so the base class
        // already tears down with the old value.
        path.reset();
        for (const char *id : {"firefox.desktop", "x.desktop"})
            QFile::remove(QVDesktopApplications::applicationFolders().first() + u'/' + QLatin1String(id));
        QFile::remove(QVZRPinnedApplicationsRule::plasmaAppletsFilePath());
        QVDesktopApplications::invalidateCache();
        SmallScanners::TearDown();
    }

    // Keeps the rule's order, which is therefore part of each comparison.
    QStringList itemNames(const std::shared_ptr<QVZRIndexingRule> &rule) const
    {
        QStringList names;
        for (const auto &item : rule->items())
            names.append(item->path().section(u'/', -1));
        return names;
    }

    QTemporaryDir bin;
    std::optional<ScopedVariable> path;
};

TEST_F(PinnedItems, AreReadFromTheRunningDesktop)
{
    ASSERT_TRUE(QVTest::writeFile(QVZRPinnedApplicationsRule::plasmaAppletsFilePath(),
                                  "[Containments][2][Applets][5][Configuration][General]\n"
                                  "launchers=applications:x.desktop,file://"
                                      + root.toUtf8()
                                      + "/Notes,preferred://browser,"
                                        "file://"
                                      + root.toUtf8() + "/Notes\n"));
    struct Case
    {
        const char *desktop;
        bool includeApplications;
        bool available;
        QStringList names;
    };
    // Without applications, GNOME's rule stays available but is empty, while KDE keeps the
    // launcher that is no application. KDE expects Notes before x.desktop although the file names
    // them the other way round. "ubuntu:GNOME" shows that the variable may hold several names.
    const Case cases[] = {
        {"GNOME", true, true, {"firefox.desktop", "x.desktop"}},
        {"ubuntu:GNOME", false, true, {}},
        {"KDE", true, true, {"Notes", "x.desktop"}},
        {"KDE", false, true, {"Notes"}},
        {"XFCE", true, false, {}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(testing::Message() << test.desktop << " " << test.includeApplications);
        // Set before the rule is made and put back at the end of each round, so no case sees the
        // desktop of the one before.
        const ScopedVariable desktop("XDG_CURRENT_DESKTOP", test.desktop);
        const auto rule = addRule<QVZRPinnedApplicationsRule>();
        rule->setIncludeApplications(test.includeApplications);
        EXPECT_EQ(rule->isAvailable(), test.available);
        runScan(rule);
        EXPECT_EQ(itemNames(rule), test.names);
        // Takes the rule out again, so the cases do not pile up rules in the configuration.
        configuration->deleteIndexingRules({rule});
    }
}

TEST(PinnedLaunchers, AreTheLaunchersOfEveryTaskManagerOnce)
{
    // Covers two task managers. The key "notlaunchers" must not match by its ending, while
    // "launchers[$e]" with its flag does count. In a value, \s is a space and \, a comma inside an
    // entry, so a\,b.txt is one launcher, "a,b.txt". Empty entries and the empty last line add
    // nothing, and the second kate.desktop is dropped.
    const QByteArray text = "[Containments][2][Applets][5][Configuration][General]\n"
                            "launchers=applications:kate.desktop,file:///home/u/Notes\n"
                            "notlaunchers=file:///x\n"
                            "[Containments][7][Applets][9][Configuration][General]\n"
                            "launchers[$e]=file:///home/u/My\\sFiles,file:///home/u/a\\,b.txt,,"
                            "applications:kate.desktop\n"
                            "launchers=\n";
    EXPECT_EQ(QVZRPinnedApplicationsScanner::launchersOfAppletsText(text),
              (QStringList{"applications:kate.desktop", "file:///home/u/Notes", "file:///home/u/My Files",
                           "file:///home/u/a,b.txt"}));
}

// Items of two rules that name a category, counted by the engine's scan.
class SongItemWithDomain : public TestItem
{
public:
    using TestItem::TestItem;
    // Keeps to the caller's limit: a maxCount of 0 gives an empty list, and 1 or more gives
    // "Song".
    QStringList categoryNames(qsizetype maxCount) const override
    {
        return QStringList{QStringLiteral("Song")}.mid(0, maxCount);
    }
    QString URLDomain() const override { return domain; }
    QString domain;
};

TEST_F(SmallScanners, CategoriesAreCountedThroughTheEngine)
{
    const auto song = [](const std::shared_ptr<QVZRIndexingRule> &rule, const char *id, const char *domain) {
        auto item = QVZRItem::create<SongItemWithDomain>(rule, QLatin1String(id), QLatin1String(id));
        item->domain = QLatin1String(domain);
        return item;
    };
    const auto first = addRule();
    const auto second = addRule();
    scan(first, {song(first, "one", "a.example"), song(first, "two", "shared.example")});
    scan(second, {song(second, "three", "shared.example")});
    const std::shared_ptr<QVZRCategoriesRule> categories = configuration->categoriesRule();
    // Run after both rules have their items, because the categories are counted from what the
    // rules hold at that moment.
    runScan(categories);
    // This pointer is kept over the second count below, which must bring the same object down to 0
    // instead of leaving it with its old 3 items.
    const auto category
        = std::dynamic_pointer_cast<QVZRCategory>(configuration->categoryWithName(QStringLiteral("Song")));
    ASSERT_TRUE(category);
    EXPECT_EQ(category->numberOfItems(), 3u);
    // A domain of one item is not counted; one of two items is.
    EXPECT_EQ(categories->numberOfItemsInURLDomain(QStringLiteral("shared.example")), 2);
    EXPECT_EQ(categories->numberOfItemsInURLDomain(QStringLiteral("a.example")), 0);

    // A category no item names any more stays, with no members.
    scan(first, {QVZRItem::create<TestItem>(first, QStringLiteral("plain"), QStringLiteral("Plain"))});
    // An empty scan takes away the last item of the second rule, so no song is left in either.
    scan(second, {});
    runScan(categories);
    EXPECT_EQ(category->numberOfItems(), 0u);
}

} // namespace

} // namespace zinnor
