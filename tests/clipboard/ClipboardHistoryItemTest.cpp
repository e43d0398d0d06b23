/*
 * Follows a clipboard history entry through its life: made from a pasteboard, described for the
 * list, compared with other entries, merged, encoded and decoded, written back and previewed. The
 * helpers at the top build a temporary pasteboard from pairs of type and data and turn it into an
 * entry, which is null when the content is refused. Entries are compared by content, so tests
 * check isEqual() together with hash(). Some tests change state shared by the process, such as the
 * user defaults or the item store, and must put it back for the tests after them.
 */
#include "QVPasteboard.h"
#include "QVPropertyList.h"
#include "QVUserDefaults.h"
#include "QVZRClipboardHistoryItem.h"
#include "QVZRPlainItemStore.h"
#include "QVZRStringItem.h"
#include "QVZRPasteboardSnapshots.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// Sets the types in the order given; an empty list yields a pasteboard without data.
std::shared_ptr<QVPasteboard> pasteboardWith(const QList<std::pair<QString, QByteArray>> &types)
{
    auto pasteboard = QVPasteboard::temporaryPasteboard();
    for (const auto &[type, data] : types)
        pasteboard->setData(data, type);
    return pasteboard;
}

// The pasteboard is gone when this returns, so an entry has to hold its own data. A null result
// means that the content was not recorded, which the refusal tests rely on.
std::shared_ptr<QVZRClipboardHistoryItem> entryOf(const QList<std::pair<QString, QByteArray>> &types)
{
    return QVZRClipboardHistoryItem::itemWithPasteboard(*pasteboardWith(types), QStringLiteral("Editor"));
}

std::shared_ptr<QVZRClipboardHistoryItem> textEntry(const QString &text)
{
    return entryOf({{QStringLiteral("text/plain"), text.toUtf8()}});
}

// Encodes an image of one colour in memory. The default of 40 × 20 is the size that the image test
// expects in the details and after scaling.
QByteArray png(QColor color, QSize size = QSize(40, 20))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

} // namespace

// Text is measured in characters as a reader sees them: "e", a combining accent and "e" are three
// code units but 2 characters. From 10000 characters on the size is shown instead, rounded down:
// 10000 / 1024 = 9.77 gives "9 kB". Text with line breaks is counted in lines.
TEST(ClipboardHistoryItem, TextDetails)
{
    const struct
    {
        const char *label;
        QString text;
        QString title;
        QString details;
        bool dimmed;
    } cases[] = {
        {"blank text", QStringLiteral("  \n "), QStringLiteral("no printable characters"), QStringLiteral("2 lines"),
         true},
        {"one character", QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("1 character"), false},
        {"composed characters counted once", QStringLiteral("e\u0301e"), QStringLiteral("e\u0301e"),
         QStringLiteral("2 characters"), false},
        {"9999 characters", QString(9999, u'a'), QString(300, u'a'), QStringLiteral("9999 characters"), false},
        {"10000 characters", QString(10000, u'a'), QString(300, u'a'), QStringLiteral("9 kB"), false},
        {"lines", QStringLiteral("a\nb\nc"), QStringLiteral("a | b | c"), QStringLiteral("3 lines"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const auto entry = textEntry(c.text);
        ASSERT_TRUE(entry);
        // Both sides are cut to 200 characters and composed first, so the exact length of a long
        // title and the form of its accents do not matter here.
        EXPECT_EQ(entry->displayName().left(200).normalized(QString::NormalizationForm_C),
                  c.title.left(200).normalized(QString::NormalizationForm_C));
        EXPECT_EQ(entry->contentDetails(), c.details);
        EXPECT_EQ(entry->dimmedTitle(), c.dimmed);
        EXPECT_EQ(entry->iconName(false), QStringLiteral("ClipText"));
        // Blank text is dimmed and stands for no item; the other rows have one.
        EXPECT_EQ(bool(entry->representedItem()), !c.dimmed);
    }
}

// The deemphasized range covers the details and the separator, leaving the program's name to stand
// out: "5 characters" is 12 long and " · " adds 3, which gives 15. Without a name the separator
// goes too, and the range covers the whole 12.
TEST(ClipboardHistoryItem, ListTextsNameTheOriginatorWhenThereIsOne)
{
    const struct
    {
        QString originator;
        QString subtitle;
        QVRange deemphasized;
    } cases[] = {
        {QStringLiteral("Editor"), QStringLiteral("5 characters \u00B7 Editor"), QVRange{0, 15}},
        // A copy whose program could not be named.
        {QStringLiteral(""), QStringLiteral("5 characters"), QVRange{0, 12}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.originator.toStdString());
        const auto entry = QVZRClipboardHistoryItem::itemWithPasteboard(
            *pasteboardWith({{QStringLiteral("text/plain"), "hello"}}), c.originator);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->subtitleForDisplayContext(nullptr), c.subtitle);
        // Starts as an empty range, so the values checked below must have been filled in by the
        // call.
        QVRange deemphasized{0, 0};
        EXPECT_EQ(entry->itemListLabeledExtraDetailsForDisplayContext(nullptr, &deemphasized), c.subtitle);
        EXPECT_EQ(deemphasized.location, c.deemphasized.location);
        EXPECT_EQ(deemphasized.length, c.deemphasized.length);
    }
}

// Each row adds one marking to ordinary text that would otherwise be recorded, so the refusal is
// due to the marking. The last row has no data, which makes no entry either.
TEST(ClipboardHistoryItem, ContentThatIsNeverRecorded)
{
    const QByteArray secret("hunter2");
    const struct
    {
        const char *label;
        QList<std::pair<QString, QByteArray>> types;
    } cases[] = {
        {"KDE secret hint", {{QStringLiteral("text/plain"), secret}, {QStringLiteral("x-kde-passwordManagerHint"), "secret"}}},
        {"transient", {{QStringLiteral("text/plain"), secret}, {QVPasteboardTypeTransient, "x"}}},
        {"concealed", {{QStringLiteral("text/plain"), secret}, {QVPasteboardTypeConcealed, "x"}}},
        {"marker ignore",
         {{QStringLiteral("text/plain"), secret}, {QVZRClipboardHistoryItem::markerType(), "ignore"}}},
        {"nothing at all", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(entryOf(c.types));
    }
    // A hint other than "secret" is no secret.
    EXPECT_TRUE(entryOf({{QStringLiteral("text/plain"), secret}, {QStringLiteral("x-kde-passwordManagerHint"), "other"}}));
}

// The hint is compared without regard to case, and with white space and NULs at both ends ignored.
// The rest must match as a whole, so "secrets", "not secret" and a NUL in the middle do not count.
// Values containing NULs are given with their length, since a plain C string would end at the
// first one.
TEST(ClipboardHistoryItem, EveryHintOfASecretKeepsTheCopyOut)
{
    const QByteArray password("hunter2");
    const QString hint = QStringLiteral("x-kde-passwordManagerHint");
    const struct
    {
        QByteArray value;
        bool kept;
    } cases[] = {
        {"secret", false},
        {"SECRET", false},
        {"Secret", false},
        {QByteArray("secret\0", 7), false},
        {QByteArray("SeCrEt\0\0", 8), false},
        {" secret", false},
        {"secret\n", false},
        {QByteArray("\0 secret \r\n", 11), false},
        {"public", true},
        {"", true},
        {"secrets", true},
        {"not secret", true},
        {QByteArray("sec\0ret", 7), true},
    };
    for (const auto &c : cases) {
        // Percent encoding keeps NULs and line breaks readable in a failure message.
        SCOPED_TRACE(c.value.toPercentEncoding().toStdString());
        EXPECT_EQ(bool(entryOf({{QStringLiteral("text/plain"), password}, {hint, c.value}})), c.kept);
    }
    // The history's own marker on the copy does not let a secret in.
    for (const auto &secretType : {std::pair<QString, QByteArray>{hint, "Secret"}, {QVPasteboardTypeConcealed, "x"}})
        EXPECT_FALSE(entryOf(
            {{QStringLiteral("text/plain"), password}, {QVZRClipboardHistoryItem::markerType(), "local"}, secretType}));
}

// The limit is inclusive: with 4 set, "1234" is kept and the five bytes of "12345" are refused.
TEST(ClipboardHistoryItem, MaximumDataSize)
{
    QVUserDefaults::standardUserDefaults().setInteger(4, QStringLiteral("ClipboardHistoryMaxDataSize"));
    EXPECT_FALSE(textEntry(QStringLiteral("12345")));
    EXPECT_TRUE(textEntry(QStringLiteral("1234")));
    // The defaults are shared by the process; left at 4, the setting would make later tests lose
    // their longer texts.
    QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("ClipboardHistoryMaxDataSize"));
}

// Equal data is stored and counted once: "same" under two types gives 4 bytes and "other" gives 5,
// so 9 and not 13.
TEST(ClipboardHistoryItem, SnapshotSharesEqualData)
{
    const auto pasteboard = pasteboardWith({{QStringLiteral("text/plain"), "same"}, {QStringLiteral("text/rtf"), "same"},
                                            {QStringLiteral("text/html"), "other"}});
    quint64 size = 0;
    const QVPasteboardSnapshot snapshot = QVZRFilteredSnapshot(*pasteboard, nullptr, &size);
    ASSERT_EQ(snapshot.size(), 3);
    EXPECT_EQ(size, 9u);
    // Compares addresses, not bytes, to prove that both types share one buffer. constData()
    // matters, because data() could detach and make a copy.
    EXPECT_EQ(snapshot.at(0).second.constData(), snapshot.at(1).second.constData());
    EXPECT_EQ(QVZRSnapshotSize(snapshot), 9u);
}

// The first two entries hold the same picture but carry different extra types, and these must not
// keep them apart.
TEST(ClipboardHistoryItem, ImagesAreEqualByTheirPixels)
{
    const auto first = entryOf({{QStringLiteral("image/png"), png(Qt::red)}, {QStringLiteral("text/html"), "<img>"}});
    const auto second = entryOf({{QStringLiteral("image/png"), png(Qt::red)}, {QStringLiteral("text/x-moz-url"), "u"}});
    const auto other = entryOf({{QStringLiteral("image/png"), png(Qt::blue)}});
    ASSERT_TRUE(first && second && other);
    EXPECT_TRUE(first->isEqual(*second));
    EXPECT_EQ(first->hash(), second->hash());
    EXPECT_FALSE(first->isEqual(*other));
    EXPECT_EQ(first->contentDetails(), QStringLiteral("40 × 20"));
    EXPECT_EQ(first->iconName(false), QStringLiteral("ClipImage"));
    // The picture is scaled with its proportions kept: 40 to 32 is a factor of 0.8, and 20 × 0.8 =
    // 16.
    EXPECT_EQ(first->image().size(), QSize(32, 16));
}

// The plain text beside the RTF supplies nothing to the identity, so an entry with the same RTF
// alone is equal. Data that does not parse as RTF makes no entry when there is nothing else to
// use.
TEST(ClipboardHistoryItem, RichTextIsIdentifiedByItsRTF)
{
    const auto rich = entryOf({{QStringLiteral("text/rtf"), "{\\rtf1 Bold}"}, {QStringLiteral("text/plain"), "Bold"}});
    ASSERT_TRUE(rich);
    EXPECT_EQ(rich->displayName(), QStringLiteral("Bold"));
    EXPECT_EQ(rich->iconName(false), QStringLiteral("ClipRichText"));
    const auto sameRTF = entryOf({{QStringLiteral("text/rtf"), "{\\rtf1 Bold}"}});
    EXPECT_TRUE(rich->isEqual(*sameRTF));
    EXPECT_FALSE(entryOf({{QStringLiteral("text/rtf"), "not rtf"}}));
}

TEST(ClipboardHistoryItem, FilesAndPathText)
{
    // The space in the folder name is percent-encoded in the URL, so the fingerprint below must
    // hold the decoded path.
    const QString folder = QVTest::homePath() + QStringLiteral("/Entry Files");
    QDir().mkpath(folder);
    QVTest::writeFile(folder + QStringLiteral("/x"), "x");
    const auto files = entryOf({{QStringLiteral("text/uri-list"), QUrl::fromLocalFile(folder + QStringLiteral("/x")).toEncoded()}});
    ASSERT_TRUE(files);
    EXPECT_EQ(files->iconName(false), QStringLiteral("ClipDocument"));
    EXPECT_EQ(files->fingerprint().value(QVPasteboardTypeFileURL).toStringList(),
              QStringList{folder + QStringLiteral("/x")});

    // "~/…" text names the file; a relative line names none.
    QVTest::writeFile(QVTest::homePath() + QStringLiteral("/x"), "x");
    const auto tilde = textEntry(QStringLiteral("~/x"));
    EXPECT_EQ(tilde->fingerprint().value(QVPasteboardTypeFileURL).toStringList(),
              QStringList{QVTest::homePath() + QStringLiteral("/x")});
    // The file "x" does exist in the home folder, yet the bare name is not looked up there.
    EXPECT_TRUE(textEntry(QStringLiteral("x"))->fingerprint().isEmpty());
}

// A copied text goes where a text goes: the entry asks the text it holds.
TEST(ClipboardHistoryItem, ACopiedTextIsSentWhereItsTextWouldBe)
{
    // A store that knows a single category, "Action", and returns null for other names. A target
    // can therefore come from nowhere else.
    class Categories : public QVZRPlainItemStore
    {
    public:
        std::shared_ptr<QVZRItem> categoryWithName(const QString &name) override
        {
            return name == QLatin1String("Action") ? actions : nullptr;
        }
        std::shared_ptr<QVZRItem> actions = QVZRStringItem::stringItem(QStringLiteral("Actions"));
    };
    const auto store = std::make_shared<Categories>();
    // The shared store is kept and put back before the first ASSERT, since a failing ASSERT leaves
    // the test at once and would leave the stub in place.
    const std::shared_ptr<QVZRItemStore> previous = QVZRItemStore::sharedStore();
    QVZRItemStore::setSharedStore(store);
    const auto entry = textEntry(QStringLiteral("hello"));
    const QVZRItemList targets = entry->preferredSendToTargetItems();
    QVZRItemStore::setSharedStore(previous);
    ASSERT_TRUE(entry->representedItem());
    ASSERT_EQ(targets.size(), 1);
    // Pointer equality: the target is the stub's own category item.
    EXPECT_EQ(targets.first(), store->actions);
}

TEST(ClipboardHistoryItem, FilesCopiedAgainAreTheEntryReadBackFromTheStoredHistory)
{
    const QString folder = QVTest::homePath() + QStringLiteral("/Copied Again");
    QDir().mkpath(folder);
    QVTest::writeFile(folder + QStringLiteral("/a"), "a");
    QVTest::writeFile(folder + QStringLiteral("/b"), "b");
    // Builds the same copy anew each time it is called: two encoded URLs separated by CRLF, the
    // line ending of text/uri-list.
    const auto copy = [&] {
        return entryOf({{QStringLiteral("text/uri-list"),
                         QUrl::fromLocalFile(folder + QStringLiteral("/a")).toEncoded() + "\r\n"
                             + QUrl::fromLocalFile(folder + QStringLiteral("/b")).toEncoded()}});
    };
    const auto first = copy();
    ASSERT_TRUE(first);
    // Through the file's own form, as the history is read at the next start.
    const QByteArray stored = QVPropertyList::toData(first->encoded(), QVPropertyList::Format::Binary);
    const auto readBack = QVZRClipboardHistoryItem::decoded(QVPropertyList::fromData(stored));
    ASSERT_TRUE(readBack);
    const auto again = copy();
    // Checked in both directions, since one side was made from a pasteboard and the other from
    // stored data, and a difference in how they hold the paths could show on one side alone.
    EXPECT_TRUE(again->isEqual(*readBack));
    EXPECT_TRUE(readBack->isEqual(*again));
    // Equal entries need equal hashes, or a lookup by hash would treat the fresh copy as new.
    EXPECT_EQ(again->hash(), readBack->hash());
}

// A line break is put between the texts unless the first already ends with one, so "a" and "a\n"
// both give "a\nb". Rich text joins with its plain characters, while an image cannot be appended
// to text and gives null.
TEST(ClipboardHistoryItem, Merging)
{
    const auto merged = textEntry(QStringLiteral("a"))->itemByAppendingItem(*textEntry(QStringLiteral("b")));
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->pasteboardString(), QStringLiteral("a\nb"));
    const auto noExtraBreak = textEntry(QStringLiteral("a\n"))->itemByAppendingItem(*textEntry(QStringLiteral("b")));
    EXPECT_EQ(noExtraBreak->pasteboardString(), QStringLiteral("a\nb"));
    const auto rich = entryOf({{QStringLiteral("text/rtf"), "{\\rtf1 r}"}});
    EXPECT_EQ(textEntry(QStringLiteral("a"))->itemByAppendingItem(*rich)->pasteboardString(), QStringLiteral("a\nr"));
    const auto image = entryOf({{QStringLiteral("image/png"), png(Qt::red)}});
    EXPECT_FALSE(textEntry(QStringLiteral("a"))->itemByAppendingItem(*image));
}

// The marker is readable on the new entry but is not carried through the stored form, so it comes
// back empty. Content, time stamp, name and image size survive. The runtime ID does not: a decoded
// entry gets another one.
TEST(ClipboardHistoryItem, StoredFormRoundTrip)
{
    const auto entry = entryOf({{QStringLiteral("text/plain"), "kept"}, {QVZRClipboardHistoryItem::markerType(), "local"},
                                {QStringLiteral("image/png"), png(Qt::green)}});
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->marker(), QStringLiteral("local"));
    // The marker is never part of the snapshot.
    EXPECT_FALSE(QVZRSnapshotHasType(entry->snapshot(), QVZRClipboardHistoryItem::markerMimeType()));
    const auto decoded = QVZRClipboardHistoryItem::decoded(entry->encoded());
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->isEqual(*entry));
    EXPECT_TRUE(decoded->marker().isEmpty());
    EXPECT_EQ(decoded->timestamp(), entry->timestamp());
    EXPECT_EQ(decoded->displayName(), entry->displayName());
    EXPECT_EQ(decoded->image().size(), entry->image().size());
    EXPECT_NE(decoded->runtimeID(), entry->runtimeID());

    const auto text = QVZRClipboardHistoryItem::decoded(textEntry(QStringLiteral("t"))->encoded());
    // The item that the text stands for is there again after decoding.
    EXPECT_TRUE(text->representedItem());
    // Stored data of the wrong shape must give null, both when the whole value is a string and
    // when the snapshot is a number.
    EXPECT_FALSE(QVZRClipboardHistoryItem::decoded(QVariant(QStringLiteral("junk"))));
    EXPECT_FALSE(QVZRClipboardHistoryItem::decoded(QVariantMap{{QStringLiteral("snapshot"), 3}}));
}

// An empty list of types writes the entry with the "local" marker. Naming a type narrows the write
// to it and replaces what was there: after asking for the string, just text/plain is left, without
// HTML or marker.
TEST(ClipboardHistoryItem, WritingBack)
{
    const auto entry = entryOf({{QStringLiteral("text/plain"), "t"}, {QStringLiteral("text/html"), "<b>t</b>"}});
    const auto pasteboard = QVPasteboard::temporaryPasteboard();
    EXPECT_TRUE(entry->writeToPasteboard(*pasteboard, {}));
    EXPECT_EQ(pasteboard->dataForType(QVZRClipboardHistoryItem::markerType()), QByteArray("local"));
    EXPECT_TRUE(entry->writeToPasteboard(*pasteboard, {QVPasteboardTypeString}));
    EXPECT_EQ(pasteboard->mimeTypes(), QStringList{QStringLiteral("text/plain")});
    // The entry holds no PNG, so the write fails, and it must do so before the pasteboard is
    // touched: the earlier text is still there.
    EXPECT_FALSE(entry->writeToPasteboard(*pasteboard, {QVPasteboardTypePNG}));
    EXPECT_EQ(pasteboard->mimeTypes(), QStringList{QStringLiteral("text/plain")});
}

TEST(ClipboardHistoryItem, PreviewFilesAreTheUsersAlone)
{
    const auto entry = textEntry(QStringLiteral("preview"));
    const QList<QUrl> urls = entry->quickLookURLs();
    ASSERT_EQ(urls.size(), 1);
    const QFileInfo file(urls.first().toLocalFile());
    EXPECT_EQ(QVTest::readFile(file.filePath()), QByteArray("preview"));
    // For a file of the current user, Qt reports the owner's rights a second time as the user's,
    // so all four flags together mean 0600. Any right for the group or others would break the
    // equality.
    EXPECT_EQ(file.permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // The folder is checked too, since its own rights decide who can list the previews.
    EXPECT_FALSE(QFileInfo(file.path()).permissions().testAnyFlags(QFile::ReadGroup | QFile::ReadOther));
    QVZRClipboardHistoryItem::emptyQuickLookCache();
    // The static exists() asks the file system again, where the QFileInfo above might answer from
    // what it read before the cache was emptied.
    EXPECT_FALSE(QFileInfo::exists(file.filePath()));
}

} // namespace zinnor
