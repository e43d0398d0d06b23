// The text transformations: their results on typed and committed text,
// file checksums, and their place in the scanner's list.
#include "ActionsTestSupport.h"
#include "QVFileDigest.h"
#include "QVZRBuiltInActions.h"
#include "QVZRItemFactories.h"
#include "QVZRPathItem.h"
#include "QVZRStringTransformationAction.h"
#include "QVZRTextInputHandler.h"

#include <QProcess>
#include <QThread>
#include <atomic>

namespace zinnor {

namespace {

// Each test names a transformation by its selector string, so a misspelt selector still compiles
// and only shows up when the test runs.
class StringTransformation : public ActionsTest
{
protected:
    // An unknown selector yields a null pointer. That counts as a failure here and is reported
    // with the selector's name, because the callers use the result at once.
    std::shared_ptr<QVZRStringTransformationAction> action(const char *selector)
    {
        auto made = QVZRStringTransformationAction::actionWithParent(rule, QString::fromLatin1(selector));
        EXPECT_TRUE(made) << selector;
        return made;
    }
    // The live result while typing, null when there is none.
    QString typed(const char *selector, const QString &text)
    {
        // Tests that expect no item check isNull(), because Qt treats a null and an empty string
        // as equal and a comparison could not tell "no item" from "an item with empty text".
        const QVZRItemList items = action(selector)->itemsForTextInputString(text);
        EXPECT_LE(items.size(), 1);
        return items.isEmpty() ? QString() : items.first()->pasteboardString();
    }
    static QString md5sum(const QString &path)
    {
        // The expected digest comes from the system's md5sum program, so file checksums are
        // compared with an independent implementation. It prints the digest, spaces and the path,
        // and the part before the first space is the digest.
        QProcess process;
        process.start(QStringLiteral("md5sum"), {path});
        EXPECT_TRUE(process.waitForFinished(30000));
        return QString::fromLatin1(process.readAllStandardOutput()).section(u' ', 0, 0);
    }
};

TEST_F(StringTransformation, TransformsTypedText)
{
    // The sorting rows fix both case and number handling: "a", "B2", "b10" puts 2 before 10 and
    // ignores the capital B, where a sort by character codes would put "B2" first. The final line
    // break stays at the end instead of being sorted as an empty line. The descending result
    // equals its input because that text is already in descending order.
    const struct
    {
        const char *selector;
        // The duplicate-line input has the lines x, empty, empty, x, y. Only the second x goes;
        // both empty lines stay, so blank lines are not treated as duplicates of each other.
        QString text;
        // Removing spaces leaves tabs and line breaks alone, while removing multiple spaces also
        // trims both ends. %C3%A4 are the two UTF-8 bytes of one character, so escapes must be
        // joined as bytes before they are decoded as text.
        QString result;
    } cases[] = {
        {"camelcaseString", QStringLiteral("  hello   big world "), QStringLiteral("HelloBigWorld")},
        {"lowerCamelcaseString", QStringLiteral("  hello   big world "), QStringLiteral("helloBigWorld")},
        {"screamingSnakecaseString", QStringLiteral("  hello   big world "), QStringLiteral("HELLO_BIG_WORLD")},
        {"traincaseString", QStringLiteral("hello big world"), QStringLiteral("Hello-Big-World")},
        {"uppercaseString", QStringLiteral("hello"), QStringLiteral("HELLO")},
        {"stringBySortingLinesAscending", QStringLiteral("b10\nB2\na\n"), QStringLiteral("a\nB2\nb10\n")},
        {"stringBySortingLinesDescending", QStringLiteral("b10\nB2\na\n"), QStringLiteral("b10\nB2\na\n")},
        {"stringByRemovingDuplicateLines", QStringLiteral("x\n\n\nx\ny"), QStringLiteral("x\n\n\ny")},
        {"stringByRemovingSpaces", QStringLiteral(" a b\tc\nd e "), QStringLiteral("ab\tc\nde")},
        {"stringByRemovingMultipleSpaces", QStringLiteral("  a   b "), QStringLiteral("a b")},
        {"stringByJoiningLinesWithComma", QStringLiteral("a\nb\nc"), QStringLiteral("a, b, c")},
        {"base64EncodedString", QStringLiteral("hello"), QStringLiteral("aGVsbG8=")},
        {"base64DecodedString", QStringLiteral("aGVs\nbG8="), QStringLiteral("hello")},
        {"md5DigestString", QStringLiteral("hello"), QStringLiteral("5d41402abc4b2a76b9719d911017c592")},
        {"stringByRemovingPercentEncoding", QStringLiteral("a%20b%C3%A4"), QStringLiteral("a bä")},
        {"stringByAddingPercentEncoding", QStringLiteral("a b#"), QStringLiteral("a%20b%23")},
        {"stringByAbbreviatingWithTildeInPath", QDir::homePath() + QStringLiteral("/x"), QStringLiteral("~/x")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(typed(c.selector, c.text), c.result) << c.selector;
}

TEST_F(StringTransformation, ResultWithoutVisibleCharactersShowsNothing)
{
    // Not Base64: nothing while typing, and nothing on commit either.
    EXPECT_TRUE(typed("base64DecodedString", QStringLiteral("%%%")).isNull());
    // The list starts with an unrelated item, so the check below shows that a commit without a
    // result empties the list and does not merely add nothing.
    QVZRItemList items{QVZRItemFactories::itemWithString(QStringLiteral("stale"))};
    // Text input ends even though there is nothing to show.
    EXPECT_EQ(action("base64DecodedString")->commitTextInputWithString(QStringLiteral("%%%"), 0, &items),
              QVZRTextInputCommitEndTextInput);
    EXPECT_TRUE(items.isEmpty());
    // Malformed escapes decode to nothing.
    EXPECT_TRUE(typed("stringByRemovingPercentEncoding", QStringLiteral("100%")).isNull());
    // Here the percent sign is followed by two characters that are not hexadecimal digits; in the
    // line above it is followed by none.
    EXPECT_TRUE(typed("stringByRemovingPercentEncoding", QStringLiteral("%zz")).isNull());
    // This escape is well formed, but the byte FF never occurs in UTF-8, so the decoded bytes are
    // no text.
    EXPECT_TRUE(typed("stringByRemovingPercentEncoding", QStringLiteral("%FF")).isNull());
    // The transformation itself succeeds here, but it leaves an empty string, which gives no item
    // either.
    EXPECT_TRUE(typed("stringByRemovingSpaces", QStringLiteral("   ")).isNull());
}

TEST_F(StringTransformation, EmptyTextGivesNothingWhileTypingButCommitsAsEmpty)
{
    // An empty text is only transformed on commit; its digest is visible.
    EXPECT_TRUE(typed("md5DigestString", QString()).isNull());
    QVZRItemList items;
    // The same selector that gave nothing above yields one item on commit: the MD5 digest of zero
    // bytes.
    EXPECT_EQ(action("md5DigestString")->commitTextInputWithString(QString(), 0, &items),
              QVZRTextInputCommitEndTextInput);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first()->pasteboardString(), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
}

TEST_F(StringTransformation, SentTextIsCommittedThroughItsHandler)
{
    Opened opened;
    // A text item sent to the action gives the same result as typing the text, and no display
    // context is needed for it.
    opened.response = action("uppercaseString")
                          ->openInDisplayContext(nullptr, QVZRItemFactories::itemWithString(QStringLiteral("hello")), 0,
                                                 &opened.items);
    EXPECT_EQ(opened.response, QVZRActionResponseShowResultItems);
    EXPECT_EQ(opened.titles(), QStringList{QStringLiteral("HELLO")});
}

TEST_F(StringTransformation, ChecksumsDigestSentFiles)
{
    const QString file = QDir::home().filePath(QStringLiteral("data.bin"));
    QByteArray bytes;
    // The factor 7 shares no divisor with 256, so the pattern runs through every byte value before
    // it repeats. Zero bytes and line breaks are therefore part of the content, and reading the
    // file as text would change the digest.
    for (int i = 0; i < 70000; ++i)
        bytes.append(char(i * 7));
    ASSERT_TRUE(QVTest::writeFile(file, bytes));
    Opened opened;
    opened.response = action("md5DigestString")
                          ->openInDisplayContext(nullptr, QVZRPathItem::pathItem(nullptr, file, QString(), nullptr), 0,
                                                 &opened.items);
    EXPECT_EQ(opened.response, QVZRActionResponseShowResultItems);
    ASSERT_EQ(opened.items.size(), 1);
    EXPECT_EQ(opened.items.first()->pasteboardString(), md5sum(file));

    const QString empty = QDir::home().filePath(QStringLiteral("empty.txt"));
    ASSERT_TRUE(QVTest::writeFile(empty, QByteArray()));
    // The list still holds the MD5 item from the call above. Finding exactly one item afterwards
    // shows that a new result replaces the old ones.
    opened.response = action("sha1DigestString")
                          ->openInDisplayContext(nullptr, QVZRPathItem::pathItem(nullptr, empty, QString(), nullptr), 0,
                                                 &opened.items);
    ASSERT_EQ(opened.items.size(), 1);
    // An empty file has a digest like any other, the SHA-1 of zero bytes.
    EXPECT_EQ(opened.items.first()->pasteboardString(), QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709"));

    // A folder is no file to digest.
    EXPECT_EQ(action("md5DigestString")
                  ->openInDisplayContext(nullptr, QVZRPathItem::pathItem(nullptr, QDir::homePath(), QString(), nullptr),
                                         0, &opened.items),
              QVZRActionResponseFailed);
    // Only the digest accepts a file as a file. The uppercase action does not, yet it can still be
    // sent one, which it then treats as text.
    EXPECT_TRUE(action("md5DigestString")->acceptsFileArgument());
    EXPECT_FALSE(action("uppercaseString")->acceptsFileArgument());
}

TEST_F(StringTransformation, AFileCutShortWhileItIsDigestedIsReportedNotDigested)
{
    const QString file = QDir::home().filePath(QStringLiteral("growing.log"));
    // Three blocks leave two still to be read when the hook cuts the file after the first.
    ASSERT_TRUE(QVTest::writeFile(file, QByteArray(3 * QVFileDigestBlockSize, 'x')));
    // Another program truncates the file once the first block has been read.
    QVSetFileDigestBlockHookForTesting([&](qint64 bytesRead) {
        if (bytesRead == QVFileDigestBlockSize) {
            ASSERT_TRUE(QFile::resize(file, 0));
        }
    });
    Opened opened;
    opened.response = action("sha256DigestString")
                          ->openInDisplayContext(nullptr, QVZRPathItem::pathItem(nullptr, file, QString(), nullptr), 0,
                                                 &opened.items);
    // The hook is global and its lambda refers to locals of this test, so it is removed right
    // after the call, before an ASSERT can leave the function early.
    QVSetFileDigestBlockHookForTesting({});
    // The response differs from the Failed that a folder gives: the problem is told in an alert,
    // and no digest of the part already read is returned.
    EXPECT_EQ(opened.response, QVZRActionResponseNone);
    EXPECT_TRUE(opened.items.isEmpty());
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().messageText, QStringLiteral("The file changed while its checksum was calculated"));
    EXPECT_TRUE(alerts.first().informativeText.contains(QStringLiteral("growing.log")))
        << qPrintable(alerts.first().informativeText);
}

TEST_F(StringTransformation, ALargeFileIsDigestedOnAnotherThread)
{
    const QString file = QDir::home().filePath(QStringLiteral("large.bin"));
    // One byte more than the limit puts the file on the large side whether the limit itself counts
    // as large or not. The array is uninitialized because the loop below fills every byte.
    QByteArray bytes(QVZRStringTransformationAction::largeFileSize + 1, Qt::Uninitialized);
    // A period of 251, a prime, does not line up with block sizes that are powers of two, so
    // skipped or swapped blocks would change the digest.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i % 251);
    ASSERT_TRUE(QVTest::writeFile(file, bytes));
    // The flag is atomic because the hook may set it on a worker thread while this thread reads
    // it.
    std::atomic<bool> offTheMainThread{false};
    QThread *const mainThread = QThread::currentThread();
    QVSetFileDigestBlockHookForTesting([&](qint64) {
        if (QThread::currentThread() != mainThread)
            offTheMainThread = true;
    });
    Opened opened;
    opened.response = action("md5DigestString")
                          ->openInDisplayContext(nullptr, QVZRPathItem::pathItem(nullptr, file, QString(), nullptr), 0,
                                                 &opened.items);
    QVSetFileDigestBlockHookForTesting({});
    // Although the work runs elsewhere, the call returns with the finished result, so the items
    // can be checked at once.
    EXPECT_EQ(opened.response, QVZRActionResponseShowResultItems);
    ASSERT_EQ(opened.items.size(), 1);
    EXPECT_EQ(opened.items.first()->pasteboardString(), md5sum(file));
    EXPECT_TRUE(offTheMainThread);
}

TEST_F(StringTransformation, OtherTransformationsTakeAFileAsItsPathText)
{
    const QString file = QDir::home().filePath(QStringLiteral("note.txt"));
    ASSERT_TRUE(QVTest::writeFile(file, "text"));
    Opened opened;
    opened.response = action("uppercaseString")
                          ->openInDisplayContext(nullptr, QVZRPathItem::pathItem(nullptr, file, QString(), nullptr), 0,
                                                 &opened.items);
    EXPECT_EQ(opened.response, QVZRActionResponseShowResultItems);
    // The result is the whole path in capitals, not the file's content, which would have given
    // "TEXT".
    EXPECT_EQ(opened.titles(), QStringList{file.toUpper()});
}

TEST_F(StringTransformation, NamesDescriptionsAndIdentity)
{
    const auto md5 = action("md5DigestString");
    EXPECT_EQ(md5->nonLocalizedActionName(), QStringLiteral("Calculate MD5 Checksum"));
    EXPECT_EQ(md5->resourceLocator(), QStringLiteral("md5DigestString"));
    EXPECT_EQ(md5->actionDescription().argumentDescription(), QStringLiteral("File/Text"));
    EXPECT_EQ(action("uppercaseString")->actionDescription().argumentDescription(), QStringLiteral("Text"));
    // The expected ending goes through the same localization lookup, so the check does not depend
    // on the language in use.
    EXPECT_TRUE(md5->localizedActionDescriptionSummary().endsWith(
        QVZRAction::localizeString(QStringLiteral("StringTransformationActionShiftReturnDescription"))));
    // The selector must be part of the identifier, or two transformations of the same class and
    // parent could not be told apart.
    EXPECT_NE(md5->itemIdentifier(), action("sha1DigestString")->itemIdentifier());
    // The factory is called directly here, since the fixture's action() would report the expected
    // null as a failure.
    EXPECT_FALSE(QVZRStringTransformationAction::actionWithParent(rule, QStringLiteral("noSuchSelector")));
}

TEST_F(StringTransformation, ScannerListsTheTwentySixInOrder)
{
    QVZRBuiltInActions::registerClasses();
    const auto scanner = QVZRIndexScannerBase::make<QVZRActionScanner>(rule);
    ASSERT_TRUE(scanner->scanItems(nullptr, false, nullptr, nullptr));
    QStringList selectors;
    for (const auto &item : scanner->items()) {
        // The cast yields null for items of other classes, so only transformations are counted.
        if (const auto transformation = std::dynamic_pointer_cast<QVZRStringTransformationAction>(item)) {
            selectors.append(transformation->stringTransformationSelector());
            EXPECT_EQ(item->parentObject(), rule);
        }
    }
    // This has to be an ASSERT, because the indexed access below needs at least twelve entries.
    ASSERT_EQ(selectors.size(), 26);
    EXPECT_EQ(selectors.first(), QStringLiteral("uppercaseString"));
    // Index 11 is the twelfth entry. Checked along with both ends, it notices an entry added or
    // removed in the first half even when the total stays 26.
    EXPECT_EQ(selectors.at(11), QStringLiteral("md5DigestString"));
    EXPECT_EQ(selectors.last(), QStringLiteral("stringByJoiningLinesWithComma"));
}

} // namespace

} // namespace zinnor
