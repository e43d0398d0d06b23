#include "ItemTestSupport.h"
#include "QVDesktopApplications.h"
#include "QVZRAttributedPathItem.h"
#include "QVZRBaseRatings.h"
#include "QVZRBundleItem.h"
#include "QVZRCategory.h"
#include "QVZRItemGroup.h"
#include "QVZRPathItem.h"
#include "QVZRPathItemAppInfo.h"
#include "QVZRRuleItem.h"

#include <QDir>
#include <QStandardPaths>
#include <gtest/gtest.h>

using BaseRatings = ItemTest;

namespace {

std::shared_ptr<QVZRPathItem> pathItem(const QString &path, const QString &type)
{
    const QVZRPathItemAppInfo info(path, QVariant());
    return QVZRPathItem::pathItem(nullptr, path, type, type == QVFileTypeApplication ? &info : nullptr);
}

} // namespace

TEST_F(BaseRatings, PathItemsRateByTheirType)
{
    struct Case
    {
        QString type;
        bool essential;
        float rating;
    };
    const QList<Case> cases{
        {QVFileTypeApplication, true, 1.0f},
        {QVFileTypeApplication, false, 0.99f},
        {QVFileTypeFolder, true, 0.98f},
        {QVFileTypeFolder, false, 0.852f},
        {QVFileTypeExecutable, false, 0.903f},
        {QVFileTypeVolume, false, 0.906f},
        {QVFileTypeRemovableVolume, true, 0.906f},
        {QStringLiteral("h"), false, 0.85f},
        {QStringLiteral("html"), false, 0.851f},
        {QStringLiteral("htm"), false, 0.851f},
        {QStringLiteral("scpt"), false, 0.904f},
        {QStringLiteral("scptd"), false, 0.904f},
        {QStringLiteral("applescript"), false, 0.904f},
        {QStringLiteral("'osas'"), false, 0.904f},
        {QStringLiteral("txt"), false, 0.5f},
        {QStringLiteral("shtml"), false, 0.5f},
        {QString(), false, 0.5f},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QVZRPathItemBaseRating(c.type, c.essential), c.rating) << c.type.toStdString() << c.essential;
    // A token that was not interned is the same token.
    EXPECT_EQ(QVZRPathItemBaseRating(QString::fromUtf8("<application>"), true), 1.0f);
}

TEST_F(BaseRatings, PathItemsTakeTheirEssentialFlags)
{
    const QStringList folders = QVDesktopApplications::applicationFolders();
    const QString userFolder
        = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications");
    QString systemFolder;
    for (const QString &folder : folders) {
        if (QDir::cleanPath(folder) != QDir::cleanPath(userFolder)) {
            systemFolder = QDir::cleanPath(folder);
            break;
        }
    }
    ASSERT_FALSE(systemFolder.isEmpty());
    EXPECT_EQ(pathItem(systemFolder + QStringLiteral("/editor.desktop"), QVFileTypeApplication)->baseRatingAdjustment(),
              1.0f);
    EXPECT_EQ(pathItem(userFolder + QStringLiteral("/mine.desktop"), QVFileTypeApplication)->baseRatingAdjustment(),
              0.99f);
    // The home folder's own folders are essential, folders below them not.
    EXPECT_EQ(pathItem(QDir::homePath() + QStringLiteral("/Documents"), QVFileTypeFolder)->baseRatingAdjustment(),
              0.98f);
    EXPECT_EQ(pathItem(QStringLiteral("/Library"), QVFileTypeFolder)->baseRatingAdjustment(), 0.98f);
    EXPECT_EQ(pathItem(QDir::homePath() + QStringLiteral("/Documents/Inner"), QVFileTypeFolder)->baseRatingAdjustment(),
              0.852f);
    EXPECT_EQ(pathItem(QStringLiteral("/media/usb"), QVFileTypeRemovableVolume)->baseRatingAdjustment(), 0.906f);
    EXPECT_EQ(pathItem(QDir::homePath() + QStringLiteral("/notes.txt"), QStringLiteral("txt"))->baseRatingAdjustment(),
              0.5f);
    EXPECT_EQ(pathItem(QDir::homePath() + QStringLiteral("/a.scpt"), QStringLiteral("scpt"))->baseRatingAdjustment(),
              0.904f);
    EXPECT_EQ(pathItem(QDir::homePath() + QStringLiteral("/a.html"), QStringLiteral("html"))->baseRatingAdjustment(),
              0.851f);
}

TEST_F(BaseRatings, KindsOverrideTheDefault)
{
    EXPECT_EQ(QVZRItem::create<QVZRItem>(nullptr, QStringLiteral("x"))->baseRatingAdjustment(), 0.5f);
    EXPECT_EQ(QVZRItem::create<QVZRItemGroup>(nullptr, QStringLiteral("g"))->baseRatingAdjustment(), 0.853f);
    EXPECT_EQ(
        QVZRItem::create<QVZRCategory>(nullptr, QStringLiteral("c"), QStringLiteral("Cs"))->baseRatingAdjustment(),
        0.911f);
    const QString header = QDir::homePath() + QStringLiteral("/include/a.h");
    const QString page = QDir::homePath() + QStringLiteral("/doc/a.html");
    EXPECT_EQ(QVZRAttributedPathItem::attributedPathItem(nullptr, header, QStringLiteral("h"), QStringLiteral("Header"),
                                                         QStringLiteral("a.h"))
                  ->baseRatingAdjustment(),
              0.862f);
    EXPECT_EQ(QVZRAttributedPathItem::attributedPathItem(nullptr, page, QStringLiteral("html"),
                                                         QStringLiteral("Documentation"), QStringLiteral("a"))
                  ->baseRatingAdjustment(),
              0.863f);
    // A bundle keeps its own rating whatever its type.
    EXPECT_EQ(
        QVZRPathItem::pathItem<QVZRBundleItem>(nullptr, QStringLiteral("/opt/x.bundle"), QVFileTypeFolder, nullptr)
            ->baseRatingAdjustment(),
        0.909f);
}

TEST_F(BaseRatings, PhoneRatingAddsTheTypeInDoublePrecision)
{
    EXPECT_EQ(QVZRPhoneItemBaseRating(3), 0.8843f);
    EXPECT_EQ(QVZRPhoneItemBaseRating(0), 0.884f);
    EXPECT_EQ(QVZRPhoneItemBaseRating(12), float(0.884 + 12 / 10000.0));
}

TEST_F(BaseRatings, SortingPutsHigherRatingsFirstAndTiesByName)
{
    const auto email1 = makeItem(QStringLiteral("work@example.org"));
    email1->rating = QVZRBaseRating::emailItem;
    const auto email2 = makeItem(QStringLiteral("home@example.org"));
    email2->rating = QVZRBaseRating::emailItem;
    const auto postal = makeItem(QStringLiteral("Avenue 1"));
    postal->rating = QVZRBaseRating::postalAddressItem;
    QVZRItemList children{postal, email1, email2};
    std::stable_sort(children.begin(), children.end(), [](const auto &a, const auto &b) {
        return a->compareBaseRatingAdjustment(*b) == QVComparisonResult::Ascending;
    });
    EXPECT_EQ(children, (QVZRItemList{email2, email1, postal}));
}
