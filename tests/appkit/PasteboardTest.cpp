/*
 * Exercises reading and writing of a pasteboard: type names, URLs, paths, text, index sets, file
 * promises, change counts and snapshots. Most tests use a temporary pasteboard and so share
 * nothing. Those on the general pasteboard work on the application's one clipboard and therefore
 * replace its contents before relying on them. Readers return an empty optional or a null string
 * for data that is absent or unusable, which the tests keep apart from data that is present but
 * empty.
 */
#include "QVPasteboard.h"
#include "QVPropertyList.h"

#include "TestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QScopeGuard>
#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace zinnor {

TEST(PasteboardType, MapsTypeNamesToMimeTypesAndBack)
{
    // The way back needs its own column because the mapping is not one to one. File URLs and other
    // URLs share text/uri-list, which reads back as the URL type, and the older string name reads
    // back as the current one. A name that is already a MIME type passes unchanged, while other
    // names get an application/x- prefix that is removed again on the way back.
    struct Case
    {
        QString type;
        QString mimeType;
        QString readBack;
    };
    const QList<Case> cases = {
        {QVPasteboardTypeString, QStringLiteral("text/plain"), QVPasteboardTypeString},
        {QStringLiteral("NSStringPboardType"), QStringLiteral("text/plain"), QVPasteboardTypeString},
        {QVPasteboardTypeFileURL, QStringLiteral("text/uri-list"), QVPasteboardTypeURL},
        {QVPasteboardTypeHTML, QStringLiteral("text/html"), QVPasteboardTypeHTML},
        {QVPasteboardTypeRTF, QStringLiteral("text/rtf"), QVPasteboardTypeRTF},
        {QVPasteboardTypeTIFF, QStringLiteral("image/tiff"), QVPasteboardTypeTIFF},
        {QStringLiteral("image/svg+xml"), QStringLiteral("image/svg+xml"), QStringLiteral("image/svg+xml")},
        {QVPasteboardTypeTransient, QStringLiteral("application/x-org.nspasteboard.TransientType"),
         QVPasteboardTypeTransient},
        {QVPasteboardType::indexSet(), QStringLiteral("application/x-QVPasteboardTypeIndexSet"),
         QVPasteboardType::indexSet()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(QVMimeTypeForPasteboardType(c.type), c.mimeType) << c.type.toStdString();
        EXPECT_EQ(QVPasteboardTypeForMimeType(c.mimeType), c.readBack) << c.mimeType.toStdString();
    }
    // Parameters after the semicolon do not keep the type from being recognised.
    EXPECT_EQ(QVPasteboardTypeForMimeType(QStringLiteral("text/plain;charset=utf-8")), QVPasteboardTypeString);
    // The application/x- prefix is not cut from this name; it comes back whole.
    EXPECT_EQ(QVPasteboardTypeForMimeType(QStringLiteral("application/x-qt-image")),
              QStringLiteral("application/x-qt-image"));
}

TEST(Pasteboard, WebURLsAreURLsButNotPaths)
{
    auto pasteboard = QVPasteboard::temporaryPasteboard();
    setURLs(*pasteboard, {QUrl(QStringLiteral("https://example.com/a b")), QUrl(QStringLiteral("mailto:x@y.z"))});
    EXPECT_TRUE(containsURLs(*pasteboard));
    EXPECT_EQ(urls(*pasteboard)->size(), 2);
    // Paths come only from file URLs. Without one the result is no value, not an empty list.
    EXPECT_FALSE(containsPaths(*pasteboard));
    EXPECT_FALSE(paths(*pasteboard).has_value());
}

TEST(Pasteboard, PathsAreTheFileURLsAmongTheURLs)
{
    auto pasteboard = QVPasteboard::temporaryPasteboard();
    // The text/uri-list format separates its entries by line breaks, so the newline in this name
    // survives only if it is encoded. Spaces and quotes must come back unchanged too.
    const QString path = QStringLiteral("/tmp/a folder/it's \"here\"\n.txt");
    setURLs(*pasteboard, {QUrl(QStringLiteral("https://example.com/")), QUrl::fromLocalFile(path)});
    ASSERT_TRUE(urls(*pasteboard).has_value());
    EXPECT_EQ(*urls(*pasteboard),
              (QList<QUrl>{QUrl(QStringLiteral("https://example.com/")), QUrl::fromLocalFile(path)}));
    EXPECT_TRUE(containsPaths(*pasteboard));
    // The web address is left out of the paths and does not spoil the result for the file beside
    // it.
    EXPECT_EQ(paths(*pasteboard), QStringList{path});

    auto twoPaths = QVPasteboard::temporaryPasteboard();
    setPaths(*twoPaths, {QStringLiteral("/a"), QStringLiteral("/b c")});
    EXPECT_TRUE(containsPaths(*twoPaths));
    EXPECT_EQ(paths(*twoPaths), (QStringList{QStringLiteral("/a"), QStringLiteral("/b c")}));
    // The file URL type is listed here even though the MIME name alone maps back to the general
    // URL type.
    EXPECT_TRUE(twoPaths->types().contains(QVPasteboardTypeFileURL));
}

TEST(Pasteboard, StringIsOnlyPlainText)
{
    auto pasteboard = QVPasteboard::temporaryPasteboard();
    pasteboard->setString(QStringLiteral("<b>rich</b>"), QVPasteboardTypeHTML);
    pasteboard->setString(QStringLiteral("{\\rtf1 rich}"), QVPasteboardTypeRTF);
    // Rich text is not converted: HTML and RTF alone give a null string until plain text is added.
    EXPECT_FALSE(containsString(*pasteboard));
    EXPECT_TRUE(string(*pasteboard).isNull());

    setString(*pasteboard, QStringLiteral("héllo"));
    EXPECT_TRUE(containsString(*pasteboard));
    EXPECT_EQ(string(*pasteboard), QStringLiteral("héllo"));
    EXPECT_EQ(QVPasteboard::temporaryPasteboardWithString(QStringLiteral("x"))->types(),
              QStringList{QVPasteboardTypeString});
}

TEST(Pasteboard, IndexSetRoundTripsAndRejectsOtherData)
{
    auto pasteboard = QVPasteboard::temporaryPasteboard();
    EXPECT_FALSE(indexSet(*pasteboard).has_value());
    // The indexes are sorted, the second 2 is dropped and neighbours are joined. That leaves 1 to
    // 3, 7 and 9, stored as location and length: {1, 3}, {7, 1}, {9, 1}.
    setIndexSet(*pasteboard, indexSetWithIndexes({7, 1, 2, 3, 9, 2}));
    EXPECT_TRUE(containsIndexSet(*pasteboard));
    EXPECT_EQ(indexSet(*pasteboard), (QVIndexSet{{1, 3}, {7, 1}, {9, 1}}));

    // An empty set is a value of its own and reads back as such, unlike the missing value of the
    // untouched pasteboard above.
    setIndexSet(*pasteboard, {});
    EXPECT_EQ(indexSet(*pasteboard), QVIndexSet{});

    for (const QByteArray &garbage :
         {QByteArray("not an archive"), QByteArray("bplist00"),
          QByteArray("<plist><dict><key>$class</key><string>NSArray</string></dict></plist>")}) {
        auto other = QVPasteboard::temporaryPasteboard();
        other->setData(garbage, QVPasteboardType::indexSet());
        // The contains check looks only for the type, so it is true for garbage as well. Only
        // decoding tells whether there is a set, so callers have to check the result of indexSet
        // too.
        EXPECT_TRUE(containsIndexSet(*other));
        EXPECT_FALSE(indexSet(*other).has_value()) << garbage.toStdString();
    }

    auto negative = QVPasteboard::temporaryPasteboard();
    // One negative index keeps the whole set from being written; the valid 2 is not written alone.
    setIndexSet(*negative, indexSetWithIndexes({-1, 2}));
    EXPECT_FALSE(containsIndexSet(*negative));
}

// Readable failures of the comparisons below.
void PrintTo(const QVIndexRange &range, std::ostream *os)
{
    *os << "{" << range.location << ", " << range.length << "}";
}

namespace {

// The end of a range, location plus length, may reach this value but not pass it.
constexpr qint64 kLargest = std::numeric_limits<qint64>::max();

// A pasteboard holding an index-set archive of the ranges as they are given.
std::shared_ptr<QVPasteboard> pasteboardWithRanges(const QVariantList &ranges)
{
    auto pasteboard = QVPasteboard::temporaryPasteboard();
    // The archive is put together by hand because setIndexSet merges and refuses ranges, and the
    // reader could then not be shown bad ones. The list is flat, with location and length taking
    // turns.
    const QVariantMap archive{{"$class", QString("NSIndexSet")}, {"NSRanges", ranges}};
    pasteboard->setData(QVPropertyList::toData(archive, QVPropertyList::Format::Binary), QVPasteboardType::indexSet());
    return pasteboard;
}

} // namespace

TEST(Pasteboard, IndexSetsKeepTheirRangesAndRefuseRangesBeyondTheLargestIndex)
{
    QVariantList hundredLarge;
    QVIndexSet hundredLargeSet;
    for (qint64 i = 0; i < 100; ++i) {
        // Range i starts at i * 2^25 and is 2^24 long, so a gap of 2^24 follows it and no two
        // ranges merge. Together they cover 1,677,721,600 indexes, far too many to handle one by
        // one, so the work has to go by ranges.
        hundredLarge << i * (qint64(1) << 25) << (qint64(1) << 24);
        hundredLargeSet.append({i * (qint64(1) << 25), qint64(1) << 24});
    }
    struct Case
    {
        const char *name;
        QVariantList ranges;
        std::optional<QVIndexSet> expected;
    };
    // The unsorted case holds the pairs {9, 2}, {0, 3}, {2, 4}, {20, 0} and {11, 1}. The second
    // and third overlap and become {0, 6}, the first and last touch and become {9, 3}, and the
    // empty one vanishes. At the limit, kLargest - 5 plus 5 is exactly kLargest and is accepted,
    // while kLargest - 1 plus 5 lies 4 beyond it. That sum does not fit a qint64, and signed
    // overflow is undefined in C++.
    const QList<Case> cases{
        {"100 ranges of 2^24 indexes", hundredLarge, hundredLargeSet},
        {"unsorted, overlapping, touching and empty", QVariantList{9, 2, 0, 3, 2, 4, 20, 0, 11, 1},
         QVIndexSet{{0, 6}, {9, 3}}},
        {"every index", QVariantList{0, kLargest}, QVIndexSet{{0, kLargest}}},
        {"ending at the largest qint64", QVariantList{kLargest - 5, 5}, QVIndexSet{{kLargest - 5, 5}}},
        {"ending beyond the largest qint64", QVariantList{kLargest - 1, 5}, std::nullopt},
        {"long range beyond the largest qint64", QVariantList{2, kLargest}, std::nullopt},
        {"negative location", QVariantList{-3, 2}, std::nullopt},
        {"negative length", QVariantList{3, -2}, std::nullopt},
        {"odd number of values", QVariantList{1, 2, 3}, std::nullopt},
        {"not integers", QVariantList{1, 2.5}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(indexSet(*pasteboardWithRanges(c.ranges)), c.expected) << c.name;

    // Writing checks and merges the same way; it writes nothing it would not read.
    struct WriteCase
    {
        const char *name;
        QVIndexSet given;
        std::optional<QVIndexSet> written;
    };
    // In the case that ends beyond the largest value, {0, 1} is valid by itself, yet the set is
    // refused as a whole instead of being cut down to its good part.
    const QList<WriteCase> writeCases{
        {"100 ranges of 2^24 indexes", hundredLargeSet, hundredLargeSet},
        {"unsorted, overlapping and touching", QVIndexSet{{9, 2}, {0, 3}, {2, 4}, {20, 0}, {11, 1}},
         QVIndexSet{{0, 6}, {9, 3}}},
        {"ending at the largest qint64", QVIndexSet{{kLargest - 5, 5}}, QVIndexSet{{kLargest - 5, 5}}},
        {"ending beyond the largest qint64", QVIndexSet{{0, 1}, {kLargest - 1, 5}}, std::nullopt},
        {"negative length", QVIndexSet{{3, -2}}, std::nullopt},
    };
    for (const WriteCase &c : writeCases) {
        auto pasteboard = QVPasteboard::temporaryPasteboard();
        setIndexSet(*pasteboard, c.given);
        EXPECT_EQ(containsIndexSet(*pasteboard), c.written.has_value()) << c.name;
        EXPECT_EQ(indexSet(*pasteboard), c.written) << c.name;
    }
}

TEST(Pasteboard, DeeplyNestedArchiveIsNoIndexSet)
{
    // What another application may put on the clipboard: 100 objects, each
    // holding the next inside 500 nested arrays.
    const auto uid = [](qint64 index) { return QVariant::fromValue(QVPropertyListUID{quint64(index)}); };
    // Objects refer to each other by their position in this list: 0 is the null object and 1 the
    // class description that uid(1) names below.
    QVariantList objects{QString("$null"),
                         QVariantMap{{"$classname", QString("NSIndexSet")}, {"$classes", QVariantList{"NSIndexSet"}}}};
    QVariant next = uid(0);
    // The first object lands at position 2 and wraps the null object. Each later one wraps its
    // predecessor, so the last is at 101 and becomes the root. Following the chain from there
    // passes 100 * 500 = 50,000 nested arrays, which a decoder that recurses without a limit could
    // not be sure to survive.
    for (int object = 0; object < 100; ++object) {
        QVariant field = next;
        for (int array = 0; array < 500; ++array)
            field = QVariantList{field};
        objects.append(QVariantMap{{"$class", uid(1)}, {"NSRanges", field}});
        next = uid(objects.size() - 1);
    }
    const QVariantMap archive{
        {"$archiver", QString("NSKeyedArchiver")}, {"$objects", objects}, {"$top", QVariantMap{{"root", next}}}};
    const QByteArray data = QVPropertyList::toData(archive, QVPropertyList::Format::Binary);
    // Without data the refusal at the end would prove nothing about the nesting.
    ASSERT_FALSE(data.isEmpty());

    QMimeData drop;
    drop.setData(QVMimeTypeForPasteboardType(QVPasteboardType::indexSet()), data);
    auto pasteboard = QVPasteboard::pasteboardWithMimeData(&drop);
    EXPECT_TRUE(containsIndexSet(*pasteboard));
    EXPECT_FALSE(indexSet(*pasteboard).has_value());
}

TEST(Pasteboard, FilePromisesGiveOneEmptyAnswer)
{
    auto pasteboard = QVPasteboard::temporaryPasteboard();
    // The promise carries no bytes; the presence of its type is what counts.
    pasteboard->setData(QByteArray(), QVPasteboardType::filePromise());
    pasteboard->setString(QStringLiteral("public.jpeg"), QVPasteboardType::promisedContentType());
    EXPECT_TRUE(containsFilePromise(*pasteboard));
    EXPECT_EQ(promisedFiletype(*pasteboard), QStringLiteral("public.jpeg"));

    int calls = 0;
    bool gotNothing = false;
    // The callback writes to locals by reference, so the test has to wait for it before returning.
    writePromisedFilesToDirectory(*pasteboard, QVTest::homePath(), [&](std::optional<QStringList> paths) {
        ++calls;
        gotNothing = !paths.has_value();
    });
    EXPECT_EQ(calls, 0); // on the main queue, later
    ASSERT_TRUE(QVTest::waitUntil([&] { return calls > 0; }));
    // The wait ends with the first call. Running the event loop a little longer gives a wrong
    // second call the chance to show up.
    QVTest::spinEventLoop(20);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(gotNothing);
}

TEST(Pasteboard, GeneralPasteboardWritesTheClipboardAndCountsChanges)
{
    QVPasteboard &general = QVPasteboard::generalPasteboard();
    const qint64 before = general.changeCount();
    // Clearing returns the new change count, the mark against which the later writes are compared.
    const qint64 cleared = general.clearContents();
    EXPECT_GT(cleared, before);
    setString(general, QStringLiteral("one"));
    general.setString(QStringLiteral("marker"), QVPasteboardTypeTransient);
    EXPECT_EQ(general.changeCount(), cleared); // adding types is not a change of contents
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("one"));
    EXPECT_EQ(general.types(), (QStringList{QVPasteboardTypeString, QVPasteboardTypeTransient}));

    // Another writer of the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("theirs"));
    // A write that did not go through the pasteboard object must be noticed as well, or a reader
    // would go on seeing "one".
    EXPECT_GT(general.changeCount(), cleared);
    EXPECT_EQ(string(general), QStringLiteral("theirs"));
    // Adding a type keeps their contents.
    general.setString(QStringLiteral("yes"), QVPasteboardTypeAutoGenerated);
    EXPECT_EQ(string(general), QStringLiteral("theirs"));
    EXPECT_TRUE(general.hasType(QVPasteboardTypeAutoGenerated));
}

TEST(Pasteboard, SnapshotRestoresEveryType)
{
    QVPasteboard &general = QVPasteboard::generalPasteboard();
    general.clearContents();
    setString(general, QStringLiteral("original"));
    general.setString(QStringLiteral("<i>original</i>"), QVPasteboardTypeHTML);
    const QVPasteboardSnapshot snapshot = general.snapshot();

    general.clearContents();
    setString(general, QStringLiteral("transient"));
    general.restoreFromSnapshot(snapshot);
    EXPECT_EQ(string(general), QStringLiteral("original"));
    EXPECT_EQ(general.stringForType(QVPasteboardTypeHTML), QStringLiteral("<i>original</i>"));
    // Taking a snapshot again must give an equal one, so restoring neither loses nor adds a type.
    EXPECT_EQ(general.snapshot(), snapshot);

    // A snapshot is not tied to the pasteboard it came from. Here it goes into a temporary one,
    // out as mime data the caller owns, and back into a third pasteboard.
    auto copy = QVPasteboard::temporaryPasteboard();
    copy->restoreFromSnapshot(snapshot);
    EXPECT_EQ(string(*copy), QStringLiteral("original"));
    const std::unique_ptr<QMimeData> data = copy->mimeData();
    EXPECT_EQ(data->text(), QStringLiteral("original"));
    EXPECT_EQ(string(*QVPasteboard::pasteboardWithMimeData(data.get())), QStringLiteral("original"));
}

namespace {

// The types the clipboard holds each time it is set, as a Wayland
// compositor learns them: when the clipboard is set, and never later.
struct Announcements
{
    // One entry for each change of the clipboard, in order, so both the number of writes and the
    // types in each can be compared.
    QList<QStringList> types;
    QMetaObject::Connection connection;

    Announcements()
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        // The lambda captures this and the connection has no context object to end it, so the
        // destructor must disconnect before the list is gone.
        connection = QObject::connect(clipboard, &QClipboard::changed, [this, clipboard](QClipboard::Mode mode) {
            // Changes of the mouse selection or the find buffer send the same signal and must not
            // be counted.
            if (mode == QClipboard::Clipboard)
                types.append(clipboard->mimeData(QClipboard::Clipboard)->formats());
        });
    }
    ~Announcements() { QObject::disconnect(connection); }
};

} // namespace

TEST(Pasteboard, WhereTheClipboardTakesWholeWritesEveryWriterHandsAllItsTypes)
{
    QVPasteboard::setTakesWholeWritesOnlyForTesting(true);
    // The guard takes the override back even when an ASSERT leaves the test early, so later tests
    // do not run with it.
    const auto platform = qScopeGuard([] { QVPasteboard::setTakesWholeWritesOnlyForTesting(std::nullopt); });
    QVPasteboard &general = QVPasteboard::generalPasteboard();
    // The order matters in the comparisons below: text is written first, then HTML.
    const QStringList both{QStringLiteral("text/plain"), QStringLiteral("text/html")};

    {
        SCOPED_TRACE("a writer that gathers its writes");
        Announcements announced;
        const qint64 before = general.changeCount();
        {
            // While this object lives, the writes are held back; the end of its scope hands them
            // over in one go. That is why the inner block closes before the announcements are
            // compared.
            const QVPasteboardWriting writing(general);
            general.clearContents();
            setString(general, QStringLiteral("gathered"));
            // This process reads what was written before it is handed.
            EXPECT_EQ(string(general), QStringLiteral("gathered"));
            general.setString(QStringLiteral("<b>gathered</b>"), QVPasteboardTypeHTML);
            EXPECT_TRUE(announced.types.isEmpty());
        }
        EXPECT_EQ(announced.types, QList<QStringList>{both});
        // The clear and both writes count as a single change.
        EXPECT_EQ(general.changeCount(), before + 1);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("gathered"));
    }
    {
        SCOPED_TRACE("a writer that adds its types one by one");
        Announcements announced;
        general.clearContents();
        setString(general, QStringLiteral("one by one"));
        general.setString(QStringLiteral("<b>one by one</b>"), QVPasteboardTypeHTML);
        // Checked with ASSERT because last() must not be called on an empty list. How many
        // announcements come without gathering is left open; only the final one has to name both
        // types.
        ASSERT_FALSE(announced.types.isEmpty());
        EXPECT_EQ(announced.types.last(), both) << "a type added later was never announced";
        EXPECT_EQ(string(general), QStringLiteral("one by one"));
    }
    {
        SCOPED_TRACE("a snapshot restored inside a gathering writer");
        Announcements announced;
        {
            const QVPasteboardWriting writing(general);
            // A restore replaces the contents, but inside the scope it must be held back like
            // other writes. Otherwise the text would be announced first without the HTML.
            general.restoreFromSnapshot({{QStringLiteral("text/plain"), "restored"}});
            general.setString(QStringLiteral("<b>restored</b>"), QVPasteboardTypeHTML);
        }
        EXPECT_EQ(announced.types, QList<QStringList>{both});
    }
}

} // namespace zinnor
