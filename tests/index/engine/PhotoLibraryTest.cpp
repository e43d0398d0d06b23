/*
 * Checks how a photo library becomes photo items, events and albums, either from a photo manager's
 * SQLite database or from the image files in the Pictures folder of the test home. Each test first
 * builds its library on disk, then scanLibrary() runs a scanner for the fixture's rule and hands
 * the result over, and the checks read the rule back through itemsOf(), named() and memberNames().
 * The fixture clears both sources around each test, because a leftover database or folder would
 * show up in the next scan. One test leaves the rule out and looks at the plain records of the
 * folder reader.
 */
#include "EngineTestSupport.h"
#include "QVDesktopApplications.h"
#include "QVPhotoLibrary.h"
#include "QVZRPhotoGroups.h"
#include "QVZRPhotoItem.h"
#include "QVZRPhotoRule.h"
#include "QVZRPhotoScanner.h"

#include <QImage>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

namespace zinnor {

namespace {

// A JPEG whose metadata libexiv2 wrote: a title and the moment it was taken.
bool writePhoto(const QString &path, const QString &title, const QString &taken)
{
    // QImage::save() creates no folders, so one like /Trip has to exist first. The result needs no
    // check here, because save() fails next if the folder is missing.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    if (!image.save(path, "JPEG"))
        return false;
    // libexiv2 reports its errors by throwing, so false is returned for a failed save only, and a
    // metadata error leaves this function as an exception.
    Exiv2::Image::AutoPtr file = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    // Loads what the file already holds, because writeMetadata() below stores the whole set kept
    // in memory and not just the two tags added here.
    file->readMetadata();
    // An empty date leaves the tag out altogether, which is how a test makes a photo without its
    // own date. The text is in Exif's form, with colons in the date and no zone, as in "2023:07:01
    // 10:00:00".
    if (!taken.isEmpty())
        file->exifData()["Exif.Photo.DateTimeOriginal"] = taken.toStdString();
    // An XMP title is a set of texts by language, so the text carries its language in front:
    // "lang=x-default Harbour" stores the title "Harbour" as the default one.
    if (!title.isEmpty())
        file->xmpData()["Xmp.dc.title"] = (QStringLiteral("lang=x-default ") + title).toStdString();
    file->writeMetadata();
    return true;
}

// Fixture with one enabled photo rule and no library at all. A test adds a database or a Pictures
// folder and then scans.
class PhotoTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        QVZRModelObject::registerModelClass<QVZRPhotoRule, QVZRIndexingRule>();
        pictures = QVTest::homePath() + QStringLiteral("/Pictures");
        QDir(pictures).removeRecursively();
        // The whole folder goes, not just the database file, so that nothing SQLite may have put
        // beside it stays behind.
        QDir(QFileInfo(QVPhotoLibrary::photoManagerDatabasePath()).absolutePath()).removeRecursively();
        rule = addRule<QVZRPhotoRule>({{QStringLiteral("enabled"), true}});
    }
    void TearDown() override
    {
        QDir(pictures).removeRecursively();
        QDir(QFileInfo(QVPhotoLibrary::photoManagerDatabasePath()).absolutePath()).removeRecursively();
        EngineTest::TearDown();
    }
    // Scans in the calling thread, without the engine. A failed assertion in here ends only this
    // helper, so the test then goes on with the items the rule had before.
    void scanLibrary()
    {
        const auto scanner = QVZRIndexScannerBase::make<QVZRPhotoScanner>(rule);
        ASSERT_TRUE(scanner->scanItems(nullptr, false, nullptr, nullptr));
        rule->takeItemsFromScanner(scanner.get());
    }
    // Searches the visible and the invisible items together, so a photo the rule keeps out of its
    // main list would still be found. The match is by dynamic cast, so classes derived from T
    // count too.
    template<class T> QList<std::shared_ptr<T>> itemsOf() const
    {
        QList<std::shared_ptr<T>> found;
        for (const auto &item : rule->items() + rule->invisibleItems()) {
            if (auto typed = std::dynamic_pointer_cast<T>(item))
                found.append(typed);
        }
        return found;
    }
    // Gives the first match, or null if there is none. Where two items share a name, the rule's
    // order decides which one comes back, so a test with two photos called b.jpg has to look them
    // up by path.
    template<class T> std::shared_ptr<T> named(const QString &name) const
    {
        for (const auto &item : itemsOf<T>()) {
            if (item->originalName() == name)
                return item;
        }
        return nullptr;
    }
    // Keeps the group's own order, which some tests check as it stands and others sort away. The
    // group must not be null.
    static QStringList memberNames(const std::shared_ptr<QVZRItemGroup> &group)
    {
        QStringList names;
        for (const auto &member : group->items())
            names.append(member->originalName());
        return names;
    }

    // Absolute and without a trailing slash, so the tests append names that begin with one.
    QString pictures;
    std::shared_ptr<QVZRPhotoRule> rule;
};

TEST_F(PhotoTest, ReadsThePhotoManagersEventsTagsAndPhotos)
{
    const QString database = QVPhotoLibrary::photoManagerDatabasePath();
    // SetUp() removed this folder, and sqlite3_open() creates a missing file but not a missing
    // folder.
    QDir().mkpath(QFileInfo(database).absolutePath());
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(database).constData(), &db), SQLITE_OK);
    // A local time, stored below as seconds since 1970. The event with this photo has no name, so
    // its name has to be made from the local day, 17 May 2024.
    const QDateTime firstDay(QDate(2024, 5, 17), QTime(9, 30));
    // The tag lists give photo ids in hexadecimal: the entry ending in 0b is id 11 (Cake), 01 is
    // id 1 (Beach) and 0a is id 10 (dune.jpg). Read as decimal numbers, 0b and 0a would find no
    // photo. The video entry and the empty piece after the last comma must add no member.
    const QByteArray sql = "CREATE TABLE PhotoTable (id INTEGER PRIMARY KEY, filename TEXT, title TEXT, event_id INTEGER,"
                           " exposure_time INTEGER);"
                           "CREATE TABLE EventTable (id INTEGER PRIMARY KEY, name TEXT);"
                           "CREATE TABLE TagTable (id INTEGER PRIMARY KEY, name TEXT, photo_id_list TEXT);"
                           "INSERT INTO PhotoTable VALUES (1, '/p/beach.jpg', 'Beach', 1, 100),"
                           " (10, '/p/dune.jpg', NULL, 1, 200), (11, '/p/cake.jpg', 'Cake', 2, "
        + QByteArray::number(firstDay.toSecsSinceEpoch())
        + ");"
          "INSERT INTO EventTable VALUES (1, 'Holiday'), (2, NULL);"
          "INSERT INTO TagTable VALUES (1, 'Family', 'thumb000000000000000b,thumb0000000000000001,video-00000001,'),"
          " (2, '/Places/Sea', 'thumb000000000000000a');";
    ASSERT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // Closed before the rule looks at the file, so the scan meets a finished database that this
    // connection no longer holds open.
    sqlite3_close(db);
    // The Pictures folder was removed in SetUp(), so the database alone makes the rule available.
    EXPECT_TRUE(rule->isAvailable());
    EXPECT_EQ(rule->observedPaths(), QStringList{database});

    scanLibrary();
    EXPECT_EQ(itemsOf<QVZRPhotoItem>().size(), 3);
    const auto dune = named<QVZRPhotoItem>(QStringLiteral("dune.jpg")); // untitled: its file name
    ASSERT_TRUE(dune);
    // The test creates no file under /p, so the path comes from the database record and not from a
    // look at the disk.
    EXPECT_EQ(dune->resourceLocator(), QStringLiteral("/p/dune.jpg"));
    // Beach, with time 100, comes before dune.jpg, with time 200. The order is part of the check,
    // as the names are not sorted.
    EXPECT_EQ(memberNames(named<QVZRPhotoEvent>(QStringLiteral("Holiday"))),
              (QStringList{QStringLiteral("Beach"), QStringLiteral("dune.jpg")}));
    const auto unnamed = named<QVZRPhotoEvent>(QVPhotoLibrary::eventNameForDate(firstDay.date()));
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(memberNames(unnamed), QStringList{QStringLiteral("Cake")});
    // An album follows the order of its tag's list, so photo 11 stands before photo 1 here.
    EXPECT_EQ(memberNames(named<QVZRPhotoAlbum>(QStringLiteral("Family"))),
              (QStringList{QStringLiteral("Cake"), QStringLiteral("Beach")}));
    // The tag is stored as a path, "/Places/Sea", and the album is named by its last part.
    EXPECT_EQ(memberNames(named<QVZRPhotoAlbum>(QStringLiteral("Sea"))), QStringList{QStringLiteral("dune.jpg")});
}

TEST_F(PhotoTest, ThePicturesFolderGivesDayEventsAndFolderAlbums)
{
    // a.jpg and b.jpg share a folder but not a day, while a.jpg and c.jpg share a day but not a
    // folder. Grouping by the wrong one of the two would therefore fail a check below.
    ASSERT_TRUE(writePhoto(pictures + QStringLiteral("/Trip/a.jpg"), QStringLiteral("Harbour"), QStringLiteral("2023:07:01 10:00:00")));
    ASSERT_TRUE(writePhoto(pictures + QStringLiteral("/Trip/b.jpg"), QString(), QStringLiteral("2023:07:02 11:00:00")));
    ASSERT_TRUE(writePhoto(pictures + QStringLiteral("/c.jpg"), QStringLiteral("Garden"), QStringLiteral("2023:07:01 18:00:00")));
    // Begins like a JPEG but holds no image. It must still be listed, under its file name, while
    // the text file next to it must not.
    ASSERT_TRUE(QVTest::writeFile(pictures + QStringLiteral("/Trip/broken.jpg"), "\xFF\xD8\xFF garbage"));
    ASSERT_TRUE(QVTest::writeFile(pictures + QStringLiteral("/Trip/notes.txt")));
    scanLibrary();

    QStringList names;
    for (const auto &photo : itemsOf<QVZRPhotoItem>())
        names.append(photo->originalName());
    // The order of the scan is not part of this test. The sort goes by character code, which puts
    // capitals first, so "Garden" stands before "b.jpg".
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Garden"), QStringLiteral("Harbour"), QStringLiteral("b.jpg"),
                                  QStringLiteral("broken.jpg")}));
    // Only Trip makes an album. c.jpg lies directly in the Pictures folder, which gives none.
    EXPECT_EQ(itemsOf<QVZRPhotoAlbum>().size(), 1);
    QStringList trip = memberNames(named<QVZRPhotoAlbum>(QStringLiteral("Trip")));
    trip.sort();
    EXPECT_EQ(trip, (QStringList{QStringLiteral("Harbour"), QStringLiteral("b.jpg"), QStringLiteral("broken.jpg")}));
    // broken.jpg is missing from both days, since without its own date it belongs to the day the
    // test wrote it.
    QStringList firstDay = memberNames(named<QVZRPhotoEvent>(QVPhotoLibrary::eventNameForDate(QDate(2023, 7, 1))));
    firstDay.sort();
    EXPECT_EQ(firstDay, (QStringList{QStringLiteral("Garden"), QStringLiteral("Harbour")}));
    EXPECT_EQ(memberNames(named<QVZRPhotoEvent>(QVPhotoLibrary::eventNameForDate(QDate(2023, 7, 2)))),
              QStringList{QStringLiteral("b.jpg")});
}

// A photo without its own date is dated by the local day of its
// modification, as QFileInfo gives it, in a zone whose day differs from
// UTC's, across its summer time and before 1970; an empty file and a damaged
// one alike.
TEST_F(PhotoTest, APhotoWithoutItsOwnDateIsDatedByItsLocalModificationDay)
{
    // Puts the process on Auckland time for the life of the object. tzset() follows each change
    // because the C library keeps the zone it read last.
    struct Zone
    {
        // This and the next member are initialised before the constructor's body runs, so they
        // hold the state from before the change.
        QByteArray saved = qgetenv("TZ");
        bool had = qEnvironmentVariableIsSet("TZ");
        Zone() { qputenv("TZ", "Pacific/Auckland"); tzset(); }
        ~Zone()
        {
            // An unset TZ must be unset again, because an empty one would mean UTC instead of the
            // system's zone.
            had ? qputenv("TZ", saved) : qunsetenv("TZ");
            tzset();
        }
    } zone;
    // Times are seconds since 1970. For example, 1700000000 is 14 November 2023 at 22:13 UTC, and
    // with Auckland thirteen hours ahead in summer it falls on 15 November. The last file lies 400
    // days before 1970, on 27 November 1968, so its time is negative.
    const struct
    {
        const char *name;
        const char *content;
        time_t modified;
    } files[] = {
        {"/late.jpg", "", 1700000000},     // 22:13 UTC, the next day in Auckland (summer)
        {"/winter.jpg", "", 1690000000},   // July
        {"/switch.jpg", "", 1680357600},   // the hour summer time ends
        {"/year.jpg", "\xFF\xD8\xFF garbage", 946684799}, // 1999-12-31 23:59:59 UTC
        {"/old.jpg", "", -86400 * 400},
    };
    for (const auto &file : files) {
        const QString path = pictures + QLatin1String(file.name);
        ASSERT_TRUE(QVTest::writeFile(path, file.content));
        // Sets the access and the modification time alike. This has to follow the writing, which
        // would set the modification time to the present again.
        const timespec times[2] = {{file.modified, 0}, {file.modified, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }
    const QVPhotoLibraryContents contents = QVPhotoLibrary::readFolder(pictures);
    // None of the five files holds a readable image, yet each must give a photo.
    ASSERT_EQ(contents.photos.size(), qsizetype(std::size(files)));
    for (const auto &file : files) {
        const QString path = pictures + QLatin1String(file.name);
        // The expected day is worked out by Qt from the file itself while the zone is still
        // Auckland. An event is identified by that ISO date, such as 2023-11-15.
        const QString day = QFileInfo(path).lastModified().date().toString(Qt::ISODate);
        const auto event = std::find_if(contents.events.cbegin(), contents.events.cend(),
                                        [&](const QVPhotoGroupRecord &record) { return record.identifier == day; });
        // Must stop the test on failure, because the next line reads through the iterator.
        ASSERT_NE(event, contents.events.cend()) << file.name << " " << day.toStdString();
        EXPECT_TRUE(event->photoPaths.contains(path)) << file.name;
    }
}

TEST_F(PhotoTest, OptionsLeavePhotosOutButKeepThemInTheirGroups)
{
    // Without its own date the photo still belongs to an event, that of its modification day, so
    // the check for no events below has something to leave out.
    ASSERT_TRUE(writePhoto(pictures + QStringLiteral("/Trip/a.jpg"), QStringLiteral("Harbour"), QString()));
    rule->setIncludePhotos(false);
    rule->setIncludeEvents(false);
    scanLibrary();
    // itemsOf() includes the invisible items, so the photo is in neither list of the rule and is
    // reached through its album only.
    EXPECT_TRUE(itemsOf<QVZRPhotoItem>().isEmpty());
    EXPECT_TRUE(itemsOf<QVZRPhotoEvent>().isEmpty());
    EXPECT_EQ(memberNames(named<QVZRPhotoAlbum>(QStringLiteral("Trip"))), QStringList{QStringLiteral("Harbour")});

    rule->setIncludeAlbums(false);
    scanLibrary();
    EXPECT_TRUE(rule->items().isEmpty());
}

TEST_F(PhotoTest, PhotosOpenInTheirViewerAndAMovedOneIsInvalid)
{
    const QString arguments = QVTest::homePath() + QStringLiteral("/viewer-arguments");
    // The doubled backslash is undone twice, once by C++ and once by the reading of the desktop
    // entry, so that printf gets "%s\n". The word viewer becomes the shell's $0, which leaves just
    // the files of %F in "$@".
    ASSERT_TRUE(QVTest::writeFile(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications/org.example.Viewer.desktop"),
                                  "[Desktop Entry]\nType=Application\nName=Viewer\nMimeType=image/jpeg;\n"
                                  "Exec=sh -c 'printf \"%s\\\\n\" \"$@\" > "
                                      + arguments.toUtf8() + "' viewer %F\n"));
    ASSERT_TRUE(QVTest::writeFile(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list"),
                                  "[Default Applications]\nimage/jpeg=org.example.Viewer.desktop\n"));
    // The list of applications may have been read before these two files were written, so it is
    // dropped to make the new viewer known.
    QVDesktopApplications::invalidateCache();
    const QString path = pictures + QStringLiteral("/Trip/a.jpg");
    ASSERT_TRUE(writePhoto(path, QStringLiteral("Harbour"), QString()));
    scanLibrary();
    const auto photo = named<QVZRPhotoItem>(QStringLiteral("Harbour"));
    ASSERT_TRUE(photo);
    EXPECT_TRUE(photo->isValid());
    EXPECT_TRUE(photo->canBeRevealed());

    const auto text = makeItem(rule, QStringLiteral("some text"));
    // A text item handed along makes the opening fail. With none, the viewer starts.
    EXPECT_EQ(photo->openInDisplayContext(nullptr, text, 0, nullptr), QVZRActionResponseFailed);
    EXPECT_NE(photo->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseFailed);
    // The viewer is a process of its own, so the test waits for the final newline. Waiting for the
    // file alone could read it before its content is written.
    ASSERT_TRUE(QVTest::waitUntil([&] { return readAll(arguments).endsWith('\n'); }));
    EXPECT_EQ(readAll(arguments), path.toUtf8() + "\n");

    // No scan follows the move, so the item still holds the old path, where there is no file any
    // more.
    ASSERT_TRUE(QFile::rename(path, pictures + QStringLiteral("/moved.jpg")));
    EXPECT_FALSE(photo->isValid());
    EXPECT_FALSE(photo->canBeRevealed());
    EXPECT_TRUE(rule->items().contains(photo)); // still found by its name
    EXPECT_EQ(photo->displayName(), QStringLiteral("Harbour"));
}

// A photo keeps its path once: the item, its album and its event answer the
// same path; photos of one name in two folders stay apart; a photo called by
// its file name answers that name, before and after a rescan.
TEST_F(PhotoTest, APhotoAnswersItsOwnPathAndNameEverywhere)
{
    // An empty title stands for none, so the file name is expected. c.jpg has a title equal to its
    // file name, two photos share the name b.jpg, and one name goes beyond ASCII.
    const struct
    {
        const char *file;
        const char *title;
        const char *name;
    } photos[] = {
        {"/Trip/a.jpg", "Harbour", "Harbour"},
        {"/Trip/b.jpg", "", "b.jpg"},
        {"/Trip/Ωmega.jpg", "", "Ωmega.jpg"},
        {"/Other/b.jpg", "", "b.jpg"},
        {"/Other/c.jpg", "c.jpg", "c.jpg"},
        {"/top.jpg", "", "top.jpg"},
    };
    for (const auto &photo : photos)
        ASSERT_TRUE(writePhoto(pictures + QString::fromUtf8(photo.file), QString::fromUtf8(photo.title),
                               QStringLiteral("2023:07:01 10:00:00")));
    // The second round repeats each check on the same rule after a rescan, which must neither
    // double an item nor lose one.
    for (int scan = 0; scan < 2; ++scan) {
        scanLibrary();
        const QList<std::shared_ptr<QVZRPhotoItem>> items = itemsOf<QVZRPhotoItem>();
        ASSERT_EQ(items.size(), qsizetype(std::size(photos))) << scan;
        const auto event = named<QVZRPhotoEvent>(QVPhotoLibrary::eventNameForDate(QDate(2023, 7, 1)));
        ASSERT_TRUE(event) << scan;
        for (const auto &photo : photos) {
            const QString path = pictures + QString::fromUtf8(photo.file);
            // Looked up by path, because the name b.jpg would fit two items.
            const auto found = std::find_if(items.cbegin(), items.cend(),
                                            [&](const auto &item) { return item->imagePath() == path; });
            ASSERT_NE(found, items.cend()) << photo.file << " " << scan;
            const std::shared_ptr<QVZRPhotoItem> &item = *found;
            EXPECT_EQ(item->originalName(), QString::fromUtf8(photo.name)) << photo.file;
            EXPECT_EQ(item->resourceLocator(), path) << photo.file;
            EXPECT_EQ(item->itemIdentifier().toString(), QStringLiteral("QVZRPhotoItem:") + path) << photo.file;
            EXPECT_EQ(item->URL(), QUrl::fromLocalFile(path)) << photo.file;
            EXPECT_TRUE(item->isValid()) << photo.file;
            // Shared pointers compare by address, so this line and the group checks below ask for
            // the very same object and not for an equal copy.
            EXPECT_EQ(std::count(items.cbegin(), items.cend(), item), 1) << photo.file;
            EXPECT_TRUE(event->items().contains(item)) << photo.file;
            const QString folder = QFileInfo(path).absolutePath();
            // top.jpg lies in the Pictures folder itself and so has no album to look in.
            if (folder != pictures) {
                const auto album = named<QVZRPhotoAlbum>(QFileInfo(folder).fileName());
                ASSERT_TRUE(album) << photo.file;
                EXPECT_TRUE(album->items().contains(item)) << photo.file;
            }
        }
    }
}

TEST_F(PhotoTest, WithoutALibraryTheRuleIsNotOffered)
{
    QDir(pictures).removeRecursively();
    EXPECT_FALSE(rule->isAvailable());
    EXPECT_FALSE(rule->shouldBeIncludedInUserConfiguration());
    EXPECT_TRUE(rule->observedPaths().isEmpty());
    // scanLibrary() asserts that the scan succeeds, so a missing library counts as an empty result
    // and not as a failure.
    scanLibrary();
    EXPECT_TRUE(rule->items().isEmpty());
}

} // namespace

} // namespace zinnor
