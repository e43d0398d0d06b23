// The tags of one audio or video file as the music library keeps them, read
// through TagLib: title, artists, album and album artist, genre, composer,
// track and disc numbers, tempo, bit rate, length, rating and play count.
//
// Ratings are 0-100: an ID3v2 "POPM" frame's byte (0-255) scaled by 100/255,
// else an "FMPS_RATING" value (0.0-1.0) times 100. The play count is the
// POPM counter, else "FMPS_PLAYCOUNT".
//
// The files are other programs' data: read as regular files only, and a
// file TagLib cannot make sense of yields no tags rather than an error.
//
// TagLib is loaded when the first file is read: its wrapper is the plugin
// "music-tags" (QVMusicTagsLibrary.cpp). Without it no file has tags or
// artwork.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

namespace zinnor {

struct QVMusicTrackTags
{
    QString title;
    QString artist;
    QString album;
    QString albumArtist;
    QString genre;
    QString composer;
    quint64 trackNumber = 0;
    quint64 discNumber = 0;
    quint64 beatsPerMinute = 0;
    quint64 bitRate = 0;
    quint64 lengthMilliseconds = 0;
    quint64 rating = 0;
    quint64 playCount = 0;
    bool hasEmbeddedArtwork = false;

    bool operator==(const QVMusicTrackTags &) const = default;
};

// What the plugin implements. A descriptor is the caller's, open for
// reading, and stays open.
class QVMusicTagsLibrary1
{
public:
    // The tags of the file; nothing when TagLib reads no format there.
    virtual std::optional<QVMusicTrackTags> tagsOfDescriptor(int descriptor) const = 0;
    // The bytes of the file's embedded picture; empty when none.
    virtual QByteArray pictureOfDescriptor(int descriptor) const = 0;
    // The tags of a file's bytes and, when it has one and picture is given,
    // its embedded picture's bytes.
    virtual std::optional<QVMusicTrackTags> tagsOfBytes(const QByteArray &data, QByteArray *picture) const = 0;

protected:
    ~QVMusicTagsLibrary1() = default;
};

// The tags of the file at the path; nothing when it is no regular file or
// no format TagLib reads.
std::optional<QVMusicTrackTags> QVReadMusicTrackTags(const QString &path);
// The same for a file's bytes, the format told by the file name's extension
// or, failing that, by the contents (the fuzz target's entry).
std::optional<QVMusicTrackTags> QVParseMusicTrackTags(const QByteArray &data, const QString &fileName);
// The picture embedded in the file (ID3v2 "APIC", FLAC pictures, MP4 "covr"),
// decoded to fit the size; a null image when none.
QImage QVReadEmbeddedArtwork(const QString &path, const QSize &size);

// The largest picture that is decoded: artwork of real files is a few
// megapixels; a damaged size field must not make a huge allocation.
inline constexpr int QVMusicArtworkMaximumDimension = 8192;
// Decodes picture bytes scaled to fit the size, within the bound above.
QImage QVDecodeArtwork(const QByteArray &data, const QSize &size);

} // namespace zinnor
