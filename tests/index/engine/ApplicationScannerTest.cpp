#include "../configuration/ConfigurationTestSupport.h"
#include "QVCacheManager.h"
#include "QVDesktopApplications.h"
#include "QVZRApplicationScanner.h"
#include "QVZRApplicationsRule.h"
#include "QVZRPathItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// Answers the time the test sets.
class ClockedApplicationScanner : public QVZRApplicationScanner
{
public:
    using QVZRApplicationScanner::QVZRApplicationScanner;
    double now = 1000;

protected:
    double currentTime() const override { return now; }
};

class ApplicationScanner : public ConfigurationTest
{
protected:
    void SetUp() override
    {
        ConfigurationTest::SetUp();
        userFolder = QVDesktopApplications::applicationFolders().value(0);
        systemFolder = QVDesktopApplications::applicationFolders().value(1);
        ASSERT_FALSE(systemFolder.isEmpty());
        QDir(userFolder).removeRecursively();
        QDir(systemFolder).removeRecursively();
        QFile::remove(QVZRIndexScannerBase::indexCacheFilePath(QStringLiteral("Applications")));
        QVDesktopApplications::invalidateCache();
    }
    void TearDown() override
    {
        QDir(userFolder).removeRecursively();
        QDir(systemFolder).removeRecursively();
        QVDesktopApplications::invalidateCache();
        ConfigurationTest::TearDown();
    }

    static void entry(const QString &folder, const QString &id, const QByteArray &extra = {},
                      const QByteArray &name = "App")
    {
        ASSERT_TRUE(QVTest::writeFile(folder + u'/' + id + QStringLiteral(".desktop"),
                                      "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=true\n" + extra));
    }

    void makeFixtures()
    {
        entry(userFolder, QStringLiteral("org.example.Editor"), {}, "User Editor");
        entry(systemFolder, QStringLiteral("org.example.Editor"), {}, "System Editor");
        entry(systemFolder, QStringLiteral("org.example.Viewer"));
        entry(systemFolder, QStringLiteral("org.example.Hidden"), "Hidden=true\n");
        entry(systemFolder, QStringLiteral("org.example.Missing"), "TryExec=/nonexistent/program\n");
        entry(systemFolder, QStringLiteral("org.example.Present"), "TryExec=sh\n");
        entry(systemFolder, QStringLiteral("org.example.Library"), "NoDisplay=true\n");
        ASSERT_TRUE(QVTest::writeFile(systemFolder + QStringLiteral("/org.example.Link.desktop"),
                                      "[Desktop Entry]\nType=Link\nName=Link\nURL=https://example.org\n"));
    }

    std::shared_ptr<QVZRApplicationsRule> applicationsRule(bool includeLibraryApps)
    {
        auto rule = addRule<QVZRApplicationsRule>();
        rule->setIncludeLibraryApps(includeLibraryApps);
        return rule;
    }

    // The application paths of a scan, sorted, with the scanner.
    static QStringList paths(const QVZRIndexScannerBase &scanner)
    {
        QStringList list;
        for (const auto &item : scanner.items()) {
            EXPECT_EQ(item->itemType(), QStringLiteral("<application>"));
            list.append(item->path());
        }
        list.sort();
        return list;
    }

    QStringList expected(const QStringList &systemIds) const
    {
        QStringList list{userFolder + QStringLiteral("/org.example.Editor.desktop")};
        for (const QString &id : systemIds)
            list.append(systemFolder + u'/' + id + QStringLiteral(".desktop"));
        list.sort();
        return list;
    }

    QString userFolder;
    QString systemFolder;
};

TEST_F(ApplicationScanner, DesktopEntriesOfTheXDGFolders)
{
    makeFixtures();
    auto scanner = QVZRIndexScannerBase::make<QVZRApplicationScanner>(applicationsRule(false));
    EXPECT_TRUE(scanner->scanItems(nullptr, false, nullptr, nullptr));
    EXPECT_EQ(paths(*scanner), expected({"org.example.Present", "org.example.Viewer"}));

    auto withLibrary = QVZRIndexScannerBase::make<QVZRApplicationScanner>(applicationsRule(true));
    EXPECT_TRUE(withLibrary->scanItems(nullptr, false, nullptr, nullptr));
    EXPECT_EQ(paths(*withLibrary), expected({"org.example.Library", "org.example.Present", "org.example.Viewer"}));
}

TEST_F(ApplicationScanner, FirstScanAfterLaunchComesFromTheCache)
{
    makeFixtures();
    auto rule = applicationsRule(false);
    auto scanner = QVZRIndexScannerBase::make<QVZRApplicationScanner>(rule);
    EXPECT_TRUE(scanner->scanItems(nullptr, false, nullptr, nullptr));
    const QStringList scanned = paths(*scanner);
    QDir(userFolder).removeRecursively();
    QDir(systemFolder).removeRecursively();
    auto fromCache = QVZRIndexScannerBase::make<QVZRApplicationScanner>(rule);
    EXPECT_TRUE(fromCache->scanItems(nullptr, true, nullptr, nullptr));
    EXPECT_EQ(paths(*fromCache), scanned);
    auto fresh = QVZRIndexScannerBase::make<QVZRApplicationScanner>(rule);
    EXPECT_TRUE(fresh->scanItems(nullptr, false, nullptr, nullptr));
    EXPECT_TRUE(fresh->items().isEmpty() || !paths(*fresh).contains(scanned.value(0)));
}

TEST_F(ApplicationScanner, CacheOfAnOlderBuildGivesItsFactsAndIsWrittenInTheFlatForm)
{
    // As older builds wrote it: a dictionary of the paths and their facts
    // (store 1, scriptable 2, mobile 4, web application 8). The first scan
    // after launch takes the facts from it without looking at the
    // applications, and writes the cache again in the flat form, facts and
    // timestamp unchanged.
    const QString cachePath = QVZRIndexScannerBase::indexCacheFilePath(QStringLiteral("Applications"));
    const QString store = systemFolder + QStringLiteral("/org.example.Store.desktop");
    const QString web = userFolder + QStringLiteral("/org.example.Web.desktop");
    const QString plain = systemFolder + QStringLiteral("/org.example.Plain.desktop");
    const double written = 786000000.5;
    ASSERT_TRUE(QVCacheManager::writeCache(
        QVariantMap{{QStringLiteral("timestamp"), written},
                    {QStringLiteral("properties"), QVariantMap{{store, 3}, {web, 12}, {plain, 0}}}},
        cachePath));
    auto rule = applicationsRule(false);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "the older form" : "the flat form");
        auto scanner = QVZRIndexScannerBase::make<QVZRApplicationScanner>(rule);
        ASSERT_TRUE(scanner->scanItems(nullptr, true, nullptr, nullptr));
        EXPECT_EQ(paths(*scanner), (QStringList{plain, store, web}));
        EXPECT_EQ(scanner->indexingStartTimestamp(), QVTimestamp(written));
        for (const auto &item : scanner->items()) {
            const auto application = std::dynamic_pointer_cast<QVZRPathItem>(item);
            ASSERT_TRUE(application);
            const QList<bool> facts{application->isAppStoreApplication(), application->isScriptableApplication(),
                                    application->isIOSApplication(), application->isSafariWebApplication()};
            if (item->path() == store)
                EXPECT_EQ(facts, (QList<bool>{true, true, false, false}));
            else if (item->path() == web)
                EXPECT_EQ(facts, (QList<bool>{false, false, true, true}));
            else
                EXPECT_EQ(facts, (QList<bool>{false, false, false, false}));
            EXPECT_EQ(application->isEssentialApplication(), item->path() != web);
        }
        EXPECT_TRUE(QVZRIndexCacheFile::hasMagic(QVTest::readFile(cachePath)));
    }
}

TEST_F(ApplicationScanner, StoppedScanWritesNoCache)
{
    makeFixtures();
    auto scanner = QVZRIndexScannerBase::make<QVZRApplicationScanner>(applicationsRule(false));
    const std::atomic<bool> stop{true};
    EXPECT_TRUE(scanner->scanItems(nullptr, false, nullptr, &stop));
    EXPECT_FALSE(QFile::exists(QVZRIndexScannerBase::indexCacheFilePath(QStringLiteral("Applications"))));
}

TEST_F(ApplicationScanner, ProgressEstimateUntilTheCandidatesAreCounted)
{
    auto scanner = QVZRIndexScannerBase::make<ClockedApplicationScanner>(applicationsRule(false));
    EXPECT_DOUBLE_EQ(scanner->progress(), 0.0);
    scanner->now += 8;
    EXPECT_DOUBLE_EQ(scanner->progress(), 0.3);
    scanner->now += 100000;
    EXPECT_LT(scanner->progress(), 0.6);
}

TEST_F(ApplicationScanner, NoCandidatesGiveProgressAtSixTenths)
{
    if (QFileInfo::exists(QStringLiteral("/Applications")))
        GTEST_SKIP() << "this machine has an /Applications folder";
    auto scanner = QVZRIndexScannerBase::make<QVZRApplicationScanner>(applicationsRule(false));
    // No entries, no bundles: the list is counted and empty.
    const auto applications = scanner->allApplications(nullptr, false, {}, false,
                                                       QVZRApplicationScanner::LaunchServices, nullptr, nullptr);
    ASSERT_TRUE(applications.isEmpty());
    EXPECT_DOUBLE_EQ(scanner->progress(), 0.6);
}

TEST_F(ApplicationScanner, StringTestsComeFirst)
{
    entry(userFolder, QStringLiteral("org.example.Tool"));
    QDir().mkpath(userFolder + QStringLiteral("/.hidden"));
    entry(userFolder + QStringLiteral("/.hidden"), QStringLiteral("org.example.Secret"));
    auto scanner = QVZRIndexScannerBase::make<QVZRApplicationScanner>(applicationsRule(false));
    EXPECT_TRUE(scanner->scanItems(nullptr, false, nullptr, nullptr));
    // The user's application folder itself lies in a hidden folder and is kept.
    EXPECT_EQ(paths(*scanner), QStringList{userFolder + QStringLiteral("/org.example.Tool.desktop")});
}

TEST_F(ApplicationScanner, OnlyEntriesThatCanStartBecomeApplicationItems)
{
    const struct
    {
        const char *id;
        QByteArray lines;
        bool listed;
    } cases[] = {
        {"org.example.Exec", "Exec=true\n", true},
        {"org.example.NoExec", "", false},
        {"org.example.EmptyExec", "Exec=\n", false},
        {"org.example.Bus", "DBusActivatable=true\n", true},
        {"org.example.NotBus", "DBusActivatable=false\n", false},
    };
    QStringList expected;
    for (const auto &c : cases) {
        const QString path = systemFolder + u'/' + QString::fromLatin1(c.id) + QStringLiteral(".desktop");
        ASSERT_TRUE(QVTest::writeFile(path, "[Desktop Entry]\nType=Application\nName=App\n" + c.lines));
        if (c.listed)
            expected.append(path);
    }
    expected.sort();
    auto scanner = QVZRIndexScannerBase::make<QVZRApplicationScanner>(applicationsRule(false));
    EXPECT_TRUE(scanner->scanItems(nullptr, false, nullptr, nullptr));
    EXPECT_EQ(paths(*scanner), expected);
}

TEST_F(ApplicationScanner, ADesktopEntryInAPlaceOutsideTheApplicationFoldersIsNoApplication)
{
    // The user's places are walked for applications; a launcher downloaded
    // into one of them is still a document.
    const QString downloads = QVTest::homePath() + QStringLiteral("/Downloads");
    QDir(downloads).removeRecursively();
    entry(downloads, QStringLiteral("invoice-2024.pdf"), {}, "Invoice 2024.pdf");
    entry(userFolder, QStringLiteral("org.example.Tool"));
    auto rule = applicationsRule(false);
    rule->setScope(1);
    rule->setUseLaunchServicesDatabase(false);
    rule->setAbbreviatedSpecificPlaces({QStringLiteral("~/Downloads"), userFolder});
    auto scanner = QVZRIndexScannerBase::make<QVZRApplicationScanner>(rule);
    EXPECT_TRUE(scanner->scanItems(nullptr, false, nullptr, nullptr));
    EXPECT_EQ(paths(*scanner), QStringList{userFolder + QStringLiteral("/org.example.Tool.desktop")});
    QDir(downloads).removeRecursively();
}

} // namespace

// The same applications come in the same order at every run, walked or read
// from the cache: equally ranked results follow the index's order, and a
// table's order changes with each process.
TEST_F(ApplicationScanner, ApplicationsComeInTheOrderOfTheirPaths)
{
    QStringList written;
    for (const char *id : {"org.example.Zither", "org.example.Alto", "org.example.Mandolin", "org.example.Banjo",
                           "org.example.Kazoo", "org.example.Oboe", "org.example.Cello", "org.example.Tuba"}) {
        entry(systemFolder, QString::fromLatin1(id));
        written.append(systemFolder + u'/' + QString::fromLatin1(id) + QStringLiteral(".desktop"));
    }
    written.sort();
    const auto inOrder = [](const QVZRIndexScannerBase &scanner) {
        QStringList list;
        for (const auto &item : scanner.items())
            list.append(item->path());
        return list;
    };
    auto rule = applicationsRule(false);
    auto walked = QVZRIndexScannerBase::make<QVZRApplicationScanner>(rule);
    EXPECT_TRUE(walked->scanItems(nullptr, false, nullptr, nullptr));
    EXPECT_EQ(inOrder(*walked), written);
    auto cached = QVZRIndexScannerBase::make<QVZRApplicationScanner>(rule);
    EXPECT_TRUE(cached->scanItems(nullptr, true, nullptr, nullptr));
    EXPECT_EQ(inOrder(*cached), written);
}

} // namespace zinnor
