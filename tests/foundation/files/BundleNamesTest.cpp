/*
 * Checks which name a bundle or desktop entry shows, depending on its information dictionary, its
 * language tables and its file name. The fixture writes real bundles to a temporary folder, with
 * German as the preferred language, and the tests read them back through the naming functions. The
 * plain variants read stored values, the localized ones consult the German table first, and the
 * English lookup works from a path and ignores the preferred language. Several tests tell a null
 * string from a fallback, because null means that no name was found.
 */
#include "QVBundle.h"
#include "TestSupport.h"
#include "QVBundleNames.h"
#include "QVDesktopApplications.h"
#include "QVPropertyList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

using QVTest::writeFile;

class BundleNamesTest : public ::testing::Test
{
protected:
    // The preferred languages belong to the class and not to one bundle, so they are set before
    // each test and cleared after it. Otherwise later tests in the same process would inherit
    // German.
    void SetUp() override { QVBundle::setPreferredLanguages({"de"}); }
    void TearDown() override { QVBundle::setPreferredLanguages({}); }

    // A bundle at <folder>/<name> with an Info.plist and per-language InfoPlist.strings.
    std::shared_ptr<QVBundle> makeBundle(const QString &name, const QVariantMap &info,
                                         const QMap<QString, QByteArray> &infoPlistStrings = {})
    {
        const QString path = folder.path() + u'/' + name;
        // A fatal assertion needs a function that returns void, so this one only records the
        // failure and goes on. Callers check the returned bundle themselves.
        EXPECT_TRUE(QVPropertyList::writeFile(path + "/Contents/Info.plist", info, QVPropertyList::Format::XML));
        for (auto it = infoPlistStrings.cbegin(); it != infoPlistStrings.cend(); ++it)
            writeFile(path + "/Contents/Resources/" + it.key() + ".lproj/InfoPlist.strings", it.value());
        return QVBundle::bundleWithPath(path, true);
    }

    // Each test gets a new fixture and so its own folder, which is removed with its contents when
    // the fixture is destroyed.
    QTemporaryDir folder;
};

} // namespace

TEST_F(BundleNamesTest, WithoutBundleNameFallsBackToTheFileNameOnlyWhenAsked)
{
    const auto bundle = makeBundle("Zinnor.app", {{"CFBundleIdentifier", "org.zinnor.test"}});
    ASSERT_TRUE(bundle);
    // With no name stored, the file name without its extension stands in. Only the variants
    // without fallback reveal that nothing was stored.
    EXPECT_EQ(bundleName(*bundle), "Zinnor");
    EXPECT_EQ(localizedBundleName(*bundle), "Zinnor");
    EXPECT_TRUE(localizedBundleNameWithoutFallback(*bundle).isNull());
    EXPECT_EQ(bundleDisplayName(*bundle), "Zinnor");
    EXPECT_TRUE(localizedBundleDisplayNameWithoutFallback(*bundle).isNull());
}

TEST_F(BundleNamesTest, LocalizedNameWinsOnlyInTheLocalizedVariants)
{
    const auto bundle = makeBundle("Tool.app", {{"CFBundleName", "Tool"}, {"CFBundleDisplayName", "Tool Display"}},
                                   {{"de", "\"CFBundleName\" = \"Werkzeug\";\n"}});
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundleName(*bundle), "Tool");
    EXPECT_EQ(localizedBundleName(*bundle), "Werkzeug");
    EXPECT_EQ(localizedBundleNameWithoutFallback(*bundle), "Werkzeug");
    // No localized display name: the stored one.
    EXPECT_EQ(localizedBundleDisplayName(*bundle), "Tool Display");
    EXPECT_EQ(bundleDisplayName(*bundle), "Tool Display");
}

TEST_F(BundleNamesTest, MergeReplacesValuesAtEveryLevelAndAddsNoKeys)
{
    const QVariantMap info{
        {"CFBundleName", "Tool"}, {"Nested", QVariantMap{{"CFBundleName", "Inner"}, {"Other", 3}}}, {"Kept", "same"}};
    const auto bundle
        = makeBundle("Tool.app", info, {{"de", "\"CFBundleName\" = \"Werkzeug\";\n\"OnlyLocalized\" = \"x\";\n"}});
    ASSERT_TRUE(bundle);
    // The German table is flat, yet its CFBundleName replaces the key both at the top and inside
    // Nested. OnlyLocalized has no counterpart in the dictionary and is left out, and keys without
    // a translation keep their values.
    const QVariantMap merged = mergedLocalizedInfoDictionary(*bundle);
    EXPECT_EQ(merged.value("CFBundleName"), "Werkzeug");
    EXPECT_EQ(merged.value("Nested").toMap().value("CFBundleName"), "Werkzeug");
    EXPECT_EQ(merged.value("Nested").toMap().value("Other"), 3);
    EXPECT_EQ(merged.value("Kept"), "same");
    EXPECT_FALSE(merged.contains("OnlyLocalized"));
}

TEST_F(BundleNamesTest, MergeOfABundleWithoutInformationIsEmpty)
{
    // The folder has Contents but no Info.plist. It still opens as a bundle, and the merge gives
    // an empty dictionary.
    QDir().mkpath(folder.path() + "/Empty.app/Contents");
    const auto bundle = QVBundle::bundleWithPath(folder.path() + "/Empty.app");
    ASSERT_TRUE(bundle);
    EXPECT_TRUE(mergedLocalizedInfoDictionary(*bundle).isEmpty());
}

TEST_F(BundleNamesTest, InfoPlistIsReadFromTheNamedLocationOrIsTheLoadedDictionary)
{
    const auto plain = makeBundle("Plain.app", {{"CFBundleName", "Plain"}});
    ASSERT_TRUE(plain);
    // Without CFBundleInfoPlistURL the result is the bundle's own dictionary.
    EXPECT_EQ(infoPlist(*plain), (QVariantMap{{"CFBundleName", "Plain"}}));

    ASSERT_TRUE(QVPropertyList::writeFile(folder.path() + "/Other.plist", QVariantMap{{"CFBundleName", "Disk"}},
                                          QVPropertyList::Format::XML));
    const auto named = makeBundle(
        "Named.app", {{"CFBundleInfoPlistURL", QUrl::fromLocalFile(folder.path() + "/Other.plist").toString()}});
    ASSERT_TRUE(named);
    // The dictionary at the named location replaces the bundle's own completely: the URL key
    // itself is no longer in the result.
    EXPECT_EQ(infoPlist(*named), (QVariantMap{{"CFBundleName", "Disk"}}));

    const auto missing = makeBundle("Missing.app", {{"CFBundleInfoPlistURL", "Contents/Nothing.plist"}});
    ASSERT_TRUE(missing);
    // A named location that cannot be read gives no value at all. It does not fall back to the
    // bundle's own dictionary.
    EXPECT_FALSE(infoPlist(*missing).has_value());
}

TEST_F(BundleNamesTest, EnglishDisplayNameFollowsTheRenamingAndLocalizationRules)
{
    const QByteArray english = "\"CFBundleDisplayName\" = \"Calendar\";\n";
    // Each case is one bundle: its file name, its dictionary, its tables by language and the
    // English name expected. In the first, the file is called Renamed but stores Kalender, so the
    // file name wins and the English table's Calendar is not used. In the third both are Kalender,
    // so the table is read and gives Calendar.
    struct Case
    {
        const char *file;
        QVariantMap info;
        QMap<QString, QByteArray> strings;
        QString expected;
    } cases[] = {
        // Renamed by the user: the display name differs from the file name.
        {"Renamed.app", {{"CFBundleDisplayName", "Kalender"}}, {{"English", english}}, "Renamed"},
        // No display name, a bundle name that differs from the file name.
        {"MyTool.app", {{"CFBundleName", "Tool"}}, {}, "MyTool"},
        // Display name equal to the file name: the English table decides.
        {"Kalender.app", {{"CFBundleDisplayName", "Kalender"}}, {{"English", english}}, "Calendar"},
        // "en" when "English" gives nothing.
        {"Kontakte.app",
         {{"CFBundleDisplayName", "Kontakte"}},
         {{"en", "\"CFBundleName\" = \"Contacts\";\n"}},
         "Contacts"},
        // Localized display name announced by the flag.
        {"Notizen.app",
         {{"CFBundleName", "Notizen"}, {"LSHasLocalizedDisplayName", true}},
         {{"en", "\"CFBundleName\" = \"Notes\";\n"}},
         "Notes"},
        // Neither flag nor display name: nothing to look up.
        {"Plain.app", {{"CFBundleName", "Plain"}}, {{"en", "\"CFBundleName\" = \"Other\";\n"}}, QString()},
        // A widget is always looked up.
        {"Clock.wdgt", {{"CFBundleName", "Clock"}}, {{"en", "\"CFBundleName\" = \"World Clock\";\n"}}, "World Clock"},
        // Looked up, but no English table.
        {"Karte.app", {{"CFBundleDisplayName", "Karte"}}, {}, QString()},
        // Not an application or widget.
        {"Thing.bundle", {{"CFBundleName", "Other"}}, {}, QString()},
    };
    for (const Case &c : cases) {
        // The returned bundle is not needed, as the lookup gets only the path and must find
        // everything on disk.
        makeBundle(c.file, c.info, c.strings);
        EXPECT_EQ(QVEnglishBundleDisplayName(folder.path() + u'/' + c.file), c.expected) << c.file;
    }
    EXPECT_TRUE(QVEnglishBundleDisplayName(folder.path() + "/Missing.app").isNull());
}

TEST_F(BundleNamesTest, EnglishDisplayNameReadsAChangedBundleAfresh)
{
    makeBundle("Fresh.app", {{"CFBundleName", "Fresh"}});
    const QString path = folder.path() + "/Fresh.app";
    // The stored name equals the file name and nothing announces a localization, so there is no
    // English name.
    EXPECT_TRUE(QVEnglishBundleDisplayName(path).isNull());
    // The same path now stores a name that differs from the file name, which counts as renamed and
    // gives Fresh. An answer remembered from the first lookup would still be null.
    makeBundle("Fresh.app", {{"CFBundleName", "Other"}});
    EXPECT_EQ(QVEnglishBundleDisplayName(path), "Fresh");
}

TEST_F(BundleNamesTest, EnglishNameOfADesktopEntryIsItsUntranslatedName)
{
    // Entries count as applications only inside one of these folders, so the test writes to the
    // first of them and removes it at the end.
    const QString applications = QVDesktopApplications::applicationFolders().at(0);
    writeFile(applications + "/files.desktop", "[Desktop Entry]\nType=Application\nName=Files\nName[de]=Dateien\n");
    writeFile(applications + "/link.desktop", "[Desktop Entry]\nType=Link\nName=Site\n");
    // The unlocalized Name is returned and the German Dateien ignored, although German is
    // preferred.
    EXPECT_EQ(QVEnglishBundleDisplayName(applications + "/files.desktop"), "Files");
    EXPECT_EQ(QVEnglishBundleDisplayName(applications + "/link.desktop"), "Site");
    EXPECT_TRUE(QVEnglishBundleDisplayName(applications + "/missing.desktop").isNull());
    // Anywhere else an entry is a document: the name it gives itself counts for nothing.
    writeFile(folder.path() + "/files.desktop", "[Desktop Entry]\nType=Application\nName=Files\nName[de]=Dateien\n");
    EXPECT_TRUE(QVEnglishBundleDisplayName(folder.path() + "/files.desktop").isNull());
    QDir(applications).removeRecursively();
}

} // namespace zinnor
