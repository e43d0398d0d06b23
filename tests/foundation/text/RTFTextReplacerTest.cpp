/*
 * Replaces parts of the text of RTF documents while the formatting around them stays. fromRTF()
 * gives a replacer, or nothing if the text cannot be matched to the source. replace() then takes a
 * range of the current text(), with the end excluded, and rtf() returns the changed document. The
 * rule behind the tests is that reading rtf() back gives exactly text(), after any number of
 * replacements.
 */
#include "QVRTFTextReplacer.h"

#include "QtPrinters.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace zinnor {

TEST(RTFTextReplacer, ReplacedTextKeepsTheFormattingWhereItStood)
{
    const QByteArray rtf("{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}{\\colortbl;\\red255\\green0\\blue0;}\n"
                         "\\f0 Dear {\\b\\cf1 <first name>}, see you <date>.\\par\n}");
    std::optional<QVRTFTextReplacer> replacer = QVRTFTextReplacer::fromRTF(rtf);
    ASSERT_TRUE(replacer);
    // The line feed after the colour table is not part of the text; the final one comes from \par.
    EXPECT_EQ(replacer->text(), QStringLiteral("Dear <first name>, see you <date>.\n"));

    // "Dear " takes up 0 to 4 and the twelve characters of "<first name>" 5 to 16.
    replacer->replace(5, 17, QStringLiteral("Ann"));
    // The offset is looked up only now, because "Ann" is nine characters shorter than what it
    // replaced and everything behind it has moved.
    const qsizetype date = replacer->text().indexOf(QStringLiteral("<date>"));
    replacer->replace(date, date + 6, QStringLiteral("5 März"));
    EXPECT_EQ(replacer->text(), QStringLiteral("Dear Ann, see you 5 März.\n"));

    const QByteArray result = replacer->rtf();
    EXPECT_EQ(QVPlainTextFromRTF(result), replacer->text());
    // The name is still bold and red; the tables and the rest are untouched.
    EXPECT_TRUE(result.contains("{\\b\\cf1 {Ann}}")) << result.constData();
    EXPECT_TRUE(
        result.startsWith("{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}{\\colortbl;\\red255\\green0\\blue0;}\n"
                          "\\f0 Dear "));
    EXPECT_TRUE(result.endsWith(".\\par\n}"));
}

TEST(RTFTextReplacer, WrittenTextReadsBackAsGiven)
{
    const QByteArray rtf("{\\rtf1\\ansi\\ansicpg1252 x\\'e9\\u8364?\\~\\tab\\{y\\}\\b0z5}");
    std::optional<QVRTFTextReplacer> replacer = QVRTFTextReplacer::fromRTF(rtf);
    ASSERT_TRUE(replacer);
    ASSERT_EQ(replacer->text(), QStringLiteral("xé€\u00A0\t{y}z5"));
    // The second case removes "z" from "\b0z5". If the "5" then followed directly, the control
    // word would read as \b05 and the digit would be lost from the text, so a delimiter has to be
    // written.
    const struct
    {
        const char *label;
        qsizetype from;
        qsizetype to;
        QString value;
    } cases[] = {
        {"escaped bytes and a Unicode character with its fallback removed", 1, 3, QString()},
        {"a control word left without its delimiter", 6, 7, QString()},
        {"text RTF must escape", 0, 1, QStringLiteral("{\\}\n\t é👍 \r\u0001 lines\nand more")},
        {"text written by an earlier replacement", 0, 3, QStringLiteral("12")},
        {"one character for another", 3, 4, QStringLiteral("9")},
    };
    // The cases build on each other: each range refers to the text left by the previous ones.
    // After the first case removes two characters, for example, "z" has moved from 8 to 6.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const QString before = replacer->text();
        replacer->replace(c.from, c.to, c.value);
        // The expected text is made on a copy, as QString::replace() changes its object and takes
        // a length, not an end.
        EXPECT_EQ(replacer->text(), QString(before).replace(c.from, c.to - c.from, c.value));
        EXPECT_EQ(QVPlainTextFromRTF(replacer->rtf()), replacer->text()) << replacer->rtf().constData();
    }
}

TEST(RTFTextReplacer, AnyReplacementsReadBackAsTheText)
{
    const QByteArray documents[] = {
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times;}}\\f0\\fs24 Hello {\\i world}\\par\nSecond\\line "
        "line\\'e4\\u-3913?!}",
        "{\\rtf1\\mac\\'8a{\\*\\generator x;}a\\emdash b\\bullet\\uc2\\u20013\\'a4\\'a4c}",
        "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}} tail\\cell end}",
    };
    QRandomGenerator random(46);
    for (const QByteArray &document : documents) {
        std::optional<QVRTFTextReplacer> replacer = QVRTFTextReplacer::fromRTF(document);
        ASSERT_TRUE(replacer) << document.constData();
        for (int step = 0; step < 200; ++step) {
            const qsizetype size = replacer->text().size();
            // Deletions can use up the whole text, and bounded() needs a range that is not empty.
            if (size == 0)
                break;
            const qsizetype from = random.bounded(size);
            // The range covers one to four characters and never passes the end: with size 10 and
            // from 8, to is 9 or 10.
            const qsizetype to = from + 1 + random.bounded(std::min<qsizetype>(size - from, 4));
            // "5 " is a hard case behind a control word, where the digit could be taken for its
            // parameter and a space for its delimiter.
            const QString values[] = {QString(),
                                      QStringLiteral("a"),
                                      QStringLiteral("\\{x}"),
                                      QStringLiteral("ü\n"),
                                      QStringLiteral("5 "),
                                      QStringLiteral("\t€")};
            replacer->replace(from, to, values[random.bounded(int(std::size(values)))]);
            // Comparing after each step also tests replacements that cut into text written by
            // earlier ones.
            ASSERT_EQ(QVPlainTextFromRTF(replacer->rtf()), replacer->text()) << document.constData() << "\n"
                                                                             << replacer->rtf().constData();
        }
    }
}

TEST(RTFTextReplacer, DocumentsWhoseTextCannotBeMappedAreRefused)
{
    EXPECT_FALSE(QVRTFTextReplacer::fromRTF("plain text"));
    // A fallback that does not follow its character.
    EXPECT_FALSE(QVRTFTextReplacer::fromRTF("{\\rtf1\\uc2\\u233 a\\par b}"));
    // Empty documents have an empty text.
    const std::optional<QVRTFTextReplacer> empty = QVRTFTextReplacer::fromRTF("{\\rtf1}");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->text().isEmpty());
    // Without a replacement the source comes back byte for byte.
    EXPECT_EQ(empty->rtf(), QByteArray("{\\rtf1}"));
}

} // namespace zinnor
