#include "QVZREmailItem.h"
#include "QVZRItemFactories.h"
#include "QVZRStringItem.h"
#include "QVZRURLFragmentItem.h"

#include "WebItemTestSupport.h"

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
    const auto group = QVZRItemFactories::itemWithWebURLsWithTitles(
        QVariantList{QVariantList{QStringLiteral("https://a/"), QStringLiteral("https://b/"), QStringLiteral("https://c/")},
                     QVariantList{QStringLiteral("A"), QStringLiteral("B")}});
    ASSERT_TRUE(group);
    EXPECT_EQ(group->URLsParticipatingInMultipleSelection().size(), 2);
}
