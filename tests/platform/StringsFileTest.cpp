/*
 * Checks the reader and writer of strings tables. Bytes go through the parser under a fixed file
 * name, or through a file in a temporary folder, and the resulting table or the exact error text
 * is compared. Input may be strings text in UTF-8 or UTF-16, or a property list dictionary. A
 * syntax error gives an empty table and a message with name, line and column. Formatted entries
 * must parse back to what they were.
 */
#include "QVPropertyList.h"
#include "QVStringsFile.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

using Table = QHash<QString, QString>;

// The name given here is what error messages start with, as in "Test.strings:1:10: ...".
Table parsed(const QByteArray &data, QVError *error = nullptr)
{
    return QVStringsFile::parse(data, QStringLiteral("Test.strings"), error);
}

} // namespace

TEST(StringsFile, ReadsEntriesCommentsAndShorthand)
{
    const QByteArray text = R"(/* A table
   with a block comment */
"greeting" = "Hello";   // a line comment
unquoted.key_1 = value/with:colons-$;
"shorthand";
"spaced"   =
    "across lines"  ;
"empty" = "";
/**/ "ünïcødé" = "Grüße 😀";
)";
    QVError error;
    const Table table = parsed(text, &error);
    ASSERT_FALSE(error) << error.toString().toStdString();
    EXPECT_EQ(table,
              (Table{{"greeting", "Hello"},
                     {"unquoted.key_1", "value/with:colons-$"},
                     {"shorthand", "shorthand"},
                     {"spaced", "across lines"},
                     {"empty", ""},
                     {QString::fromUtf8("ünïcødé"), QString::fromUtf8("Grüße 😀")}}));
    // The comparison above treats null and empty strings as equal. A missing key would give a null
    // string here, so this shows that the entry exists with an empty value.
    EXPECT_FALSE(table.value("empty").isNull());
}

TEST(StringsFile, DecodesEscapes)
{
    // The raw literal hands the backslashes to the parser untouched. In "unicode", the two escapes
    // D83D and DE00 are the halves of one surrogate pair and must join into a single emoji.
    const QByteArray text = R"("escapes" = "n\n t\t r\r q\" s\' b\\ a\a b\b f\f v\v";
"unicode" = "\U00e9\u00E9 \UD83D\UDE00";
"octal" = "\101\102\0end\12";
"unknown" = "\x\%";
)";
    QVError error;
    const Table table = parsed(text, &error);
    ASSERT_FALSE(error) << error.toString().toStdString();
    EXPECT_EQ(table.value("escapes"), QString("n\n t\t r\r q\" s' b\\ a\a b\b f\f v\v"));
    EXPECT_EQ(table.value("unicode"), QString::fromUtf8("éé 😀"));
    // The length is given because the text holds a NUL in the middle: two letters, the NUL, "end"
    // and a newline make 7. Without it the expected string would stop after "AB". Octal 101 is 65,
    // the letter A, and octal 12 is 10, the newline.
    EXPECT_EQ(table.value("octal"), QString::fromLatin1("AB\0end\n", 7));
    EXPECT_EQ(table.value("unknown"), QString("x%"));
}

TEST(StringsFile, LaterEntryOfTheSameKeyWins)
{
    const Table table = parsed("\"k\" = \"first\";\n\"other\" = \"x\";\n\"k\" = \"second\";\n");
    EXPECT_EQ(table.value("k"), QString("second"));
    EXPECT_EQ(table.size(), 2);
}

TEST(StringsFile, ReadsUtf16InBothByteOrdersAndSkipsUtf8ByteOrderMark)
{
    const QString text = QString::fromUtf8("\"Schließen\" = \"閉じる 😀\";\n");
    const Table expected{{QString::fromUtf8("Schließen"), QString::fromUtf8("閉じる 😀")}};
    for (auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE, QStringConverter::Utf8}) {
        // The byte order mark is the parser's hint to the encoding, and it must not end up in the
        // first key.
        QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
        const QByteArray data = encoder(text);
        QVError error;
        EXPECT_EQ(parsed(data, &error), expected) << int(encoding);
        EXPECT_FALSE(error) << error.toString().toStdString();
    }
}

TEST(StringsFile, SyntaxErrorsSayWhereAndWhatWasExpected)
{
    struct Case
    {
        QByteArray text;
        QString message;
    };
    const QList<Case> cases{
        {"\"a\" = \"b\"", "Test.strings:1:10: expected \";\" after the value"},
        {"\"a\" = \"b\"\n\"c\" = \"d\";", "Test.strings:2:1: expected \";\" after the value"},
        {"\"a\" \"b\";", "Test.strings:1:5: expected \"=\" or \";\" after the key"},
        {"\"ok\" = \"x\";\n  \"c\" = \"unterminated;\n",
         "Test.strings:2:9: expected '\"' to end the string that starts here"},
        {"\"a\" = \"ends in a backslash\\", "Test.strings:1:7: expected '\"' to end the string that starts here"},
        {"= \"x\";", "Test.strings:1:1: expected a key"},
        {"\"a\" = ;", "Test.strings:1:7: expected a value after \"=\""},
        {"\"a\" = \"b\";\n/* never closed", "Test.strings:2:1: expected \"*/\" to end this comment"},
        {"\"a\" = \"\\u\";", "Test.strings:1:10: expected hexadecimal digits after \"\\u\""},
        {"\"é\" \"x\";", "Test.strings:1:5: expected \"=\" or \";\" after the key"},
    };
    for (const Case &c : cases) {
        QVError error;
        const Table table = parsed(c.text, &error);
        // An error discards the whole table, including entries that were read before it, such as
        // "ok" in the fourth case.
        EXPECT_TRUE(table.isEmpty()) << c.text.toStdString();
        EXPECT_EQ(error.localizedDescription(), c.message) << c.text.toStdString();
        EXPECT_EQ(error.domain(), QVPropertyListErrorDomain);
    }
}

TEST(StringsFile, AcceptsPropertyListDictionaries)
{
    const QVariantMap map{{"Title", QString("Zinnor")}, {"Count", qint64(3)}};
    for (auto format : {QVPropertyList::Format::XML, QVPropertyList::Format::Binary}) {
        QVError error;
        // Count is a number and has no place in a table of strings, so it is dropped without an
        // error. A list at the top, below, is an error.
        EXPECT_EQ(parsed(QVPropertyList::toData(map, format), &error), (Table{{"Title", "Zinnor"}}));
        EXPECT_FALSE(error);
    }
    QVError error;
    EXPECT_TRUE(parsed(QVPropertyList::toData(QVariantList{1}, QVPropertyList::Format::XML), &error).isEmpty());
    EXPECT_TRUE(error);
}

TEST(StringsFile, ReadFileNamesTheFileAndLeavesItUntouched)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Localizable.strings");
    const QByteArray broken = "\"a\" = \"b\";\n\"c\" = \"d\"\n";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(broken);
    }
    QVError error;
    EXPECT_TRUE(QVStringsFile::readFile(path, &error).isEmpty());
    EXPECT_EQ(error.localizedDescription(), path + ":3:1: expected \";\" after the value");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), broken);

    QVError missing;
    EXPECT_TRUE(QVStringsFile::readFile(dir.filePath("Absent.strings"), &missing).isEmpty());
    EXPECT_EQ(missing.domain(), QVFileErrorDomain);
    EXPECT_EQ(missing.code(), QVFileNoSuchFileError);
}

TEST(StringsFile, AHugeUnterminatedStringIsRefusedOrReportedWhereItStarts)
{
    // 50 MB: more than any table, so the file is refused before it is read.
    QByteArray data = "\"a\" = \"b\";\n\"key\" = \"";
    data += QByteArray(50 * 1024 * 1024 - data.size(), 'x');
    QTemporaryDir dir;
    const QString path = dir.filePath("Huge.strings");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(data), data.size());
    }
    QVError error;
    EXPECT_TRUE(QVStringsFile::readFile(path, &error).isEmpty());
    EXPECT_EQ(error.code(), QVFileReadTooLargeError) << error.toString().toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.size(), data.size());

    // The same bytes handed over whole are read to their end, in one pass.
    EXPECT_TRUE(parsed(data, &error).isEmpty());
    // The position is that of the opening quote, after the eight characters of "key", a space, the
    // equals sign and a space. It is not the end of the data, where the error is noticed.
    EXPECT_EQ(error.localizedDescription(), "Test.strings:2:9: expected '\"' to end the string that starts here");
}

TEST(StringsFile, FormattedEntriesReadBackUnchanged)
{
    const Table entries{
        {"plain", "value"}, {"with \"quotes\"", "back\\slash"}, {"lines", "one\ntwo\r\nthree"}, {"empty", ""},
        // Lone halves of surrogate pairs (from "\UDF00" escapes) beside a whole pair.
        {QString(QChar(0xDF00)) + "low", QString(QChar(0xD83D)) + "high " + QString::fromUtf8("😀")}};
    QByteArray text;
    // The text passes through UTF-8, which cannot carry half a surrogate pair, so formatEntry has
    // to write such a half as an escape for it to come back.
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        text += QVStringsFile::formatEntry(it.key(), it.value()).toUtf8();
    EXPECT_EQ(QVStringsFile::formatEntry("a\"b", "c\nd"), QString("\"a\\\"b\" = \"c\\nd\";\n"));
    QVError error;
    EXPECT_EQ(parsed(text, &error), entries);
    EXPECT_FALSE(error) << error.toString().toStdString();
}

} // namespace zinnor
