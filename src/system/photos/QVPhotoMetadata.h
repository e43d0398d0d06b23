// What the photo library reads of an image file's own metadata, through
// libexiv2: its title (XMP "dc:title", else the EXIF image description)
// and the moment it was taken (EXIF "DateTimeOriginal").
//
// Image files are other programs' data: read as regular files of at most
// QVPhotoMetadataMaximumFileSize, and whatever libexiv2 throws at a damaged
// file is caught, which leaves the file without metadata.
//
// libexiv2 is loaded when the first image is read: its wrapper is the plugin
// "photo-metadata" (QVPhotoMetadataLibrary.cpp). Without it no image has
// metadata.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace zinnor {

struct QVPhotoMetadata
{
    QString title;
    // Local time as the camera wrote it; invalid when none.
    QDateTime dateTimeOriginal;
};

// What the plugin implements: the metadata of an image's bytes (not empty).
class QVPhotoMetadataLibrary1
{
public:
    virtual std::optional<QVPhotoMetadata> parse(const QByteArray &data) const = 0;

protected:
    ~QVPhotoMetadataLibrary1() = default;
};

// The largest image whose metadata is read: camera files stay far below.
inline constexpr qint64 QVPhotoMetadataMaximumFileSize = qint64(256) * 1024 * 1024;

std::optional<QVPhotoMetadata> QVReadPhotoMetadata(const QString &path);
// The same for an image's bytes (the fuzz target's entry).
std::optional<QVPhotoMetadata> QVParsePhotoMetadata(const QByteArray &data);

} // namespace zinnor
