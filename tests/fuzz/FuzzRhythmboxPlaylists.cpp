// Rhythmbox's playlist file, which any program of the user can replace: its
// static playlists, and the rules of its smart ones evaluated over a fixed
// record file of a few songs and a radio station.
#include "FuzzSupport.h"
#include "QVMusicPlayerLibrary.h"

#include <QSet>

namespace zinnor {

namespace {

// Parses fuzzed playlist text against this constant record file, then checks that the songs are
// unaffected and that smart playlists select nothing but these records. The checks repeat facts of
// this text: the number of songs and the four locations must change together with it.
const QByteArray Records = R"(<rhythmdb version="2.0">
<entry type="song"><title>Alpha</title><artist>Björk</artist><album>Debut</album><genre>Pop</genre>
<location>file:///music/a.wav</location><play-count>9</play-count><rating>5</rating>
<last-played>1714564700</last-played><duration>200</duration><file-size>3145728</file-size><date>727749</date></entry>
<entry type="song"><title>Beta</title><artist>Bo</artist><location>file:///music/b.wav</location>
<play-count>2</play-count><rating>4.000000</rating><duration>300</duration></entry>
<entry type="song"><title>Gamma</title><location>file:///music/c.wav</location></entry>
<entry type="iradio"><title>Radio</title><location>http://radio.example/one</location></entry>
</rhythmdb>)";

} // namespace

int fuzzRhythmboxPlaylists(const uint8_t *data, size_t size)
{
    const QByteArray input = QVFuzz::bytes(data, size);
    // A fixed clock makes rules relative to the present repeatable: the first song was last played
    // at 1714564700, 100 seconds earlier.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1714564800, Qt::UTC);
    const std::optional<QVMusicPlayerLibrary> library = QVMusicPlayerLibraries::parseRhythmbox(Records, input, now);
    if (!library)
        return 0;
    // The iradio entry is not counted as a song, so four entries give 3.
    QVFuzz::check(library->songs.size() == 3, "the playlists do not change the songs");
    const QSet<QString> records{QStringLiteral("file:///music/a.wav"), QStringLiteral("file:///music/b.wav"),
                                QStringLiteral("file:///music/c.wav"), QStringLiteral("http://radio.example/one")};
    qsizetype smart = 0;
    for (const QVMusicPlayerPlaylist &playlist : library->playlists) {
        QVFuzz::check(!playlist.name.isEmpty(), "every playlist has a name");
        // Static playlists take their entries from the input, so the record checks below apply to
        // smart ones only.
        if (!playlist.isSmart)
            continue;
        ++smart;
        // The bound is 4, as a rule may select the radio station too.
        QVFuzz::check(playlist.entries.size() <= records.size(), "a rule selects each record at most once");
        for (const QUrl &entry : playlist.entries)
            QVFuzz::check(records.contains(entry.toString()), "a rule selects records of the file");
    }
    QVFuzz::check(smart <= QVMusicPlayerLibraries::MaximumSmartPlaylists, "no more smart playlists than evaluated");
    return 0;
}

} // namespace zinnor
