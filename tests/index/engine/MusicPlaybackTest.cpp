/*
 * Opens songs, albums and playlists and checks which addresses a fake media player on a private
 * message bus is asked to open. A test builds its tracks in memory with album(), which hands them
 * to the rule as a scan, then opens an item and compares what lastPlayed() reads back with the
 * expected names. The music files themselves are not created, since a name is taken from the path
 * alone. The player's record of addresses grows through a test, so lastPlayed() is told how many
 * requests are expected so far. SetUp must have the bus, the desktop entry and the default
 * application in place before an item is opened.
 */
#include "../../system/FakeMprisPlayer.h"
#include "MusicTestSupport.h"
#include "QVDesktopApplications.h"
#include "QVMusicPlayer.h"
#include "QVZRMultipleSelectionItem.h"

namespace zinnor {

namespace {

// The music application is the fixture's desktop entry; its player runs on
// a private bus.
class MusicPlaybackTest : public MusicTest
{
protected:
    // A failed ASSERT here leaves SetUp at once, and GoogleTest then skips the test body but still
    // runs TearDown. TearDown therefore has to cope with a player that was never made.
    void SetUp() override
    {
        MusicTest::SetUp();
        ASSERT_TRUE(bus.isValid());
        // The runtime directory is set inside the temporary folder, so whatever is written below
        // it disappears with the fixture.
        qputenv("XDG_RUNTIME_DIR", folder.path().toLocal8Bit());
        // The entry declares the playlist type audio/x-mpegurl, and its file name without the
        // suffix is the name the fake player is given below. The three spellings have to stay the
        // same.
        ASSERT_TRUE(QVTest::writeFile(qEnvironmentVariable("XDG_DATA_HOME")
                                          + QStringLiteral("/applications/org.example.Tunes.desktop"),
                                      "[Desktop Entry]\nType=Application\nName=Tunes\nExec=true %U\n"
                                      "MimeType=audio/x-mpegurl;\n"));
        // Makes the entry above the default for the playlist type, so the choice does not depend
        // on the applications of the machine.
        ASSERT_TRUE(QVTest::writeFile(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list"),
                                      "[Default Applications]\naudio/x-mpegurl=org.example.Tunes.desktop\n"));
        // This has to follow both writes: entries cached by an earlier test would otherwise hide
        // the new ones.
        QVDesktopApplications::invalidateCache();
        // The code under test talks over a connection of its own, named apart from the one the
        // fake player uses on the same bus.
        QVMusicPlayer::setBusForTesting(bus.connect(QStringLiteral("music-client")));
        // The player is built here and not with the fixture, because it needs a bus that has been
        // found valid.
        player.emplace(bus, QStringLiteral("tunes"), QStringLiteral("org.example.Tunes"));
        ASSERT_TRUE(player->isValid());
    }
    void TearDown() override
    {
        // The player goes first, then the test bus and the variable are taken back, undoing SetUp
        // before the base class cleans up. The bus setting and the environment outlive the
        // fixture, so a later test would inherit them.
        player.reset();
        QVMusicPlayer::setBusForTesting(std::nullopt);
        qunsetenv("XDG_RUNTIME_DIR");
        MusicTest::TearDown();
    }

    // The songs' file names the player was handed last: one song's own, or
    // those of the list it was handed.
    QStringList lastPlayed(qsizetype calls)
    {
        // A request arrives over the bus some time after the open call returns, hence the wait. On
        // a timeout a marker is returned instead of indexing past the end, and the comparison in
        // the test then fails with a readable text.
        if (!QVTest::waitUntil([&] { return player->openedURIs().size() >= calls; }, 10000))
            return {QStringLiteral("<nothing played>")};
        // The count is one-based: lastPlayed(2) reads index 1, the second address of the test.
        const QString path = QUrl(player->openedURIs().at(calls - 1)).toLocalFile();
        QStringList names;
        if (path.endsWith(QStringLiteral(".m3u8"))) {
            for (const QByteArray &line : readAll(path).split('\n')) {
                // The split leaves an empty piece after the final line break, and lines starting
                // with # are M3U directives; neither names a song. A line /music/d2-1.wav yields
                // d2-1.
                if (!line.isEmpty() && !line.startsWith('#'))
                    names.append(QFileInfo(QString::fromUtf8(line)).completeBaseName());
            }
        } else {
            names.append(QFileInfo(path).completeBaseName());
        }
        return names;
    }
    // Both ends are included: range(9, 10) gives 9 and 10, and range(1, 3, "d2-") gives d2-1, d2-2
    // and d2-3. A start above the end gives an empty list.
    static QStringList range(int from, int to, const QString &prefix = QString())
    {
        QStringList names;
        for (int n = from; n <= to; ++n)
            names.append(prefix + QString::number(n));
        return names;
    }
    // An album of the songs (disc, track), named by their track numbers.
    QList<std::shared_ptr<QVZRTrackItem>> album(const QList<QPair<int, int>> &songs,
                                                std::shared_ptr<QVZRAlbum> owner = nullptr)
    {
        // Every album of a test has songs of its own.
        const quint64 base = 1000 * quint64(++m_albums);
        // A caller passes its own album to test a special kind; otherwise one is made whose name
        // contains the base, so two albums of a test differ in name.
        if (!owner)
            owner = group<QVZRAlbum>(QStringLiteral("Album %1").arg(base));
        QVZRItemList items{owner};
        QList<std::shared_ptr<QVZRTrackItem>> tracks;
        for (const auto &[disc, number] : songs) {
            // Songs of disc 1 are named by the bare number and later discs carry a prefix: {1, 3}
            // becomes 3 and {2, 3} becomes d2-3. Without the prefix, equal track numbers on two
            // discs could not be told apart in the played list.
            const QString name = disc > 1 ? QStringLiteral("d%1-%2").arg(disc).arg(number) : QString::number(number);
            // In the first album, {2, 3} gets 1000 + 203 = 1203. The numbers are distinct as long
            // as a disc followed by another stays at 100 tracks or fewer, since {1, 101} and {2,
            // 1} both add 201. Paths hold no base, so two albums can share /music/1.wav.
            auto made = track({.id = base + quint64(disc * 100 + number), .title = name, .disc = quint64(disc),
                               .track = quint64(number), .path = QStringLiteral("/music/%1.wav").arg(name)});
            made->setAlbum(owner);
            tracks.append(made);
            items.append(made);
        }
        // The album and its songs go in together, with the links between them already set.
        scan(rule, items);
        return tracks;
    }

    PrivateBus bus;
    // Declared after the bus, so it is also destroyed before it when the fixture goes away.
    std::optional<FakeMprisPlayer> player;

private:
    // GoogleTest builds a new fixture for every test, so the first album of a test has base 1000
    // and the second 2000.
    int m_albums = 0;
};

TEST_F(MusicPlaybackTest, ASongPlaysWithTheRestOfItsAlbum)
{
    QList<QPair<int, int>> songs;
    for (int n = 1; n <= 10; ++n)
        songs.append({1, n});
    const auto tracks = album(songs);
    // Index 2 is track 3, so tracks 1 and 2 are left out and eight songs are played.
    EXPECT_EQ(tracks.at(2)->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseDoneHideApplication);
    EXPECT_EQ(lastPlayed(1), range(3, 10));
}

TEST_F(MusicPlaybackTest, FromDiscOneTheRestOfItThenAllOfDiscTwo)
{
    QList<QPair<int, int>> songs;
    for (int n = 1; n <= 10; ++n)
        songs.append({1, n});
    for (int n = 1; n <= 3; ++n)
        songs.append({2, n});
    const auto tracks = album(songs);
    // Index 8 is track 9 of disc 1. Five songs follow from there: 9 and 10, then the three of disc
    // 2, with the earlier tracks of disc 1 left out.
    tracks.at(8)->openInDisplayContext(nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(lastPlayed(1), range(9, 10) + range(1, 3, QStringLiteral("d2-")));
}

TEST_F(MusicPlaybackTest, AloneInModeTwoOrFromTheUnknownAlbum)
{
    const auto unknown = album({{1, 1}, {1, 2}}, QVZRItem::create<QVZRUnknownAlbum>(rule, QStringLiteral("0000000000000000"),
                                                                                   QStringLiteral("Unknown Album")));
    // The album holds two songs, yet the second does not follow the first, as it would in an
    // ordinary album.
    unknown.at(0)->openInDisplayContext(nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(lastPlayed(1), QStringList{QStringLiteral("1")});

    const auto known = album({{1, 1}, {1, 2}, {1, 3}});
    // Set after the first half, so that half ran without this preference. The base fixture removes
    // the key again in its TearDown.
    QVUserDefaults::standardUserDefaults().setInteger(2, QStringLiteral("SongPlaybackMode"));
    known.at(1)->openInDisplayContext(nullptr, nullptr, 0, nullptr);
    // The expected count is 2 because the song from the unknown album is still in the player's
    // record.
    EXPECT_EQ(lastPlayed(2), QStringList{QStringLiteral("2")});
}

TEST_F(MusicPlaybackTest, ChosenInAPlaylistItPlaysOnFromThere)
{
    const auto tracks = album({{1, 1}, {1, 2}, {1, 3}});
    // The order 3, 1, 2 differs from the album's, so the played list shows which of the two was
    // followed.
    const auto playlist = QVZRItem::create<QVZRPlaylist>(rule, QStringLiteral("00000000000000AA"), QStringLiteral("Mix"),
                                                         QVZRItemList{tracks.at(2), tracks.at(0), tracks.at(1)});
    const QVZRDisplayContext inPlaylist(playlist, 0);
    // Playing goes on from song 1 in the playlist's order, which gives 1, 2 and leaves out 3,
    // placed before it. Going by the album would have given 1, 2, 3.
    tracks.at(0)->openInDisplayContext(&inPlaylist, nullptr, 0, nullptr);
    EXPECT_EQ(lastPlayed(1), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    playlist->openInDisplayContext(nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(lastPlayed(2), (QStringList{QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("2")}));
}

TEST_F(MusicPlaybackTest, LongListsAskFirstAndOptionShuffles)
{
    QList<QPair<int, int>> songs;
    // The 101 songs are one more than the number that plays without a question; the first 100 of
    // them check the other side of that limit.
    for (int n = 1; n <= 101; ++n)
        songs.append({1, n});
    const auto tracks = album(songs);
    const auto owner = tracks.at(0)->album();
    const QVZRItemList hundred(tracks.cbegin(), tracks.cbegin() + 100);
    {
        // The argument is the button the recorder answers with. Each recorder lives in its own
        // block, so it is gone before the next one is made.
        AlertRecorder alerts(0);
        EXPECT_EQ(QVZRTrackGroup::openItems(hundred, nullptr, nullptr, 0, nullptr), QVZRActionResponseDoneHideApplication);
        EXPECT_TRUE(alerts.alerts.isEmpty());
        EXPECT_EQ(lastPlayed(1).size(), 100);
    }
    {
        AlertRecorder alerts(1); // Cancel
        EXPECT_EQ(owner->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseShowResultItems);
        ASSERT_EQ(alerts.alerts.size(), 1);
        EXPECT_EQ(alerts.alerts.constFirst().messageText, QStringLiteral("Play 101 songs?"));
        // A request sent in spite of the cancel would arrive late, so the event loop runs for a
        // moment before the count is checked.
        QVTest::spinEventLoop(50);
        EXPECT_EQ(player->openedURIs().size(), 1); // nothing sent
    }
    {
        AlertRecorder alerts(0);
        EXPECT_EQ(owner->openInDisplayContext(nullptr, nullptr, QVZRLaunchOptionOption, nullptr),
                  QVZRActionResponseDoneHideApplication);
        // The cancelled attempt added nothing to the record, so the shuffled list is the second
        // request and not the third.
        const QStringList played = lastPlayed(2);
        QStringList sorted = played;
        // The names are compared as numbers, because text order would put 10 before 2. Sorting
        // shows that no song was lost or repeated by the shuffle.
        std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
        EXPECT_EQ(sorted, range(1, 101));
        EXPECT_NE(played, range(1, 101)); // one order in 101! is the album's
    }
}

TEST_F(MusicPlaybackTest, SongsAndAlbumsAreAddedToAPlaylistFile)
{
    const QString file = music + QStringLiteral("/Mix.m3u");
    // The text ends with a line break, so an added path starts on a line of its own. The existing
    // directives and the relative entry must come through unchanged.
    const QByteArray original = "#EXTM3U\n#EXTINF:3,Kept\nkept.wav\n";
    ASSERT_TRUE(QVTest::writeFile(file, original));
    const auto tracks = album({{1, 1}, {1, 2}});
    const auto mix = QVZRItem::create<QVZRPlaylist>(rule, QStringLiteral("00000000000000AB"), QStringLiteral("Mix"));
    mix->setFilePath(file);
    const auto xspf = QVZRItem::create<QVZRPlaylist>(rule, QStringLiteral("00000000000000AC"), QStringLiteral("Old"));
    // A playlist of this type takes no songs: it is no target and offers no action name, which the
    // null string below expresses.
    xspf->setPlaylistType(14);
    const auto contact = makeItem(rule, QStringLiteral("Somebody"));

    EXPECT_EQ(mix->sendToActionNameForSourceItem(tracks.at(0), {}), QStringLiteral("Add to \u201CMix\u201D"));
    EXPECT_TRUE(mix->isPotentialSendToTargetItem());
    EXPECT_FALSE(xspf->isPotentialSendToTargetItem());
    EXPECT_TRUE(xspf->sendToActionNameForSourceItem(tracks.at(0), {}).isNull());
    EXPECT_FALSE(mix->acceptsArgument(contact));
    // The second argument is the item to add. One that acceptsArgument() refuses makes the open
    // call fail.
    EXPECT_EQ(mix->openInDisplayContext(nullptr, contact, 0, nullptr), QVZRActionResponseFailed);

    EXPECT_EQ(mix->openInDisplayContext(nullptr, tracks.at(1), 0, nullptr), QVZRActionResponseDoneHideApplication);
    EXPECT_EQ(mix->openInDisplayContext(nullptr, tracks.at(0)->album(), 0, nullptr),
              QVZRActionResponseDoneHideApplication);
    // The single song comes first, then the album's two in order. Song 2 appears twice, since
    // adding does not drop duplicates.
    EXPECT_EQ(readAll(file), original + "/music/2.wav\n/music/1.wav\n/music/2.wav\n");

    const QByteArray before = readAll(file);
    // A playlist file holds one path per line, so this path would be read back as two entries. It
    // is refused, and the file keeps its earlier bytes.
    const auto strange = track({.id = 9, .title = QStringLiteral("x"), .path = QStringLiteral("/music/a\nb.wav")});
    EXPECT_EQ(mix->openInDisplayContext(nullptr, strange, 0, nullptr), QVZRActionResponseFailed);
    EXPECT_EQ(readAll(file), before);
    EXPECT_TRUE(player->openedURIs().isEmpty()); // adding plays nothing
}

TEST_F(MusicPlaybackTest, RemoteSongsWaitForTheNetworkWithAnAlert)
{
    const auto remote = track({.id = 5, .title = QStringLiteral("cloud"), .path = QStringLiteral("https://cloud.example/5"),
                               .locationType = QVMusicLocationRemote});
    // The type is derived from the remote location given in the record.
    EXPECT_EQ(remote->trackType(), 3u);
    // Whether the check lets it through depends on this machine's network;
    // either way a refusal is said once and sends nothing.
    AlertRecorder alerts(0);
    const QVZRActionResponse response = remote->openInDisplayContext(nullptr, nullptr, 0, nullptr);
    // The two branches keep the answer and the alert in step: a refusal comes with one alert and
    // no request, and another answer with no alert.
    if (response == QVZRActionResponseNone) {
        ASSERT_EQ(alerts.alerts.size(), 1);
        EXPECT_EQ(alerts.alerts.constFirst().messageText, QStringLiteral("You are not connected to the Internet."));
        EXPECT_TRUE(player->openedURIs().isEmpty());
    } else {
        EXPECT_TRUE(alerts.alerts.isEmpty());
    }
    // The record keeps the default file location, so the check passes whatever the state of the
    // network.
    const auto local = track({.id = 6, .title = QStringLiteral("here")});
    EXPECT_TRUE(local->checkInternetConnection());
}

TEST_F(MusicPlaybackTest, NowPlayingLeadsTheRulesBrowseList)
{
    const auto tracks = album({{1, 1}, {1, 2}});
    // The player reports no address yet, so there is no current track.
    EXPECT_FALSE(rule->currentTrackItem());
    // The address is spelled just as the second song's location is built, from the same local
    // path, so it can be matched to that song.
    player->setPlayingURL(QUrl::fromLocalFile(QStringLiteral("/music/2.wav")).toString());
    const QVZRItemList children = rule->children(0);
    ASSERT_FALSE(children.isEmpty());
    EXPECT_TRUE(std::dynamic_pointer_cast<QVZRCurrentTrackItem>(children.constFirst()));
    // The item's own title holds the song's title, while the identifier checked next is the one of
    // the song itself.
    EXPECT_EQ(children.constFirst()->titleForDisplayContext(nullptr), QStringLiteral("Now Playing:  2"));
    EXPECT_EQ(children.constFirst()->itemIdentifier(), tracks.at(1)->itemIdentifier());
    // With this option the current track is kept out of the list, although the player still
    // reports it.
    for (const auto &child : rule->children(0x400))
        EXPECT_FALSE(std::dynamic_pointer_cast<QVZRCurrentTrackItem>(child));
}

} // namespace

} // namespace zinnor
