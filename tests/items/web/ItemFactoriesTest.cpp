#include "QVZREmailItem.h"
#include "QVZRGenericItemGroup.h"
#include "QVZRItemFactories.h"
#include "QVZRNamedPathItem.h"
#include "QVZRStringItem.h"
#include "QVZRURLFragmentItem.h"

#include "WebItemTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using ItemFactories = WebItemTest;

TEST_F(ItemFactories, RecognisesAddressesURLsAndText)
{
    installBrowser();
    QString processed;
    auto item = QVZRItemFactories::itemFromString(QStringLiteral("Ann <ann@example.org>"), false, &processed);
    auto email = std::dynamic_pointer_cast<QVZREmailItem>(item);
    ASSERT_TRUE(email);
    EXPECT_EQ(email->displayName(), QStringLiteral("Ann"));
    EXPECT_EQ(email->emailAddress(), QStringLiteral("ann@example.org"));
    EXPECT_EQ(email->emailDomain(), QStringLiteral("example.org"));

    EXPECT_TRUE(std::dynamic_pointer_cast<QVZRStringItem>(
        QVZRItemFactories::itemFromString(QStringLiteral("Ann <ann@>"), false)));

    item = QVZRItemFactories::itemFromString(QStringLiteral("https://host/a/\n  b/c\n"), false, &processed);
    auto url = std::dynamic_pointer_cast<QVZRURLItem>(item);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->URLString(), QStringLiteral("https://host/a/b/c"));
    EXPECT_EQ(processed, QStringLiteral("https://host/a/b/c"));

    item = QVZRItemFactories::itemFromString(QStringLiteral("see www.x.org now"), true, &processed);
    url = std::dynamic_pointer_cast<QVZRURLItem>(item);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->URLString(), QStringLiteral("https://www.x.org"));
    EXPECT_EQ(processed, QStringLiteral("www.x.org"));
    item = QVZRItemFactories::itemFromString(QStringLiteral("see www.x.org now"), false, &processed);
    EXPECT_TRUE(std::dynamic_pointer_cast<QVZRStringItem>(item));
    EXPECT_EQ(processed, QStringLiteral("see www.x.org now"));
}

TEST_F(ItemFactories, MailtoURLsBecomeEmailItems)
{
    const auto item = QVZRItemFactories::itemWithURLString(QStringLiteral("mailto:bob@example.org"));
    const auto email = std::dynamic_pointer_cast<QVZREmailItem>(item);
    ASSERT_TRUE(email);
    EXPECT_EQ(email->emailAddress(), QStringLiteral("bob@example.org"));
    EXPECT_EQ(email->URL(), QUrl(QStringLiteral("mailto:bob@example.org")));
    EXPECT_TRUE(email->isValid());
}

TEST_F(ItemFactories, FragmentsCopyAsTyped)
{
    const auto item = QVZRItemFactories::itemWithURLFragment(QStringLiteral("site/page"));
    EXPECT_EQ(item->pasteboardString(), QStringLiteral("site/page"));
    EXPECT_EQ(std::dynamic_pointer_cast<QVZRURLItem>(item)->URLString(), QStringLiteral("https://site/page"));
}

TEST_F(ItemFactories, WebURLsWithTitlesNeedTwoArrays)
{
    EXPECT_FALSE(QVZRItemFactories::itemWithWebURLsWithTitles(QVariantList{QVariantList{}}));
    EXPECT_FALSE(QVZRItemFactories::itemWithWebURLsWithTitles(QStringLiteral("x")));
    const auto group = QVZRItemFactories::itemWithWebURLsWithTitles(QVariantList{
        QVariantList{QStringLiteral("https://a/"), QStringLiteral("https://b/"), QStringLiteral("https://c/")},
        QVariantList{QStringLiteral("A"), QStringLiteral("B")}});
    const auto bookmarks = std::dynamic_pointer_cast<QVZRGenericItemGroup>(group);
    ASSERT_TRUE(bookmarks);
    EXPECT_EQ(bookmarks->displayName(), QStringLiteral("2 Bookmarks"));
    ASSERT_EQ(bookmarks->items().size(), 2);
    EXPECT_EQ(bookmarks->items().at(1)->displayName(), QStringLiteral("B"));
    EXPECT_EQ(std::dynamic_pointer_cast<QVZRURLItem>(bookmarks->items().at(1))->URLString(),
              QStringLiteral("https://b/"));
}

// The one string factory serves typed text (URLs) and the text splitting of
// string items (paths): each kind of string gets its kind of item, the given
// parent and, for paths, the string as name.
TEST_F(ItemFactories, StringsPathsAndURLsBecomeTheirItems)
{
    // A string is a URL only when some application takes its scheme.
    installBrowser();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("notes.txt"));
    QFile(file).open(QIODevice::WriteOnly);
    const QString dangling = dir.filePath(QStringLiteral("gone"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("missing")), dangling));
    const auto parent = QVZRItemFactories::itemWithString(QStringLiteral("parent"));

    enum Kind { Path, URL, Text };
    const struct
    {
        QString string;
        Kind kind;
    } cases[] = {
        {file, Path},
        {dangling, Path},
        {QStringLiteral("/"), Text},
        {dir.filePath(QStringLiteral("absent")), Text},
        {QStringLiteral("https://host/page"), URL},
        {QStringLiteral("plain words"), Text},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.string.toStdString());
        const auto item = QVZRItemFactories::itemFromStringOrPathOrURLString(entry.string, parent);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->parentObject(), parent);
        switch (entry.kind) {
        case Path: {
            const auto path = std::dynamic_pointer_cast<QVZRNamedPathItem>(item);
            ASSERT_TRUE(path);
            EXPECT_EQ(path->path(), entry.string);
            break;
        }
        case URL:
            EXPECT_TRUE(std::dynamic_pointer_cast<QVZRURLItem>(item));
            break;
        case Text:
            EXPECT_TRUE(std::dynamic_pointer_cast<QVZRStringItem>(item));
            EXPECT_EQ(item->pasteboardString(), entry.string);
            break;
        }
    }
    // Without a parent the shared configuration holds a string item.
    EXPECT_TRUE(QVZRItemFactories::itemWithString(QStringLiteral("x"))->parentObject());
    const QVZRItemList items = QVZRItemFactories::itemsWithPaths({file, QString(), QStringLiteral("~")});
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(1)->path(), QDir::homePath());
}
