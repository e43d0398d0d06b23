/*
 * Checks how items for bundles and scripts get their names and their parents. Bundles are written
 * to a temporary folder with a small Info.plist, and the name read from there is joined with a
 * word for the kind of bundle. For parents, a configurable rule supplies an application and an
 * item of its own, and the tests check which of the two, or the containing folder, is chosen. The
 * wording depends on a global localization setting, so the fixture resets it around each test.
 */
#include "DesktopFixtures.h"
#include "ItemTestSupport.h"
#include "QVLocalization.h"
#include "QVZRBundleItem.h"
#include "QVZRDisplayContext.h"
#include "QVZRScriptPathItem.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

class BundleItems : public ItemTest
{
protected:
    void SetUp() override
    {
        ItemTest::SetUp();
        // With true the term for settings panes is "Settings", with false "Preferences". The names
        // expected below rely on this start.
        QVLocalization::resetForTesting(true);
    }
    void TearDown() override
    {
        // A test may leave the setting at false, so it is put back before the base fixture is torn
        // down.
        QVLocalization::resetForTesting(true);
        ItemTest::TearDown();
    }

    // A directory bundle whose Info.plist names it.
    QString writeBundle(const QString &fileName, const QString &bundleName)
    {
        const QString path = folder.filePath(fileName);
        // The name is put into the XML as it stands, so pass plain text without characters such as
        // & or <.
        const QString plist = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                             "<plist version=\"1.0\"><dict><key>CFBundleName</key><string>%1</string>"
                                             "</dict></plist>\n")
                                  .arg(bundleName);
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
        // returning void. A second call with the same file name replaces the plist, which lets a
        // test rename a bundle.
        EXPECT_TRUE(QVTest::writeFile(path + QStringLiteral("/Contents/Info.plist"), plist.toUtf8()));
        return path;
    }

    // Deleted with its contents along with the fixture. Each test gets a fixture of its own, so
    // bundle names can repeat between tests.
    QTemporaryDir folder;
};

// A rule that reads for an application and has an item of its own.
class ApplicationRule : public FakeRule
{
public:
    // The class name matters to script items, which treat the actions rule differently from
    // others.
    explicit ApplicationRule(const QString &ruleClass = QStringLiteral("FakeRule"))
        : FakeRule(ruleClass)
    { }
    QString associatedApplication() const override { return application; }
    std::shared_ptr<QVZRItem> ruleItem() override { return item; }

    // Public, so that a test can change the rule's answers after an item was created with it.
    QString application;
    std::shared_ptr<QVZRItem> item;
};

} // namespace

TEST_F(BundleItems, ASettingsPaneIsNamedFromItsBundleWithTheTermOfTheDesktop)
{
    const QString path = writeBundle(QStringLiteral("Displays.prefPane"), QStringLiteral("Displays"));
    const auto pane = QVZRPathItem::pathItem<QVZRBundleItem>(nullptr, path, QStringLiteral("prefpane"), nullptr);
    EXPECT_EQ(pane->originalName(), QStringLiteral("Displays Settings"));
    EXPECT_EQ(pane->categoryName(), QStringLiteral("Settings"));
    EXPECT_EQ(pane->searchSuffix(), QStringLiteral("Preference Pane"));

    // The same pane object must answer with the other term, so neither name may be fixed at
    // creation.
    QVLocalization::resetForTesting(false);
    EXPECT_EQ(pane->originalName(), QStringLiteral("Displays Preferences"));
    EXPECT_EQ(pane->categoryName(), QStringLiteral("Preferences"));
}

TEST_F(BundleItems, TheNameIsReadAfreshAndACustomNameWins)
{
    const QString path = writeBundle(QStringLiteral("Sound.prefPane"), QStringLiteral("Sound"));
    const auto pane = QVZRPathItem::pathItem<QVZRBundleItem>(nullptr, path, QStringLiteral("prefpane"), nullptr);
    EXPECT_EQ(pane->originalName(), QStringLiteral("Sound Settings"));
    // Rewrites the plist behind the existing pane, which has already answered once with the old
    // name.
    writeBundle(QStringLiteral("Sound.prefPane"), QStringLiteral("Sound and Music"));
    EXPECT_EQ(pane->originalName(), QStringLiteral("Sound and Music Settings"));

    // The custom name replaces only the bundle's part: "Audio" still gets the term, giving "Audio
    // Settings".
    pane->setCustomName(QStringLiteral("Audio"));
    EXPECT_EQ(pane->originalName(), QStringLiteral("Audio Settings"));
}

TEST_F(BundleItems, OnlyAFolderIsABundle)
{
    // A folder without an Info.plist is named after itself; a plain file keeps
    // the path item's name; both carry the kind of their type.
    const QString bare = folder.filePath(QStringLiteral("Mail.plugin"));
    ASSERT_TRUE(QDir().mkpath(bare));
    const QString file = folder.filePath(QStringLiteral("Flat.plugin"));
    ASSERT_TRUE(QVTest::writeFile(file));
    // The first element spells out std::pair because the list's element type is deduced from it;
    // the braces of the second then convert to that type.
    for (const auto &[path, name] : {std::pair{bare, QStringLiteral("Mail")}, {file, QStringLiteral("Flat.plugin")}}) {
        const auto item = QVZRPathItem::pathItem<QVZRBundleItem>(nullptr, path, QStringLiteral("plugin"), nullptr);
        const QString kind = item->localizedCategoryName();
        // The kind is taken from the item, so the test doesn't depend on its wording, but an empty
        // one would reduce the name check to a trailing space.
        ASSERT_FALSE(kind.isEmpty());
        EXPECT_EQ(item->originalName(), name + u' ' + kind) << path.toStdString();
        EXPECT_TRUE(item->searchSuffix().isEmpty());
    }
}

TEST_F(BundleItems, BrowsingAParentLeavesTheSuffixOff)
{
    const QString path = writeBundle(QStringLiteral("Displays.prefPane"), QStringLiteral("Displays"));
    const auto pane = QVZRPathItem::pathItem<QVZRBundleItem>(nullptr, path, QStringLiteral("prefpane"), nullptr);
    // Without a parent item the title is the full name; with one, as in the context below, only
    // the bundle's own name remains.
    const QVZRDisplayContext results(nullptr, 0, nullptr);
    EXPECT_EQ(pane->itemListTitleForDisplayContext(&results, 0), QStringLiteral("Displays Settings"));
    const QVZRDisplayContext browsing(makeItem(QStringLiteral("Settings Panes")), 0, nullptr);
    EXPECT_EQ(pane->itemListTitleForDisplayContext(&browsing, 0), QStringLiteral("Displays"));
}

TEST_F(BundleItems, ParentIsTheRuleItemWhenItsApplicationIsMissing)
{
    auto rule = std::make_shared<ApplicationRule>();
    rule->item = makeItem(QStringLiteral("Settings Panes"));
    // An identifier that no installed application is expected to have, so the lookup finds nothing
    // and the rule's item steps in.
    rule->application = QStringLiteral("org.example.NoSuchApplication");
    const QString path = writeBundle(QStringLiteral("Displays.prefPane"), QStringLiteral("Displays"));
    const auto pane = QVZRPathItem::pathItem<QVZRBundleItem>(rule, path, QStringLiteral("prefpane"), nullptr);
    EXPECT_EQ(pane->parentItem(), rule->item);
    // A rule that names no application ends at the same parent.
    rule->application.clear();
    EXPECT_EQ(pane->parentItem(), rule->item);
}

TEST_F(BundleItems, ParentIsTheApplicationTheRuleReadsFor)
{
    // Returns the path of the written entry, by which the parent is recognised below.
    const QString entry = DesktopFixtures::writeEntry(QStringLiteral("org.example.Panes"), QStringLiteral("true"));
    auto rule = std::make_shared<ApplicationRule>();
    rule->item = makeItem(QStringLiteral("Panes"));
    rule->application = QStringLiteral("org.example.Panes");
    const QString path = writeBundle(QStringLiteral("Displays.prefPane"), QStringLiteral("Displays"));
    const auto pane = QVZRPathItem::pathItem<QVZRBundleItem>(rule, path, QStringLiteral("prefpane"), nullptr);
    const std::shared_ptr<QVZRItem> parent = pane->parentItem();
    ASSERT_TRUE(parent);
    EXPECT_EQ(parent->path(), entry);
    // The file goes first and the cache after it, so that a later lookup can't pick the entry up
    // again.
    QFile::remove(entry);
    QVDesktopApplications::invalidateCache();
}

TEST_F(BundleItems, AScriptIsNamedWithoutExtensionAndBelongsToTheActionsRule)
{
    auto actions = std::make_shared<ApplicationRule>(QStringLiteral("QVZRActionsRule"));
    actions->item = makeItem(QStringLiteral("Actions"));
    // Has the default rule class, and an item that must not become the script's parent.
    auto other = std::make_shared<ApplicationRule>();
    other->item = makeItem(QStringLiteral("Other"));
    const QString path = folder.filePath(QStringLiteral("Resize Images.sh"));
    ASSERT_TRUE(QVTest::writeFile(path, "#!/bin/sh\n"));

    const auto script = QVZRScriptPathItem::scriptPathItem(other, path, QStringLiteral("<executable>"));
    EXPECT_EQ(script->originalName(), QStringLiteral("Resize Images"));
    EXPECT_TRUE(script->associatedApplication().isNull());
    EXPECT_EQ(script->associatedApplicationSortPrecedence(), 0);
    // Not under the actions rule: the folder, as for any path item.
    EXPECT_EQ(script->parentItem()->path(), folder.path());

    // Same file and type as before; only the rule differs, and with it the parent changes from the
    // folder to the rule's item.
    const auto listed = QVZRScriptPathItem::scriptPathItem(actions, path, QStringLiteral("<executable>"));
    EXPECT_EQ(listed->parentItem(), actions->item);
}

} // namespace zinnor
