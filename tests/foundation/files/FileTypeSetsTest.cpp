/*
 * Checks the sets that sort file types into text, image, sound and movie, and the readers that
 * turn files of the text kinds into plain strings. The set tests pass bare type names, while the
 * reader tests write exact bytes to a temporary folder and compare the text that comes back. Null
 * and empty results are kept apart throughout the RTF tests: null means that the input could not
 * be read as that kind. There is no fixture, and a type registered by one test is not taken back
 * here.
 */
#include "QVFileTypeSets.h"
#include "QVRTFReader.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

using QVTest::writeFileIn;

} // namespace

TEST(FileTypeSets, PlainTextComesFromTheResourceTheTypeLookUpAndRegistration)
{
    EXPECT_TRUE(QVIsPlainTextFileType("md")); // the bundle's list
    EXPECT_TRUE(QVIsPlainTextFileType("txt")); // a kind of text/plain
    EXPECT_TRUE(QVIsPlainTextFileType("c")); // source code is plain text too
    EXPECT_TRUE(QVIsPlainTextFileType("'TEXT'")); // a quoted type code
    EXPECT_FALSE(QVIsPlainTextFileType("'TEXT")); // five characters: an extension, and none known
    EXPECT_FALSE(QVIsPlainTextFileType("png"));
    EXPECT_FALSE(QVIsPlainTextFileType("TXT_UNKNOWN"));
    // Has to be asked before the registration below, or it could not show that the registration
    // made the difference.
    EXPECT_FALSE(QVIsPlainTextFileType("zzlog"));
    // The list also holds a number, which is no type name. It must not keep the string beside it
    // from being registered.
    QVRegisterPlainTextFileTypes(QVariantList{"zzlog", 5});
    EXPECT_TRUE(QVIsPlainTextFileType("zzlog"));
}

TEST(FileTypeSets, RTFAndHTMLTestsCompareExactly)
{
    // The flag says whether the package form "rtfd" counts too. The quoted code needs its trailing
    // space, as such codes have four characters.
    EXPECT_TRUE(QVIsRTFFileType("rtf", false));
    EXPECT_TRUE(QVIsRTFFileType("'RTF '", false));
    EXPECT_FALSE(QVIsRTFFileType("rtfd", false));
    EXPECT_TRUE(QVIsRTFFileType("rtfd", true));
    EXPECT_TRUE(QVIsTextFileType("rtfd"));
    EXPECT_TRUE(QVIsHTMLFileType("shtml"));
    EXPECT_FALSE(QVIsHTMLFileType("HTML"));
    EXPECT_FALSE(QVIsTextFileType("pdf"));
}

TEST(FileTypeSets, MediaSetsHoldTheirExtensions)
{
    for (const char *type : {"txt", "html", "rtf", "rtfd"})
        EXPECT_TRUE(QVTextFileTypes().contains(type)) << type;
    for (const char *type : {"png", "jpg", "jpeg", "gif", "svg"})
        EXPECT_TRUE(QVImageFileTypes().contains(type)) << type;
    for (const char *type : {"mp3", "ogg", "flac", "wav"})
        EXPECT_TRUE(QVSoundFileTypes().contains(type)) << type;
    for (const char *type : {"mp4", "mov", "'MooV'"})
        EXPECT_TRUE(QVMovieFileTypes().contains(type)) << type;
    EXPECT_FALSE(QVImageFileTypes().contains("mp3"));
    EXPECT_FALSE(QVMovieFileTypes().contains("png"));
}

TEST(FileTypeSets, ReadTextFileDetectsTheEncodingAndFallsBackToLatin1)
{
    QTemporaryDir folder;
    // A lone 0xE9 is not valid UTF-8, so "caf\xe9" falls back to Latin-1. The byte order marks are
    // read but not returned as text. Rows with zero bytes give their length, because a literal
    // alone would end at the first zero; "a\0b" would be valid UTF-8, yet the zero byte makes it
    // Latin-1 here.
    struct
    {
        const char *name;
        QByteArray bytes;
        QString text;
        QStringConverter::Encoding encoding;
    } cases[] = {
        {"utf8.txt", "gr\xc3\xbc\xc3\x9f dich", QString::fromUtf8("grüß dich"), QStringConverter::Utf8},
        {"bom8.txt", "\xef\xbb\xbfok", "ok", QStringConverter::Utf8},
        {"utf16.txt", QByteArray("\xff\xfeh\0i\0", 6), "hi", QStringConverter::Utf16LE},
        {"latin1.txt", "caf\xe9", QString::fromUtf8("café"), QStringConverter::Latin1},
        {"binary.bin", QByteArray("a\0b", 3), QString::fromLatin1("a\0b", 3), QStringConverter::Latin1},
    };
    for (const auto &c : cases) {
        // Starts with a value that no row expects, so a reader that forgot to report the encoding
        // would fail.
        QStringConverter::Encoding encoding = QStringConverter::System;
        EXPECT_EQ(QVReadTextFile(writeFileIn(folder, c.name, c.bytes), &encoding), c.text) << c.name;
        EXPECT_EQ(encoding, c.encoding) << c.name;
    }
    EXPECT_TRUE(QVReadTextFile(folder.filePath("missing.txt")).isNull());
}

TEST(FileTypeSets, TextContentOfHTMLPlainTextAndRTF)
{
    QTemporaryDir folder;
    const QString html = writeFileIn(
        folder, "page.html", "<html><body><p>Caf\xc3\xa9 &amp; <b>more</b></p><script>x()</script></body></html>");
    const QString text = QVTextContentOfFile(html);
    EXPECT_TRUE(text.contains(QString::fromUtf8("Café & more"))) << text.toStdString();
    EXPECT_FALSE(text.contains("x()"));
    // HTML that is not valid UTF-8 and names no encoding gives null, without the Latin-1 fallback
    // of QVReadTextFile.
    EXPECT_TRUE(QVTextContentOfFile(writeFileIn(folder, "latin.htm", "<p>caf\xe9</p>")).isNull());

    EXPECT_EQ(QVTextContentOfFile(writeFileIn(folder, "notes.txt", "plain\n")), "plain\n");
    // The upper-case extension still selects the RTF reader, although the type tests above compare
    // exactly.
    const QString rtf = writeFileIn(folder, "doc.RTF", "{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\f0 Hello\\par World}");
    EXPECT_EQ(QVTextContentOfFile(rtf), "Hello\nWorld");
    // The package is a folder, and its text is read from the TXT.rtf inside.
    writeFileIn(folder, "doc.rtfd/TXT.rtf", "{\\rtf1 In a package}");
    EXPECT_EQ(QVTextContentOfFile(folder.filePath("doc.rtfd")), "In a package");
    EXPECT_TRUE(QVTextContentOfFile(writeFileIn(folder, "data.bin", "\x01\x02")).isNull());
    // The type given wins over the extension.
    EXPECT_EQ(QVTextContentOfFile(writeFileIn(folder, "page.dat", "<i>a</i>"), "html"), "a");
}

TEST(FileTypeSets, TextContentOfHTMLWithManyUnclosedScripts)
{
    QTemporaryDir folder;
    // 50000 opening tags with no end make 400000 bytes. A reader that searched to the end of the
    // file again for each tag would take quadratic time.
    const QString html = writeFileIn(folder, "scripts.html", "<p>Text</p>" + QByteArray("<script>").repeated(50000));
    EXPECT_EQ(QVTextContentOfFile(html), "\nText");
}

TEST(RTFReader, ReadsTextSymbolsCodePagesAndUnicode)
{
    struct
    {
        QByteArray rtf;
        QString text;
    } cases[] = {
        {"{\\rtf1\\ansi\\ansicpg1252 caf\\'e9 \\'93q\\'94}", QString::fromUtf8("café “q”")},
        {"{\\rtf1\\ansi\\ansicpg1251 \\'c4\\'e0}", QString::fromUtf8("Да")},
        {"{\\rtf1\\mac \\'8e}", QString::fromUtf8("é")},
        {"{\\rtf1 a\\tab b\\line c\\emdash d\\~e}", QString::fromUtf8("a\tb\nc—d\u00A0e")},
        {"{\\rtf1\\uc1 \\u8364?\\u-10179?\\u-8704? x}", QString::fromUtf8("€😀 x")},
        {"{\\rtf1\\uc0 \\u228 x}", QString::fromUtf8("äx")},
        {"{\\rtf1 {\\*\\generator Writer;}{\\info{\\title T}}{\\colortbl;\\red0;}Body}", "Body"},
        {"{\\rtf1 \\{braces\\} and \\\\ backslash}", "{braces} and \\ backslash"},
        {"{\\rtf1 line one\\\nline two}", "line one\nline two"},
        {"{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}}", "link"},
        {"{\\rtf1 a\\bin3 \x01\x02\x03 b}", "a b"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QVPlainTextFromRTF(c.rtf), c.text) << c.rtf.toStdString();
    EXPECT_TRUE(QVPlainTextFromRTF("plain text").isNull());
    // A document without text is still a document: empty, not null.
    for (const QByteArray rtf : {"{\\rtf1}", "{\\rtf1{\\fonttbl{\\f0 Helvetica;}}}", "{\\rtf"}) {
        // isEmpty() is also true for a null string, so the second check is what tells a document
        // without text from input that is not RTF. The last of the three lacks even its closing
        // brace.
        EXPECT_TRUE(QVPlainTextFromRTF(rtf).isEmpty()) << rtf.toStdString();
        EXPECT_FALSE(QVPlainTextFromRTF(rtf).isNull()) << rtf.toStdString();
    }
}

} // namespace zinnor
