// Rhythmbox's record file, which any program of the user can replace: the
// play counts and ratings of its songs and, through a fixed rule file that
// asks for every kind of property, the records its smart playlists select.
#include "FuzzSupport.h"
#include "QVMusicPlayerLibrary.h"

#include <QSet>

namespace zinnor {

namespace {

const QByteArray Rules = R"(<rhythmdb-playlists>
<playlist name="All" type="automatic" sort-key="Artist" sort-direction="1" limit-time="100000">
<conjunction><like prop="search-match">a</like><disjunction/><greater prop="rating">1</greater>
<subquery><conjunction><equals prop="date">727000</equals><disjunction/>
<current-time-within prop="last-played">86400</current-time-within></conjunction></subquery></conjunction>
</playlist>
<playlist name="Top" type="automatic" sort-key="PlayCount" sort-direction="1" limit-count="3">
<conjunction><equals prop="type">song</equals><not-like prop="title-folded">x</not-like></conjunction>
</playlist>
</rhythmdb-playlists>)";

} // namespace

int fuzzRhythmboxDatabase(const uint8_t *data, size_t size)
{
    const QByteArray input = QVFuzz::bytes(data, size);
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1714564800, Qt::UTC);
    const std::optional<QVMusicPlayerLibrary> library
        = QVMusicPlayerLibraries::parseRhythmbox(input, Rules, now);
    const std::optional<QVMusicPlayerLibrary> songsOnly
        = QVMusicPlayerLibraries::parseRhythmbox(input, QByteArray(), now);
    QVFuzz::check(library.has_value() == songsOnly.has_value(), "the rules do not change whether the records read");
    if (!library || !songsOnly)
        return 0;
    QVFuzz::check(library->songs == songsOnly->songs, "the rules do not change the songs");
    for (const QVMusicPlayerSong &song : library->songs)
        QVFuzz::check(song.rating == -1 || (song.rating > 0 && song.rating <= 100), "a rating is 1-100 or none");
    QVFuzz::check(library->playlists.size() == 2, "both rules are evaluated");
    for (const QVMusicPlayerPlaylist &playlist : library->playlists)
        QVFuzz::check(playlist.isSmart, "rules make smart playlists");
    if (library->playlists.size() == 2)
        QVFuzz::check(library->playlists.at(1).entries.size() <= 3, "a count limit holds");
    return 0;
}

} // namespace zinnor
