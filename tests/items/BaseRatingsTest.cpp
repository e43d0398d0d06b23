/*
 * Pins the numbers that order items before anything else about them is weighed. The tests start
 * with the function that maps a file type and an essential flag to a rating, then check that path
 * items work out that flag from their location, and then ask items of many kinds for their rating
 * through the common base type. The last two cover the phone rating arithmetic and the use of
 * ratings in sorting. Ratings are compared with EXPECT_EQ, without tolerance, so a change in the
 * fourth decimal or in the precision of a calculation fails a test.
 */
#include "ItemTestSupport.h"
#include "QVDesktopApplications.h"
#include "QVZRAttributedPathItem.h"
#include "QVZRBaseRatings.h"
#include "QVZRBookmarkItem.h"
#include "QVZRBundleItem.h"
#include "QVZRCategory.h"
#include "QVZRCyberduckBookmarkItem.h"
#include "QVZREmailItem.h"
#include "QVZRHistoryItem.h"
#include "QVZRItemGroup.h"
#include "QVZRNetworkLocationItem.h"
#include "QVZRPathItem.h"
#include "QVZRPathItemAppInfo.h"
#include "QVZRPlaylist.h"
#include "QVZRRuleItem.h"
#include "QVZRSearchTemplateItem.h"
#include "QVZRServiceItem.h"
#include "QVZRSnippetItemBase.h"
#include "QVZRSystemSettingPaneItem.h"
#include "QVZRTagGroup.h"
#include "QVZRTrackItem.h"
#include "QVZRURLItem.h"
#include "QVZRUserAccountItem.h"

#include <QDir>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace zinnor {

using BaseRatings = ItemTest;

namespace {

// Builds a path item through the general factory. Application info goes along only for the
// application type; other types get a null pointer. The info is a local, so its address is good
// only until this function returns.
std::shared_ptr<QVZRPathItem> pathItem(const QString &path, const QString &type)
{
    const QVZRPathItemAppInfo info(path, QVariant());
    return QVZRPathItem::pathItem(nullptr, path, type, type == QVFileTypeApplication ? &info : nullptr);
}

} // namespace

// Goes straight to the rating function, with no item or path involved, so a failure here concerns
// the mapping alone.
TEST_F(BaseRatings, PathItemsRateByTheirType)
{
    // One row: a type token or file extension, the essential flag, and the exact rating expected.
    struct Case
    {
        QString type;
        bool essential;
        float rating;
    };
    // The flag separates two ratings for applications (1.0 and 0.99) and for folders (0.98 and
    // 0.852). Extensions match as a whole: "html" gives 0.851, while "shtml", which merely
    // contains it, falls to the default 0.5, as do "txt" and a null type.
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

// Here the flag isn't passed in but follows from where the item lies, so the expected numbers are
// those of the table in the previous test. None of the files named here is created by this test.
TEST_F(BaseRatings, PathItemsTakeTheirEssentialFlags)
{
    const QStringList folders = QVDesktopApplications::applicationFolders();
    // The user's own application folder, whose entries are expected at the lower application
    // rating.
    const QString userFolder
        = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications");
    QString systemFolder;
    // Takes the first application folder that isn't the user's. Both sides are cleaned before
    // comparing, since a trailing slash alone would otherwise make the user's folder pass for a
    // different one.
    for (const QString &folder : folders) {
        if (QDir::cleanPath(folder) != QDir::cleanPath(userFolder)) {
            systemFolder = QDir::cleanPath(folder);
            break;
        }
    }
    // With an empty folder the next path would become "/editor.desktop" and the check would say
    // nothing about system folders, so the test stops here.
    ASSERT_FALSE(systemFolder.isEmpty());
    EXPECT_EQ(pathItem(systemFolder + QStringLiteral("/editor.desktop"), QVFileTypeApplication)->baseRatingAdjustment(),
              1.0f);
    EXPECT_EQ(pathItem(userFolder + QStringLiteral("/mine.desktop"), QVFileTypeApplication)->baseRatingAdjustment(),
              0.99f);
    // The home folder's own folders are essential, folders below them not.
    EXPECT_EQ(pathItem(QDir::homePath() + QStringLiteral("/Documents"), QVFileTypeFolder)->baseRatingAdjustment(),
              0.98f);
    // Essential folders are not limited to those in the home folder: this path is given absolutely
    // and expects the same 0.98.
    EXPECT_EQ(pathItem(QStringLiteral("/Library"), QVFileTypeFolder)->baseRatingAdjustment(), 0.98f);
    // One level deeper than Documents, which is enough to drop from 0.98 to 0.852.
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

TEST_F(BaseRatings, EveryKindAnswersItsRating)
{
    // Every kind of the rating table that exists, and kinds that inherit
    // theirs from the nearest rated ancestor.
    const QString header = QDir::homePath() + QStringLiteral("/include/a.h");
    const QString page = QDir::homePath() + QStringLiteral("/doc/a.html");
    const QString snippet = QDir::homePath() + QStringLiteral("/Snippets/greeting.txt");
    // Serves as both the first and the last argument of the search template item below.
    const QString search = QStringLiteral("https://example.org/?q=*");
    // The label is printed when a row fails. The item is held as the base type, so its rating must
    // be reachable through that interface.
    struct Case
    {
        const char *kind;
        std::shared_ptr<QVZRItem> item;
        float rating;
    };
    // Several rows show that the kind of item outranks its file type: a bundle item with the
    // folder type gives 0.909 instead of 0.852, a snippet with type "txt" 0.865 instead of 0.5,
    // and an attributed header 0.862 instead of the 0.85 of a plain "h" file. The bookmark row
    // expects the same 0.861 as the URL item. When a rating changes, check its neighbours too, as
    // some differ by only 0.001.
    const QList<Case> cases{
        {"item", QVZRItem::create<QVZRItem>(nullptr, QStringLiteral("x")), 0.5f},
        {"category", QVZRItem::create<QVZRCategory>(nullptr, QStringLiteral("c"), QStringLiteral("Cs")), 0.911f},
        {"rule item", QVZRItem::create<QVZRRuleItem>(nullptr, QString()), 0.91f},
        {"bundle item (any type)",
         QVZRPathItem::pathItem<QVZRBundleItem>(nullptr, QStringLiteral("/opt/x.bundle"), QVFileTypeFolder, nullptr),
         0.909f},
        {"search template item",
         QVZRURLItem::urlItemWithParent<QVZRSearchTemplateItem>(nullptr, search, QStringLiteral("Web"), search),
         0.901f},
        {"e-mail item",
         QVZREmailItem::emailItemWithParent(nullptr, QString(), QStringLiteral("a@example.org"), QString()), 0.885f},
        {"snippet item (not by its type)",
         QVZRPathItem::pathItem<QVZRSnippetItemBase>(nullptr, snippet, QStringLiteral("txt"), nullptr), 0.865f},
        {"attributed header",
         QVZRAttributedPathItem::attributedPathItem(nullptr, header, QStringLiteral("h"), QStringLiteral("Header"),
                                                    QStringLiteral("a.h")),
         0.862f},
        {"attributed page",
         QVZRAttributedPathItem::attributedPathItem(nullptr, page, QStringLiteral("html"),
                                                    QStringLiteral("Documentation"), QStringLiteral("a")),
         0.863f},
        // A library listed under its own name rates as its folder's path
        // item does: no higher than the user's documents.
        {"library (an attributed framework)",
         QVZRAttributedPathItem::attributedPathItem(nullptr, QDir::homePath() + QStringLiteral("/include/qt"),
                                                    QVFileTypeFramework, QString(),
                                                    QStringLiteral("Qt6QmlWorkerScript")),
         0.5f},
        {"URL item", QVZRURLItem::urlItemWithParent(nullptr, QStringLiteral("https://example.org/"), QString()),
         0.861f},
        {"bookmark (a URL item)",
         QVZRURLItem::urlItemWithParent<QVZRBookmarkItem>(nullptr, QStringLiteral("https://example.org/b"), QString()),
         0.861f},
        {"history item",
         QVZRURLItem::urlItemWithParent<QVZRHistoryItem>(nullptr, QStringLiteral("https://example.org/h"), QString(),
                                                         800.0),
         0.86f},
        {"item group", QVZRItem::create<QVZRItemGroup>(nullptr, QStringLiteral("g")), 0.853f},
        {"path item", pathItem(QDir::homePath() + QStringLiteral("/notes.txt"), QStringLiteral("txt")), 0.5f},
        // System items rate above documents, so that two letters find them
        // among the actions and search templates.
        {"settings panel",
         QVZRSystemSettingPaneItem::paneItem(nullptr, QStringLiteral("gnome-wifi-panel.desktop"),
                                             QStringLiteral("Wi-Fi"), QString(), QString()),
         0.909f},
        {"network location",
         QVZRNetworkLocationItem::networkLocationItem(nullptr, QStringLiteral("u-1"), QStringLiteral("Home")), 0.908f},
        {"user account",
         QVZRUserAccountItem::userAccountItem(nullptr, QStringLiteral("1000:bob"), QStringLiteral("Bob")), 0.907f},
        {"service item", QVZRServiceItem::serviceItem(nullptr, {QStringLiteral("rotate"), QStringLiteral("Rotate")}),
         0.902f},
        {"file transfer site",
         QVZRItem::create<QVZRCyberduckBookmarkItem>(nullptr, QStringLiteral("s"), QStringLiteral("Site")), 0.888f},
        {"tag group", QVZRTagGroup::tagGroupWithParent(nullptr, QStringLiteral("Red"), {}), 0.864f},
        {"playlist", QVZRItem::create<QVZRPlaylist>(nullptr, QStringLiteral("p"), QStringLiteral("Mix")), 0.853f},
        {"track", std::make_shared<QVZRTrackItem>(), 0.6f},
    };
    for (const Case &c : cases) {
        // Ends the test at a null item, naming its kind, before the next line would dereference
        // it.
        ASSERT_TRUE(c.item) << c.kind;
        EXPECT_EQ(c.item->baseRatingAdjustment(), c.rating) << c.kind;
    }
    // The type is set after creation and the rating must follow it: a plain playlist gives 0.853
    // in the table, this one 0.854.
    auto smart = QVZRItem::create<QVZRPlaylist>(nullptr, QStringLiteral("q"), QStringLiteral("Recent"));
    smart->setPlaylistType(12);
    EXPECT_EQ(smart->baseRatingAdjustment(), 0.854f);
}

// The type adds one ten-thousandth per step to 0.884, so type 3 gives 0.884 + 0.0003 = 0.8843 and
// type 0 leaves the base as it is.
TEST_F(BaseRatings, PhoneRatingAddsTheTypeInDoublePrecision)
{
    EXPECT_EQ(QVZRPhoneItemBaseRating(3), 0.8843f);
    EXPECT_EQ(QVZRPhoneItemBaseRating(0), 0.884f);
    // The sum is formed in double and narrowed to float once, at the end. Adding in float could
    // round to a neighbouring value and fail the exact comparison. The divisor must be 10000.0,
    // because 12 / 10000 in integers is 0.
    EXPECT_EQ(QVZRPhoneItemBaseRating(12), float(0.884 + 12 / 10000.0));
}

// The names are chosen against the ratings: "Avenue 1" would come first by name, so its last place
// shows that the rating is compared before the name.
TEST_F(BaseRatings, SortingPutsHigherRatingsFirstAndTiesByName)
{
    const auto email1 = makeItem(QStringLiteral("work@example.org"));
    email1->rating = QVZRBaseRating::emailItem;
    const auto email2 = makeItem(QStringLiteral("home@example.org"));
    email2->rating = QVZRBaseRating::emailItem;
    const auto postal = makeItem(QStringLiteral("Avenue 1"));
    postal->rating = QVZRBaseRating::postalAddressItem;
    QVZRItemList children{postal, email1, email2};
    // Ascending means that a belongs before b, which for ratings is the higher one. A stable sort
    // keeps equal elements in their input order, so if ties were not settled by name, "work" would
    // stay ahead of "home" and the check below would fail.
    std::stable_sort(children.begin(), children.end(), [](const auto &a, const auto &b) {
        return a->compareBaseRatingAdjustment(*b) == QVComparisonResult::Ascending;
    });
    EXPECT_EQ(children, (QVZRItemList{email2, email1, postal}));
}

} // namespace zinnor
