// Audio files made by the tests: short silent WAV files tagged through
// TagLib (ID3v2 inside the RIFF file), as a music folder holds them.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QtEndian>
#include <taglib/popularimeterframe.h>
#include <taglib/tpropertymap.h>
#include <taglib/wavfile.h>

namespace zinnor {

struct MusicTestTags
{
    QString title;
    QString artist;
    QString album;
    QString albumArtist;
    QString genre;
    QString composer;
    int track = 0;
    int disc = 0;
    // The POPM byte (0-255); -1 for no frame.
    int popularimeter = -1;
    // More properties by TagLib's names ("BPM", "FMPS_PLAYCOUNT"), their
    // texts as they stand.
    QList<std::pair<const char *, QString>> properties;
};

namespace MusicTestFiles {

inline TagLib::String toTagLib(const QString &string)
{
    return TagLib::String(string.toStdString(), TagLib::String::UTF8);
}

// A silent 8 kHz mono WAV of the length at the path (folders made).
inline bool writeSilentWAV(const QString &path, int milliseconds = 200)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const quint32 samples = quint32(8 * milliseconds);
    QByteArray data("RIFF");
    auto appendU32 = [&data](quint32 value) {
        const quint32 little = qToLittleEndian(value);
        data.append(reinterpret_cast<const char *>(&little), 4);
    };
    auto appendU16 = [&data](quint16 value) {
        const quint16 little = qToLittleEndian(value);
        data.append(reinterpret_cast<const char *>(&little), 2);
    };
    appendU32(36 + samples);
    data.append("WAVEfmt ");
    appendU32(16);
    appendU16(1);
    appendU16(1);
    appendU32(8000);
    appendU32(8000);
    appendU16(1);
    appendU16(8);
    data.append("data");
    appendU32(samples);
    data.append(QByteArray(int(samples), char(0x80)));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// A tagged WAV at the path.
inline bool writeTaggedWAV(const QString &path, const MusicTestTags &tags, int milliseconds = 200)
{
    if (!writeSilentWAV(path, milliseconds))
        return false;
    TagLib::RIFF::WAV::File file(QFile::encodeName(path).constData());
    if (!file.isValid())
        return false;
    TagLib::ID3v2::Tag *tag = file.ID3v2Tag();
    TagLib::PropertyMap properties;
    auto set = [&properties](const char *key, const QString &value) {
        if (!value.isEmpty())
            properties.insert(key, TagLib::StringList(toTagLib(value)));
    };
    set("TITLE", tags.title);
    set("ARTIST", tags.artist);
    set("ALBUM", tags.album);
    set("ALBUMARTIST", tags.albumArtist);
    set("GENRE", tags.genre);
    set("COMPOSER", tags.composer);
    if (tags.track)
        set("TRACKNUMBER", QString::number(tags.track));
    if (tags.disc)
        set("DISCNUMBER", QString::number(tags.disc));
    for (const auto &[key, value] : tags.properties)
        set(key, value);
    tag->setProperties(properties);
    if (tags.popularimeter >= 0) {
        auto *frame = new TagLib::ID3v2::PopularimeterFrame();
        frame->setEmail("tests@example.org");
        frame->setRating(tags.popularimeter);
        frame->setCounter(0);
        tag->addFrame(frame);
    }
    return file.save();
}

} // namespace MusicTestFiles

} // namespace zinnor
