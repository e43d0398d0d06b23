#include "../../system/MusicTestFiles.h"
#include "MusicTestSupport.h"

namespace {

void writeSong(const QString &path, const MusicTestTags &tags)
{
    ASSERT_TRUE(MusicTestFiles::writeTaggedWAV(path, tags)) << qPrintable(path);
}

TEST_F(MusicTest, ScansTaggedFilesIntoTracksAndTheirGroups)
{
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

    const auto untitled = named<QVZRTrackItem>(QStringLiteral("Bo: Unknown Album"));
    ASSERT_TRUE(untitled);
    ASSERT_TRUE(untitled->album());
    EXPECT_TRUE(untitled->album()->isUnknownAlbum());
    EXPECT_EQ(untitled->album()->resourceLocator(), QStringLiteral("0000000000000000"));
}

TEST_F(MusicTest, ScannerGroupsEqualNamesAndAmbiguousAlbums)
{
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
    EXPECT_EQ(albumGroups.constFirst()->numberOfItems(), 2u);

    const auto songGroups = itemsOf<QVZRIdenticallyNamedTracks>();
    ASSERT_EQ(songGroups.size(), 1);
    EXPECT_EQ(songGroups.constFirst()->originalName(), QStringLiteral("Song"));
    EXPECT_EQ(songGroups.constFirst()->numberOfItems(), 2u);
    EXPECT_TRUE(songGroups.constFirst()->isInvisible());
    EXPECT_EQ(songGroups.constFirst()->items().size(), 2);
}

TEST_F(MusicTest, CompilationsTakeTheirOneArtistElseUnknownArtist)
{
    for (const char *artist : {"P", "Q"})
        writeSong(music + QStringLiteral("/Various/%1.wav").arg(QLatin1String(artist)),
                  {.title = QString::fromLatin1(artist), .artist = QString::fromLatin1(artist),
                   .album = QStringLiteral("Mixed"), .albumArtist = QStringLiteral("Various Artists")});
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
    ASSERT_TRUE(QVTest::writeFile(music + QStringLiteral("/Lists/Mix.m3u"), "../a.wav\nhttp://radio.example/live\n"));
    ASSERT_TRUE(QVTest::writeFile(music + QStringLiteral("/Lists/Old.xspf"), "<playlist/>"));
    ASSERT_TRUE(scanFolder());

    const auto folderList = named<QVZRPlaylist>(QStringLiteral("Lists"));
    const auto mix = named<QVZRPlaylist>(QStringLiteral("Mix"));
    const auto old = named<QVZRPlaylist>(QStringLiteral("Old"));
    ASSERT_TRUE(folderList && mix && old);
    EXPECT_TRUE(folderList->isPlaylistFolder());
    EXPECT_TRUE(mix->isUserPlaylist());
    EXPECT_EQ(old->playlistType(), 14);
    EXPECT_EQ(mix->parentObject(), folderList);
    QVZRItemList held = folderList->children(0);
    EXPECT_TRUE(held.contains(mix));
    EXPECT_TRUE(held.contains(old));

    ASSERT_EQ(mix->items().size(), 2);
    const auto stream = std::dynamic_pointer_cast<QVZRTrackItem>(mix->items().at(1));
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->trackType(), 2u);
    EXPECT_FALSE(stream->album());
    EXPECT_FALSE(stream->artists());
    EXPECT_FALSE(stream->genre());
}

TEST_F(MusicTest, RescanKeepsTheItemObjects)
{
    writeSong(music + QStringLiteral("/a.wav"), {.title = QStringLiteral("A"), .artist = QStringLiteral("Ann"),
                                                 .album = QStringLiteral("Al")});
    ASSERT_TRUE(scanFolder());
    const auto before = named<QVZRTrackItem>(QStringLiteral("A"));
    ASSERT_TRUE(scanFolder());
    const auto after = named<QVZRTrackItem>(QStringLiteral("A"));
    EXPECT_EQ(before, after);
    EXPECT_EQ(after->album(), named<QVZRAlbum>(QStringLiteral("Al")));
}

TEST_F(MusicTest, WithoutAMusicFolderTheScanFails)
{
    rule->setMusicFolderForTesting(folder.filePath(QStringLiteral("none")));
    const auto scanner = QVZRIndexScannerBase::make<QVZRMusicScanner>(rule);
    EXPECT_FALSE(scanner->scanItems(nullptr, false, nullptr, nullptr));
    EXPECT_TRUE(rule->observedPaths().isEmpty());
}

} // namespace
