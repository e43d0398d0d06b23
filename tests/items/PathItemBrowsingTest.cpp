/*
 * Browses path items and the items related to them, and checks what they list: folders, saved
 * searches, rule folders, downloads, path information, equally named files and structured files.
 * Most tests write real files into a temporary folder, make an item for the path and compare the
 * paths or values of its children. The saved search runs against an indexer on a private bus, and
 * the large structured files run under a watched window manager. Both of those replace state of
 * the whole process, the bus address and the shared manager, and put it back through scope guards.
 */
#include "ItemTestSupport.h"
#include "PrivateBus.h"
#include "QVClassRegistry.h"
#include "QVZRAppDocumentItem.h"
#include "QVZRDisplayContext.h"
#include "QVZREquallyNamedPathItem.h"
#include "QVZRInfoItem.h"
#include "QVZRItemFactories.h"
#include "QVZRPathItem.h"
#include "QVZRPropertyListNodeItem.h"
#include "QVPropertyList.h"
#include "QVZRWindowManager.h"
#include "TestPaths.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QtEndian>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

namespace zinnor {

namespace {

// A store whose index holds the given items.
class IndexedStore : public FakeItemStore
{
public:
    // Gives out the whole list whatever the options, so leaving out foreign paths and duplicates
    // is up to the code that browses.
    std::unique_ptr<QVZRItemEnumerator> indexEnumeratorWithOptions(qint64 options) const override
    {
        Q_UNUSED(options)
        return std::make_unique<QVListEnumerator<std::shared_ptr<QVZRItem>>>(indexed);
    }
    QVZRItemList indexed;
};

QStringList pathsOf(const QVZRItemList &items)
{
    // Keeps the order and any duplicates, as the tests check both.
    QStringList paths;
    for (const auto &entry : items)
        paths.append(entry->path());
    return paths;
}


// The values of the property-list nodes among the information of a file.
QVariantList propertyListValuesOf(const QString &path)
{
    // Information of other kinds, such as path or size, is passed over, so an empty list means
    // that the file did not browse into a value.
    QVariantList values;
    for (const auto &entry : item(path)->contentItems())
        if (const auto *node = dynamic_cast<const QVZRPropertyListNodeItem *>(entry.get()))
            values.append(node->value());
    return values;
}

// A binary property list of the value spread over a file of the given size:
// its objects at the start, its offset table and trailer at the end, and a
// hole between them that takes no room on disk. Read whole, it is the value.
bool writeSpreadBinaryPropertyList(const QString &path, const QVariant &value, qint64 size)
{
    // The size must be at least that of the plain data, or the moved table would be written over
    // the objects.
    const QByteArray data = QVPropertyList::toData(value, QVPropertyList::Format::Binary);
    // The last 8 bytes of a binary property list hold the position of its offset table, in
    // big-endian order.
    const qint64 tableOffset = qFromBigEndian<qint64>(data.constData() + data.size() - 8);
    QByteArray tail = data.mid(tableOffset);
    // The table and trailer are moved so that they end exactly at the wanted size. With 100 bytes
    // of data and the table at 60, the tail is 40 bytes, and in a file of 4096 it goes to 4056.
    const qint64 movedTableOffset = size - tail.size();
    // Only this position has to change: the entries of the table count from the start of the file,
    // where the objects stay.
    qToBigEndian<qint64>(movedTableOffset, tail.data() + tail.size() - 8);
    QFile file(path);
    // Seeking past the end before writing leaves the hole, which reads as zeros. A short write at
    // either end makes the result false.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data.left(tableOffset)) == tableOffset
        && file.seek(movedTableOffset) && file.write(tail) == tail.size();
}

} // namespace

using PathItemBrowsing = ItemTest;

TEST_F(PathItemBrowsing, AnEmptyFolderListsAPlaceholderWhoseParentIsTheFolder)
{
    QTemporaryDir folder;
    const QVZRItemList children = item(folder.path(), QVFileTypeFolder)->children();
    ASSERT_EQ(children.size(), 1);
    EXPECT_EQ(children.first()->singleItemListBehavior(), 2);
    EXPECT_FALSE(children.first()->hasChildren());
    // The parent is compared by path and type, not by identity, since the folder item it came from
    // was a temporary.
    const std::shared_ptr<QVZRItem> parent = children.first()->parentItem();
    ASSERT_TRUE(parent);
    EXPECT_EQ(parent->path(), folder.path());
    EXPECT_EQ(parent->itemType(), QVFileTypeFolder);
}

TEST_F(PathItemBrowsing, ASavedSearchBrowsesAsTheFilesTheIndexerFinds)
{
    QTemporaryDir folder;
    const QString found = folder.filePath(QStringLiteral("Work/plan.txt"));
    const QString elsewhere = folder.filePath(QStringLiteral("Other/plan.txt"));
    QVTest::writeFile(found, "x");
    QVTest::writeFile(elsewhere, "x");
    QByteArray files;
    // Both files are indexed under the same name, so only the location in the saved search can
    // keep the second one out.
    for (const QString &path : {found, elsewhere}) {
        const QByteArray uri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded).toUtf8();
        files += '<' + uri + "> a nfo:FileDataObject ; nie:url \"" + uri + "\" ; nfo:fileName \"plan.txt\" .\n";
    }
    const QString update = folder.filePath(QStringLiteral("update.rq"));
    QVTest::writeFile(update, "INSERT DATA { GRAPH tracker:FileSystem {\n" + files + "} }\n");
    const QString saved = folder.filePath(QStringLiteral("Plans.savedSearch"));
    QVTest::writeFile(saved, "<?xml version=\"1.0\"?>\n<query version=\"1.0\"><text>plan</text><location>"
                                 + QUrl::fromLocalFile(folder.filePath(QStringLiteral("Work"))).toEncoded()
                                 + "</location></query>\n");

    PrivateBus bus;
    ASSERT_TRUE(bus.isValid());
    QProcess indexer;
    indexer.setProcessChannelMode(QProcess::MergedChannels);
    indexer.start(QVTest::trackerFixtureProgram(), {bus.address(), update});
    QByteArray output;
    // The indexer must have reported that it is ready before anything is browsed, or the search
    // could run before the files are known. Its output is shown if it fails.
    ASSERT_TRUE(QVTest::waitForOutput(indexer, output, "ready\n")) << output.toStdString();
    const QByteArray savedBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // Declared after the bus and the indexer, so it runs before either is destroyed. It puts the
    // bus address back, then closes the indexer's input and gives it 30 seconds to finish before
    // stopping it.
    const auto restore = qScopeGuard([&] {
        qputenv("DBUS_SESSION_BUS_ADDRESS", savedBus);
        indexer.closeWriteChannel();
        if (!indexer.waitForFinished(30'000))
            QVTest::stopProgram(indexer);
    });
    // Has to be set before the search is browsed, as this variable is what leads a client to the
    // private bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());

    const auto search = item(saved);
    EXPECT_TRUE(search->hasChildren());
    EXPECT_EQ(pathsOf(search->children()), QStringList{found});
}

TEST_F(PathItemBrowsing, HiddenEntriesOnlyWithTheDescendantsOption)
{
    QTemporaryDir folder;
    QVTest::writeFile(folder.filePath(QStringLiteral(".hidden-file")));
    // With a hidden file alone, the plain listing shows the same placeholder as an empty folder.
    EXPECT_EQ(item(folder.path(), QVFileTypeFolder)->children().first()->singleItemListBehavior(), 2);
    const QVZRItemList all = item(folder.path(), QVFileTypeFolder)->children(QVZRBrowseOptionDescendants);
    EXPECT_EQ(pathsOf(all), QStringList{folder.filePath(QStringLiteral(".hidden-file"))});
}

TEST_F(PathItemBrowsing, SubsearchAddsIndexedFilesBelowOnceAfterTheEntries)
{
    QTemporaryDir folder;
    const QString direct = folder.filePath(QStringLiteral("direct.txt"));
    const QString deep = folder.filePath(QStringLiteral("a/b/c/deep.txt"));
    QVTest::writeFile(direct);
    QVTest::writeFile(deep);
    auto indexedStore = std::make_shared<IndexedStore>();
    // One file lies outside the folder, one is also a direct entry and one is reached through the
    // index alone. They must be listed no times, once and once.
    indexedStore->indexed = {item(QStringLiteral("/elsewhere/x.txt"), QStringLiteral("txt")),
                             item(direct, QStringLiteral("txt")), item(deep, QStringLiteral("txt"))};
    const QVZRItemList listed = QVZRPathItem::childrenForPath(QVZRBrowseOptionSubsearch, folder.path(), indexedStore);
    const QStringList paths = pathsOf(listed);
    EXPECT_EQ(paths.count(direct), 1);
    EXPECT_EQ(paths.count(deep), 1);
    // The deep file comes last, after the direct entries, which include the folder "a" that holds
    // it.
    EXPECT_EQ(paths.last(), deep);
    EXPECT_FALSE(paths.contains(QStringLiteral("/elsewhere/x.txt")));
}

TEST_F(PathItemBrowsing, PathRuleItemOfADeletedRuleStillBrowsesItsFolder)
{
    QTemporaryDir folder;
    QVTest::writeFile(folder.filePath(QStringLiteral("kept.txt")));
    // The factories must be installed before the registry can make an item from a class name.
    QVZRItemFactories::install();
    using Registry = QVClassRegistry<QVZRItem, std::shared_ptr<QVZRObject>, QString, QString>;
    auto rule = std::make_shared<FakeRule>(QStringLiteral("QVZRFolderContentsRule"), QStringLiteral("Box"), true);
    const std::shared_ptr<QVZRItem> ruleItem
        = Registry::create(QStringLiteral("QVZRPathRuleItem"), rule, folder.path(), QVFileTypeFolder);
    ASSERT_TRUE(ruleItem);
    EXPECT_EQ(ruleItem->displayName(), QStringLiteral("Box"));
    EXPECT_EQ(ruleItem->itemIdentifier().prefix(), QStringLiteral("QVZRRuleItem:QVZRFolderContentsRule:Box"));
    // As the rule's end leaves it.
    ruleItem->invalidateParentObject();
    rule.reset();
    EXPECT_EQ(ruleItem->displayName(), QStringLiteral("Deleted Indexing Rule"));
    // Without its rule the item has no subsearch to offer, although the folder holds a file; plain
    // browsing still reads the folder.
    EXPECT_TRUE(ruleItem->children(QVZRBrowseOptionSubsearch).isEmpty());
    EXPECT_EQ(pathsOf(ruleItem->children(0)), QStringList{folder.filePath(QStringLiteral("kept.txt"))});
    EXPECT_EQ(ruleItem->path(), folder.path());
}

TEST_F(PathItemBrowsing, DownloadsListNewestAddedFirst)
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    ASSERT_TRUE(QDir().mkpath(downloads));
    const QString older = downloads + QStringLiteral("/older.bin");
    const QString newer = downloads + QStringLiteral("/newer.bin");
    QVTest::writeFile(older);
    // Keeps the times at which the two files are added apart, so that their order is certain.
    QThread::msleep(20);
    QVTest::writeFile(newer);
    // The older file was modified last: the listing goes by date added.
    QVTest::writeFile(older, "changed");
    const QStringList paths = pathsOf(item(downloads, QVFileTypeFolder)->children());
    // The count takes in everything in the folder, so it must hold no other visible entries.
    ASSERT_EQ(paths.size(), 2);
    EXPECT_EQ(paths.first(), newer);
    // This is not a temporary folder, so the files are removed by hand; left behind, they would
    // upset a later listing.
    QFile::remove(older);
    QFile::remove(newer);
}

TEST_F(PathItemBrowsing, PathInformationBrowsesIntoFullPathAndFileURL)
{
    const auto info = QVZRInfoItem::infoItemWithString(QStringLiteral("~/My Notes"), QStringLiteral("Path"),
                                                       QVZRInfoItemTypePath, nullptr);
    const QVZRItemList children = info->children();
    ASSERT_EQ(children.size(), 2);
    // These pointers belong to the items in the list, which has to outlive them.
    const auto *fullPath = dynamic_cast<QVZRInfoItem *>(children.at(0).get());
    const auto *fileURL = dynamic_cast<QVZRInfoItem *>(children.at(1).get());
    ASSERT_TRUE(fullPath && fileURL);
    EXPECT_EQ(fullPath->label(), QStringLiteral("Full Path"));
    EXPECT_EQ(fullPath->string(), QDir::homePath() + QStringLiteral("/My Notes"));
    EXPECT_EQ(fileURL->label(), QStringLiteral("File URL"));
    // The space is percent-encoded in the URL but stays a plain space in the full path above.
    EXPECT_TRUE(fileURL->string().endsWith(QStringLiteral("/My%20Notes")));
    // Opening the information does not open the path; it answers that the children are to be
    // browsed.
    EXPECT_EQ(info->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseBrowseChildren);
}

TEST_F(PathItemBrowsing, AFileShowsItsPathAndSize)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("data.bin"));
    QVTest::writeFile(file, "12345");
    QStringList labels;
    for (const auto &info : item(file)->additionalInfoItems()) {
        if (const auto *infoItem = dynamic_cast<QVZRInfoItem *>(info.get()))
            labels.append(infoItem->label());
    }
    EXPECT_EQ(labels.first(), QStringLiteral("Path"));
    EXPECT_TRUE(labels.contains(QStringLiteral("Size")));
    // Either date will do; the test does not depend on which of the two is shown.
    EXPECT_TRUE(labels.contains(QStringLiteral("Modified")) || labels.contains(QStringLiteral("Created")));
}

TEST(EquallyNamedPathItems, ShowJustEnoughFoldersToTellThemApart)
{
    struct Case {
        QStringList paths;
        QStringList subtitles;
    };
    // The subtitle takes in folders from the file upwards until the paths differ. Both files in
    // the first case lie in "x", so one more level is needed; "Work" and "Home" differ at once.
    // The ellipsis is there even when nothing is left out above, as in "…/a/x", but a file in the
    // root gets a bare "/". Names that occur once need no subtitle.
    const QList<Case> cases{
        {{QStringLiteral("/a/x/f"), QStringLiteral("/b/x/f")}, {QStringLiteral("…/a/x"), QStringLiteral("…/b/x")}},
        {{QStringLiteral("/Users/a/Work/notes.txt"), QStringLiteral("/Users/a/Home/notes.txt")},
         {QStringLiteral("…/Work"), QStringLiteral("…/Home")}},
        {{QStringLiteral("/f"), QStringLiteral("/b/f")}, {QStringLiteral("/"), QStringLiteral("…/b")}},
        {{QStringLiteral("/a/unique"), QStringLiteral("/b/other")}, {QString(), QString()}},
    };
    for (const Case &c : cases) {
        const std::optional<QVZRItemList> items = QVZREquallyNamedPathItem::equallyNamedItemsWithPaths(c.paths);
        ASSERT_TRUE(items);
        ASSERT_EQ(items->size(), c.subtitles.size());
        for (qsizetype i = 0; i < items->size(); ++i)
            EXPECT_EQ(items->at(i)->itemListSubtitleForDisplayContext(nullptr, nullptr), c.subtitles.at(i))
                << c.paths.at(i).toStdString();
    }
}

TEST(EquallyNamedPathItems, LeaveOutTheTrashAndAnswerNothingForNoPaths)
{
    const QString trashed = QVTest::homePath() + QStringLiteral("/.local/share/Trash/files/f");
    // Both paths end in "f". The trashed one is left out of the comparison too, so the other has
    // nothing to be told apart from and gets a null subtitle.
    const std::optional<QVZRItemList> items
        = QVZREquallyNamedPathItem::equallyNamedItemsWithPaths({QStringLiteral("/a/f"), trashed});
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 1);
    EXPECT_TRUE(items->first()->itemListSubtitleForDisplayContext(nullptr, nullptr).isNull());
    // No paths at all give no list, which is not the same as an empty list.
    EXPECT_FALSE(QVZREquallyNamedPathItem::equallyNamedItemsWithPaths({}));
}

TEST_F(PathItemBrowsing, ADocumentUnderAnotherApplicationIsBadgedAboveSixteenPoints)
{
    QTemporaryDir folder;
    const QString document = folder.filePath(QStringLiteral("notes.txt"));
    QVTest::writeFile(document, "text");
    const auto badged = QVZRAppDocumentItem::itemWithPath(document, QString(), QStringLiteral("/opt/other-editor.desktop"));
    EXPECT_TRUE(badged->showsApplicationBadgeAtHeight(32));
    // Sixteen itself is still too small for the badge.
    EXPECT_FALSE(badged->showsApplicationBadgeAtHeight(16));
    EXPECT_EQ(badged->preferredApplication(), QStringLiteral("/opt/other-editor.desktop"));
}

// A JSON or property-list file browses into its value, as long as it is within
// the size that property lists are read to; a larger one is not read at all.
TEST_F(PathItemBrowsing, StructuredFilesBrowseIntoTheirValueUpToTheSizeLimit)
{
    QTemporaryDir folder;
    const QVariantMap value{{QStringLiteral("name"), QStringLiteral("Zinnor")}, {QStringLiteral("count"), 3}};
    const QString json = folder.filePath(QStringLiteral("data.json"));
    ASSERT_TRUE(QVTest::writeFile(json, R"({"name": "Zinnor", "count": 3})"));
    // QVariant compares numbers by value, so the 3 matches whichever number type the reader gives
    // it.
    EXPECT_EQ(propertyListValuesOf(json), QVariantList{value});

    // The limit itself still counts as within it, and one byte more does not.
    const struct
    {
        const char *name;
        qint64 size;
        bool browses;
    } files[] = {
        {"small.plist", 4096, true},
        {"at-limit.plist", QVPropertyList::MaximumFileSize, true},
        {"over-limit.plist", QVPropertyList::MaximumFileSize + 1, false},
        {"huge.plist", qint64(3) << 29, false}, // 1.5 GB
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        const QString path = folder.filePath(QString::fromLatin1(f.name));
        // The files over the limit are well-formed as well, so an empty result can come only from
        // their size and not from broken contents.
        ASSERT_TRUE(writeSpreadBinaryPropertyList(path, value, f.size));
        EXPECT_EQ(propertyListValuesOf(path), f.browses ? QVariantList{value} : QVariantList());
    }
}

namespace {

// The window manager whose busy waits a test watches: it counts them and,
// when told to, cancels them as the user would.
class WatchedWindowManager : public QVZRWindowManager
{
public:
    // A false result tells the caller that the wait was cancelled. The wait is counted first, so a
    // cancelled one counts too.
    bool showIndeterminateProgressIndicator() override
    {
        ++waits;
        if (cancels)
            return false;
        return QVZRWindowManager::showIndeterminateProgressIndicator();
    }
    int waits = 0;
    bool cancels = false;
};

} // namespace

// A large JSON or property list is read, and a long array of it listed,
// while the window shows that it is busy and goes on handling events; a small
// one at once. A cancelled wait shows nothing.
TEST_F(PathItemBrowsing, ALargeStructuredFileIsBrowsedWhileTheWindowGoesOn)
{
    QTemporaryDir folder;
    // Enough to pass the megabyte asserted below: the 30,000 entries from 10000 on take 36 bytes
    // each with their comma, which alone makes 1,080,000 bytes against 1,048,576.
    constexpr int entries = 40000;
    QByteArray json = "[";
    for (int i = 0; i < entries; ++i)
        json += (i ? "," : "") + QByteArray(R"({"name": "entry )") + QByteArray::number(i) + R"(", "count": 3})";
    json += "]";
    ASSERT_GT(json.size(), 1024 * 1024);
    const QString large = folder.filePath(QStringLiteral("large.json"));
    ASSERT_TRUE(QVTest::writeFile(large, json));
    const QString small = folder.filePath(QStringLiteral("small.json"));
    ASSERT_TRUE(QVTest::writeFile(small, R"([{"name": "entry 0", "count": 3}])"));

    const auto manager = std::make_shared<WatchedWindowManager>();
    QVZRWindowManager::setSharedInstance(manager);
    // The manager is shared by the whole process, so it is taken out again however the test ends.
    const auto restore = qScopeGuard([] { QVZRWindowManager::setSharedInstance(nullptr); });
    // Runs the step with the wait cancelled or not, and tells whether an
    // event was handled during it and how many waits it began.
    const auto watched = [&](bool cancels, const std::function<void()> &step) {
        manager->waits = 0;
        manager->cancels = cancels;
        bool handled = false;
        // The step runs synchronously, so this timer can fire only if the step itself handles
        // events. If it has not fired by the return, it is destroyed with the lambda's other
        // locals and can no longer write to the flag.
        QTimer event;
        event.setSingleShot(true);
        QObject::connect(&event, &QTimer::timeout, [&handled] { handled = true; });
        event.start(0);
        step();
        return std::pair{handled, manager->waits};
    };
    const struct
    {
        const char *name;
        QString path;
        bool cancels;
        qsizetype elements; // -1: nothing shown
    } cases[] = {
        {"small", small, false, 1},
        {"large", large, false, entries},
        {"large, cancelled", large, true, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const bool busy = c.path == large;
        std::shared_ptr<QVZRItem> node;
        // Expects no event and no wait for the small file, an event and one wait for the large
        // one, and one wait without an event when it is cancelled.
        EXPECT_EQ(watched(c.cancels,
                          [&] {
                              for (const auto &entry : item(c.path)->contentItems())
                                  if (std::dynamic_pointer_cast<QVZRPropertyListNodeItem>(entry))
                                      node = entry;
                          }),
                  std::pair(busy && !c.cancels, busy ? 1 : 0));
        // A cancelled read leaves no node behind, so there is nothing to list.
        if (c.elements < 0) {
            EXPECT_FALSE(node);
            continue;
        }
        ASSERT_TRUE(node);
        QVZRItemList children;
        // Listing the children is a wait of its own, separate from the one for reading the file.
        EXPECT_EQ(watched(false, [&] { children = node->children(); }), std::pair(busy, busy ? 1 : 0));
        ASSERT_EQ(children.size(), c.elements);
        // Both places are filled with the same number, counted from zero: the last of 40,000 is
        // "Item 39999 (entry 39999)".
        EXPECT_EQ(children.last()->displayName(), QStringLiteral("Item %1 (entry %1)").arg(c.elements - 1));
        EXPECT_EQ(children.last()->parentItem(), node);
        if (busy) {
            // The same node was listed just above, yet listing it again begins a new wait, and
            // cancelling that gives an empty list and not the earlier children.
            EXPECT_EQ(watched(true, [&] { children = node->children(); }), std::pair(false, 1));
            EXPECT_TRUE(children.isEmpty());
        }
    }
}

} // namespace zinnor
