/*
 * Collects photos, events and albums either from the photo manager's SQLite database or, without
 * one, from the image files below the Pictures folder. sourcePath() makes that choice and read()
 * follows it, so isAvailable() and read() agree on what counts as a library. In the database,
 * events and tags refer to photos by number, so the photo rows are read first and fill the tables
 * that resolve them. In a folder the groups are derived instead: days become events and subfolders
 * become albums.
 */
#include "QVPhotoLibrary.h"

#include "QVMimeTypesByName.h"
#include "QVPhotoMetadata.h"
#include "QVSQLiteLegacyDatabase.h"
#include "QVUserFolders.h"
#include "QVXDGBaseFolder.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QStandardPaths>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace zinnor {

namespace {

const QString PhotoLibraryErrorDomain = QStringLiteral("QVPhotoLibraryErrorDomain");

// A file's size and the local day of its modification, as QFileInfo's
// lastModified().date() gives it. QDateTime asks the time-zone file again for
// each conversion to local time, which cost the reading of a large folder a
// fifth of its time; here the zone is read once (tzset() in the caller) and
// each day comes from localtime_r(). Nothing when the file cannot be looked at.
struct FileFacts
{
    qint64 size = 0;
    QDate modifiedDay;
};

std::optional<FileFacts> factsOf(const QString &path)
{
    struct statx status = {};
    // The mask tells which fields the file system really filled in; a missing one counts as a
    // failure, so a zero is not taken for a real size or time.
    if (statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_STATX_SYNC_AS_STAT, STATX_SIZE | STATX_MTIME,
              &status)
            != 0
        || !(status.stx_mask & STATX_SIZE) || !(status.stx_mask & STATX_MTIME))
        return std::nullopt;
    const time_t seconds = time_t(status.stx_mtime.tv_sec);
    struct tm local = {};
    if (!localtime_r(&seconds, &local))
        return std::nullopt;
    // struct tm counts years from 1900 and months from 0: 124, 1 and 29 become 29 February 2024.
    return FileFacts{qint64(status.stx_size), QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday)};
}

} // namespace

namespace QVPhotoLibrary {

QString photoManagerDatabasePath()
{
    return QVXDGBaseFolder("XDG_DATA_HOME", QStringLiteral(".local/share")) + QStringLiteral("/shotwell/data/photo.db");
}

QString picturesFolder()
{
    return QVUserFolders::path(QVUserFolders::Folder::Pictures);
}

// The database wins over the folder. A null string means that there is no library, and the callers
// test for exactly that.
QString sourcePath()
{
    if (QFileInfo(photoManagerDatabasePath()).isFile())
        return photoManagerDatabasePath();
    const QString pictures = picturesFolder();
    // Where no Pictures folder is set up, the desktop's setting can point to the home folder
    // itself; reading that would walk through all of the user's files.
    if (!pictures.isEmpty() && pictures != QDir::homePath() && QFileInfo(pictures).isDir())
        return pictures;
    return QString();
}

bool isAvailable()
{
    return !sourcePath().isNull();
}

// Names both the days of a folder and the database's unnamed events, in the long date format of
// the default locale.
QString eventNameForDate(const QDate &date)
{
    return QLocale().toString(date, QLocale::LongFormat);
}

// Only a database that cannot be opened or a failed photo query is an error. When the events or
// tags cannot be queried, the photos are still returned without those groups.
std::optional<QVPhotoLibraryContents> readPhotoManagerDatabase(const QString &path, QVError *error)
{
    auto fail = [&](const QString &description) -> std::optional<QVPhotoLibraryContents> {
        if (error)
            *error = QVError(PhotoLibraryErrorDomain, 1, description);
        return std::nullopt;
    };
    const std::shared_ptr<QVSQLiteLegacyDatabase> database = QVSQLiteLegacyDatabase::databaseWithFile(path);
    if (!database)
        return fail(QStringLiteral("Unable to open the photo database %1").arg(path));
    // Sorting by exposure time is needed further down: the first row met for an event then gives
    // that event's earliest day.
    const std::shared_ptr<QVSQLiteResult> photos = database->executeSQLCommand(
        QStringLiteral("SELECT id, filename, title, event_id, exposure_time FROM PhotoTable ORDER BY exposure_time, id"));
    if (!photos)
        return fail(QStringLiteral("The photo database %1 has no photos table").arg(path));
    QVPhotoLibraryContents contents;
    QHash<qint64, QString> pathsByID;
    QHash<qint64, QStringList> eventPhotos;
    QHash<qint64, QDate> eventFirstDay;
    for (qsizetype row = 0; row < photos->numberOfRows(); ++row) {
        const QVSQLiteRow values = *photos->rowAtIndex(row);
        const qint64 id = values.stringForColumnAtIndex(0).toLongLong();
        const QString file = values.stringForColumnAtIndex(1);
        if (file.isEmpty() || !QDir::isAbsolutePath(file))
            continue;
        QString title = values.stringForColumnAtIndex(2).trimmed();
        if (title.isEmpty())
            title = QFileInfo(file).fileName();
        // Photos and groups store the same cleaned path, so that a group's entries can be matched
        // with the photos by comparing strings.
        contents.photos.append({QDir::cleanPath(file), title});
        pathsByID.insert(id, QDir::cleanPath(file));
        bool hasEvent = false;
        const qint64 event = values.stringForColumnAtIndex(3).toLongLong(&hasEvent);
        // An empty or non-numeric column leaves hasEvent false, and a negative number counts as no
        // event either.
        if (hasEvent && event >= 0) {
            eventPhotos[event].append(QDir::cleanPath(file));
            if (!eventFirstDay.contains(event)) {
                const qint64 exposure = values.stringForColumnAtIndex(4).toLongLong();
                eventFirstDay.insert(event, QDateTime::fromSecsSinceEpoch(exposure).date());
            }
        }
    }
    if (const auto events = database->executeSQLCommand(QStringLiteral("SELECT id, name FROM EventTable ORDER BY id"))) {
        for (qsizetype row = 0; row < events->numberOfRows(); ++row) {
            const QVSQLiteRow values = *events->rowAtIndex(row);
            const qint64 id = values.stringForColumnAtIndex(0).toLongLong();
            // Leaves out events with no usable photo, so eventFirstDay has a value for every event
            // that gets this far.
            if (!eventPhotos.contains(id))
                continue;
            QString name = values.stringForColumnAtIndex(1).trimmed();
            if (name.isEmpty())
                name = eventNameForDate(eventFirstDay.value(id));
            contents.events.append({QString::number(id), name, eventPhotos.value(id)});
        }
    }
    if (const auto tags = database->executeSQLCommand(
            QStringLiteral("SELECT id, name, photo_id_list FROM TagTable ORDER BY id"))) {
        for (qsizetype row = 0; row < tags->numberOfRows(); ++row) {
            const QVSQLiteRow values = *tags->rowAtIndex(row);
            QVPhotoGroupRecord album{values.stringForColumnAtIndex(0), values.stringForColumnAtIndex(1).trimmed(), {}};
            // Hierarchical tags are stored as "/Parent/Child": the last part
            // is the name the user gave.
            if (album.name.startsWith(QLatin1Char('/')))
                album.name = album.name.section(QLatin1Char('/'), -1);
            for (const QString &entry : values.stringForColumnAtIndex(2).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const QString trimmed = entry.trimmed();
                if (!trimmed.startsWith(QLatin1String("thumb")))
                    continue; // videos ("video-…") are no photos
                bool ok = false;
                // The digits after "thumb" are the photo's number in hexadecimal:
                // "thumb00000000000000ff" is photo 255. Numbers of photos that were skipped above,
                // or that no longer exist, are passed over.
                const qint64 id = trimmed.mid(5).toLongLong(&ok, 16);
                if (ok && pathsByID.contains(id))
                    album.photoPaths.append(pathsByID.value(id));
            }
            if (!album.name.isEmpty())
                contents.albums.append(album);
        }
    }
    return contents;
}

// The folder is expected without a trailing slash: the relative path is cut one character after
// it, and files directly inside are recognised by comparing their parent with it.
QVPhotoLibraryContents readFolder(const QString &folder, const std::atomic<bool> *stop)
{
    QVPhotoLibraryContents contents;
    QVMimeTypesByName types;
    QHash<QString, qsizetype> albumIndexes;
    QMap<QDate, QStringList> days;
    QDirIterator walk(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QStringList files;
    while (walk.hasNext()) {
        const QString path = walk.next();
        const QString relative = path.mid(folder.size() + 1);
        // Skips hidden files and whatever lies in hidden folders, such as "Trip/.cache/a.jpg".
        // Only the part below the folder is tested, so a dot in the path leading to it hides
        // nothing.
        if (relative.startsWith(QLatin1Char('.')) || relative.contains(QLatin1String("/.")))
            continue;
        if (!types.mimeTypeForFile(path).name().startsWith(QLatin1String("image/")))
            continue;
        files.append(path);
    }
    // The directory walk has no defined order; sorting gives the photos, the albums and the photos
    // within a day the same order on each reading.
    files.sort();
    // localtime_r() need not read the time zone itself, so this has to come before the first
    // factsOf().
    tzset();
    for (const QString &path : std::as_const(files)) {
        // Checked before each file's metadata is read. A stopped reading returns what it has so
        // far, with the events made from it. Relaxed order is enough, since no other data depends
        // on the flag.
        if (stop && stop->load(std::memory_order_relaxed))
            break;
        const QFileInfo info(path);
        const std::optional<FileFacts> facts = factsOf(path);
        // An empty file has no metadata to read.
        const std::optional<QVPhotoMetadata> metadata
            = facts && facts->size == 0 ? std::nullopt : QVReadPhotoMetadata(path);
        QString title = metadata ? metadata->title : QString();
        if (title.isEmpty())
            title = info.fileName();
        contents.photos.append({path, title});
        // The day the picture was taken counts first, then the day the file was modified: a photo
        // taken on 3 May and copied on 9 June belongs to 3 May.
        const QDate day = metadata && metadata->dateTimeOriginal.isValid() ? metadata->dateTimeOriginal.date()
            : facts                                                         ? facts->modifiedDay
                                                                            : info.lastModified().date();
        days[day].append(path);
        const QString parent = info.absolutePath();
        // Files directly in the folder belong to no album. Others go to the album of their
        // immediate parent: "2023/Rome/a.jpg" is in "Rome", not in "2023".
        if (parent == folder)
            continue;
        if (!albumIndexes.contains(parent)) {
            // An index is kept rather than a pointer, because appending an album may move the
            // list's elements. The full path is the key, so two folders of the same name stay
            // separate albums.
            albumIndexes.insert(parent, contents.albums.size());
            contents.albums.append({parent, QFileInfo(parent).fileName(), {}});
        }
        contents.albums[albumIndexes.value(parent)].photoPaths.append(path);
    }
    // The map is sorted by its key, so the events come out from the earliest day to the latest,
    // with the ISO date as their identifier.
    for (auto it = days.cbegin(); it != days.cend(); ++it)
        contents.events.append({it.key().toString(Qt::ISODate), eventNameForDate(it.key()), it.value()});
    return contents;
}

// The stop flag reaches the folder reading only; the database is read in one go. The folder branch
// does not fail: an empty folder gives empty contents and leaves error untouched.
std::optional<QVPhotoLibraryContents> read(const std::atomic<bool> *stop, QVError *error)
{
    const QString source = sourcePath();
    if (source.isNull()) {
        if (error)
            *error = QVError(PhotoLibraryErrorDomain, 2, QStringLiteral("There is no photo library"));
        return std::nullopt;
    }
    if (source == photoManagerDatabasePath())
        return readPhotoManagerDatabase(source, error);
    return readFolder(source, stop);
}

} // namespace QVPhotoLibrary

} // namespace zinnor
