/*
 * Checks the items a music rule makes from media records: their identifiers, names, durations,
 * stars, validity and information lines, and what they list when browsed. Where the record's own
 * fields matter, a test makes the track straight from a record; elsewhere helpers of the shared
 * fixture build tracks, albums, artists and genres. For the browsing tests the items are first
 * linked with setters and then handed to scan() together, after which children(), parentItem() and
 * the collaborations are read. Several tests also look at whether equal names share one block of
 * bytes, which must not affect what each item answers.
 */
#include "MusicTestSupport.h"

#include "QVZRCategory.h"
#include "QVZRInfoItem.h"

namespace zinnor {

namespace {

TEST_F(MusicTest, TrackAndItsAlbumCopyShareTheSixteenDigitIdentifier)
{
    const auto song = track({.id = 0x1A2B, .title = QStringLiteral("x")});
    // The number is written in upper-case hexadecimal and filled with zeros on the left: 0x1A2B
    // has four digits and gets twelve zeros.
    EXPECT_EQ(QVZRPersistentIDString(0x1A2B), QStringLiteral("0000000000001A2B"));
    EXPECT_EQ(song->persistentID(), QStringLiteral("0000000000001A2B"));
    EXPECT_EQ(song->itemIdentifier().toString(), QStringLiteral("QVZRTrackItem:0000000000001A2B"));
    EXPECT_EQ(song->albumTrackItem()->itemIdentifier(), song->itemIdentifier());
    // The clone is of another class, yet its identifier keeps the QVZRTrackItem prefix, so both
    // stand for the same song.
    EXPECT_EQ(song->cloneAs<QVZRCurrentTrackItem>()->itemIdentifier(), song->itemIdentifier());
}

TEST_F(MusicTest, DurationsAndStarsOfBrowseLists)
{
    // 3725 is 3600 + 2 * 60 + 5. The short form pads the minutes in any case but not the hours,
    // and leaves the hours out below 3600. The spoken form of a full hour keeps its minutes and
    // drops the seconds. Zero gives no text at all instead of 00:00.
    const struct
    {
        quint64 seconds;
        QString shortForm;
        QString spoken;
    } durations[] = {
        {3725, QStringLiteral("1:02:05"), QStringLiteral("1 hr 2 min 5 sec")},
        {3600, QStringLiteral("1:00:00"), QStringLiteral("1 hr 0 min")},
        {65, QStringLiteral("01:05"), QStringLiteral("1 min 5 sec")},
        {185, QStringLiteral("03:05"), QStringLiteral("3 min 5 sec")},
        {0, QString(), QString()},
    };
    for (const auto &expected : durations) {
        const auto song = track({.id = 1, .title = QStringLiteral("x"), .seconds = expected.seconds});
        EXPECT_EQ(song->duration(false), expected.shortForm) << expected.seconds;
        EXPECT_EQ(song->duration(true), expected.spoken) << expected.seconds;
    }
    const auto album = group<QVZRAlbum>(QStringLiteral("A"));
    // Names the album as the list being browsed; the stars depend on such a context being passed.
    const QVZRDisplayContext browsing(album, 0);
    // Twenty points make one star, so 60 gives three and 100 gives five. A rating of 10 does not
    // reach the first star and shows nothing, just like 0.
    const struct
    {
        quint64 rating;
        QString stars;
    } ratings[] = {{60, QStringLiteral("★★★")}, {100, QStringLiteral("★★★★★")}, {10, QString()}, {0, QString()}};
    for (const auto &expected : ratings) {
        const auto song = track({.id = 2, .title = QStringLiteral("x"), .rating = expected.rating});
        QString details;
        QVariantMap attributes;
        song->getItemListExtraDetails(&details, nullptr, &attributes, &browsing);
        EXPECT_EQ(details, expected.stars) << expected.rating;
        // Outside a browse list there are no stars.
        QString searchDetails;
        song->getItemListExtraDetails(&searchDetails, nullptr, &attributes, nullptr);
        EXPECT_TRUE(searchDetails.isEmpty());
    }
}

TEST_F(MusicTest, AlbumTracksAreNumberedByDiscOnlyOnMultiDiscAlbums)
{
    for (const bool twoDiscs : {false, true}) {
        // Each round its own album and songs, so that the second scan keeps
        // the first one's objects apart.
        const quint64 round = twoDiscs ? 100 : 0;
        const auto album = group<QVZRAlbum>(QStringLiteral("Album %1").arg(round));
        const auto seventh
            = track({.id = round + 7, .title = QStringLiteral("x"), .disc = twoDiscs ? 2u : 1u, .track = 7});
        // Made and scanned after the seventh track, so the order expected below can come only from
        // sorting by disc and track.
        const auto first = track({.id = round + 1, .title = QStringLiteral("y"), .disc = 1, .track = 1});
        seventh->setAlbum(album);
        first->setAlbum(album);
        scan(rule, {album, seventh, first});
        const QVZRItemList children = album->children();
        EXPECT_EQ(album->isMultiDiscAlbum(), twoDiscs);
        // Each number is padded to two digits. With the seventh track on disc 2 its title reads
        // 02/07, and the song on disc 1 gets its disc number too, since the form is chosen for the
        // album as a whole.
        const QStringList expected = twoDiscs
            ? QStringList{QStringLiteral("01/01 - y"), QStringLiteral("02/07 - x")}
            : QStringList{QStringLiteral("01 - y"), QStringLiteral("07 - x")};
        EXPECT_EQ(titles(children, album), expected);
    }
}

TEST_F(MusicTest, NamesKeepPercentSignsAndUntitledSongsTakeArtistAndAlbum)
{
    auto record = std::make_shared<QVMusicMediaItem>();
    // Holds a bare percent sign and a placeholder, both of which would be altered if the title
    // were ever used as a format string.
    record->setTitle(QStringLiteral("100% %@ Pure"));
    record->setLocation(QUrl::fromLocalFile(QStringLiteral("/m/a.wav")));
    const auto prefixed = QVZRTrackItem::trackWithParent(rule, record, true);
    // The artists are set after the track was made with the leading artists switched on, so the
    // name has to take them up later and cannot be settled at creation.
    prefixed->setArtists(artists({group<QVZRArtist>(QStringLiteral("Ann")), group<QVZRArtist>(QStringLiteral("Bo"))}));
    EXPECT_EQ(prefixed->originalName(), QStringLiteral("Ann, Bo: 100% %@ Pure"));
    EXPECT_EQ(track({.id = 3, .title = QStringLiteral("50% off")})->originalName(), QStringLiteral("50% off"));

    auto untitled = std::make_shared<QVMusicMediaItem>();
    untitled->setArtist(QStringLiteral("Ann"));
    EXPECT_EQ(QVZRTrackItem::trackWithParent(rule, untitled, false)->originalName(), QStringLiteral("Ann: Unknown Album"));
    auto podcast = std::make_shared<QVMusicMediaItem>();
    podcast->mediaKind = QVMusicMediaKindPodcast;
    EXPECT_EQ(QVZRTrackItem::trackWithParent(rule, podcast, false)->originalName(),
              QStringLiteral("Unknown Artist: Untitled Podcast"));
}

// The untitled tracks of one scan called alike share one block of the name; each
// answers its own.
TEST_F(MusicTest, UntitledTracksOfAScanShareEqualNames)
{
    // Made once and passed to each of the tracks below, as one scan would do; the sharing of equal
    // names is tested on tracks that were given the same names.
    const QVZRTrackItem::UntitledNames names = QVZRTrackItem::UntitledNames::localized();
    auto untitled = [&](quint64 id, const QString &artist) {
        auto record = std::make_shared<QVMusicMediaItem>();
        record->persistentID = id;
        record->setArtist(artist);
        return QVZRTrackItem::trackWithParent(rule, record, false, names);
    };
    const auto first = untitled(1, QStringLiteral("Ann"));
    // Comes between the two tracks by Ann, so the sharing has to outlast a different name and not
    // merely compare with the track before.
    const auto other = untitled(2, QStringLiteral("Bo"));
    const auto second = untitled(3, QStringLiteral("Ann"));
    EXPECT_EQ(first->originalName(), QStringLiteral("Ann: Unknown Album"));
    EXPECT_EQ(other->originalName(), QStringLiteral("Bo: Unknown Album"));
    EXPECT_EQ(second->originalName(), QStringLiteral("Ann: Unknown Album"));
    // Compares the storage and not the text: equal but separate blocks would fail here.
    EXPECT_TRUE(first->storedNameBytes().sharesBytesWith(second->storedNameBytes()));
    EXPECT_EQ(first->persistentID(), QStringLiteral("0000000000000001"));
    EXPECT_EQ(second->itemIdentifier().toString(), QStringLiteral("QVZRTrackItem:0000000000000003"));
    // Sharing the name must not merge the songs; their identity comes from the record's number
    // alone.
    EXPECT_NE(first->itemIdentifier(), second->itemIdentifier());
}

// A track called by its record's title keeps the record's block of the
// title, and so do its copies; a name made of more than the title is a block
// of its own. Each reads as the name it stands for.
TEST_F(MusicTest, ATrackCalledByItsTitleSharesTheRecordsBlock)
{
    // The titles cover the ways text can be stored: plain ASCII, Latin-1 up to its last character
    // ÿ, characters beyond it including one that takes two UTF-16 units, and a length of 300. In
    // the last two rows the name differs from the title, so there is nothing of the record to
    // share.
    const struct
    {
        const char *what;
        QString title;
        bool artistsLead;
        QString name;
        bool shared;
    } cases[] = {
        {"a title", QStringLiteral("Sonata"), false, QStringLiteral("Sonata"), true},
        {"a Latin-1 title", QStringLiteral("Café ÿ"), false, QStringLiteral("Café ÿ"), true},
        {"a wide title", QStringLiteral("Ωmega 😀"), false, QStringLiteral("Ωmega 😀"), true},
        {"a long title", QString(300, u'é'), false, QString(300, u'é'), true},
        {"led by the artists", QStringLiteral("Sonata"), true, QStringLiteral("Ann: Sonata"), false},
        {"untitled", QString(), false, QStringLiteral("Ann: Unknown Album"), false},
    };
    quint64 id = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto record = std::make_shared<QVMusicMediaItem>();
        record->persistentID = ++id;
        record->setTitle(c.title);
        record->setArtist(QStringLiteral("Ann"));
        const auto made = QVZRTrackItem::trackWithParent(rule, record, c.artistsLead);
        // The leading artists come from the artist items set here, while the untitled case takes
        // Ann from the record's own artist text.
        if (c.artistsLead)
            made->setArtists(artists({group<QVZRArtist>(QStringLiteral("Ann"))}));
        EXPECT_EQ(made->originalName(), c.name);
        EXPECT_EQ(made->storedNameBytes().sharesBytesWith(record->titleBytes()), c.shared);
        EXPECT_EQ(made->displayName(), c.name);
        const auto copy = made->cloneAs<QVZRCurrentTrackItem>();
        EXPECT_EQ(copy->originalName(), c.name);
        // Holds in all the cases, also for a name that was put together: the copy then shares the
        // track's block, although the track shares none with its record.
        EXPECT_TRUE(copy->storedNameBytes().sharesBytesWith(made->storedNameBytes()));
    }
}

TEST_F(MusicTest, ClassicalSongsAreFoundByTheirComposer)
{
    const auto song = track({.id = 1, .title = QStringLiteral("Sonata")});
    song->setArtists(artists({group<QVZRArtist>(QStringLiteral("Y"))}));
    song->setComposer(group<QVZRComposer>(QStringLiteral("X")));
    // The German genre name is recognised as classical too.
    song->setGenre(group<QVZRGenre>(QStringLiteral("Klassik")));
    EXPECT_TRUE(song->isClassical());
    EXPECT_EQ(song->searchSuffix(), QStringLiteral("X"));
    // Only the genre changes and the composer stays set, yet the suffix turns to the artist: it
    // follows the genre the song has now, not the one it had when last asked.
    song->setGenre(group<QVZRGenre>(QStringLiteral("Pop")));
    EXPECT_EQ(song->searchSuffix(), QStringLiteral("Y"));
}

TEST_F(MusicTest, InvalidWhenTheFileIsGoneStreamsAlwaysValid)
{
    const QString file = folder.filePath(QStringLiteral("here.wav"));
    // The file has to exist for the first check, or a missing file could not be told from one
    // removed later.
    ASSERT_TRUE(QVTest::writeFile(file));
    const auto local = track({.id = 1, .title = QStringLiteral("a"), .path = file});
    // A stream has no local file to look for, so its validity says nothing about whether the
    // address can be reached.
    const auto stream = track({.id = 2, .title = QStringLiteral("b"), .path = QStringLiteral("http://radio.example/x"),
                               .locationType = QVMusicLocationStream});
    EXPECT_TRUE(local->isValid());
    QFile::remove(file);
    // The same item answers differently once the file is removed, so the file is looked up again
    // and an earlier answer is not kept.
    EXPECT_FALSE(local->isValid());
    EXPECT_TRUE(stream->isValid());
    EXPECT_EQ(stream->iconName(false), QStringLiteral("Music/AudioStream"));
}

TEST_F(MusicTest, BrowsingAnArtistListsBestOfCollaborationsAlbumsGenresAndSongs)
{
    rule->setBestOfListThreshold(3);
    // The counts 5, 4 and 1 match the number of songs below in which each artist takes part.
    const auto a = group<QVZRArtist>(QStringLiteral("A"), 5);
    const auto b = group<QVZRArtist>(QStringLiteral("B"), 4);
    const auto c = group<QVZRArtist>(QStringLiteral("C"), 1);
    const auto first = group<QVZRAlbum>(QStringLiteral("First"));
    const auto second = group<QVZRAlbum>(QStringLiteral("Second"));
    const auto jazz = group<QVZRGenre>(QStringLiteral("Jazz"));
    const auto bestOf = QVZRItem::create<QVZRBestOfList>(a, QStringLiteral("A"), QStringLiteral("Best Of A"));
    // One list object is shared by the three songs of A and B, while the song with C gets a list
    // of its own.
    const QVZRSharedArtistList ab = artists({a, b});
    QVZRItemList items{a, b, c, first, second, jazz, bestOf};
    const struct
    {
        quint64 id;
        const char *title;
        QVZRSharedArtistList artists;
        std::shared_ptr<QVZRAlbum> album;
        quint64 rating;
    } songs[] = {
        {1, "s1", ab, first, 60},  {2, "s2", ab, first, 50}, {3, "s3", ab, second, 100},
        {4, "s4", artists({a, b, c}), second, 0}, {5, "s5", artists({a}), first, 80},
    };
    for (const auto &song : songs) {
        const auto made = track({.id = song.id, .title = QString::fromLatin1(song.title), .rating = song.rating});
        made->setArtists(song.artists);
        made->setAlbum(song.album);
        made->setGenre(jazz);
        items.append(made);
    }
    // The links between songs, albums, artists and genre must be in place by now, as the lists
    // below are read after this scan.
    scan(rule, items);

    const QVZRItemList children = a->children();
    // Four lists come first and the five songs after them; the fixed positions below rely on this
    // count.
    ASSERT_EQ(children.size(), 4 + 5);
    EXPECT_EQ(children.at(0), bestOf);
    EXPECT_EQ(children.at(1)->originalName(), QStringLiteral("Collaborations"));
    // Counts different albums and not songs: s1, s2 and s5 are on First, s3 and s4 on Second. All
    // five songs share one genre.
    EXPECT_EQ(children.at(2)->originalName(), QStringLiteral("A (2 Albums)"));
    EXPECT_EQ(children.at(3)->originalName(), QStringLiteral("A (1 Genre)"));
    EXPECT_EQ(titles(children.mid(4)), (QStringList{QStringLiteral("s1"), QStringLiteral("s2"), QStringLiteral("s3"),
                                                     QStringLiteral("s4"), QStringLiteral("s5")}));

    // Collaborations: [A, B] three times, [A, B, C] once.
    const auto collaborations = std::dynamic_pointer_cast<QVZRItemGroup>(children.at(1))->items();
    ASSERT_EQ(collaborations.size(), 2);
    // Collected by name, so the check does not depend on the order of the two groups.
    QHash<QString, quint64> counts;
    for (const auto &item : collaborations)
        counts.insert(item->originalName(), std::dynamic_pointer_cast<QVZRItemGroup>(item)->numberOfItems());
    // The artist being browsed leads, and the others follow after the ampersand, separated by
    // commas. The song s5 by A alone is in neither group.
    EXPECT_EQ(counts, (QHash<QString, quint64>{{QStringLiteral("A & B"), 3}, {QStringLiteral("A & B, C"), 1}}));
    const auto fromB = b->artistCollaborations();
    QStringList namesFromB;
    for (const auto &item : fromB)
        namesFromB.append(item->originalName());
    // The same group of three seen from B: now B leads, so the name depends on the artist it is
    // asked of.
    EXPECT_TRUE(namesFromB.contains(QStringLiteral("B & A, C")));

    // Best of A at three stars: 60, 100 and 80 are in, 50 and 0 are out.
    EXPECT_EQ(rule->bestOfListRating(), 6u);
    QStringList best = titles(bestOf->children());
    // Sorted because only the choice of songs matters here, not their order in the list.
    best.sort();
    EXPECT_EQ(best, (QStringList{QStringLiteral("s1"), QStringLiteral("s3"), QStringLiteral("s5")}));

    // A genre's album list carries no count.
    const QVZRItemList genreChildren = jazz->children();
    ASSERT_GE(genreChildren.size(), 2);
    EXPECT_EQ(genreChildren.at(0)->originalName(), QStringLiteral("Jazz Albums"));
    EXPECT_EQ(genreChildren.at(1)->originalName(), QStringLiteral("Jazz Artists"));
}

TEST_F(MusicTest, AnAlbumOfOneArtistBrowsesBackToTheArtist)
{
    const auto a = group<QVZRArtist>(QStringLiteral("A"));
    const auto b = group<QVZRArtist>(QStringLiteral("B"));
    const auto solo = group<QVZRAlbum>(QStringLiteral("Solo"));
    const auto mixed = group<QVZRAlbum>(QStringLiteral("Mixed"));
    QVZRItemList items{a, b, solo, mixed};
    // Both tracks of Solo name A alone, so the album can lead back to that artist. Mixed has one
    // track each by A and B, so neither of them may be its parent.
    const struct
    {
        quint64 id;
        std::shared_ptr<QVZRArtist> artist;
        std::shared_ptr<QVZRAlbum> album;
    } songs[] = {{1, a, solo}, {2, a, solo}, {3, a, mixed}, {4, b, mixed}};
    for (const auto &song : songs) {
        const auto made = track({.id = song.id, .title = QStringLiteral("t%1").arg(song.id)});
        made->setArtists(artists({song.artist}));
        made->setAlbum(song.album);
        items.append(made);
    }
    // The parents are read only after the scan, with the tracks already linked to artist and
    // album.
    scan(rule, items);
    EXPECT_EQ(solo->parentItem(), a);
    EXPECT_NE(mixed->parentItem(), a);
    EXPECT_NE(mixed->parentItem(), b);
}

TEST_F(MusicTest, ThresholdOptionsAndTheirMigration)
{
    // Migrating from 15 turns a stored threshold of 2 into 3. Given 16, the map comes back
    // unchanged, so properties that are already current are not shifted a second time.
    const auto restored = makeRule<QVZRMusicRule>(QVZRMusicRule::migrateProperties(
        {{QStringLiteral("className"), QStringLiteral("QVZRMusicRule")}, {QStringLiteral("bestOfListThreshold"), 2}},
        15));
    EXPECT_EQ(restored->bestOfListThreshold(), 3u);
    const QVariantMap current{{QStringLiteral("bestOfListThreshold"), 2}};
    EXPECT_EQ(QVZRMusicRule::migrateProperties(current, 16), current);
    // The loved and splitting options answer false whatever is set.
    rule->setValueForKey(true, QStringLiteral("splitArtists"));
    EXPECT_FALSE(rule->valueForKey(QStringLiteral("splitArtists")).toBool());
}

TEST_F(MusicTest, TrackInformationListsPlaysTempoAndFile)
{
    auto record = std::make_shared<QVMusicMediaItem>();
    record->setTitle(QStringLiteral("x"));
    record->playCount = 1;
    record->beatsPerMinute = 120;
    record->setLocation(QUrl::fromLocalFile(QStringLiteral("/m/x.wav")));
    const auto song = QVZRTrackItem::trackWithParent(rule, record, false);
    QStringList shown;
    for (const auto &item : song->additionalInfoItems())
        shown.append(item->displayName());
    // Guards the two at() calls. Entries after the first two are left open, as the record also has
    // a file.
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown.at(0), QStringLiteral("Played once"));
    EXPECT_EQ(shown.at(1), QStringLiteral("120 BPM"));
}

// The plays, tempo and bit rate read as the numbers they are up to the
// largest 32-bit value; a larger one (a broken tag) shows as that largest.
TEST_F(MusicTest, TrackInformationShowsNumbersAsTheyAreUpToThirtyTwoBits)
{
    // Zero plays are still worth a line, while a tempo or bit rate of zero is left out. The value
    // 1 << 32 is one above the largest 32-bit number: cut to its low 32 bits it would be 0 and
    // read as never played, so it has to be limited and not truncated.
    const struct
    {
        quint64 given;
        QStringList shown;
    } cases[] = {
        {0, {QStringLiteral("Never played")}},
        {1, {QStringLiteral("Played once"), QStringLiteral("1 BPM"), QStringLiteral("1 kbps")}},
        {320, {QStringLiteral("320 times played"), QStringLiteral("320 BPM"), QStringLiteral("320 kbps")}},
        {0xFFFFFFFF,
         {QStringLiteral("4294967295 times played"), QStringLiteral("4294967295 BPM"), QStringLiteral("4294967295 kbps")}},
        {quint64(1) << 32,
         {QStringLiteral("4294967295 times played"), QStringLiteral("4294967295 BPM"), QStringLiteral("4294967295 kbps")}},
        {~quint64(0),
         {QStringLiteral("4294967295 times played"), QStringLiteral("4294967295 BPM"), QStringLiteral("4294967295 kbps")}},
    };
    for (const auto &number : cases) {
        auto record = std::make_shared<QVMusicMediaItem>();
        record->setTitle(QStringLiteral("x"));
        // One number goes into all three fields, so a single row checks that plays, tempo and bit
        // rate treat it alike.
        record->playCount = number.given;
        record->beatsPerMinute = number.given;
        record->bitRate = number.given;
        const auto song = QVZRTrackItem::trackWithParent(rule, record, false);
        QStringList shown;
        for (const auto &item : song->additionalInfoItems())
            shown.append(item->displayName());
        // Compares the whole list; the record has no location, so no file entry is expected after
        // the numbers.
        EXPECT_EQ(shown, number.shown) << number.given;
    }
}

} // namespace

} // namespace zinnor
