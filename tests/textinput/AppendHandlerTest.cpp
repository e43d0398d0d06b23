/*
 * Checks adding text before or after the content of plain text and RTF files through the text
 * input handlers. Most tests write a file, let a handler from the factory commit a typed line and
 * compare the resulting bytes. Others look at what must survive the change: permissions, tags,
 * hard links, owner and inode, and the old content when a write fails. The fixture swaps in its
 * own alert presenter and beep handler for each test, so a refusal shows up as a recorded message
 * and a counted beep.
 */
#include "QVKeySynthesizer.h"
#include "QVModalAlert.h"
#include "QVRTFReader.h"
#include "QVZRAppendTextInputHandler.h"
#include "QVZRTextInputHandlers.h"
#include "QVZRTextInsertion.h"
#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace zinnor {

namespace {

// The document ends without a \par and with a single closing brace, so cutting off its last byte
// gives exactly the part that an append must leave unchanged.
const QByteArray kRTF = "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2639\n"
                        "{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;}\n"
                        "{\\colortbl;\\red255\\green255\\blue255;}\n"
                        "\\paperw11900\\paperh16840\\margl1440\\margr1440\\vieww11520\\viewh8400\\viewkind0\n"
                        "\\pard\\tx566\\pardirnatural\\partightenfactor0\n\n"
                        "\\f0\\fs24 \\cf0 First line}";

class AppendHandler : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only the message text is kept, which is enough to tell the refusals apart. The handlers
        // point at this fixture, so they must be replaced again before it is destroyed.
        previousPresenter = QVSetAlertPresenter([this](const QVAlertRequest &request) {
            alerts.append(request.messageText);
            return 0;
        });
        previousBeep = QVSetBeepHandler([this] { ++beeps; });
    }
    void TearDown() override
    {
        QVSetAlertPresenter(previousPresenter);
        QVSetBeepHandler(previousBeep);
    }

    // Commits the text to a file of the type with the content; the file's
    // bytes afterwards.
    QByteArray commit(const QByteArray &content, const QString &text, bool prepend = false,
                      QVZRLaunchOptions options = 0, const QString &type = QStringLiteral("txt"))
    {
        const QString path = dir.filePath(QStringLiteral("file.") + type);
        // The name is the same for each call with the same type, so the result of the call before
        // must not be left for this one.
        QFile::remove(path);
        // Null content means that there is no file at all, while empty content makes an empty
        // file. Some handlers treat the two differently, so callers must choose between
        // QByteArray() and QByteArray("").
        if (!content.isNull()) {
            EXPECT_TRUE(QVTest::writeFile(path, content));
        }
        const auto item = QVZRItem::itemWithPath(path, type);
        QVZRTextInputHandlers factory;
        const auto handler = prepend ? factory.prependTextHandlerForItem(item) : factory.appendTextHandlerForItem(item);
        // Expectations are used here because gtest's assertions can only leave a function that
        // returns nothing; the check after it does the leaving.
        EXPECT_TRUE(handler);
        if (!handler)
            return {};
        QVZRItemList items;
        // The input ends with this answer even when the text was refused, so a failure is seen
        // only in the alerts, the beeps and the file.
        EXPECT_EQ(handler->commitTextInputWithString(text, options, &items), quint64(QVZRTextInputCommitEndTextInput));
        return QVTest::readFile(path);
    }

    QTemporaryDir dir;
    QStringList alerts;
    int beeps = 0;
    QVAlertPresenter previousPresenter;
    std::function<void()> previousBeep;
};

} // namespace

TEST_F(AppendHandler, TakesOnlyTextFileTypes)
{
    QVZRTextInputHandlers factory;
    // The name has no extension, so what decides is the type given to the item, not the file name.
    const QString path = dir.filePath(QStringLiteral("notes"));
    ASSERT_TRUE(QVTest::writeFile(path));
    for (const char *type : {"md", "markdown", "txt", "text", "rtf", "mkdn"})
        EXPECT_TRUE(factory.canAddTextToItem(QVZRItem::itemWithPath(path, QString::fromLatin1(type)))) << type;
    // Types are compared exactly, so the same letters in upper case are refused, and so is an
    // empty type.
    for (const char *type : {"MD", "TXT", "pdf", "html", ""})
        EXPECT_FALSE(factory.canAddTextToItem(QVZRItem::itemWithPath(path, QString::fromLatin1(type)))) << type;
    EXPECT_FALSE(factory.appendTextHandlerForItem(QVZRItem::itemWithPath(path, QStringLiteral("MD"))));
    EXPECT_FALSE(factory.canAddTextToItem(nullptr));
    EXPECT_EQ(factory.prependTextHandlerForItem(QVZRItem::itemWithPath(path, QStringLiteral("md")))->textInputTitle(),
              QStringLiteral("Prepend Text"));
}

// The typed text is split at backslashes, so “a\b” makes two lines. An append first completes the
// last line of the file and then ends its own text with a break: “z” becomes “z”, “a”, “b” on
// three complete lines. A prepend leaves the end of the file as it was. Option turns an append
// into a prepend but does not turn a prepend around.
TEST_F(AppendHandler, PlainTextGetsTheLinesInTheFilesOwnEncoding)
{
    // The zero bytes of UTF-16 would end a C string, so the lengths are given. The mark FF FE
    // means low byte first: the euro sign U+20AC is written as AC 20 and a line break as 0A 00.
    // New text at the start goes behind the mark, which has to stay first to be recognised.
    const QByteArray utf16 = QByteArray("\xFF\xFE", 2) + QByteArray("o\0k\0\n\0", 6);
    const struct
    {
        const char *label;
        QByteArray content; // null: no file
        QString text;
        bool prepend;
        QVZRLaunchOptions options;
        QByteArray result;
    } cases[] = {
        {"append after a line break", "z", QStringLiteral("a\\b"), false, 0, "z\na\nb\n"},
        {"append to a complete line", "z\n", QStringLiteral("a"), false, 0, "z\na\n"},
        {"an ending line break is kept", "z", QStringLiteral("a\\"), false, 0, "z\na\n"},
        {"Option prepends", "z\n", QStringLiteral("a"), false, QVZRLaunchOptionOption, "a\nz\n"},
        {"prepend", "z", QStringLiteral("a"), true, 0, "a\nz"},
        {"prepend with Option", "z", QStringLiteral("a"), true, QVZRLaunchOptionOption, "a\nz"},
        {"a missing file is made", QByteArray(), QStringLiteral("new"), false, 0, "new\n"},
        {"UTF-8 stays UTF-8", "caf\xC3\xA9", QStringLiteral("€"), false, 0, "caf\xC3\xA9\n\xE2\x82\xAC\n"},
        {"Latin-1 takes Latin-1", "caf\xE9", QStringLiteral("é"), false, 0, "caf\xE9\n\xE9\n"},
        {"UTF-16 after its mark", utf16, QStringLiteral("€"), true, 0,
         QByteArray("\xFF\xFE\xAC\x20\n\0", 6) + QByteArray("o\0k\0\n\0", 6)},
        {"a UTF-8 mark stays first", "\xEF\xBB\xBFz", QStringLiteral("a"), true, 0, "\xEF\xBB\xBF" "a\nz"},
        {"nothing typed adds nothing", "z", QString(), false, 0, "z"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // The byte E9 alone is not valid UTF-8, so “caf” followed by E9 is taken as Latin-1 and a
        // new é is added as E9, not as the two bytes UTF-8 would use.
        EXPECT_EQ(commit(c.content, c.text, c.prepend, c.options), c.result);
    }
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(beeps, 0);
}

TEST_F(AppendHandler, TextTheEncodingCannotHoldLeavesTheFileUntouched)
{
    // Latin-1 has no euro sign. The whole text is refused, so not even the “5” before it gets into
    // the file.
    EXPECT_EQ(commit("caf\xE9", QStringLiteral("5 €")), QByteArray("caf\xE9"));
    EXPECT_EQ(alerts, QStringList{QStringLiteral("The text cannot be written in the file's encoding")});
    EXPECT_EQ(beeps, 1);
}

TEST_F(AppendHandler, PrependKeepsThePermissionsAndAnswersTheFile)
{
    const QString path = dir.filePath(QStringLiteral("notes.md"));
    ASSERT_TRUE(QVTest::writeFile(path, "old\n"));
    // A mode chosen on purpose, so that a file made anew with default permissions would be
    // noticed.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    const auto item = QVZRItem::itemWithPath(path, QStringLiteral("md"));
    QVZRItemList items;
    QVZRPrependTextInputHandler(item).commitTextInputWithString(QStringLiteral("new"), 0, &items);
    EXPECT_EQ(QVTest::readFile(path), QByteArray("new\nold\n"));
    struct stat status;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    ASSERT_EQ(items.size(), 1);
    // The list gets the same item that was passed in, not a new one for the same path.
    EXPECT_EQ(items.first(), item);
    // No temporary file is left beside it.
    EXPECT_EQ(QVTest::entries(dir.path()), QStringList{QStringLiteral("notes.md")});
}

namespace {

// While it lives, the calling thread obeys file permissions as every other
// user does: root's power to override them is dropped from the thread's
// effective capabilities, and given back at the end. (Tests may run as
// root, whom a folder without write permission does not stop.)
class ObeyingFilePermissions
{
public:
    // The old state is saved first because the destructor has nothing else to restore from. Only
    // the effective set is lowered; the permitted set keeps the capabilities, and without them
    // there the thread could not raise them again.
    ObeyingFilePermissions()
    {
        m_saved = capabilities();
        // The kernel's version 3 layout splits the capabilities over two 32-bit words. The three
        // dropped here have numbers below 32, so only the first word changes, but both must be
        // passed.
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        EXPECT_EQ(setCapabilities(lowered), 0) << strerror(errno);
    }
    ~ObeyingFilePermissions() { setCapabilities(m_saved.data()); }

private:
    static std::array<__user_cap_data_struct, 2> capabilities()
    {
        // Zero as the process number means the calling thread, so other threads keep their
        // capabilities.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        std::array<__user_cap_data_struct, 2> data{};
        EXPECT_EQ(::syscall(SYS_capget, &header, data.data()), 0) << strerror(errno);
        return data;
    }
    static long setCapabilities(__user_cap_data_struct *data)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(SYS_capset, &header, data);
    }

    std::array<__user_cap_data_struct, 2> m_saved{};
};

} // namespace

// The text must be written into the existing file. Putting a new file in its place would look
// right by path, but the hard link would keep the old text, the inode would change, and tags and
// owner would have to be copied over.
TEST_F(AppendHandler, InsertionKeepsTheFilesTagsLinksOwnerAndInode)
{
    const struct
    {
        const char *label;
        const char *type;
        QByteArray content;
        bool prepend;
        QVZRLaunchOptions options;
    } cases[] = {
        {"prepend", "md", "old\n", true, 0},
        {"Option-Return append", "txt", "old\n", false, QVZRLaunchOptionOption},
        {"RTF append", "rtf", kRTF, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = dir.filePath(QStringLiteral("note.") + QString::fromLatin1(c.type));
        const QString link = dir.filePath(QStringLiteral("link.") + QString::fromLatin1(c.type));
        QFile::remove(path);
        QFile::remove(link);
        ASSERT_TRUE(QVTest::writeFile(path, c.content));
        const QByteArray file = QFile::encodeName(path);
        ASSERT_EQ(::setxattr(file.constData(), "user.xdg.tags", "Red,Work", 8, 0), 0) << strerror(errno);
        ASSERT_EQ(::link(file.constData(), QFile::encodeName(link).constData()), 0);
        // Another user's file, where the test may give it away.
        const bool givenAway = ::chown(file.constData(), 65534, 65534) == 0;
        // Taken after the tags, link and owner are set, so that it holds the state the insertion
        // has to keep.
        struct stat before;
        ASSERT_EQ(::stat(file.constData(), &before), 0);

        const auto item = QVZRItem::itemWithPath(path, QString::fromLatin1(c.type));
        QVZRTextInputHandlers factory;
        const auto handler = c.prepend ? factory.prependTextHandlerForItem(item) : factory.appendTextHandlerForItem(item);
        ASSERT_TRUE(handler);
        handler->commitTextInputWithString(QStringLiteral("new"), c.options, nullptr);

        const QByteArray written = QVTest::readFile(path);
        // Makes sure something was written; otherwise every check below would pass on an untouched
        // file.
        EXPECT_NE(written, c.content);
        EXPECT_EQ(QVTest::readFile(link), written);
        struct stat after;
        ASSERT_EQ(::stat(file.constData(), &after), 0);
        // The same inode and a link count of 2 show that both names still lead to one file.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_nlink, 2u);
        EXPECT_EQ(after.st_mode, before.st_mode);
        if (givenAway) {
            EXPECT_EQ(after.st_uid, 65534u);
        }
        // getxattr adds no terminating zero, so the array starts zeroed and the 8 bytes of the
        // tags can be compared as a string.
        char tags[32] = {};
        EXPECT_EQ(::getxattr(file.constData(), "user.xdg.tags", tags, sizeof tags), 8);
        EXPECT_STREQ(tags, "Red,Work");
    }
    EXPECT_TRUE(alerts.isEmpty());
}

// Changing an existing file needs write permission on the file only, while creating or renaming
// one needs it on the folder. A way of saving that goes through a temporary file beside the
// document would therefore fail here.
TEST_F(AppendHandler, AFileInAFolderTheUserCannotWriteIntoTakesText)
{
    const QString folder = dir.filePath(QStringLiteral("shared"));
    const QString path = folder + QStringLiteral("/notes.md");
    ASSERT_TRUE(QVTest::writeFile(path, "old\n"));
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    {
        const ObeyingFilePermissions obeying;
        // What the folder's permissions forbid: a new file in it.
        QFile probe(folder + QStringLiteral("/probe"));
        // Confirms that the folder really refuses new files for this thread, without which the
        // test would prove nothing.
        ASSERT_FALSE(probe.open(QIODevice::WriteOnly)) << "the folder lets this thread write into it";
        QVZRPrependTextInputHandler(QVZRItem::itemWithPath(path, QStringLiteral("md")))
            .commitTextInputWithString(QStringLiteral("new"), 0, nullptr);
    }
    // The folder is made writable again so that the temporary directory can be removed with
    // everything in it.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(QVTest::readFile(path), QByteArray("new\nold\n"));
    EXPECT_TRUE(alerts.isEmpty()) << qPrintable(alerts.join(u'\n'));
}

// The file holds 100 bytes and may not exceed 150, but 100 new characters and a line break would
// make it 201. A write that simply stopped at the limit would leave the new text, the break and 49
// of the old bytes, so half the document would be lost.
TEST_F(AppendHandler, AWriteThatFailsLeavesTheFileAsItWas)
{
    const QString path = dir.filePath(QStringLiteral("notes.md"));
    const QByteArray old(100, 'o');
    ASSERT_TRUE(QVTest::writeFile(path, old));
    // The file may not grow past 150 bytes (the signal that would end the
    // process is ignored), so the text cannot be added.
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Set before the limit is lowered, so that no write can meet the limit while the signal still
    // ends the process. With the signal ignored the write fails with an ordinary error.
    const auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard limit stays, because a process without privileges
    // could not raise it again afterwards.
    const rlimit small{150, previous.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    QVZRPrependTextInputHandler(QVZRItem::itemWithPath(path, QStringLiteral("md")))
        .commitTextInputWithString(QString(100, u'n'), 0, nullptr);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    ::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(QVTest::readFile(path), old);
    EXPECT_EQ(alerts, QStringList{QStringLiteral("The text could not be written to the file")});
    EXPECT_EQ(beeps, 1);
}

TEST_F(AppendHandler, RTFKeepsItsDocumentAndGetsEscapedText)
{
    // The braces are escaped so that they do not open a group, while the backslash has already
    // split the input into two lines and does not reach the document. The spaces around it stay,
    // one at the end of the first line and one at the start of the second.
    const QByteArray appended = commit(kRTF, QStringLiteral("Zweite {Zeile} \\ Grüße"), false, 0, QStringLiteral("rtf"));
    EXPECT_TRUE(appended.startsWith(kRTF.chopped(1))) << appended.constData();
    EXPECT_TRUE(appended.contains("\\paperw11900\\paperh16840"));
    // The original's last line has no \par, so the append adds one before its text; otherwise
    // “Zweite” would run on from “First line”.
    EXPECT_EQ(QVPlainTextFromRTF(appended), QStringLiteral("First line\nZweite {Zeile} \n Grüße\n"));

    const QByteArray prepended = commit(kRTF, QStringLiteral("Top"), true, 0, QStringLiteral("rtf"));
    EXPECT_TRUE(prepended.contains("{\\colortbl;\\red255\\green255\\blue255;}"));
    EXPECT_TRUE(prepended.contains("\\paperw11900"));
    EXPECT_EQ(QVPlainTextFromRTF(prepended), QStringLiteral("Top\nFirst line"));
    // The new text comes after the header and the format words.
    EXPECT_LT(prepended.indexOf("\\paperw"), prepended.indexOf("Top"));
    // Placed behind the first line's format words, the new text takes on the same font, size and
    // colour.
    EXPECT_LT(prepended.indexOf("\\cf0"), prepended.indexOf("Top"));
    EXPECT_TRUE(alerts.isEmpty());
}

// A group left open, a closing brace too many, text without an RTF header and an empty file each
// leave no reliable place to insert, so the bytes stay as they are.
TEST_F(AppendHandler, UnreadableRTFIsNotWritten)
{
    for (const QByteArray &broken : {QByteArray("{\\rtf1 open {group}"), QByteArray("{\\rtf1 a}}"),
                                     QByteArray("plain text"), QByteArray("")}) {
        EXPECT_EQ(commit(broken, QStringLiteral("x"), false, 0, QStringLiteral("rtf")), broken) << broken.constData();
    }
    // A missing RTF file is not made.
    commit(QByteArray(), QStringLiteral("x"), false, 0, QStringLiteral("rtf"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("file.rtf"))));
    // Four broken files and the missing one, each with one alert and one beep. Plain text differs
    // here, as a missing text file is created.
    EXPECT_EQ(alerts.size(), 5);
    EXPECT_EQ(beeps, 5);
}

TEST_F(AppendHandler, RTFEscapesEveryKindOfCharacter)
{
    // RTF gives characters outside ASCII as signed 16-bit numbers, with a question mark for
    // readers that do not know them. The euro sign is 8364. The emoji is the pair D83D DE00, that
    // is 55357 and 56832, and less 65536 these become -10179 and -8704.
    EXPECT_EQ(QVZRRTFEscapedText(QStringLiteral("a{b}\\c\td\n€😀")),
              QByteArray("a\\{b\\}\\\\c\\tab d\\par\n\\u8364?\\u-10179?\\u-8704?"));
    // A control word without its delimiter before the insertion keeps apart.
    const auto inserted = QVZRRTFWithInsertedLines("{\\rtf1\\ansi\\par}", QStringLiteral("x\n"), false);
    ASSERT_TRUE(inserted);
    // Without the space, “\par” and “x” would merge into the unknown word “\parx”. The space only
    // ends the control word and does not show as text. The new lines stand before the closing
    // brace, still inside the document's group.
    EXPECT_EQ(*inserted, QByteArray("{\\rtf1\\ansi\\par x\\par\n}"));
}

} // namespace zinnor
