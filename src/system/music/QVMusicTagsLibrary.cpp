// The plugin "music-tags": the tags of audio and video files through TagLib.
#include "QVMusicTrackTags.h"

#include "QVPlugin.h"

#include <taglib/aifffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/popularimeterframe.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/tfilestream.h>
#include <taglib/tpropertymap.h>
#include <taglib/wavfile.h>

namespace zinnor {

namespace {

// Goes through the wide string so that non-Latin text survives, and trims, so that a tag of blanks
// alone counts as empty.
QString toQString(const TagLib::String &string)
{
    return QString::fromStdWString(string.toWString()).trimmed();
}

// A property can hold several values; the first one is taken. An absent key and an empty list both
// give an empty string, which leadingNumber() then turns into 0.
QString property(const TagLib::PropertyMap &properties, const char *key)
{
    const auto found = properties.find(key);
    if (found == properties.end() || found->second.isEmpty())
        return QString();
    return toQString(found->second.front());
}

// "3/12" gives 3.
quint64 leadingNumber(const QString &text)
{
    // Counts the digits at the start, so "128.5" gives 128. With no leading digit the text handed
    // on is empty, the conversion fails and the result is 0; a number too large for 64 bits also
    // gives 0.
    qsizetype end = 0;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    bool ok = false;
    const quint64 value = text.left(end).toULongLong(&ok);
    return ok ? value : 0;
}

// Finds the ID3v2 tag by the file's concrete TagLib type. Asking hasID3v2Tag() first makes null
// mean that the file itself carries no such tag. The tag belongs to the file object, so the
// pointer must not be used after that is gone.
TagLib::ID3v2::Tag *id3v2TagOf(TagLib::File *file)
{
    if (auto *mpeg = dynamic_cast<TagLib::MPEG::File *>(file))
        return mpeg->hasID3v2Tag() ? mpeg->ID3v2Tag() : nullptr;
    if (auto *wav = dynamic_cast<TagLib::RIFF::WAV::File *>(file))
        return wav->hasID3v2Tag() ? wav->ID3v2Tag() : nullptr;
    if (auto *aiff = dynamic_cast<TagLib::RIFF::AIFF::File *>(file))
        return aiff->hasID3v2Tag() ? aiff->tag() : nullptr;
    if (auto *flac = dynamic_cast<TagLib::FLAC::File *>(file))
        return flac->hasID3v2Tag() ? flac->ID3v2Tag() : nullptr;
    return nullptr;
}

// Collects from the general sources first (basic tag, property map, audio properties), then from
// those of one format. Later steps fill in only what the earlier ones left at 0 or unset, so their
// order decides which source wins.
std::optional<QVMusicTrackTags> tagsOfFile(TagLib::File *file)
{
    if (!file || !file->isValid())
        return std::nullopt;
    QVMusicTrackTags tags;
    if (const TagLib::Tag *tag = file->tag()) {
        tags.title = toQString(tag->title());
        tags.artist = toQString(tag->artist());
        tags.album = toQString(tag->album());
        tags.genre = toQString(tag->genre());
        tags.trackNumber = tag->track();
    }
    const TagLib::PropertyMap properties = file->properties();
    tags.albumArtist = property(properties, "ALBUMARTIST");
    tags.composer = property(properties, "COMPOSER");
    tags.discNumber = leadingNumber(property(properties, "DISCNUMBER"));
    // The basic tag's number is preferred; 0 there means none, and the text property is tried
    // instead.
    if (!tags.trackNumber)
        tags.trackNumber = leadingNumber(property(properties, "TRACKNUMBER"));
    tags.beatsPerMinute = leadingNumber(property(properties, "BPM"));
    if (const TagLib::AudioProperties *audio = file->audioProperties()) {
        // The values are signed in TagLib; without the lower bound a negative one would become a
        // huge unsigned number.
        tags.bitRate = quint64(qMax(0, audio->bitrate()));
        tags.lengthMilliseconds = quint64(qMax(0, audio->lengthInMilliseconds()));
    }
    // Kept apart from the rating's value, because a POPM byte of 0 is a rating too and must keep
    // FMPS_RATING from being used.
    bool haveRating = false;
    if (TagLib::ID3v2::Tag *id3 = id3v2TagOf(file)) {
        const TagLib::ID3v2::FrameListMap &frames = id3->frameListMap();
        if (const auto popm = frames.find("POPM"); popm != frames.end() && !popm->second.isEmpty()) {
            if (auto *meter = dynamic_cast<TagLib::ID3v2::PopularimeterFrame *>(popm->second.front())) {
                // The integer division rounds down: a byte of 196 gives 19600 / 255 = 76, and 255
                // gives exactly 100. Multiplying before dividing is what keeps the fraction from
                // being lost.
                tags.rating = quint64(qBound(0, meter->rating(), 255)) * 100 / 255;
                tags.playCount = meter->counter();
                haveRating = true;
            }
        }
        const auto apic = frames.find("APIC");
        tags.hasEmbeddedArtwork = apic != frames.end() && !apic->second.isEmpty();
    }
    if (!haveRating) {
        bool ok = false;
        const double fmps = property(properties, "FMPS_RATING").toDouble(&ok);
        // Refuses text that is no number, values out of range and NaN, which fails both
        // comparisons. The added 0.5 rounds: 0.29 times 100 is slightly under 29 in binary and
        // would be cut to 28.
        if (ok && fmps >= 0 && fmps <= 1)
            tags.rating = quint64(fmps * 100 + 0.5);
    }
    // Unlike the rating, a POPM counter of 0 does not settle the play count; the property is still
    // asked.
    if (!tags.playCount)
        tags.playCount = leadingNumber(property(properties, "FMPS_PLAYCOUNT"));
    // Joined with the earlier answer, since a FLAC file may also carry an ID3v2 tag whose APIC
    // frame was already found.
    if (auto *flac = dynamic_cast<TagLib::FLAC::File *>(file))
        tags.hasEmbeddedArtwork = tags.hasEmbeddedArtwork || !flac->pictureList().isEmpty();
    if (auto *mp4 = dynamic_cast<TagLib::MP4::File *>(file))
        tags.hasEmbeddedArtwork = tags.hasEmbeddedArtwork || (mp4->tag() && mp4->tag()->contains("covr"));
    return tags;
}

// Looks in the same places and order as tagsOfFile() does for artwork: ID3v2 frames, then FLAC
// pictures, then the MP4 item. The first picture found is taken, whatever kind it is declared to
// be.
QByteArray embeddedPictureOf(TagLib::File *file)
{
    if (!file || !file->isValid())
        return {};
    if (TagLib::ID3v2::Tag *id3 = id3v2TagOf(file)) {
        const TagLib::ID3v2::FrameList frames = id3->frameListMap()["APIC"];
        for (TagLib::ID3v2::Frame *frame : frames) {
            // The bytes are copied, because the frame and its data go away with the TagLib file.
            if (auto *picture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame *>(frame))
                return QByteArray(picture->picture().data(), int(picture->picture().size()));
        }
    }
    if (auto *flac = dynamic_cast<TagLib::FLAC::File *>(file)) {
        const TagLib::List<TagLib::FLAC::Picture *> pictures = flac->pictureList();
        if (!pictures.isEmpty())
            return QByteArray(pictures.front()->data().data(), int(pictures.front()->data().size()));
    }
    if (auto *mp4 = dynamic_cast<TagLib::MP4::File *>(file); mp4 && mp4->tag() && mp4->tag()->contains("covr")) {
        const TagLib::MP4::CoverArtList covers = mp4->tag()->item("covr").toCoverArtList();
        if (!covers.isEmpty())
            return QByteArray(covers.front().data().data(), int(covers.front().data().size()));
    }
    return {};
}

// A TagLib file over the open file; null when TagLib reads no format there.
struct OpenedFile
{
    std::unique_ptr<TagLib::FileStream> stream;
    std::unique_ptr<TagLib::FileRef> ref;
    // The FileRef's file works on the stream without owning it, so the FileRef has to go first.
    ~OpenedFile()
    {
        ref.reset();
        stream.reset();
    }
};

// The result keeps the stream and the FileRef together, and a file pointer taken from it is valid
// only while it lives.
std::unique_ptr<OpenedFile> openFile(int descriptor)
{
    auto opened = std::make_unique<OpenedFile>();
    // The true here opens the stream read-only; the one below asks for the audio properties, from
    // which tagsOfFile() takes bit rate and length.
    opened->stream = std::make_unique<TagLib::FileStream>(descriptor, true);
    // The stream has no name to tell the format by: TagLib looks at the
    // contents, which is what counts for a file named wrongly anyway.
    opened->ref = std::make_unique<TagLib::FileRef>(opened->stream.get(), true);
    if (opened->ref->isNull())
        return nullptr;
    return opened;
}

// Holds no state: each call opens its input anew and returns copies, so nothing handed out refers
// to a TagLib object.
class Library final : public QVMusicTagsLibrary1
{
public:
    std::optional<QVMusicTrackTags> tagsOfDescriptor(int descriptor) const override
    {
        const std::unique_ptr<OpenedFile> opened = openFile(descriptor);
        if (!opened)
            return std::nullopt;
        return tagsOfFile(opened->ref->file());
    }

    QByteArray pictureOfDescriptor(int descriptor) const override
    {
        const std::unique_ptr<OpenedFile> opened = openFile(descriptor);
        if (!opened)
            return {};
        return embeddedPictureOf(opened->ref->file());
    }

    std::optional<QVMusicTrackTags> tagsOfBytes(const QByteArray &data, QByteArray *picture) const override
    {
        // The declaration order matters: the FileRef reads from the stream and is destroyed before
        // it.
        TagLib::ByteVector bytes(data.constData(), uint(data.size()));
        TagLib::ByteVectorStream stream(bytes);
        TagLib::FileRef ref(&stream, true);
        if (ref.isNull())
            return std::nullopt;
        std::optional<QVMusicTrackTags> tags = tagsOfFile(ref.file());
        // The picture is written only when the tags report artwork; otherwise the caller's array
        // stays as it was.
        if (tags && tags->hasEmbeddedArtwork && picture)
            *picture = embeddedPictureOf(ref.file());
        return tags;
    }
};

} // namespace

// The host looks this function up by its name, given as a string in musicTagsLibrary(), so both
// must change together. The one instance is made at the first call and stays the plugin's: the
// interface's protected destructor keeps callers from deleting it.
ZINNOR_PLUGIN_EXPORT QVMusicTagsLibrary1 *QVMusicTagsLibrary1Instance()
{
    static Library library;
    return &library;
}

} // namespace zinnor
