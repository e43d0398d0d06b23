#include "QVMetadataQuery.h"
#include "QVNotificationCenter.h"
#include "QVPropertyList.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class MetadataQuery : public ::testing::Test
{
protected:
    void SetUp() override
    {
        token = QVNotificationCenter::defaultCenter().addObserver(
            QVMetadataQueryDidUpdateNotification, nullptr,
            [this](const QVNotification &notification) { posted.append(notification.object); });
    }
    void TearDown() override { QVNotificationCenter::defaultCenter().removeObserver(token); }

    QVNotificationCenter::Token token = 0;
    QList<const void *> posted;
};

TEST_F(MetadataQuery, QueryWithoutResultsStillAnnouncesItsGatheringOnTheNextTurn)
{
    QVMetadataQuery query(QStringLiteral("kMDItemContentTypeTree=public.folder"), {QStringLiteral("/")});
    EXPECT_TRUE(posted.isEmpty()) << "not before the constructor has returned";
    EXPECT_EQ(query.resultCount(), 0);
    EXPECT_TRUE(query.pathForResultAtIndex(0).isNull());
    ASSERT_TRUE(QVTest::waitUntil([&] { return !posted.isEmpty(); }));
    QVTest::spinEventLoop(20);
    EXPECT_EQ(posted, QList<const void *> {&query});
}

TEST_F(MetadataQuery, QueryFreedBeforeTheNextTurnAnnouncesNothing)
{
    {
        QVMetadataQuery query(QStringLiteral("x"), {});
    }
    QVTest::spinEventLoop(20);
    EXPECT_TRUE(posted.isEmpty());
}

TEST_F(MetadataQuery, SavedSearchFileGivesItsQueryAndScopes)
{
    QTemporaryDir folder;
    const QString withScopes = folder.filePath(QStringLiteral("with.savedSearch"));
    ASSERT_TRUE(QVPropertyList::writeFile(
        withScopes,
        QVariantMap {{QStringLiteral("RawQuery"), QStringLiteral("kMDItemFSName == \"*.txt\"")},
                     {QStringLiteral("SearchCriteria"),
                      QVariantMap {{QStringLiteral("FXScopeArrayOfPaths"),
                                    QVariantList {QStringLiteral("/home"), qint64(3), QStringLiteral("/srv")}}}}},
        QVPropertyList::Format::XML));
    const QString withoutScopes = folder.filePath(QStringLiteral("without.savedSearch"));
    ASSERT_TRUE(QVPropertyList::writeFile(
        withoutScopes, QVariantMap {{QStringLiteral("RawQuery"), QStringLiteral("q")}}, QVPropertyList::Format::XML));
    const QString noQuery = folder.filePath(QStringLiteral("empty.savedSearch"));
    ASSERT_TRUE(QVPropertyList::writeFile(noQuery, QVariantMap {}, QVPropertyList::Format::XML));

    const auto query = QVMetadataQuery::queryWithContentsOfSavedSearchFile(withScopes);
    ASSERT_TRUE(query);
    EXPECT_EQ(query->queryString(), QStringLiteral("kMDItemFSName == \"*.txt\""));
    EXPECT_EQ(query->searchScopes(), (QStringList {QStringLiteral("/home"), QStringLiteral("/srv")}));

    const auto unscoped = QVMetadataQuery::queryWithContentsOfSavedSearchFile(withoutScopes);
    ASSERT_TRUE(unscoped);
    EXPECT_TRUE(unscoped->searchScopes().isEmpty());

    EXPECT_FALSE(QVMetadataQuery::queryWithContentsOfSavedSearchFile(noQuery));
    EXPECT_FALSE(QVMetadataQuery::queryWithContentsOfSavedSearchFile(folder.filePath(QStringLiteral("missing"))));
}

} // namespace
