// The music library's tag cache file, which any program of the user can
// replace: its table, or nothing. The library reads the bytes itself; what
// it reads must be what QDataStream, which wrote them, reads back.
#include "FuzzSupport.h"
#include "QVMusicLibrary.h"

#include <QDataStream>

namespace zinnor {

namespace {

// The reference that fuzzMusicTagCache holds parseTagCache against: a 16-byte header (two quint32,
// then the qint64 count), that many records, then the end of the data. Anything else gives
// nullopt.
std::optional<QHash<QString, QVMusicLibrary::CachedTags>> readWithDataStream(const QByteArray &data)
{
    QDataStream stream(data);
    // Pinned because the stream's encoding of Qt types depends on the version set, which otherwise
    // follows the Qt in use.
    stream.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    quint32 version = 0;
    qint64 count = -1;
    stream >> magic >> version >> count;
    // A negative count would skip the loop and let a bare header pass as an empty table. Each
    // record takes more than one byte, so a 20-byte input that claims 21 entries is refused before
    // the loop.
    if (stream.status() != QDataStream::Ok || magic != 0x5A4D5443 || version != 1 || count < 0
        || count > data.size())
        return std::nullopt;
    QHash<QString, QVMusicLibrary::CachedTags> entries;
    for (qint64 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        QString file;
        QVMusicLibrary::CachedTags cached;
        QVMusicTrackTags &tags = cached.tags;
        stream >> file >> cached.size >> cached.modified >> tags.title >> tags.artist >> tags.album
            >> tags.albumArtist >> tags.genre >> tags.composer >> tags.trackNumber >> tags.discNumber
            >> tags.beatsPerMinute >> tags.bitRate >> tags.lengthMilliseconds >> tags.rating >> tags.playCount
            >> tags.hasEmbeddedArtwork;
        // A name that comes twice keeps its last record, so the table can be smaller than the
        // count. A half-read record may land here too, but the status check below then drops the
        // whole table.
        entries.insert(file, cached);
    }
    if (stream.status() != QDataStream::Ok || !stream.atEnd())
        return std::nullopt;
    return entries;
}

// QString's == takes null and empty as equal, though QDataStream stores them differently (length
// 0xFFFFFFFF against 0), so nullness is compared as well.
bool sameStrings(const QVMusicTrackTags &a, const QVMusicTrackTags &b)
{
    const QString QVMusicTrackTags::*fields[] = {&QVMusicTrackTags::title,       &QVMusicTrackTags::artist,
                                                 &QVMusicTrackTags::album,       &QVMusicTrackTags::albumArtist,
                                                 &QVMusicTrackTags::genre,       &QVMusicTrackTags::composer};
    for (const auto field : fields) {
        if (a.*field != b.*field || (a.*field).isNull() != (b.*field).isNull())
            return false;
    }
    return true;
}

} // namespace

int fuzzMusicTagCache(const uint8_t *data, size_t size)
{
    const QByteArray input = QVFuzz::bytes(data, size);
    const auto entries = QVMusicLibrary::parseTagCache(input);
    const auto expected = readWithDataStream(input);
    QVFuzz::check(entries.has_value() == expected.has_value(), "read as a cache exactly when QDataStream reads one");
    if (!entries || !expected)
        return 0;
    QVFuzz::check(entries->size() == expected->size(), "as many entries as QDataStream reads");
    // With the sizes equal, finding each key in the other table is enough to show that both hold
    // the same names.
    for (auto it = entries->cbegin(); it != entries->cend(); ++it) {
        const auto other = expected->constFind(it.key());
        QVFuzz::check(other != expected->cend(), "the same names");
        if (other == expected->cend())
            continue;
        QVFuzz::check(it->size == other->size && it->modified == other->modified && it->tags == other->tags
                          && sameStrings(it->tags, other->tags),
                      "the same sizes, times and tags");
    }
    // Every field is read to its last byte: a cache cut short is no cache.
    QVFuzz::check(!QVMusicLibrary::parseTagCache(input.chopped(1)), "a truncated cache reads as none");
    return 0;
}

} // namespace zinnor
