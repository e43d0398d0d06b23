#include "QVZRAddSnippetAction.h"
#include "QVZRApplicationSupport.h"
#include "QVZRClipboard.h"
#include "QVZRItemFactories.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class AddSnippet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QVZRClipboard::registerClasses();
        m_folder = QVZRApplicationSupport::sharedInstance().snippetsFolder();
        QDir(m_folder).removeRecursively();
        m_action = QVZRAction::actionWithParent<QVZRAddSnippetAction>(nullptr);
    }

    QVZRActionResponse add(const QString &text)
    {
        return m_action->openInDisplayContext(nullptr, QVZRItemFactories::itemWithString(text), 0, nullptr);
    }

    QStringList files() const { return QDir(m_folder).entryList(QDir::Files, QDir::Name); }

    QString m_folder;
    std::shared_ptr<QVZRAddSnippetAction> m_action;
};

} // namespace

TEST_F(AddSnippet, NamesFilesAfterTheFirstLine)
{
    const struct
    {
        const char *label;
        QString text;
        QString file;
        QVZRActionResponse response;
    } cases[] = {
        {"one word keeps the window", QStringLiteral("hello"), QStringLiteral("hello.txt"),
         QVZRActionResponseShowResultItems},
        {"sentence with more lines asks for renaming", QStringLiteral("Great news!\nmore"),
         QStringLiteral("Great news.txt"), QVZRActionResponseRename},
        {"slash becomes colon", QStringLiteral("a/b"), QStringLiteral("a:b.txt"), QVZRActionResponseRename},
        {"only symbols use the symbols", QStringLiteral("!!!"), QStringLiteral("!!!.txt"), QVZRActionResponseRename},
        {"white space runs become one space", QStringLiteral("  a \t  b  "), QStringLiteral("a b.txt"),
         QVZRActionResponseRename},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QDir(m_folder).removeRecursively();
        EXPECT_EQ(add(c.text), c.response);
        ASSERT_EQ(files(), QStringList{c.file});
        EXPECT_EQ(QVTest::readFile(m_folder + u'/' + c.file), c.text.toUtf8());
    }
}

TEST_F(AddSnippet, NeverReplacesAnExistingSnippet)
{
    EXPECT_EQ(add(QStringLiteral("Great news!\nmore")), QVZRActionResponseRename);
    EXPECT_EQ(add(QStringLiteral("Great news!\nother")), QVZRActionResponseRename);
    EXPECT_EQ(files(), (QStringList{QStringLiteral("Great news 1.txt"), QStringLiteral("Great news.txt")}));
    EXPECT_EQ(QVTest::readFile(m_folder + QStringLiteral("/Great news.txt")), QByteArray("Great news!\nmore"));
}

TEST_F(AddSnippet, BlankTextMakesNoFile)
{
    EXPECT_EQ(add(QStringLiteral(" \n\t")), QVZRActionResponseFailed);
    EXPECT_EQ(add(QString()), QVZRActionResponseFailed);
    EXPECT_TRUE(files().isEmpty());
    EXPECT_EQ(m_action->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseEnterText);
}

TEST_F(AddSnippet, LongNamesFitTheFileSystem)
{
    QString cjk;
    for (int i = 0; i < 128; ++i)
        cjk += QChar(0x4E00 + i);
    EXPECT_EQ(add(cjk), QVZRActionResponseRename);
    const QStringList written = files();
    ASSERT_EQ(written.size(), 1);
    EXPECT_LE(written.first().toUtf8().size(), 255 - 4);
    EXPECT_TRUE(cjk.startsWith(written.first().chopped(4)));

    const QString latin(200, u'x');
    EXPECT_EQ(QVZRAddSnippetAction::snippetNameForText(latin).size(), 128);
}

TEST_F(AddSnippet, CommittingTypedTextMakesASnippet)
{
    QVZRItemList items;
    EXPECT_EQ(m_action->commitTextInputWithString(QStringLiteral("typed"), 0, &items), 769u);
    EXPECT_EQ(files(), QStringList{QStringLiteral("typed.txt")});
}
