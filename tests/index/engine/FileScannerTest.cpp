#include "../configuration/ConfigurationTestSupport.h"
#include "QVFile.h"
#include "QVUserDefaults.h"
#include "QVZRFileScanner.h"
#include "QVZRFolderContentsRule.h"
#include "QVZRPathItem.h"
#include "QVZRTypeCollection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString LimitKey = QStringLiteral("FileIndexingLimit");

class FileScanner : public ConfigurationTest
{
protected:
    void SetUp() override
    {
        ConfigurationTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        root = folder.path();
    }
    void TearDown() override
    {
        QVUserDefaults::standardUserDefaults().removeObjectForKey(LimitKey);
        ConfigurationTest::TearDown();
    }

    std::shared_ptr<QVZRFolderContentsRule> folderRule(const QVariantMap &options = {})
    {
        auto rule = addRule<QVZRFolderContentsRule>(options);
        rule->setPath(root);
        rule->setSubfolderLevels(options.value(QStringLiteral("subfolderLevels"), -1).toLongLong());
        return rule;
    }

    static std::shared_ptr<QVZRFileScanner> scanner(const std::shared_ptr<QVZRIndexingRule> &rule)
    {
        return QVZRIndexScannerBase::make<QVZRFileScanner>(rule);
    }

    // The scanned paths below the folder, in walk order.
    QStringList scan(const std::shared_ptr<QVZRIndexingRule> &rule, bool usingCache = false)
    {
        auto fileScanner = scanner(rule);
        EXPECT_TRUE(fileScanner->scanItems(nullptr, usingCache, nullptr, nullptr));
        return relative(fileScanner->items());
    }

    QStringList relative(const QVZRItemList &items) const
    {
        QStringList paths;
        for (const auto &item : items)
            paths.append(item->path().mid(root.size() + 1));
        return paths;
    }

    static QStringList sorted(QStringList list)
    {
        list.sort();
        return list;
    }

    void makeTree()
    {
        for (const char *file : {"a/marker", "a/x", "b/build/y", "build/z", "c/d/e"})
            ASSERT_TRUE(QVTest::writeFile(root + u'/' + QLatin1String(file)));
    }

    QTemporaryDir folder;
    QString root;
};

TEST_F(FileScanner, LimitCutsTheWalkAndTheCacheAndIsLoggedOnce)
{
    for (int n = 0; n < 150; ++n)
        ASSERT_TRUE(QVTest::writeFile(root + QStringLiteral("/f%1").arg(n, 3, 10, QLatin1Char('0'))));
    QVUserDefaults::standardUserDefaults().setInteger(100, LimitKey);
    auto rule = folderRule({{QStringLiteral("subfolderLevels"), -1}});
    const QString message = QStringLiteral("of folder %1 did exceed file indexing limit of 100.").arg(root);
    {
        QVTest::LogCapture log;
        EXPECT_EQ(scan(rule).size(), 100);
        EXPECT_EQ(log.count(QStringLiteral("Indexing ") + message), 1);
    }
    auto reader = scanner(rule);
    const QVariant cache = reader->indexCacheNamed(reader->cacheName());
    EXPECT_EQ(cache.toMap().value(QStringLiteral("paths")).toList().size(), 100);
    EXPECT_EQ(cache.toMap().value(QStringLiteral("types")).toList().size(), 100);
    QVTest::LogCapture log;
    EXPECT_EQ(scan(rule, true).size(), 100);
    EXPECT_EQ(log.count(QStringLiteral("Reading cache ") + message), 1);
}

TEST_F(FileScanner, QualifiersSkipAndExclude)
{
    makeTree();
    struct Case
    {
        QStringList skip;
        QStringList exclude;
        QStringList expected;
    };
    const Case cases[] = {
        {{}, {}, {"a", "a/marker", "a/x", "b", "b/build", "b/build/y", "build", "build/z", "c", "c/d", "c/d/e"}},
        {{"//marker"}, {}, {"b", "b/build", "b/build/y", "build", "build/z", "c", "c/d", "c/d/e"}},
        {{"build"}, {}, {"a", "a/marker", "a/x", "b", "c", "c/d", "c/d/e"}},
        {{"./build"}, {}, {"a", "a/marker", "a/x", "b", "b/build", "b/build/y", "c", "c/d", "c/d/e"}},
        {{root + "/c/d"}, {}, {"a", "a/marker", "a/x", "b", "b/build", "b/build/y", "build", "build/z", "c"}},
        // An excluded folder is still entered; "//" never excludes.
        {{}, {"b", "//marker", "?"}, {"a/marker", "b/build", "build"}},
    };
    for (const Case &c : cases) {
        auto rule = folderRule();
        rule->setSkipQualifiers(c.skip);
        rule->setExcludeQualifiers(c.exclude);
        EXPECT_EQ(sorted(scan(rule)), c.expected) << c.skip.join(u',').toStdString() << " / "
                                                  << c.exclude.join(u',').toStdString();
    }
}

TEST_F(FileScanner, DocumentCollectionListsNoFoldersApplicationsOrPrograms)
{
    ASSERT_TRUE(QVTest::writeFile(root + QStringLiteral("/notes.txt")));
    ASSERT_TRUE(QVTest::writeFile(root + QStringLiteral("/sub/photo.png")));
    ASSERT_TRUE(QVTest::writeFile(root + QStringLiteral("/run.sh"), "#!/bin/sh\n"));
    QFile::setPermissions(root + QStringLiteral("/run.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(QVTest::writeFile(root + QStringLiteral("/Tool.app/Contents/Info.plist"),
                                  "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>"));
    ASSERT_TRUE(QVTest::writeFile(root + QStringLiteral("/tool.desktop"),
                                  "[Desktop Entry]\nType=Application\nName=Tool\nExec=tool\n"));
    auto collection = QVZRModelObject::create<QVZRTypeCollection>(
        configuration, {{QStringLiteral("identifier"), QStringLiteral("docs")},
                        {QStringLiteral("definition"), QStringLiteral("<document>")}});
    configuration->addTypeCollections({collection});
    auto rule = folderRule();
    rule->setTypeCollectionIdentifier(QStringLiteral("docs"));
    EXPECT_EQ(sorted(scan(rule)), (QStringList{"notes.txt", "sub/photo.png"}));
}

TEST_F(FileScanner, TypeCollectionsMatchTheirExpandedTypes)
{
    // An extension counts as a type where an application opens it; "ini"
    // does everywhere, also without applications.
    ASSERT_TRUE(QVTest::writeFile(root + QStringLiteral("/notes.ini")));
    ASSERT_TRUE(QVTest::writeFile(root + QStringLiteral("/sub/other.ini")));
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("Kit.framework")));
    struct Case
    {
        QString identifier;
        QString definition;
        QStringList expected;
    };
    const Case cases[] = {
        // "<folder>" stands for every container token, frameworks too.
        {QStringLiteral("folders"), QStringLiteral("<folder>"), {"Kit.framework", "sub"}},
        {QStringLiteral("settings"), QStringLiteral(".INI"), {"notes.ini", "sub/other.ini"}},
        {QStringLiteral("none"), QStringLiteral("<image-filetypes>"), {}},
        // The built-in "any item" collection filters nothing.
        {QStringLiteral("@any"), QString(), {"Kit.framework", "notes.ini", "sub", "sub/other.ini"}},
    };
    for (const Case &c : cases) {
        if (!c.identifier.startsWith(u'@')) {
            configuration->addTypeCollections({QVZRModelObject::create<QVZRTypeCollection>(
                configuration, {{QStringLiteral("identifier"), c.identifier},
                                {QStringLiteral("name"), c.identifier},
                                {QStringLiteral("definition"), c.definition}})});
        }
        auto rule = folderRule();
        rule->setTypeCollectionIdentifier(c.identifier);
        EXPECT_EQ(sorted(scan(rule)), c.expected) << c.identifier.toStdString();
    }
}

TEST_F(FileScanner, SubfolderLevels)
{
    makeTree();
    auto rule = folderRule();
    rule->setSubfolderLevels(0);
    EXPECT_EQ(sorted(scan(rule)), (QStringList{"a", "b", "build", "c"}));
    rule->setSubfolderLevels(-1);
    EXPECT_EQ(scan(rule).size(), 11);
}

TEST_F(FileScanner, StopBeforeTheWalkLeavesNoItemsAndNoCache)
{
    makeTree();
    auto rule = folderRule();
    auto fileScanner = scanner(rule);
    const std::atomic<bool> stop{true};
    EXPECT_TRUE(fileScanner->scanItems(nullptr, false, nullptr, &stop));
    EXPECT_TRUE(fileScanner->items().isEmpty());
    EXPECT_FALSE(QFile::exists(QVZRIndexScannerBase::indexCacheFilePath(fileScanner->cacheName())));
}

TEST_F(FileScanner, RemovedFolderFailsTheScanAndKeepsTheCache)
{
    makeTree();
    auto rule = folderRule();
    EXPECT_EQ(scan(rule).size(), 11);
    const QString cachePath = QVZRIndexScannerBase::indexCacheFilePath(scanner(rule)->cacheName());
    const QByteArray cached = QVTest::readFile(cachePath);
    ASSERT_TRUE(QDir(root).removeRecursively());
    auto failing = scanner(rule);
    EXPECT_FALSE(failing->scanItems(nullptr, false, nullptr, nullptr));
    EXPECT_TRUE(failing->items().isEmpty());
    EXPECT_EQ(QVTest::readFile(cachePath), cached);
}

TEST_F(FileScanner, SymbolicLinksLeftOutWithTheAliasFlag)
{
    ASSERT_TRUE(QVTest::writeFile(root + QStringLiteral("/real")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/real"), root + QStringLiteral("/link")));
    auto rule = folderRule();
    EXPECT_EQ(sorted(scan(rule)), (QStringList{"link", "real"}));
    rule->setExcludeAliases(true);
    EXPECT_EQ(scan(rule), QStringList{"real"});
}

TEST_F(FileScanner, CacheNameChangesWithEverySettingThatChangesTheResult)
{
    auto rule = folderRule();
    const QString name = QVZRFileScanner::cacheNameForIndexingRule(rule);
    EXPECT_TRUE(name.startsWith(u'0') && name.endsWith(QLatin1String(".fileCache")) && name.size() == 51);
    rule->setExcludeAliases(true);
    const QString withAliasFlag = QVZRFileScanner::cacheNameForIndexingRule(rule);
    EXPECT_NE(withAliasFlag, name);
    QVUserDefaults::standardUserDefaults().setInteger(10, LimitKey);
    EXPECT_NE(QVZRFileScanner::cacheNameForIndexingRule(rule), withAliasFlag);
    rule->setSubfolderLevels(2);
    EXPECT_NE(QVZRFileScanner::cacheNameForIndexingRule(rule), withAliasFlag);
}

TEST_F(FileScanner, CacheOfEntryDictionariesIsRead)
{
    auto rule = folderRule();
    auto writer = scanner(rule);
    writer->writeIndexCache(
        QVariantMap{{QStringLiteral("items"),
                     QVariantList{QVariantMap{{"path", root + "/one"}, {"type", "txt"}},
                                  QVariantMap{{"path", root + "/two"}, {"type", "<folder>"}}}}},
        writer->cacheName());
    auto reader = scanner(rule);
    EXPECT_TRUE(reader->scanItems(nullptr, true, nullptr, nullptr));
    ASSERT_EQ(relative(reader->items()), (QStringList{"one", "two"}));
    EXPECT_EQ(reader->items().at(1)->itemType(), QStringLiteral("<folder>"));
}

TEST_F(FileScanner, WalkedItemsAreTheItemsOfTheirPathsAndComeBackFromTheCache)
{
    // Below a folder elsewhere and below the home folder (identifiers with
    // "~"): the items the walk makes quickly are those made from each path,
    // and reading the cache gives them again.
    QTemporaryDir inHome(QDir::homePath() + QStringLiteral("/scan-XXXXXX"));
    for (const QString &base : {root, inHome.path()}) {
        for (const char *name : {"a.txt", "B.PDF", "noext", "tool", "sub/c.txt", "sub/deeper/d.md", "App.app/x",
                                 "e.desktop", "Grüße/😀.txt"})
            ASSERT_TRUE(QVTest::writeFile(base + u'/' + QString::fromUtf8(name)));
        ASSERT_TRUE(QFile::setPermissions(base + QStringLiteral("/tool"), QFile::ReadOwner | QFile::ExeOwner));
        ASSERT_TRUE(QFile::link(base + QStringLiteral("/a.txt"), base + QStringLiteral("/sub/link.txt")));
        auto rule = addRule<QVZRFolderContentsRule>({});
        rule->setPath(base);
        rule->setSubfolderLevels(-1);
        auto walker = scanner(rule);
        ASSERT_TRUE(walker->scanItems(nullptr, false, nullptr, nullptr));
        const QVZRItemList walked = walker->items();
        ASSERT_GE(walked.size(), 13);
        for (const auto &item : walked) {
            const auto simple = QVZRPathItem::pathItemWithFile(rule, *QVFile::fileWithPath(item->path()));
            EXPECT_EQ(item->itemIdentifier(), simple->itemIdentifier()) << item->path().toStdString();
            EXPECT_EQ(item->itemType(), simple->itemType()) << item->path().toStdString();
        }
        auto reader = scanner(rule);
        ASSERT_TRUE(reader->scanItems(nullptr, true, nullptr, nullptr));
        const QVZRItemList cached = reader->items();
        ASSERT_EQ(cached.size(), walked.size());
        for (qsizetype i = 0; i < cached.size(); ++i) {
            EXPECT_EQ(cached.at(i)->itemIdentifier(), walked.at(i)->itemIdentifier());
            EXPECT_EQ(cached.at(i)->itemType(), walked.at(i)->itemType());
            EXPECT_EQ(cached.at(i)->path(), walked.at(i)->path());
        }
    }
}

TEST_F(FileScanner, QualifierExpansion)
{
    const QStringList expanded = QVZRExpandQualifiers({"//x", "~/a", "./b", "c", "/d"}, QStringLiteral("/f"));
    EXPECT_EQ(expanded, (QStringList{"//x", QDir::homePath() + "/a", "/f/b", "c", "/d"}));
}

} // namespace
