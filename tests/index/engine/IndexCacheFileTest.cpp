/*
 * Checks that an index cache file gives back exactly the entries written into it, and that damaged
 * or misleading bytes are refused with a fitting reason. Entries pass through written() to bytes,
 * through QVZRIndexCacheFile::fromData() to a file object and through readBack() to a list that
 * can be compared with the first. Refusals start from a good file with a field or its length
 * altered, or from handMade(), which lays out header, type tokens, records and text without the
 * writer. Altered bytes go through resealed() when a check behind the checksum is to be reached.
 */
#include "QVFileSystemNames.h"
#include "QVFileType.h"
#include "QVZRIndexCacheFile.h"

#include <QRandomGenerator>
#include <QtEndian>
#include <bit>
#include <cmath>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// Paths are held as bytes, not as QString, so that a name that is no valid UTF-8 is compared byte
// for byte after its way through the file. The defaulted comparison covers all three fields, which
// lets whole lists be compared with one EXPECT_EQ.
struct Entry
{
    QByteArray path; // the file name bytes
    QString type;
    quint32 value = 0;

    bool operator==(const Entry &other) const = default;
};

// GoogleTest finds this overload by argument-dependent lookup when a comparison fails. Percent
// encoding keeps control characters and bytes that are no UTF-8 readable in the log: a newline
// shows as %0A, while slashes stay as they are.
void PrintTo(const Entry &entry, std::ostream *out)
{
    *out << entry.path.toPercentEncoding("/").constData() << " " << entry.type.toStdString() << " " << entry.value;
}

QByteArray written(const QList<Entry> &entries, double timestamp = 1.5, quint32 flags = 0)
{
    QVZRIndexCacheFile::Writer writer;
    for (const Entry &entry : entries)
        writer.append(QVDecodeFileName(entry.path), entry.type, entry.value);
    EXPECT_EQ(writer.count(), entries.size());
    return writer.data(timestamp, flags);
}

// The callback returns true to go on to the next entry; false would end the walk early. The number
// of calls is compared with count() by EXPECT, because GoogleTest's ASSERT macros compile only in
// functions that return void.
QList<Entry> readBack(const QVZRIndexCacheFile &file)
{
    QList<Entry> entries;
    file.forEachEntry([&entries](const QString &path, const QString &type, quint32 value) {
        entries.append({QVEncodeFileName(path), type, value});
        return true;
    });
    EXPECT_EQ(entries.size(), file.count());
    return entries;
}

// Every type token a scanner gives: the kinds of entries, extensions, and
// what the applications scanner writes.
const QStringList &typeTokens()
{
    static const QStringList tokens{QVFileTypeFolder,
                                    QVFileTypeApplication,
                                    QVFileTypeExecutable,
                                    QVFileTypeFramework,
                                    QVFileTypePlainFile,
                                    QVFileTypeUnknown,
                                    QVFileTypeVolume,
                                    QVFileTypeRemovableVolume,
                                    QVFileTypeApplicationsFolder,
                                    QStringLiteral("txt"),
                                    QStringLiteral("pdf"),
                                    QStringLiteral("tar.gz"),
                                    QStringLiteral("Grüße"),
                                    QStringLiteral("APPL")};
    return tokens;
}

// Paths below folders listed before them, with names of every kind: not UTF-8, with newlines and other control characters, wide
// characters, very long ones.
QList<Entry> generatedEntries(int count, quint32 seed)
{
    // The literal with the umlaut is split before its "e" because a hex escape takes in every hex
    // digit that follows, and e is one. Neighbouring literals are joined only after their escapes
    // are read.
    static const QByteArray names[] = {"a",
                                       "Report 2023.pdf",
                                       "caf\xE9.txt",
                                       "dir\xFF",
                                       "\xED\xA0\x80surrogate",
                                       "line\nbreak",
                                       "tab\there\r",
                                       "Gr\xC3\xBC\xC3\x9F"
                                       "e \xF0\x9F\x98\x80",
                                       "\xE4\xB8\xAD\xE6\x96\x87",
                                       ".hidden",
                                       "x",
                                       QByteArray(255, 'n')};
    // The fixed seed gives the same entries on each run, so a failure can be repeated. Names may
    // come up twice in one folder, so the list can hold a path more than once.
    QRandomGenerator random(seed);
    QList<Entry> entries;
    QList<QByteArray> folders{"/home/user"};
    for (int n = 0; n < count; ++n) {
        const QByteArray folder = folders.at(random.bounded(folders.size()));
        QByteArray path = folder + '/' + names[random.bounded(int(std::size(names)))];
        if (random.bounded(3) == 0)
            path += QByteArray::number(n);
        // About one entry in four becomes a folder that later paths may lie in, so paths can grow
        // deeper as the list goes on. Paths of 4000 bytes and more take no children, which bounds
        // the growth.
        const bool isFolder = random.bounded(4) == 0;
        if (isFolder && path.size() < 4000)
            folders.append(path);
        const QString type = isFolder ? QVFileTypeFolder : typeTokens().at(random.bounded(typeTokens().size()));
        entries.append({path, type, type == QVFileTypeApplication ? random.bounded(16u) : 0u});
    }
    return entries;
}

// A file's bytes with its checksum made right again, as one made to mislead
// would be.
QByteArray resealed(QByteArray data)
{
    // The checksum lies at byte 48, so data shorter than the header is returned as it came. While
    // the sum is computed, those bytes still hold the former value, or zeros from handMade(); the
    // result fits only if the checksum leaves its own bytes out. Other fields must be changed
    // before this call.
    if (data.size() >= QVZRIndexCacheFile::HeaderSize)
        qToLittleEndian(QVZRIndexCacheFile::checksum(data), data.data() + 48);
    return data;
}

// data() detaches a QByteArray that shares its bytes, so writing into a copy of a good file leaves
// the good one unchanged. The offset is not checked: the four bytes must already exist in the
// array.
void put32(QByteArray &data, qsizetype offset, quint32 value)
{
    qToLittleEndian(value, data.data() + offset);
}

void put64(QByteArray &data, qsizetype offset, quint64 value)
{
    qToLittleEndian(value, data.data() + offset);
}

// A file made record by record: the type tokens, then the entries as {shared
// bytes, own bytes, type index, value} and the text.
QByteArray handMade(const QList<QByteArray> &types, const QList<std::array<quint32, 4>> &records,
                    const QByteArray &paths)
{
    QByteArray data(QVZRIndexCacheFile::HeaderSize, '\0');
    std::memcpy(data.data(), "\x89ZRIDX\r\n", 8);
    put32(data, 8, QVZRIndexCacheFile::Version);
    put64(data, 16, std::bit_cast<quint64>(2.0));
    put32(data, 24, quint32(records.size()));
    put32(data, 28, quint32(types.size()));
    QByteArray text;
    // Each token leaves a four-byte length in the table behind the header, while its characters go
    // to the front of the text. A reader therefore adds up the lengths to find where a token
    // starts, and the paths begin where the last token ends.
    for (const QByteArray &type : types) {
        QByteArray length(4, '\0');
        put32(length, 0, quint32(type.size()));
        data.append(length);
        text.append(type);
    }
    // A record takes 16 bytes. With the paths text "/a/b", {0, 2, 0, 0} is "/a", and {2, 2, 0, 9}
    // keeps those two bytes and adds the next two, which gives "/a/b" with the value 9.
    for (const auto &record : records) {
        QByteArray bytes(16, '\0');
        for (int field = 0; field < 4; ++field)
            put32(bytes, 4 * field, record[size_t(field)]);
        data.append(bytes);
    }
    text.append(paths);
    // The text size counts the tokens and the paths together. The total size is known only after
    // the text is appended, and the checksum comes last because it has to match all the rest.
    put64(data, 32, quint64(text.size()));
    data.append(text);
    put64(data, 40, quint64(data.size()));
    return resealed(data);
}

} // namespace

TEST(IndexCacheFile, GivesBackExactlyTheEntriesWritten)
{
    QList<Entry> entries = generatedEntries(3000, 11);
    // A path far beyond any limit of the file system, a path that is all of
    // the one before it, one that is a part of it, one that shares nothing,
    // the root, the same path twice, one above U+FFFF.
    const QByteArray deep = "/deep" + QByteArray(100000, 'd') + "/end";
    entries.append({deep, QVFileTypePlainFile, 0});
    entries.append({deep + "/more", QVFileTypeFolder, 0});
    entries.append({deep.left(20), QVFileTypeFolder, 0});
    entries.append({"relative/name", QStringLiteral("txt"), 0});
    entries.append({"/", QVFileTypeFolder, 0});
    entries.append({"/", QVFileTypeFolder, 0});
    entries.append({"/usr/share/applications/org.example.App.desktop", QVFileTypeApplication, 15});
    entries.append({"/\xF0\x9F\x98\x80/\xFE\xFF", QString(), 0});
    entries.append({"~/not/expanded", QStringLiteral(""), 7});

    const QByteArray data = written(entries, 786000000.25, QVZRIndexCacheFile::LimitExceeded);
    ASSERT_FALSE(data.isNull());
    QString problem;
    const std::optional<QVZRIndexCacheFile> file = QVZRIndexCacheFile::fromData(data, &problem);
    ASSERT_TRUE(file) << problem.toStdString();
    EXPECT_EQ(file->timestamp(), 786000000.25);
    EXPECT_EQ(file->flags(), QVZRIndexCacheFile::LimitExceeded);
    ASSERT_EQ(file->count(), entries.size());
    // A null type comes back as an empty one, as from a property list.
    entries[entries.size() - 2].type = QStringLiteral("");
    EXPECT_EQ(readBack(*file), entries);
}

TEST(IndexCacheFile, ReadsTheFormatAsDescribed)
{
    // A file made from the description of the format alone, as a build of
    // this version wrote it (the fuzz target's seed "folder-walk.cache"):
    // every later build reads it, or changes the version.
    const QByteArray data = QByteArray::fromHex(
        "895a524944580d0a010000000000000000002040b46cc7410a00000008000000b300000000000000b30100000000000090f7"
        "279319d020bd00000000000000000800000003000000030000000c000000120000000c0000000b0000000d00000000000000"
        "1400000000000000000000001400000010000000010000000000000015000000080000000200000000000000150000000a00"
        "0000030000000000000015000000030000000000000000000000180000000d00000004000000000000001900000004000000"
        "00000000000000001d000000050000000500000000000000150000000d000000060000000000000015000000070000000700"
        "0000000000003c666f6c6465723e7064667478743c706c61696e2d66696c653e3c756e6b6e6f776e2d66696c65747970653e"
        "3c65786563757461626c653e3c6672616d65776f726b3e3c6170706c69636174696f6e3e2f686f6d652f757365722f446f63"
        "756d656e74732f5265706f727420323032332e706466636166e92e7478746c696e650a627265616b5375622f4772c3bcc39f"
        "6520f09f9880646972ff2f746f6f6c4b69742e6672616d65776f726b4170702e617070");
    QString problem;
    const std::optional<QVZRIndexCacheFile> file = QVZRIndexCacheFile::fromData(data, &problem);
    ASSERT_TRUE(file) << problem.toStdString();
    EXPECT_EQ(file->timestamp(), 786000000.25);
    EXPECT_EQ(file->flags(), 0u);
    const QByteArray documents = "/home/user/Documents";
    const QList<Entry> expected{
        {documents, QVFileTypeFolder, 0},
        {documents + "/Report 2023.pdf", QStringLiteral("pdf"), 0},
        {documents + "/caf\xE9.txt", QStringLiteral("txt"), 0},
        {documents + "/line\nbreak", QVFileTypePlainFile, 0},
        {documents + "/Sub", QVFileTypeFolder, 0},
        {documents + "/Sub/Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80", QVFileTypeUnknown, 0},
        {documents + "/Sub/dir\xFF", QVFileTypeFolder, 0},
        {documents + "/Sub/dir\xFF/tool", QVFileTypeExecutable, 0},
        {documents + "/Kit.framework", QVFileTypeFramework, 0},
        {documents + "/App.app", QVFileTypeApplication, 0},
    };
    EXPECT_EQ(readBack(*file), expected);
    // Written again, the same bytes.
    EXPECT_EQ(written(expected, 786000000.25), data);
}

TEST(IndexCacheFile, EmptyFileAndStop)
{
    const std::optional<QVZRIndexCacheFile> empty = QVZRIndexCacheFile::fromData(written({}, 0));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->count(), 0);
    EXPECT_TRUE(readBack(*empty).isEmpty());

    const QList<Entry> entries = generatedEntries(10, 3);
    const std::optional<QVZRIndexCacheFile> file = QVZRIndexCacheFile::fromData(written(entries));
    ASSERT_TRUE(file);
    int seen = 0;
    // The callback counts before it compares: calls one to three return true, the fourth returns
    // false, and a count of 4 shows that none followed.
    file->forEachEntry([&seen](const QString &, const QString &, quint32) { return ++seen < 4; });
    EXPECT_EQ(seen, 4);
}

TEST(IndexCacheFile, RefusesWhatIsNotACompleteConsistentFile)
{
    const QList<Entry> entries = generatedEntries(200, 5);
    const QByteArray good = written(entries);
    ASSERT_TRUE(QVZRIndexCacheFile::fromData(good));
    // The number of type tokens depends on the generated entries, so it is read from the file.
    // Their four-byte lengths lie between the header and the first record, which gives the place
    // of the first entry.
    const qsizetype typeCount = qFromLittleEndian<quint32>(good.constData() + 28);
    const qsizetype firstEntry = QVZRIndexCacheFile::HeaderSize + 4 * typeCount;
    const auto changed = [&good](qsizetype offset, quint32 value) {
        QByteArray data = good;
        put32(data, offset, value);
        return data;
    };
    const auto withTimestamp = [&good](double timestamp) {
        QByteArray data = good;
        put64(data, 16, std::bit_cast<quint64>(timestamp));
        return resealed(data);
    };
    struct Case
    {
        const char *name;
        QByteArray data;
        // A part of the expected message. It tells which check refused the file, so a case cannot
        // pass because some other check came first.
        const char *problem;
    };
    // The size kept in the header must equal the real one, so a byte too few and a byte too many
    // are both called truncated. Several cases sit right at a limit: 201 entries are claimed where
    // 200 were written, and typeCount is the first index beyond the tokens, since they count from
    // zero. The text left over is the third byte of "/ab", of which the record claims two.
    const QList<Case> cases{
        {"nothing", QByteArray(), "not an index cache file"},
        {"a property list", QByteArray("bplist00\xD1\x01\x02"), "not an index cache file"},
        {"text", QByteArray("paths\n/home/user/a\n"), "not an index cache file"},
        {"the magic alone", good.left(8), "shorter than its header"},
        {"the header alone", good.left(QVZRIndexCacheFile::HeaderSize), "truncated"},
        {"truncated by half", good.left(good.size() / 2), "truncated"},
        {"one byte short", good.chopped(1), "truncated"},
        {"one byte more", good + 'x', "truncated"},
        {"another version", resealed(changed(8, 2)), "another version"},
        {"a byte changed", [&good] {
             QByteArray data = good;
             data[data.size() - 3] = char(data.at(data.size() - 3) ^ 0x20);
             return data;
         }(), "checksum"},
        {"the checksum changed", [&good] {
             QByteArray data = good;
             data[50] = char(data.at(50) ^ 1);
             return data;
         }(), "checksum"},
        // Made to mislead, with a checksum that matches.
        {"more entries than there are", resealed(changed(24, 201)), "counts and sizes"},
        {"a count beyond the file", resealed(changed(24, 0xFFFFFFFF)), "counts and sizes"},
        {"more type tokens than there are", resealed(changed(28, quint32(typeCount + 1))), "counts and sizes"},
        {"a text size beyond the file", [&good] {
             QByteArray data = good;
             put64(data, 32, quint64(1) << 62);
             return resealed(data);
         }(), "counts and sizes"},
        {"the reserved bytes set", [&good] {
             QByteArray data = good;
             data[60] = 1;
             return resealed(data);
         }(), "counts and sizes"},
        {"a type token longer than the text", resealed(changed(QVZRIndexCacheFile::HeaderSize, 0x7FFFFFFF)),
         "type token"},
        {"a first entry sharing bytes", resealed(changed(firstEntry, 1)), "outside the file"},
        {"an entry longer than the text", resealed(changed(firstEntry + 4, 0x7FFFFFFF)), "outside the file"},
        {"a type index beyond the tokens", resealed(changed(firstEntry + 8, quint32(typeCount))), "outside the file"},
        {"not a timestamp", withTimestamp(std::nan("")), "timestamp"},
        {"an endless timestamp", withTimestamp(INFINITY), "timestamp"},
        {"an empty path", handMade({"txt"}, {{0, 0, 0, 0}}, ""), "no path"},
        {"a path with a zero byte", handMade({"txt"}, {{0, 3, 0, 0}}, QByteArray("/a\0", 3)), "zero byte"},
        {"text left over", handMade({"txt"}, {{0, 2, 0, 0}}, "/ab"), "counts and sizes"},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        QString problem;
        EXPECT_FALSE(QVZRIndexCacheFile::fromData(test.data, &problem));
        EXPECT_TRUE(problem.contains(QLatin1String(test.problem))) << problem.toStdString();
    }
    // The hand-made form is the written one.
    EXPECT_TRUE(QVZRIndexCacheFile::fromData(handMade({"txt"}, {{0, 2, 0, 0}, {2, 2, 0, 9}}, "/a/b")));
}

TEST(IndexCacheFile, RefusesAFileThatWouldUnfoldIntoEndlessPaths)
{
    // Each entry is the whole path before it and one byte more: a file of
    // under a megabyte that would read back as a gigabyte of paths.
    const quint32 count = 50000;
    QList<std::array<quint32, 4>> records;
    records.reserve(count);
    // Entry 0 is "a", entry 1 shares that byte and adds one for "aa", and so on: the lengths add
    // up to 50000 * 50001 / 2 = 1,250,025,000 bytes.
    for (quint32 index = 0; index < count; ++index)
        records.append({index, 1, 0, 0});
    const QByteArray data = handMade({"txt"}, records, QByteArray(count, 'a'));
    // 50,000 records of 16 bytes and as many bytes of text make about 850,000 bytes, so the size
    // of the file itself gives no reason to refuse it.
    ASSERT_LT(data.size(), 1 << 20);
    QString problem;
    EXPECT_FALSE(QVZRIndexCacheFile::fromData(data, &problem));
    EXPECT_TRUE(problem.contains(QLatin1String("longer than any index holds"))) << problem.toStdString();
    // The same at a size a real index has is read.
    EXPECT_TRUE(QVZRIndexCacheFile::fromData(handMade({"txt"}, records.mid(0, 1000), QByteArray(1000, 'a'))));
}

} // namespace zinnor
