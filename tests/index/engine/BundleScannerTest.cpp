/*
 * Runs bundle scanners over two folders of a temporary directory, standing for the system's and
 * the user's, and compares the paths of the items they find. Small subclasses answer the scan's
 * questions about folders, suffix and links through virtual methods. The fixture's helper
 * configures one of them, scans and returns sorted relative paths. Bundles and links have to be on
 * disk before a scan starts. The tests settle which of two bundles with one identifier is kept,
 * how links count and what the base class does by itself.
 */
#include "../configuration/ConfigurationTestSupport.h"
#include "QVBundle.h"
#include "QVZRBundleItem.h"
#include "QVZRBundleScanner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// Panes of a system folder and of the user's folder.
class PaneScanner : public QVZRBundleScanner
{
public:
    using QVZRBundleScanner::QVZRBundleScanner;
    QStringList folders() const override { return paneFolders; }
    QString suffix() const override { return QStringLiteral(".pane"); }
    // The base answers true, so this override is what lets a test scan with links included as
    // well.
    bool shouldExcludeSymlinks() const override { return excludeSymlinks; }

    // The order matters: when two folders hold a bundle of the same identifier, the one from the
    // later folder is kept.
    QStringList paneFolders;
    bool excludeSymlinks = false;
};

// Folders of panes, the base's (empty) suffix.
class FoldersOnlyScanner : public QVZRBundleScanner
{
public:
    using QVZRBundleScanner::QVZRBundleScanner;
    QStringList folders() const override { return paneFolders; }

    QStringList paneFolders;
};

// Folders and suffix of panes, the base's choice about symbolic links.
class LinkDefaultScanner : public FoldersOnlyScanner
{
public:
    using FoldersOnlyScanner::FoldersOnlyScanner;
    QString suffix() const override { return QStringLiteral(".pane"); }
};

// Each test gets its own fixture object and so its own empty pair of folders; QTemporaryDir
// deletes them with the object.
class BundleScanner : public ConfigurationTest
{
protected:
    void SetUp() override
    {
        ConfigurationTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        system = folder.filePath(QStringLiteral("system"));
        user = folder.filePath(QStringLiteral("user"));
        QDir().mkpath(system);
        QDir().mkpath(user);
    }

    // Writes a bundle whose property list holds nothing but its identifier. An empty identifier
    // leaves the key in place with an empty string. A failed assertion here returns from this
    // helper only; the calling test runs on.
    static void pane(const QString &path, const QString &identifier)
    {
        ASSERT_TRUE(QVTest::writeFile(path + QStringLiteral("/Contents/Info.plist"),
                                      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                      "<key>CFBundleIdentifier</key><string>"
                                          + identifier.toUtf8() + "</string></dict></plist>"));
        QVBundle::bundleWithPath(path, true);
    }

    QStringList scan(bool excludeSymlinks)
    {
        // A new scanner for each call keeps the items of one scan out of the next, so a test can
        // compare both settings over the same files.
        auto scanner = std::make_shared<PaneScanner>(makeRule());
        scanner->paneFolders = {system, user};
        scanner->excludeSymlinks = excludeSymlinks;
        EXPECT_TRUE(scanner->scanItems(nullptr, false, nullptr, nullptr));
        QStringList paths;
        for (const auto &item : scanner->items()) {
            EXPECT_TRUE(std::dynamic_pointer_cast<QVZRBundleItem>(item));
            // Cuts the temporary folder and the slash after it: with the folder "/tmp/x", six
            // characters long, mid(7) turns "/tmp/x/system/Sound.pane" into "system/Sound.pane".
            paths.append(item->path().mid(folder.path().size() + 1));
        }
        paths.sort();
        return paths;
    }

    QTemporaryDir folder;
    QString system;
    QString user;
};

TEST_F(BundleScanner, LaterFolderWinsAndLinksDoNotDisplaceTheirBundle)
{
    pane(system + QStringLiteral("/Display.pane"), QStringLiteral("org.example.display"));
    pane(user + QStringLiteral("/Display.pane"), QStringLiteral("org.example.display"));
    pane(system + QStringLiteral("/Sound.pane"), QStringLiteral("org.example.sound"));
    // Has the right suffix but an empty identifier, and is expected to give no item.
    pane(system + QStringLiteral("/Nameless.pane"), QString());
    ASSERT_TRUE(QVTest::writeFile(system + QStringLiteral("/Other.bundle/Contents/Info.plist")));
    // The link sits in the later folder and leads to a bundle of the same identifier. By order
    // alone it would win, yet the real bundle in the system folder has to stay, whether links are
    // excluded or not.
    ASSERT_TRUE(QFile::link(system + QStringLiteral("/Sound.pane"), user + QStringLiteral("/Sound.pane")));
    EXPECT_EQ(scan(false), (QStringList{"system/Sound.pane", "user/Display.pane"}));
    EXPECT_EQ(scan(true), (QStringList{"system/Sound.pane", "user/Display.pane"}));
}

TEST_F(BundleScanner, LinkToAPaneElsewhereCountsUnlessLinksAreExcluded)
{
    const QString elsewhere = folder.filePath(QStringLiteral("elsewhere/Keyboard.pane"));
    pane(elsewhere, QStringLiteral("org.example.keyboard"));
    ASSERT_TRUE(QFile::link(elsewhere, user + QStringLiteral("/Keyboard.pane")));
    // The item carries the path of the link, not that of the pane it leads to.
    EXPECT_EQ(scan(false), QStringList{"user/Keyboard.pane"});
    EXPECT_EQ(scan(true), QStringList());
}

TEST_F(BundleScanner, BaseScansNothing)
{
    pane(system + QStringLiteral("/Display.pane"), QStringLiteral("org.example.display"));
    pane(user + QStringLiteral("/Sound.pane"), QStringLiteral("org.example.sound"));

    QVZRBundleScanner scanner(makeRule());
    EXPECT_TRUE(scanner.folders().isEmpty());
    EXPECT_TRUE(scanner.suffix().isEmpty());
    EXPECT_TRUE(scanner.scanItems(nullptr, false, nullptr, nullptr));
    EXPECT_TRUE(scanner.items().isEmpty());

    // A kind that names folders full of bundles but keeps the base's suffix:
    // no suffix matches no name, rather than every name.
    FoldersOnlyScanner foldersOnly(makeRule());
    foldersOnly.paneFolders = {system, user};
    EXPECT_TRUE(foldersOnly.scanItems(nullptr, false, nullptr, nullptr));
    EXPECT_TRUE(foldersOnly.items().isEmpty());

    // A kind that keeps the base's choice about links leaves them out.
    const QString elsewhere = folder.filePath(QStringLiteral("elsewhere/Keyboard.pane"));
    pane(elsewhere, QStringLiteral("org.example.keyboard"));
    ASSERT_TRUE(QFile::link(elsewhere, user + QStringLiteral("/Keyboard.pane")));
    EXPECT_TRUE(QVZRBundleScanner(makeRule()).shouldExcludeSymlinks());
    LinkDefaultScanner linkDefault(makeRule());
    linkDefault.paneFolders = {system, user};
    EXPECT_TRUE(linkDefault.scanItems(nullptr, false, nullptr, nullptr));
    QStringList paths;
    for (const auto &item : linkDefault.items())
        paths.append(item->path().mid(folder.path().size() + 1));
    paths.sort();
    // The two real panes show that the scan did run with this suffix; only the linked
    // Keyboard.pane is left out.
    EXPECT_EQ(paths, (QStringList{"system/Display.pane", "user/Sound.pane"}));
}

} // namespace

} // namespace zinnor
