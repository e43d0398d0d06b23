#include "QVApplicationLists.h"
#include "QVDesktopApplications.h"
#include "QVSystemFacts.h"
#include "QVUserDefaults.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

using QVTest::writeFile;

class ApplicationListsTest : public ::testing::Test
{
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    void clear()
    {
        for (const QString &folder : QVDesktopApplications::applicationFolders())
            QDir(folder).removeRecursively();
        QDir(QDir::homePath() + "/Applications").removeRecursively();
        QVDesktopApplications::invalidateCache();
    }
    static QString userFolder() { return QVDesktopApplications::applicationFolders().at(0); }
};

} // namespace

TEST_F(ApplicationListsTest, DefaultApplicationForSchemeProbesTheSchemesURL)
{
    writeFile(userFolder() + "/mail.desktop",
              "[Desktop Entry]\nType=Application\nName=Mail\nExec=mail %u\n"
              "MimeType=x-scheme-handler/mailto;\n");
    writeFile(userFolder() + "/files.desktop",
              "[Desktop Entry]\nType=Application\nName=Files\nExec=files %U\n"
              "MimeType=inode/directory;\n");
    EXPECT_EQ(QVDefaultApplicationPathForURLScheme("mailto"), userFolder() + "/mail.desktop");
    EXPECT_EQ(QVDefaultApplicationPathForURLScheme("file"), userFolder() + "/files.desktop");
    EXPECT_TRUE(QVDefaultApplicationPathForURLScheme("ftp").isNull());
    EXPECT_TRUE(QVDefaultApplicationPathForURLScheme("").isNull());
    EXPECT_TRUE(QVDefaultApplicationPathForURLScheme("not a scheme").isNull());
}

TEST_F(ApplicationListsTest, ListsRegisteredEntriesAndBundlesButNotNestedApplications)
{
    writeFile(userFolder() + "/editor.desktop", "[Desktop Entry]\nType=Application\nName=Editor\nExec=editor\n");
    writeFile(userFolder() + "/hidden.desktop",
              "[Desktop Entry]\nType=Application\nName=Helper\nExec=helper\nNoDisplay=true\n");
    const QString bundles = QDir::homePath() + "/Applications";
    writeFile(bundles + "/Tool.app/Contents/Info.plist", "<plist version=\"1.0\"><dict/></plist>");
    writeFile(bundles + "/Tool.app/Contents/Applications/Inner.app/Contents/Info.plist",
              "<plist version=\"1.0\"><dict/></plist>");
    writeFile(bundles + "/readme.txt", "x");

    const QSet<QString> registered{userFolder() + "/editor.desktop", bundles + "/Tool.app"};
    EXPECT_EQ(QVAllApplicationPaths(QVApplicationListRegistered), registered);
    EXPECT_EQ(QVAllApplicationPaths(0), QSet<QString>{bundles + "/Tool.app"});

    // No file indexer on the bus: the registered entries alone, and a note.
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(QDir::homePath() + "/no-bus"));
    QVTest::LogCapture log;
    EXPECT_EQ(QVAllApplicationPaths(QVApplicationListMetadataQuery), registered);
    EXPECT_EQ(log.count("No desktop file index answers the application query"), 1);
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
}

TEST(PasteboardTypeTests, RecognizeFileAndPlainTextTypes)
{
    EXPECT_TRUE(QVTypesIncludeFileType({"public.html", "NSFilenamesPboardType"}));
    EXPECT_TRUE(QVTypesIncludeFileType({"text/uri-list"}));
    EXPECT_FALSE(QVTypesIncludeFileType({"public.url", "text/plain"}));
    EXPECT_TRUE(QVTypesIncludeStringType({"public.utf8-plain-text"}));
    EXPECT_TRUE(QVTypesIncludeStringType({"NSStringPboardType"}));
    EXPECT_TRUE(QVTypesIncludeStringType({"image/png", "text/plain;charset=utf-8"}));
    EXPECT_FALSE(QVTypesIncludeStringType({"text/html", "public.html", "public.rtf"}));
    EXPECT_FALSE(QVTypesIncludeStringType({}));
}

TEST(BundleIdentifiers, ComeFromInfoPlistOrTheDesktopFileId)
{
    const QString folder = QVTest::homePath() + "/bundles";
    writeFile(folder + "/Tool.app/Contents/Info.plist",
              "<plist version=\"1.0\"><dict><key>CFBundleIdentifier</key><string>org.zinnor.tool</string>"
              "</dict></plist>");
    writeFile(folder + "/org.example.Viewer.desktop",
              "[Desktop Entry]\nType=Application\nName=Viewer\n"
              "Exec=\"/opt/viewer/bin/viewer\" %f\n");
    EXPECT_EQ(QVBundleIdentifierOfBundleAtPath(folder + "/Tool.app"), "org.zinnor.tool");
    EXPECT_EQ(QVBundleIdentifierOfBundleAtPath(folder + "/org.example.Viewer.desktop"), "org.example.Viewer");
    const auto info = QVInfoDictionaryOfBundleAtPath(folder + "/org.example.Viewer.desktop");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->value("CFBundleName"), "Viewer");
    EXPECT_EQ(info->value("CFBundleExecutable"), "/opt/viewer/bin/viewer");
    EXPECT_FALSE(QVInfoDictionaryOfBundleAtPath(folder + "/Missing.app"));
    EXPECT_FALSE(QVInfoDictionaryOfBundleAtPath(QString()));
    EXPECT_TRUE(QVBundleIdentifierOfBundleAtPath(folder + "/Missing.app").isNull());
    QDir(folder).removeRecursively();
}

} // namespace zinnor
