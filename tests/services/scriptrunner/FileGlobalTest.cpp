/*
 * Runs scripts that use the File global on real files below the temporary home and compares both
 * the script's result and the bytes on disk. Each test makes a folder of its own and puts its path
 * into the script text in place of "%1". eval() returns text, with "error: " in front for an
 * exception, so successes and failures fit into one table. Files that a script reads are prepared
 * with writeFile(), and those it writes are read with readFile(), which keeps the File global from
 * being checked against itself.
 */
#include "ScriptRunnerTestSupport.h"

#include "QVPropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace zinnor {

using namespace QVTest;

namespace {

// A fresh folder of the temporary home for one test.
QString freshFolder(const QString &name)
{
    // The folder is removed before it is made, so files from an earlier run cannot change a
    // listing or a count. The path has no slash at its end; callers add one.
    const QString path = homePath() + u'/' + name;
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

} // namespace

TEST(FileGlobal, TestsAnswerForWhatALinkLeadsTo)
{
    const QString folder = freshFolder(QStringLiteral("tests"));
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/target"), "x"));
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/target"), folder + QStringLiteral("/link")));
    // Nothing is created at "none", so this link leads nowhere.
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/none"), folder + QStringLiteral("/dangling")));
    ASSERT_TRUE(QFile::link(folder, folder + QStringLiteral("/folderLink")));
    GlobalsScript script;
    // The link is followed in each test: "dangling" does not exist although the link itself does,
    // and "link" shows the name "target". Creating a folder that is already there succeeds, hence
    // the doubled call. The last row fails at "target", a file in the middle of the path, and the
    // message names that part and not "sub".
    const struct {
        QString code;
        const char *expected;
    } cases[] = {
        {QStringLiteral("File.exists('%1/link')"), "true"},
        {QStringLiteral("File.exists('%1/dangling')"), "false"},
        {QStringLiteral("File.exists('~')"), "true"},
        {QStringLiteral("File.isDirectory('%1/folderLink')"), "true"},
        {QStringLiteral("File.isDirectory('%1/link')"), "false"},
        {QStringLiteral("File.isReadable('%1/link') && File.isWritable('%1/link')"), "true"},
        {QStringLiteral("File.isExecutable('%1/link')"), "false"},
        {QStringLiteral("File.displayName('%1/link')"), "target"},
        {QStringLiteral("File.createDirectory('%1/a/b/c') && File.createDirectory('%1/a/b/c') && "
                        "File.isDirectory('%1/a/b/c')"),
         "true"},
        {QStringLiteral("File.createDirectory('%1/target/sub')"), "error: The file “target” couldn’t be saved because a file with the same name already exists."},
    };
    // The row is const and replace() edits in place, so a copy is changed. arg() would print a
    // warning for the row with "~", which has no "%1".
    for (const auto &c : cases)
        EXPECT_EQ(script.eval(QString(c.code).replace(QStringLiteral("%1"), folder)), QString::fromUtf8(c.expected))
            << c.code.toStdString();
}

TEST(FileGlobal, FolderContentsLeaveHiddenEntriesOutUnlessAsked)
{
    const QString folder = freshFolder(QStringLiteral("contents"));
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/a")));
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/.hidden")));
    GlobalsScript script;
    // The script sorts the names because the order of a listing is not something to rely on. The
    // message for a missing folder gives its last path component, not the full path.
    const struct {
        QString code;
        QString expected;
    } cases[] = {
        {QStringLiteral("File.getDirectoryContents('%1').sort().join(',')"), QStringLiteral("a")},
        {QStringLiteral("File.getDirectoryContents('%1', { includeHidden: true }).sort().join(',')"),
         QStringLiteral(".hidden,a")},
        {QStringLiteral("File.getDirectoryContents('%1/none')"), QStringLiteral("error: The folder “none” doesn’t exist.")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(script.eval(QString(c.code).replace(QStringLiteral("%1"), folder)), c.expected)
            << c.code.toStdString();
}

TEST(FileGlobal, JSONAndPropertyListsRoundTripAndRefuseWhatTheyCannotHold)
{
    const QString folder = freshFolder(QStringLiteral("json"));
    // A bare string is valid as the top level of a JSON text, and readJSON() must return it like
    // an object or an array.
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/string.json"), "\"s\""));
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/broken.json"), "{"));
    GlobalsScript script;
    const auto run = [&](const QString &code) { return script.eval(QString(code).replace(QStringLiteral("%1"), folder)); };

    // Without options the output is indented by two blanks and has no line break at the end;
    // prettyPrint: false, used further down, leaves out all white space.
    EXPECT_EQ(run(QStringLiteral("File.writeJSON({ a: [1, 2] }, '%1/pretty.json')")), QStringLiteral("undefined"));
    EXPECT_EQ(readFile(folder + QStringLiteral("/pretty.json")), "{\n  \"a\": [\n    1,\n    2\n  ]\n}");
    run(QStringLiteral("File.writeJSON({ a: [1, 2] }, '%1/compact.json', { prettyPrint: false })"));
    EXPECT_EQ(readFile(folder + QStringLiteral("/compact.json")), "{\"a\":[1,2]}");
    EXPECT_TRUE(run(QStringLiteral("File.writeJSON({ f: function() {} }, '%1/function.json')"))
                    .startsWith(QStringLiteral("error: Invalid type in JSON write")));
    // The refusal must come before anything appears at the path, so that a failed write leaves no
    // empty or half-written file.
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/function.json")));
    // The four are string.json, broken.json, pretty.json and compact.json. Hidden entries are
    // listed too, because a temporary file may have a name that starts with a dot.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 4) << "no temporary file is left";

    EXPECT_EQ(run(QStringLiteral("File.readJSON('%1/string.json')")), QStringLiteral("s"));
    EXPECT_EQ(run(QStringLiteral("File.readJSON('%1/compact.json').a[1]")), QStringLiteral("2"));
    EXPECT_TRUE(run(QStringLiteral("File.readJSON('%1/broken.json')")).startsWith(QStringLiteral("error: ")));

    // Written and read back in one script: the number is still 3 and the date is still a Date,
    // which JSON would have turned into a string.
    EXPECT_EQ(run(QStringLiteral("File.writePlist({ n: 3, d: new Date(0) }, '%1/a.plist', { format: 'binary' }); "
                                 "var p = File.readPlist('%1/a.plist'); p.n + ' ' + (p.d instanceof Date)")),
              QStringLiteral("3 true"));
    // "bplist00" is the signature at the start of a binary property list, so the format option was
    // followed.
    EXPECT_TRUE(readFile(folder + QStringLiteral("/a.plist")).startsWith("bplist00"));
    EXPECT_EQ(run(QStringLiteral("File.readPlist('%1/none.plist')")),
              QStringLiteral("error: The file “none.plist” couldn’t be opened because there is no such file."));
}

TEST(FileGlobal, TextIsReadAndWrittenInTheEncodingNamed)
{
    const QString folder = freshFolder(QStringLiteral("text"));
    // The byte E9 is "é" in Latin-1. In UTF-8 it opens a sequence of three bytes that never comes,
    // so the file cannot pass for UTF-8.
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/latin1.txt"), "caf\xe9"));
    GlobalsScript script;
    // Without an encoding UTF-8 is used, and bytes that do not fit are an error and not
    // replacement characters. In the same way "€" is refused for US-ASCII instead of being written
    // as something else. A number as third argument or a missing path raises the usage text.
    const struct {
        QString code;
        QString expected;
    } cases[] = {
        {QStringLiteral("File.readText('%1/latin1.txt', 'latin1')"), QStringLiteral("café")},
        {QStringLiteral("File.readText('%1/latin1.txt', 'nope')"), QStringLiteral("error: Invalid encoding name")},
        {QStringLiteral("File.readText('%1/latin1.txt', 'latin1', 3)"),
         QStringLiteral("error: Expected readText(path, [encoding])")},
        {QStringLiteral("File.readText('%1/latin1.txt')"),
         QStringLiteral("error: The file “latin1.txt” couldn’t be opened using text encoding UTF-8.")},
        {QStringLiteral("File.writeText('ü', '%1/utf16.txt', 'UTF-16BE'); File.readText('%1/utf16.txt', 'UTF-16BE')"),
         QStringLiteral("ü")},
        {QStringLiteral("File.writeText('€', '%1/ascii.txt', 'US-ASCII')"),
         QStringLiteral("error: The file “ascii.txt” couldn’t be saved using text encoding US-ASCII.")},
        {QStringLiteral("File.writeText('x')"), QStringLiteral("error: Expected writeText(string, path, [encoding])")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(script.eval(QString(c.code).replace(QStringLiteral("%1"), folder)), c.expected)
            << c.code.toStdString();
    // "ü" is U+00FC, in big-endian order the bytes 00 FC, with no byte order mark in front. The
    // length is given because the literal starts with a NUL, where a C string would end.
    EXPECT_EQ(readFile(folder + QStringLiteral("/utf16.txt")), QByteArray("\x00\xfc", 2));
    // The text is refused before the file exists, so a failed conversion leaves nothing behind.
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/ascii.txt")));
}

TEST(FileGlobal, BytesAreWrittenAtTheirPathReplacingALinkThere)
{
    const QString folder = freshFolder(QStringLiteral("data"));
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/target"), "kept"));
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/target"), folder + QStringLiteral("/link")));
    GlobalsScript script;
    const auto run = [&](const QString &code) { return script.eval(QString(code).replace(QStringLiteral("%1"), folder)); };

    EXPECT_EQ(run(QStringLiteral("File.writeData(new Uint8Array([1, 2, 3]), '%1/three')")), QStringLiteral("undefined"));
    EXPECT_EQ(readFile(folder + QStringLiteral("/three")), QByteArray("\x01\x02\x03", 3));
    EXPECT_EQ(run(QStringLiteral("File.readData('%1/three').toUint8Array().length")), QStringLiteral("3"));
    // A plain array of numbers is not taken for bytes; it has to be a typed array, an ArrayBuffer
    // or a data object.
    EXPECT_TRUE(run(QStringLiteral("File.writeData([1, 2, 3], '%1/array')"))
                    .startsWith(QStringLiteral("error: Expected wrapped NSData, ArrayBuffer or ArrayBufferView")));
    EXPECT_EQ(run(QStringLiteral("File.writeData(new Uint8Array(1))")),
              QStringLiteral("error: Expected writeData(Data object or ArrayBuffer or ArrayBufferView, path)"));

    // The write replaces the entry at the path and does not go through the link. Afterwards "link"
    // is an ordinary file holding "new", and "target" still holds "kept".
    run(QStringLiteral("File.writeData('new'.toData(), '%1/link')"));
    EXPECT_FALSE(QFileInfo(folder + QStringLiteral("/link")).isSymLink());
    EXPECT_EQ(readFile(folder + QStringLiteral("/link")), "new");
    EXPECT_EQ(readFile(folder + QStringLiteral("/target")), "kept");
}

// Opening a FIFO for reading normally waits until a writer opens it. None does here, so an
// ordinary open would hold the script for good.
TEST(FileGlobal, ReadingAFIFOFailsAtOnce)
{
    const QString folder = freshFolder(QStringLiteral("fifo"));
    ASSERT_TRUE(makeFifo(folder + QStringLiteral("/pipe")));
    GlobalsScript script;
    QString result;
    // The script runs inside the helper, which reports whether the call came back by itself; the
    // result is kept outside for the comparison that follows.
    EXPECT_TRUE(returnsWithoutBlockingOnFifo(folder + QStringLiteral("/pipe"), [&] {
        result = script.eval(QStringLiteral("File.readText('%1/pipe')").arg(folder));
    }));
    // The message is the general one, without a mention of an encoding: the failure lies in
    // opening the file and not in its text.
    EXPECT_EQ(result, QStringLiteral("error: The file “pipe” couldn’t be opened."));
}

TEST(FileGlobal, PathsBecomeFileURLsAndBookmarksResolve)
{
    const QString folder = freshFolder(QStringLiteral("urls"));
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/a b")));
    GlobalsScript script;
    const auto run = [&](const QString &code) { return script.eval(QString(code).replace(QStringLiteral("%1"), folder)); };
    // The blank becomes "%20". The folder is put into the expected URL as it is, so this holds as
    // long as the temporary home has no character that a URL would escape.
    EXPECT_EQ(run(QStringLiteral("File.fileURLForPath('%1/a b')")),
              QStringLiteral("file://") + folder + QStringLiteral("/a%20b"));
    EXPECT_EQ(run(QStringLiteral("File.pathForFileURL(File.fileURLForPath('%1/a b'))")), folder + QStringLiteral("/a b"));
    // Text that is no file URL gives undefined, so a script can test for it without catching an
    // exception.
    EXPECT_EQ(run(QStringLiteral("File.pathForFileURL('not a url')")), QStringLiteral("undefined"));
    // The bytes of a file URL serve as bookmark data here. They resolve to the path if the file
    // exists; for a missing file, as in the check that follows, an exception is raised.
    EXPECT_EQ(run(QStringLiteral("File.pathFromBookmarkData(File.fileURLForPath('%1/a b').toData())")),
              folder + QStringLiteral("/a b"));
    EXPECT_TRUE(run(QStringLiteral("File.pathFromBookmarkData('file:///none'.toData())"))
                    .startsWith(QStringLiteral("error: ")));
}

} // namespace zinnor
