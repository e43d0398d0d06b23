/*
 * Scans a temporary music folder and checks the tracks, groups and playlists the rule holds
 * afterwards. A test writes its tagged WAV files, playlists or player library first, calls
 * scanFolder(), and then looks items up by name; what is written later is seen at the next scan.
 * Tests that scan twice keep shared pointers from the first scan and compare them with the second
 * result, because items are meant to keep their identity. Groups that are not shown are found too,
 * since the lookups cover the rule's invisible items.
 */
#include "../../system/MusicTestFiles.h"
#include "MusicTestSupport.h"
#include "QVDesktopApplications.h"
#include "QVMusicPlayerLibrary.h"

namespace zinnor {

namespace {

// ASSERT_TRUE needs a function returning void and leaves just this one, so after a failed write
// the failure is recorded and the calling test runs on. The path is printed to tell which file it
// was.
void writeSong(const QString &path, const MusicTestTags &tags)
{
    ASSERT_TRUE(MusicTestFiles::writeTaggedWAV(path, tags)) << qPrintable(path);
}

TEST_F(MusicTest, ScansTaggedFilesIntoTracksAndTheirGroups)
{
    // On the 0 to 255 scale of the popularimeter tag, 153 is 0.6, or three stars of five. The 26
    // of the next song is about half a star, for which no stars are shown.
    writeSong(music + QStringLiteral("/A/1.wav"), {.title = QStringLiteral("Rated"), .artist = QStringLiteral("Ann"),
                                                   .album = QStringLiteral("Days"), .genre = QStringLiteral("Jazz"),
                                                   .popularimeter = 153});
    writeSong(music + QStringLiteral("/A/2.wav"), {.title = QStringLiteral("Low"), .artist = QStringLiteral("Ann"),
                                                   .album = QStringLiteral("Days"), .popularimeter = 26});
    writeSong(music + QStringLiteral("/untitled.wav"), {.artist = QStringLiteral("Bo")});
    ASSERT_TRUE(scanFolder());

    const auto rated = named<QVZRTrackItem>(QStringLiteral("Rated"));
    const auto low = named<QVZRTrackItem>(QStringLiteral("Low"));
    ASSERT_TRUE(rated && low);
    // The stars are asked for as seen while browsing the album, so the album is the context's
    // parent.
    const QVZRDisplayContext browsing(rated->album(), 0);
    QString stars;
    rated->getItemListExtraDetails(&stars, nullptr, nullptr, &browsing);
    EXPECT_EQ(stars, QStringLiteral("★★★"));
    QString none;
    low->getItemListExtraDetails(&none, nullptr, nullptr, &browsing);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(rated->album(), low->album());
    EXPECT_EQ(rated->album()->numberOfItems(), 2u);
    EXPECT_EQ(rated->artists(), low->artists()); // one shared list
    EXPECT_EQ(rated->genre()->originalName(), QStringLiteral("Jazz"));

    // The file has neither title nor album, so its name is put together from the artist and the
    // name of the unknown album.
    const auto untitled = named<QVZRTrackItem>(QStringLiteral("Bo: Unknown Album"));
    ASSERT_TRUE(untitled);
    // Stops here when there is no album, because the next lines dereference it.
    ASSERT_TRUE(untitled->album());
    EXPECT_TRUE(untitled->album()->isUnknownAlbum());
    EXPECT_EQ(untitled->album()->resourceLocator(), QStringLiteral("0000000000000000"));
}

TEST_F(MusicTest, ScannerGroupsEqualNamesAndAmbiguousAlbums)
{
    // X and Y each have an album of the same name, told apart by album artist. The second file of
    // Y joins Y's album instead of making a third.
    writeSong(music + QStringLiteral("/X/1.wav"), {.title = QStringLiteral("Song"), .artist = QStringLiteral("X"),
                                                   .album = QStringLiteral("Greatest Hits"),
                                                   .albumArtist = QStringLiteral("X")});
    writeSong(music + QStringLiteral("/Y/1.wav"), {.title = QStringLiteral("Song (Live)"), .artist = QStringLiteral("Y"),
                                                   .album = QStringLiteral("Greatest Hits"),
                                                   .albumArtist = QStringLiteral("Y")});
    writeSong(music + QStringLiteral("/Y/2.wav"), {.title = QStringLiteral("Song 2"), .artist = QStringLiteral("Y"),
                                                   .album = QStringLiteral("Greatest Hits"),
                                                   .albumArtist = QStringLiteral("Y")});
    ASSERT_TRUE(scanFolder());

    EXPECT_EQ(rule->ambiguousAlbumNames(), QSet<QString>{QStringLiteral("Greatest Hits")});
    const auto albumGroups = itemsOf<QVZRIdenticallyNamedAlbums>();
    ASSERT_EQ(albumGroups.size(), 1);
    EXPECT_TRUE(albumGroups.constFirst()->isInvisible());
    // Counts the albums and not their songs: three files, but two albums.
    EXPECT_EQ(albumGroups.constFirst()->numberOfItems(), 2u);

    const auto songGroups = itemsOf<QVZRIdenticallyNamedTracks>();
    ASSERT_EQ(songGroups.size(), 1);
    // Song and Song (Live) fall together under the plain name, so the addition in brackets does
    // not count. Song 2 is a different name and stays outside, which leaves two.
    EXPECT_EQ(songGroups.constFirst()->originalName(), QStringLiteral("Song"));
    EXPECT_EQ(songGroups.constFirst()->numberOfItems(), 2u);
    EXPECT_TRUE(songGroups.constFirst()->isInvisible());
    EXPECT_EQ(songGroups.constFirst()->items().size(), 2);
}

TEST_F(MusicTest, CompilationsTakeTheirOneArtistElseUnknownArtist)
{
    // Both files give the same album and album artist but different artists, so the album has no
    // single artist to take.
    for (const char *artist : {"P", "Q"})
        writeSong(music + QStringLiteral("/Various/%1.wav").arg(QLatin1String(artist)),
                  {.title = QString::fromLatin1(artist), .artist = QString::fromLatin1(artist),
                   .album = QStringLiteral("Mixed"), .albumArtist = QStringLiteral("Various Artists")});
    // No album artist is written here; the name has to come from the artist R that both songs
    // share.
    for (const char *title : {"R1", "R2"})
        writeSong(music + QStringLiteral("/Solo/%1.wav").arg(QLatin1String(title)),
                  {.title = QString::fromLatin1(title), .artist = QStringLiteral("R"), .album = QStringLiteral("Solo")});
    ASSERT_TRUE(scanFolder());
    EXPECT_EQ(named<QVZRAlbum>(QStringLiteral("Mixed"))->albumArtist(), QStringLiteral("Unknown Artist"));
    EXPECT_EQ(named<QVZRAlbum>(QStringLiteral("Solo"))->albumArtist(), QStringLiteral("R"));
}

TEST_F(MusicTest, PlaylistsStreamsAndFoldersOfPlaylists)
{
    writeSong(music + QStringLiteral("/a.wav"), {.title = QStringLiteral("A"), .artist = QStringLiteral("Ann"),
                                                 .album = QStringLiteral("Al")});
    // The first entry is relative to the playlist's own folder, so ../a.wav leads from Lists back
    // to the song in the music folder. The second is a stream with no file behind it.
    ASSERT_TRUE(QVTest::writeFile(music + QStringLiteral("/Lists/Mix.m3u"), "../a.wav\nhttp://radio.example/live\n"));
    // A playlist without entries still has to become an item.
    ASSERT_TRUE(QVTest::writeFile(music + QStringLiteral("/Lists/Old.xspf"), "<playlist/>"));
    ASSERT_TRUE(scanFolder());

    const auto folderList = named<QVZRPlaylist>(QStringLiteral("Lists"));
    const auto mix = named<QVZRPlaylist>(QStringLiteral("Mix"));
    const auto old = named<QVZRPlaylist>(QStringLiteral("Old"));
    ASSERT_TRUE(folderList && mix && old);
    // The directory itself becomes a playlist folder because it holds playlists, and is the parent
    // of those in it.
    EXPECT_TRUE(folderList->isPlaylistFolder());
    EXPECT_TRUE(mix->isUserPlaylist());
    EXPECT_EQ(old->playlistType(), 14);
    EXPECT_EQ(mix->parentObject(), folderList);
    QVZRItemList held = folderList->children(0);
    EXPECT_TRUE(held.contains(mix));
    EXPECT_TRUE(held.contains(old));

    // Checked before index 1 is read. The entries keep the order of the file, so the stream is the
    // second.
    ASSERT_EQ(mix->items().size(), 2);
    const auto stream = std::dynamic_pointer_cast<QVZRTrackItem>(mix->items().at(1));
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->trackType(), 2u);
    // A stream carries no tags to group it by, so it belongs to no album, artist or genre.
    EXPECT_FALSE(stream->album());
    EXPECT_FALSE(stream->artists());
    EXPECT_FALSE(stream->genre());
}

// Rhythmbox's library of three songs of the folder: how often each was
// played and how it is rated, a smart playlist of the two most played and
// a static one.
void writeRhythmboxLibrary(const QString &music)
{
    // The library stores locations as encoded file addresses, so the folder is converted once and
    // the file names are appended to it. They must match the paths the test writes its songs to.
    const QByteArray folder = QUrl::fromLocalFile(music).toEncoded();
    // Builds one song element. The last argument is raw markup, so a song can leave out its play
    // count, as 3.wav does.
    const auto entry = [&](const char *file, const char *title, const char *more) {
        return "<entry type=\"song\"><title>" + QByteArray(title) + "</title><location>" + folder + "/Ann/" + file
            + "</location>" + more + "</entry>\n";
    };
    ASSERT_TRUE(QVTest::writeFile(
        QVMusicPlayerLibraries::rhythmboxFolder() + QStringLiteral("/rhythmdb.xml"),
        "<?xml version=\"1.0\"?>\n<rhythmdb version=\"2.0\">\n"
            + entry("1.wav", "Hit", "<play-count>12</play-count><rating>5</rating>")
            + entry("2.wav", "Fine", "<play-count>3</play-count><rating>3</rating>")
            + entry("3.wav", "Never", "<rating>4</rating>") + "</rhythmdb>\n"));
    // The first playlist stores a selection, the two songs with the highest play count, and no
    // songs. The second lists its songs, 3.wav before 1.wav, an order that neither title nor play
    // count would give.
    ASSERT_TRUE(QVTest::writeFile(
        QVMusicPlayerLibraries::rhythmboxFolder() + QStringLiteral("/playlists.xml"),
        "<?xml version=\"1.0\"?>\n<rhythmdb-playlists>\n"
        "<playlist name=\"Top Songs\" type=\"automatic\" sort-key=\"PlayCount\" sort-direction=\"1\" "
        "limit-count=\"2\"><conjunction><equals prop=\"type\">song</equals></conjunction></playlist>\n"
        "<playlist name=\"Mine\" type=\"static\"><location>"
            + folder + "/Ann/3.wav</location><location>" + folder
            + "/Ann/1.wav</location></playlist>\n</rhythmdb-playlists>\n"));
}

TEST_F(MusicTest, TheInstalledPlayersPlaysAndRatingsRankTheSongs)
{
    // The files carry no rating, so the ratings checked below can come from the player's library
    // alone.
    for (const auto &[file, title] : {std::pair{"1", "Hit"}, {"2", "Fine"}, {"3", "Never"}})
        writeSong(music + QStringLiteral("/Ann/%1.wav").arg(QLatin1String(file)),
                  {.title = QString::fromLatin1(title), .artist = QStringLiteral("Ann"), .album = QStringLiteral("Days")});
    writeRhythmboxLibrary(music);
    // The desktop entry is what makes the player count as installed. It is kept in a variable
    // because the test removes it later on.
    const QString entry = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications/org.gnome.Rhythmbox3.desktop");
    ASSERT_TRUE(QVTest::writeFile(entry, "[Desktop Entry]\nType=Application\nName=Rhythmbox\nExec=rhythmbox %U\n"));
    // Without this the scan could work with the list of applications from before the entry was
    // written.
    QVDesktopApplications::invalidateCache();
    ASSERT_TRUE(scanFolder());
    const QString database = QVMusicPlayerLibraries::rhythmboxFolder() + QStringLiteral("/rhythmdb.xml");
    EXPECT_TRUE(rule->observedPaths().contains(database)); // the player's saves are seen

    const auto hit = named<QVZRTrackItem>(QStringLiteral("Hit"));
    const auto fine = named<QVZRTrackItem>(QStringLiteral("Fine"));
    const auto never = named<QVZRTrackItem>(QStringLiteral("Never"));
    ASSERT_TRUE(hit && fine && never);
    // The player's stars are doubled: 5, 3 and 4 become 10, 6 and 8.
    EXPECT_EQ(hit->rating(), 10u);
    EXPECT_EQ(fine->rating(), 6u);
    EXPECT_EQ(never->rating(), 8u);
    EXPECT_FALSE(hit->categoryNames(10).contains(QStringLiteral("Unplayed Song")));
    // The song has no play count in the library, and that is treated as never played.
    EXPECT_TRUE(never->categoryNames(10).contains(QStringLiteral("Unplayed Song")));

    // Rated four stars or better (the rule's threshold): the best of Ann.
    const auto bestOfAnn = named<QVZRBestOfList>(QStringLiteral("Best Of Ann"));
    ASSERT_TRUE(bestOfAnn);
    // Hit with 10 and Never with 8 reach the threshold, and Fine with 6 does not.
    EXPECT_EQ(bestOfAnn->numberOfItems(), 2u);
    // The preference is shared by the whole process; the fixture's TearDown removes it.
    QVUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("SortTracksByRating"));
    // With sorting by rating, 10 comes before 8. The parent is passed so that titles are made as
    // they appear inside this list.
    EXPECT_EQ(titles(bestOfAnn->children(0), bestOfAnn), (QStringList{QStringLiteral("Hit"), QStringLiteral("Never")}));

    // The most played first, as the player's smart playlist selects them.
    const auto top = named<QVZRPlaylist>(QStringLiteral("Top Songs"));
    ASSERT_TRUE(top);
    EXPECT_TRUE(top->isSmartPlaylist());
    // The play counts are 12, 3 and none, so the limit of two cuts off Never.
    EXPECT_EQ(top->items(), (QVZRItemList{hit, fine}));
    const auto mine = named<QVZRPlaylist>(QStringLiteral("Mine"));
    ASSERT_TRUE(mine);
    // A static playlist keeps the order of its file, whatever the ratings and play counts say.
    EXPECT_EQ(mine->items(), (QVZRItemList{never, hit}));
    EXPECT_EQ(mine->playlistType(), 14);
    EXPECT_FALSE(mine->isPotentialSendToTargetItem()); // the player's file is not written to

    // A player that is not installed adds nothing.
    ASSERT_TRUE(QFile::remove(entry));
    // The removed entry may still be cached, and the player would then go on counting as
    // installed.
    QVDesktopApplications::invalidateCache();
    ASSERT_TRUE(scanFolder());
    // The song is still there, since its file is, but the rating that came from the library is
    // gone.
    EXPECT_EQ(named<QVZRTrackItem>(QStringLiteral("Hit"))->rating(), 0u);
    EXPECT_FALSE(named<QVZRPlaylist>(QStringLiteral("Top Songs")));
    EXPECT_FALSE(rule->observedPaths().contains(database));
    // Removes the library written for this test, so that a later one does not find it.
    QDir(QVMusicPlayerLibraries::rhythmboxFolder()).removeRecursively();
}

TEST_F(MusicTest, RescanKeepsTheItemObjects)
{
    writeSong(music + QStringLiteral("/a.wav"), {.title = QStringLiteral("A"), .artist = QStringLiteral("Ann"),
                                                 .album = QStringLiteral("Al")});
    ASSERT_TRUE(scanFolder());
    // Holding the pointer keeps the first object alive, so a new object cannot happen to get the
    // same address and pass the comparison.
    const auto before = named<QVZRTrackItem>(QStringLiteral("A"));
    ASSERT_TRUE(scanFolder());
    const auto after = named<QVZRTrackItem>(QStringLiteral("A"));
    EXPECT_EQ(before, after);
    // The kept track must also point to the album the rule holds now, not to one left over from
    // the first scan.
    EXPECT_EQ(after->album(), named<QVZRAlbum>(QStringLiteral("Al")));
}

// Tracks of one album, artists, composer and genre share their links; a
// rescan that changes some of them changes their groups alone, and each
// track answers the groups the index holds.
TEST_F(MusicTest, ARescanChangesTheGroupsOfTheChangedTracksAlone)
{
    // The shared tags have no title, which is filled into a copy for every song. The four files
    // therefore differ in title alone.
    const MusicTestTags days{.artist = QStringLiteral("Ann"), .album = QStringLiteral("Days"),
                             .genre = QStringLiteral("Jazz"), .composer = QStringLiteral("Cy")};
    const char *const titles[] = {"One", "Two", "Three", "Four"};
    for (const char *title : titles) {
        MusicTestTags tags = days;
        tags.title = QLatin1String(title);
        writeSong(music + QStringLiteral("/Days/") + QLatin1String(title) + QStringLiteral(".wav"), tags);
    }
    ASSERT_TRUE(scanFolder());
    // The tracks are collected before the files change, to be compared with the result of the
    // second scan.
    QList<std::shared_ptr<QVZRTrackItem>> tracks;
    for (const char *title : titles)
        tracks.append(named<QVZRTrackItem>(QLatin1String(title)));
    // A failed lookup appends null, so this one check covers the four of them.
    ASSERT_FALSE(tracks.contains(nullptr));

    // (Another length: the tag cache sees a changed file.) Two keeps its
    // album and genre but takes another artist and no composer; Four moves
    // to groups all new.
    ASSERT_TRUE(MusicTestFiles::writeTaggedWAV(music + QStringLiteral("/Days/Two.wav"),
                                               {.title = QStringLiteral("Two"), .artist = QStringLiteral("Bo"),
                                                .album = QStringLiteral("Days"), .genre = QStringLiteral("Jazz")},
                                               300));
    ASSERT_TRUE(MusicTestFiles::writeTaggedWAV(music + QStringLiteral("/Days/Four.wav"),
                                               {.title = QStringLiteral("Four"), .artist = QStringLiteral("Eve"),
                                                .album = QStringLiteral("Nights"), .genre = QStringLiteral("Rock")},
                                               300));
    ASSERT_TRUE(scanFolder());
    // The two rewritten files keep their track objects as well as the two left alone.
    for (int n = 0; n < tracks.size(); ++n)
        EXPECT_EQ(named<QVZRTrackItem>(QLatin1String(titles[n])), tracks.at(n)) << titles[n];
    // Compares a track's links with the groups that named() finds in the rule, by pointer. A link
    // to a group of the right name that the rule no longer holds would fail.
    const auto expectGroups = [&](const std::shared_ptr<QVZRTrackItem> &track, const char *album, const char *artist,
                                  const char *genre, const char *composer) {
        const QString title = track->originalName();
        // Two null pointers would compare equal, so a missing album is caught before the
        // comparison. A failure leaves the lambda alone, and the other tracks are still checked.
        ASSERT_TRUE(track->album()) << qPrintable(title);
        EXPECT_EQ(track->album(), named<QVZRAlbum>(QLatin1String(album))) << qPrintable(title);
        ASSERT_TRUE(track->artists() && track->artists()->size() == 1) << qPrintable(title);
        EXPECT_EQ(track->artists()->constFirst(), named<QVZRArtist>(QLatin1String(artist))) << qPrintable(title);
        EXPECT_EQ(track->genre(), named<QVZRGenre>(QLatin1String(genre))) << qPrintable(title);
        // A null name means the track must have no composer, which shows that a link is cleared
        // when the tag disappears.
        if (composer)
            EXPECT_EQ(track->composer(), named<QVZRComposer>(QLatin1String(composer))) << qPrintable(title);
        else
            EXPECT_FALSE(track->composer()) << qPrintable(title);
    };
    expectGroups(tracks.at(0), "Days", "Ann", "Jazz", "Cy");
    expectGroups(tracks.at(1), "Days", "Bo", "Jazz", nullptr);
    expectGroups(tracks.at(2), "Days", "Ann", "Jazz", "Cy");
    expectGroups(tracks.at(3), "Nights", "Eve", "Rock", nullptr);
    // After the rescan the unchanged tracks still share one artist list, although Two, which
    // shared it before, now has another.
    EXPECT_EQ(tracks.at(0)->artists(), tracks.at(2)->artists());
    // One, Two and Three remain; Four has moved to Nights, so the count went down from four.
    EXPECT_EQ(named<QVZRAlbum>(QStringLiteral("Days"))->numberOfItems(), 3u);
}

TEST_F(MusicTest, WithoutAMusicFolderTheScanFails)
{
    // This folder is never created. The test runs the scanner itself because scanFolder() would
    // set the rule back to the existing music folder.
    rule->setMusicFolderForTesting(folder.filePath(QStringLiteral("none")));
    const auto scanner = QVZRIndexScannerBase::make<QVZRMusicScanner>(rule);
    EXPECT_FALSE(scanner->scanItems(nullptr, false, nullptr, nullptr));
    // A failed scan leaves nothing to watch.
    EXPECT_TRUE(rule->observedPaths().isEmpty());
}

} // namespace

} // namespace zinnor
