// The user's photos on this system: the library of the desktop's photo
// manager (its SQLite database "photo.db" below $XDG_DATA_HOME/shotwell/data)
// when it exists, else the image files below the pictures folder
// (XDG_PICTURES_DIR). The photo rule's scanner reads it on the scan thread.
//
// From the photo manager's database (read-only, through
// QVSQLiteLegacyDatabase): every photo of "PhotoTable" with its file and
// title, its events ("EventTable"; an event without name is called by the
// date of its first photo) and its tags ("TagTable", whose "photo_id_list"
// names photos as "thumb" and 16 hexadecimal digits of their ID) as albums.
// From the pictures folder: every image, titled by its own metadata
// (QVPhotoMetadata) else its file name; each folder holding images is an
// album; each day photos were taken on (DateTimeOriginal, else the file's
// modification day) is an event.
#pragma once

#include "QVError.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>

namespace zinnor {

struct QVPhotoRecord
{
    // The photo's key: its path.
    QString path;
    QString title;
};

struct QVPhotoGroupRecord
{
    QString identifier;
    QString name;
    // Paths of its photos, in the group's order.
    QStringList photoPaths;
};

struct QVPhotoLibraryContents
{
    QList<QVPhotoRecord> photos;
    QList<QVPhotoGroupRecord> albums;
    QList<QVPhotoGroupRecord> events;
};

namespace QVPhotoLibrary {

// "$XDG_DATA_HOME/shotwell/data/photo.db".
QString photoManagerDatabasePath();
// The pictures folder.
QString picturesFolder();
// Whether either source is there.
bool isAvailable();
// The source that would be read: the database when it exists, else the
// pictures folder; null when neither exists.
QString sourcePath();

// The name of an event without name: its first photo's day.
QString eventNameForDate(const QDate &date);

std::optional<QVPhotoLibraryContents> readPhotoManagerDatabase(const QString &path, QVError *error = nullptr);
QVPhotoLibraryContents readFolder(const QString &folder, const std::atomic<bool> *stop = nullptr);
// Whichever source sourcePath() names.
std::optional<QVPhotoLibraryContents> read(const std::atomic<bool> *stop = nullptr, QVError *error = nullptr);

} // namespace QVPhotoLibrary

} // namespace zinnor
