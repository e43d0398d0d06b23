#include "../configuration/ConfigurationTestSupport.h"
#include "QVCacheManager.h"
#include "QVFile.h"
#include "QVFileSystemNames.h"
#include "QVFileType.h"
#include "QVUserDefaults.h"
#include "QVZRFileScanner.h"
#include "QVZRFolderContentsRule.h"
#include "QVZRPathItem.h"
#include "QVZRTypeCollection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <dirent.h>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

namespace zinnor {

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

    // What the rule's cache file holds in the flat form; none for a missing
    // or refused file, or one of another form.
    struct CachedEntries
    {
        QStringList paths;
        QStringList types;
        quint32 flags = 0;
    };
    static std::optional<CachedEntries> cachedEntries(const std::shared_ptr<QVZRIndexingRule> &rule)
    {
        auto reader = scanner(rule);
        const QVZRIndexScannerBase::IndexCache cache = reader->readIndexCache(reader->cacheName());
        if (!cache.entries)
            return std::nullopt;
        CachedEntries entries;
        entries.flags = cache.entries->flags();
        cache.entries->forEachEntry([&entries](const QString &path, const QString &type, quint32 value) {
            EXPECT_EQ(value, 0u);
            entries.paths.append(path);
            entries.types.append(type);
            return true;
        });
        return entries;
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
    const std::optional<CachedEntries> cache = cachedEntries(rule);
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->paths.size(), 100);
    EXPECT_EQ(cache->types.size(), 100);
    EXPECT_EQ(cache->flags, QVZRIndexCacheFile::LimitExceeded);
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
    // A desktop entry outside the application folders is a document like any other file.
    EXPECT_EQ(sorted(scan(rule)), (QStringList{"notes.txt", "sub/photo.png", "tool.desktop"}));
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

TEST_F(FileScanner, DamagedCacheIsDiscardedAndTheFolderWalked)
{
    ASSERT_TRUE(QVTest::writeFile(root + QStringLiteral("/one")));
    const QString one = root + QStringLiteral("/one");
    struct Case
    {
        const char *name;
        QVariant properties;
    };
    const Case cases[] = {
        {"items is a string", QVariantMap{{"items", "garbage"}}},
        {"items holds strings", QVariantMap{{"items", QVariantList{"a", "b"}}}},
        {"an entry without a path", QVariantMap{{"items", QVariantList{QVariantMap{{"type", "txt"}}}}}},
        {"an entry with an empty path",
         QVariantMap{{"items", QVariantList{QVariantMap{{"path", ""}, {"type", "txt"}}}}}},
        {"an entry whose path is a number",
         QVariantMap{{"items", QVariantList{QVariantMap{{"path", 5}, {"type", "txt"}}}}}},
        {"paths is a string", QVariantMap{{"paths", one}, {"types", "txt"}}},
        {"paths holds a number", QVariantMap{{"paths", QVariantList{7}}, {"types", QVariantList{"txt"}}}},
        {"fewer types than paths", QVariantMap{{"paths", QVariantList{one, one}}, {"types", QVariantList{"txt"}}}},
        {"types missing", QVariantMap{{"paths", QVariantList{one}}}},
        {"properties are a list", QVariantList{one}},
        {"properties are a string", QVariant(one)},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        auto rule = folderRule({{QStringLiteral("subfolderLevels"), 0}});
        auto writer = scanner(rule);
        writer->writeIndexCache(test.properties, writer->cacheName());
        EXPECT_EQ(scan(rule, true), QStringList{"one"});
        // The walk's result replaced the damaged cache.
        const std::optional<CachedEntries> cache = cachedEntries(rule);
        ASSERT_TRUE(cache);
        EXPECT_EQ(cache->paths, QStringList{one});
    }
}

TEST_F(FileScanner, CacheFilesThatAreRefusedAreReplacedByTheWalk)
{
    // Whatever lies at the cache's path that is no complete cache file of
    // this version: the scan neither blocks nor fails, walks the folder, and
    // leaves the walk's cache in its place.
    makeTree();
    auto rule = folderRule();
    const QStringList walked = scan(rule);
    ASSERT_EQ(walked.size(), 11);
    const QString path = QVZRIndexScannerBase::indexCacheFilePath(QVZRFileScanner::cacheNameForIndexingRule(rule));
    const QByteArray good = QVTest::readFile(path);
    ASSERT_TRUE(QVZRIndexCacheFile::hasMagic(good));
    QByteArray otherVersion = good;
    otherVersion[8] = 2;
    QByteArray damaged = good;
    damaged[damaged.size() - 1] = char(damaged.at(damaged.size() - 1) ^ 1);
    struct Case
    {
        const char *name;
        std::function<bool()> make;
    };
    const QList<Case> cases{
        {"truncated by half", [&] { return QVTest::writeFile(path, good.left(good.size() / 2)); }},
        {"truncated to nothing", [&] { return QVTest::writeFile(path, QByteArray()); }},
        {"of another version", [&] { return QVTest::writeFile(path, otherVersion); }},
        {"damaged", [&] { return QVTest::writeFile(path, damaged); }},
        {"of another format", [&] { return QVTest::writeFile(path, "paths: none\n"); }},
        {"a FIFO", [&] { return QFile::remove(path) && QVTest::makeFifo(path); }},
        {"a link to an endless device", [&] { return QFile::remove(path) && QFile::link("/dev/zero", path); }},
        {"a folder", [&] { return QFile::remove(path) && QDir().mkdir(path); }},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_TRUE(test.make());
        QStringList fromCache;
        EXPECT_TRUE(QVTest::returnsWithoutBlockingOnFifo(path, [&] { fromCache = scan(rule, true); }));
        EXPECT_EQ(fromCache, walked);
        if (QFileInfo(path).isDir()) {
            // A folder cannot be replaced by a file: the next scan walks again.
            EXPECT_FALSE(cachedEntries(rule));
            ASSERT_TRUE(QDir().rmdir(path));
            scan(rule);
        }
        EXPECT_TRUE(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink());
        const std::optional<CachedEntries> cache = cachedEntries(rule);
        ASSERT_TRUE(cache);
        EXPECT_EQ(cache->paths.size(), walked.size());
        EXPECT_EQ(QVTest::readFile(path).size(), good.size());
    }
}

TEST_F(FileScanner, CachesOfOlderBuildsAreReadOnceAndWrittenInTheFlatForm)
{
    // The property-list forms older builds wrote: two arrays with the bytes
    // of names that are not UTF-8 beside them, and entry dictionaries. Read
    // at the first scan after launch, they give their items and are written
    // again, entries, flags and timestamp unchanged.
    const QByteArray latin1 = QFile::encodeName(root) + "/caf\xE9.txt";
    const QString latin1Path = QVDecodeFileName(latin1);
    const QString shown = QVDisplayFileName(latin1Path);
    struct Case
    {
        const char *name;
        QVariantMap properties;
        quint32 flags;
    };
    const QList<Case> cases{
        {"arrays",
         QVariantMap{{"paths", QStringList{root + "/one", shown, root + "/sub"}},
                     {"types", QStringList{"txt", "txt", "<folder>"}},
                     {"pathBytes", QVariantMap{{"1", latin1}}}},
         0},
        {"arrays cut by the limit",
         QVariantMap{{"paths", QStringList{root + "/one", shown, root + "/sub"}},
                     {"types", QStringList{"txt", "txt", "<folder>"}},
                     {"pathBytes", QVariantMap{{"1", latin1}}},
                     {"limitExceeded", true}},
         QVZRIndexCacheFile::LimitExceeded},
        {"entry dictionaries",
         QVariantMap{{"items", QVariantList{QVariantMap{{"path", root + "/one"}, {"type", "txt"}},
                                            QVariantMap{{"path", shown}, {"pathBytes", latin1}, {"type", "txt"}},
                                            QVariantMap{{"path", root + "/sub"}, {"type", "<folder>"}}}}},
         0},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        auto rule = folderRule();
        const double written = 786000000.5;
        ASSERT_TRUE(QVCacheManager::writeCache(
            QVariantMap{{QStringLiteral("timestamp"), written}, {QStringLiteral("properties"), test.properties}},
            QVZRIndexScannerBase::indexCacheFilePath(QVZRFileScanner::cacheNameForIndexingRule(rule))));

        auto reader = scanner(rule);
        ASSERT_TRUE(reader->scanItems(nullptr, true, nullptr, nullptr));
        QList<QByteArray> items;
        for (const auto &item : reader->items())
            items.append(QVEncodeFileName(item->path()));
        const QList<QByteArray> expected{QFile::encodeName(root) + "/one", latin1, QFile::encodeName(root) + "/sub"};
        EXPECT_EQ(items, expected);
        EXPECT_EQ(reader->items().at(2)->itemType(), QVFileTypeFolder);

        auto again = scanner(rule);
        const QVZRIndexScannerBase::IndexCache cache = again->readIndexCache(again->cacheName());
        ASSERT_TRUE(cache.entries);
        EXPECT_EQ(again->indexingStartTimestamp(), QVTimestamp(written));
        EXPECT_EQ(cache.entries->flags(), test.flags);
        QList<QByteArray> cached;
        QStringList types;
        cache.entries->forEachEntry([&](const QString &path, const QString &type, quint32) {
            cached.append(QVEncodeFileName(path));
            types.append(type);
            return true;
        });
        EXPECT_EQ(cached, expected);
        EXPECT_EQ(types, (QStringList{"txt", "txt", "<folder>"}));
    }
}

TEST_F(FileScanner, CacheWithoutEntriesGivesNoItems)
{
    ASSERT_TRUE(QVTest::writeFile(root + QStringLiteral("/one")));
    auto rule = folderRule();
    auto writer = scanner(rule);
    writer->writeIndexCache(QVariantMap{}, writer->cacheName());
    EXPECT_EQ(scan(rule, true), QStringList());
}

TEST_F(FileScanner, NamesThatAreNotUtf8KeepTheirBytesFromTheWalkToTheCache)
{
    // "café.txt" as Latin-1 wrote it, and a folder whose name ends in a byte
    // that UTF-8 never uses.
    const QByteArray base = QFile::encodeName(root);
    const QByteArray file = base + "/caf\xE9.txt";
    const QByteArray subfolder = base + "/dir\xFF";
    const QByteArray inner = subfolder + "/inner.txt";
    ASSERT_EQ(::mkdir(subfolder.constData(), 0700), 0);
    for (const QByteArray &path : {file, inner}) {
        const int created = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE(created, 0);
        ::close(created);
    }
    const auto removeFixture = qScopeGuard([&] {
        ::unlink(file.constData());
        ::unlink(inner.constData());
        ::rmdir(subfolder.constData());
    });

    auto rule = folderRule();
    auto walker = scanner(rule);
    ASSERT_TRUE(walker->scanItems(nullptr, false, nullptr, nullptr));
    const QVZRItemList walked = walker->items();
    QList<QByteArray> walkedBytes;
    for (const auto &item : walked)
        walkedBytes.append(QVEncodeFileName(item->path()));
    std::sort(walkedBytes.begin(), walkedBytes.end());
    ASSERT_EQ(walkedBytes, (QList<QByteArray>{file, subfolder, inner}));
    for (const auto &item : walked) {
        const auto pathItem = std::dynamic_pointer_cast<QVZRPathItem>(item);
        ASSERT_TRUE(pathItem);
        struct stat status;
        EXPECT_EQ(::stat(QVEncodeFileName(item->path()).constData(), &status), 0) << item->path().toStdString();
        EXPECT_TRUE(pathItem->isValid());
        // The shown name has U+FFFD for the byte, and no lone surrogate.
        EXPECT_FALSE(QVFileNameNeedsBytes(item->originalName()));
        if (QVEncodeFileName(item->path()) == file) {
            EXPECT_EQ(item->originalName(), QString::fromUtf8("caf\xEF\xBF\xBD.txt"));
            EXPECT_TRUE(item->URL().toEncoded().endsWith("/caf%E9.txt")) << item->URL().toEncoded().constData();
        }
        if (QVEncodeFileName(item->path()) == subfolder) {
            EXPECT_EQ(item->itemType(), QVFileTypeFolder);
        }
    }

    // The cache keeps the paths' bytes as they are.
    const std::optional<CachedEntries> stored = cachedEntries(rule);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->paths.size(), walked.size());
    for (qsizetype i = 0; i < walked.size(); ++i)
        EXPECT_EQ(QVEncodeFileName(stored->paths.at(i)), QVEncodeFileName(walked.at(i)->path()));
    auto reader = scanner(rule);
    ASSERT_TRUE(reader->scanItems(nullptr, true, nullptr, nullptr));
    const QVZRItemList cached = reader->items();
    ASSERT_EQ(cached.size(), walked.size());
    for (qsizetype i = 0; i < cached.size(); ++i) {
        EXPECT_EQ(QVEncodeFileName(cached.at(i)->path()), QVEncodeFileName(walked.at(i)->path()));
        EXPECT_EQ(cached.at(i)->itemIdentifier(), walked.at(i)->itemIdentifier());
        EXPECT_EQ(cached.at(i)->itemType(), walked.at(i)->itemType());
    }

    // A cache of entry dictionaries keeps the bytes beside "path" too.
    {
        auto writer = scanner(rule);
        writer->writeIndexCache(
            QVariantMap{{QStringLiteral("items"),
                         QVariantList{QVariantMap{{"path", QVDisplayFileName(QVDecodeFileName(file))},
                                                  {"pathBytes", file},
                                                  {"type", "txt"}}}}},
            writer->cacheName());
        auto entries = scanner(rule);
        ASSERT_TRUE(entries->scanItems(nullptr, true, nullptr, nullptr));
        ASSERT_EQ(entries->items().size(), 1);
        EXPECT_EQ(QVEncodeFileName(entries->items().first()->path()), file);
    }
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

TEST_F(FileScanner, ItemsFromTheCacheAreTheWalkedItemsWhateverTheirNames)
{
    // Names that are not UTF-8, with a newline, a tab, a carriage return and
    // wide characters, a path of more than 2,000 bytes, and entries of every
    // kind: the first scan after launch gives exactly the items of the walk
    // that wrote the cache.
    const QByteArray base = QFile::encodeName(root);
    QByteArray deep = base;
    for (int level = 0; level < 10; ++level) {
        deep += '/' + QByteArray(200, char('a' + level));
        ASSERT_EQ(::mkdir(deep.constData(), 0700), 0);
    }
    const QList<QByteArray> folders{base + "/caf\xE9", base + "/line\nbreak", base + "/App.app",
                                    base + "/Kit.framework"};
    for (const QByteArray &folder : folders)
        ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    const QList<QByteArray> files{base + "/caf\xE9/\xFF\xFE.txt", base + "/line\nbreak/tab\there\r.md",
                                  base + "/Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80.pdf", base + "/tool",
                                  base + "/e.desktop", deep + "/end.txt", base + "/App.app/x"};
    for (const QByteArray &file : files) {
        const int made = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0700);
        ASSERT_GE(made, 0) << file.constData();
        ::close(made);
    }
    ASSERT_TRUE(QVTest::writeFile(root + QStringLiteral("/e.desktop"),
                                  "[Desktop Entry]\nType=Application\nName=E\nExec=e\n"));
    auto rule = folderRule();
    auto walker = scanner(rule);
    ASSERT_TRUE(walker->scanItems(nullptr, false, nullptr, nullptr));
    const QVZRItemList walked = walker->items();
    // Everything but what the package holds.
    ASSERT_EQ(walked.size(), 10 + folders.size() + files.size() - 1);
    auto reader = scanner(rule);
    ASSERT_TRUE(reader->scanItems(nullptr, true, nullptr, nullptr));
    const QVZRItemList cached = reader->items();
    ASSERT_EQ(cached.size(), walked.size());
    QStringList types;
    for (qsizetype i = 0; i < cached.size(); ++i) {
        const auto item = std::dynamic_pointer_cast<QVZRPathItem>(cached.at(i));
        const auto expected = std::dynamic_pointer_cast<QVZRPathItem>(walked.at(i));
        ASSERT_TRUE(item && expected);
        const std::string where = QVEncodeFileName(expected->path()).toPercentEncoding("/").toStdString();
        EXPECT_EQ(item->className(), expected->className()) << where;
        EXPECT_EQ(item->itemIdentifier(), expected->itemIdentifier()) << where;
        EXPECT_EQ(QVEncodeFileName(item->path()), QVEncodeFileName(expected->path())) << where;
        EXPECT_EQ(item->itemType(), expected->itemType()) << where;
        EXPECT_EQ(item->parentObject(), rule) << where;
        EXPECT_EQ(item->originalName(), expected->originalName()) << where;
        EXPECT_EQ(item->baseRatingAdjustment(), expected->baseRatingAdjustment()) << where;
        const auto flags = [](const QVZRPathItem &pathItem) {
            return QList<bool>{pathItem.isHomeFolder(),          pathItem.isRootFolder(),
                               pathItem.isSharedFolder(),        pathItem.isEssentialApplication(),
                               pathItem.isAppStoreApplication(), pathItem.isScriptableApplication(),
                               pathItem.isIOSApplication(),      pathItem.isSafariWebApplication()};
        };
        EXPECT_EQ(flags(*item), flags(*expected)) << where;
        types.append(item->itemType());
    }
    for (const QString &type :
         {QVFileTypeFolder, QVFileTypeApplication, QVFileTypeFramework, QVFileTypeExecutable})
        EXPECT_TRUE(types.contains(type)) << type.toStdString();
    const qsizetype longest = std::ranges::max(cached, {}, [](const auto &item) { return item->path().size(); })
                                  ->path()
                                  .size();
    EXPECT_GT(longest, 2000);
}

// The entries below a folder in the order the file system lists them,
// each made by the per-path file object: the visible ones, entering folders
// that are neither links nor packages.
void walkOneByOne(const QString &folder, QStringList *paths)
{
    DIR *listing = ::opendir(QFile::encodeName(folder).constData());
    ASSERT_NE(listing, nullptr) << folder.toStdString();
    QStringList names;
    while (const dirent *entry = ::readdir(listing)) {
        if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
            names.append(QFile::decodeName(entry->d_name));
    }
    ::closedir(listing);
    for (const QString &name : names) {
        const QString path = folder + u'/' + name;
        const auto file = QVFile::fileWithPath(path);
        if (!file->exists() || file->isInvisible())
            continue;
        paths->append(path);
        if (file->isDirectory() && !file->isPackage())
            walkOneByOne(path, paths);
    }
}

TEST_F(FileScanner, ScanGivesTheItemsAndCacheOfEveryPathTakenOneByOne)
{
    // A tree of every kind of entry, with the home folder inside it: the
    // scan's items and its cache are those of each path looked up alone, in
    // the walk's order, with the same types and flags.
    const QString home = root + QStringLiteral("/home");
    for (const char *name : {"plain.txt", "Report.PDF", "noext", "tool", "run.sh", ".dot", "listed", "sub/a.md",
                             "sub/deeper/b.png", "sub/.inner/c.txt", "App.app/Contents/x", "Kit.framework/h",
                             "home/doc.txt", "home/Grüße/😀.txt", "home/sub/notes.ini"})
        ASSERT_TRUE(QVTest::writeFile(root + u'/' + QString::fromUtf8(name)));
    ASSERT_TRUE(QVTest::writeFile(root + QStringLiteral("/.hidden"), "listed\nnothing\n"));
    ASSERT_TRUE(QVTest::writeFile(root + QStringLiteral("/Pkg.bundle/Contents/Info.plist"),
                                  "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>"));
    ASSERT_TRUE(
        QVTest::writeFile(root + QStringLiteral("/e.desktop"), "[Desktop Entry]\nType=Application\nName=E\nExec=e\n"));
    ASSERT_TRUE(
        QVTest::writeFile(root + QStringLiteral("/l.desktop"), "[Desktop Entry]\nType=Link\nName=L\nURL=file:///\n"));
    for (const char *name : {"tool", "run.sh"})
        ASSERT_TRUE(QFile::setPermissions(root + u'/' + QLatin1String(name), QFile::ReadOwner | QFile::ExeOwner));
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("empty")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/plain.txt"), root + QStringLiteral("/sub/link.txt")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/sub"), root + QStringLiteral("/linked-folder")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/missing"), root + QStringLiteral("/broken")));

    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", home.toUtf8());
    struct RestoreHome
    {
        QByteArray value;
        ~RestoreHome() { qputenv("HOME", value); }
    } restoreHome{savedHome};

    QStringList expectedPaths;
    walkOneByOne(root, &expectedPaths);
    ASSERT_GE(expectedPaths.size(), 20);
    auto rule = folderRule();
    auto walker = scanner(rule);
    ASSERT_TRUE(walker->scanItems(nullptr, false, nullptr, nullptr));
    const QVZRItemList walked = walker->items();
    ASSERT_EQ(walked.size(), expectedPaths.size());
    QStringList expectedTypes;
    bool sawHome = false;
    for (qsizetype i = 0; i < walked.size(); ++i) {
        const auto expected = QVZRPathItem::pathItem(rule, expectedPaths.at(i), QString(), nullptr);
        const auto item = std::dynamic_pointer_cast<QVZRPathItem>(walked.at(i));
        ASSERT_NE(item, nullptr);
        const std::string where = expectedPaths.at(i).toStdString();
        EXPECT_EQ(item->className(), expected->className()) << where;
        EXPECT_EQ(item->itemIdentifier(), expected->itemIdentifier()) << where;
        EXPECT_EQ(item->path(), expected->path()) << where;
        EXPECT_EQ(item->itemType(), expected->itemType()) << where;
        EXPECT_EQ(item->parentObject(), rule) << where;
        const auto flags = [](const QVZRPathItem &pathItem) {
            return QList<bool>{pathItem.isHomeFolder(),          pathItem.isRootFolder(),
                               pathItem.isSharedFolder(),        pathItem.isEssentialApplication(),
                               pathItem.isAppStoreApplication(), pathItem.isScriptableApplication(),
                               pathItem.isIOSApplication(),      pathItem.isSafariWebApplication()};
        };
        EXPECT_EQ(flags(*item), flags(*expected)) << where;
        EXPECT_EQ(item->baseRatingAdjustment(), expected->baseRatingAdjustment()) << where;
        sawHome = sawHome || item->isHomeFolder();
        expectedTypes.append(expected->itemType());
    }
    EXPECT_TRUE(sawHome);
    // Every kind of type token the tree holds.
    for (const QString &type :
         {QVFileTypeFolder, QVFileTypeApplication, QVFileTypeFramework, QVFileTypeExecutable, QVFileTypePlainFile})
        EXPECT_TRUE(expectedTypes.contains(type)) << type.toStdString();

    const std::optional<CachedEntries> cache = cachedEntries(rule);
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->flags, 0u);
    EXPECT_EQ(cache->paths, expectedPaths);
    EXPECT_EQ(cache->types, expectedTypes);
}

TEST_F(FileScanner, QualifierExpansion)
{
    const QStringList expanded = QVZRExpandQualifiers({"//x", "~/a", "./b", "c", "/d"}, QStringLiteral("/f"));
    EXPECT_EQ(expanded, (QStringList{"//x", QDir::homePath() + "/a", "/f/b", "c", "/d"}));
}

// The folder rules a new configuration gets from the shipped factory, walked
// as the first indexing walks them.
class FactoryFolderRules : public ConfigurationTest
{
protected:
    void SetUp() override
    {
        ConfigurationTest::SetUp();
        QVZRRuleFactory::setFactoryEntries(QVariant());
    }
    void TearDown() override
    {
        for (const QString &folder : made)
            QDir(QDir::homePath() + u'/' + folder).removeRecursively();
        QVZRRuleFactory::setFactoryEntries(QVariantList());
        ConfigurationTest::TearDown();
    }

    void makeFiles(const QStringList &relativePaths)
    {
        for (const QString &relative : relativePaths) {
            ASSERT_TRUE(QVTest::writeFile(QDir::homePath() + u'/' + relative));
            const QString top = relative.section(u'/', 0, 0);
            if (!made.contains(top))
                made.append(top);
        }
    }

    QStringList made;
};

TEST_F(FactoryFolderRules, FirstIndexingReachesFilesDeepInTheUserFoldersAndKeepsTheHomeShallow)
{
    const QStringList reached{
        QStringLiteral("Documents/Reports/2023/Q1 Report.pdf"),
        QStringLiteral("Pictures/2023/IMG_0001.jpg"),
        QStringLiteral("Pictures/Photos/originals/2023/05/17/IMG_0002.jpg"),
        QStringLiteral("Music/Some Artist/Some Album/CD 1/01 First Song.flac"),
        QStringLiteral("Documents/Code/zinnor/src/app/main.cpp"),
        QStringLiteral("Videos/Series/Season 1/Episode 1.mkv"),
        QStringLiteral("Desktop/Sorting/today/todo.txt"),
        QStringLiteral("Downloads/unpacked/docs/manual.pdf"),
    };
    const QStringList notReached{
        QStringLiteral("Documents/Code/zinnor/src/app/shell/parts/deep.cpp"),
        QStringLiteral("Downloads/unpacked/docs/html/index.html"),
        QStringLiteral("Projects/zinnor/README.md"),
    };
    ASSERT_NO_FATAL_FAILURE(makeFiles(reached + notReached));

    const auto fresh = QVZRConfiguration::create();
    QStringList indexed;
    for (const auto &rule : fresh->indexingRules()) {
        if (rule->className() != QLatin1String("QVZRFolderContentsRule"))
            continue;
        const auto scanner = QVZRIndexScannerBase::make<QVZRFileScanner>(rule);
        ASSERT_TRUE(scanner->scanItems(nullptr, false, nullptr, nullptr)) << qPrintable(rule->name());
        for (const auto &item : scanner->items())
            indexed.append(item->path().mid(QDir::homePath().size() + 1));
    }
    for (const QString &path : reached)
        EXPECT_TRUE(indexed.contains(path)) << qPrintable(path);
    // The home folder's own rule lists its folders and what they hold, no
    // deeper.
    EXPECT_TRUE(indexed.contains(QStringLiteral("Projects/zinnor")));
    for (const QString &path : notReached)
        EXPECT_FALSE(indexed.contains(path)) << qPrintable(path);
}

} // namespace

} // namespace zinnor
