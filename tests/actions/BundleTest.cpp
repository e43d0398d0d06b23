// Loading and validating action bundles, their script entries and the
// places that belong to an action.
#include "ActionsTestSupport.h"
#include "QVZRActionDescription.h"

namespace zinnor {

namespace {

using Bundle = ActionsTest;

// The script name is added only when the flags lack one, so a case that must fail does so for the
// flag under test and not for a missing name. For example, {"ZRReturnsResult": "yes"} becomes that
// flag plus "script.sh". The map is taken by value, so the insertion never reaches the caller's
// table.
QVariantMap entry(QVariantMap flags)
{
    if (!flags.contains(QStringLiteral("ZRScriptName")))
        flags.insert(QStringLiteral("ZRScriptName"), QStringLiteral("script.sh"));
    return flags;
}

} // namespace

TEST_F(Bundle, EmptyScriptTableLoadsWithoutEntries)
{
    const auto info = QVZRScriptActionInfo::scriptActionInfoWithPath(
        writeBundle(userFolder + QStringLiteral("/Empty.zraction"), {}), false);
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->scriptInfos().isEmpty());
    EXPECT_FALSE(info->canProvideTextInputLiveFeedback());
    // The bundle was loaded with false, meaning no signature check. The result is then an empty
    // optional, which callers can tell apart from a check that ran and failed.
    EXPECT_FALSE(info->codeSignatureCheckResult().has_value());
}

// Each row breaks one rule of the Info.plist and must make the whole load fail, not just drop the
// bad entry. The first row shows that this holds even for a script key that is otherwise unused.
TEST_F(Bundle, InvalidInfoPlistsAreRefused)
{
    const struct
    {
        const char *what;
        QVariantMap info;
    } cases[] = {
        {"an unused entry without a script name",
         {{"ZRScripts", QVariantMap{{"SomeOtherScript", QVariantMap{{"ZRReturnsResult", true}}}}}}},
        {"an entry that is no dictionary", {{"ZRScripts", QVariantMap{{"ZRDefaultScript", QStringLiteral("x")}}}}},
        {"a flag that is a string",
         {{"ZRScripts", QVariantMap{{"ZRDefaultScript", entry({{"ZRReturnsResult", "yes"}})}}}}},
        {"argument types with a number",
         {{"ZRScripts", QVariantMap{{"ZRDefaultScript", entry({{"ZRAcceptedArgumentTypes", QVariantList{1}}})}}}}},
        {"a script table that is a list", {{"ZRScripts", QVariantList{}}}},
        {"an abbreviation that is a number", {{"ZRAbbreviation", 3}}},
        {"an empty name", {{"CFBundleName", QString()}}},
        {"an identifier with a path", {{"CFBundleIdentifier", "a/../b"}}},
        {"an identifier with an empty component", {{"CFBundleIdentifier", "com..example"}}},
        {"an identifier ending in a dot", {{"CFBundleIdentifier", "com.example."}}},
        {"an identifier with a space", {{"CFBundleIdentifier", "com.exa mple"}}},
        {"an identifier with a non-ASCII letter", {{"CFBundleIdentifier", "com.exämple"}}},
    };
    for (const auto &c : cases) {
        const QString path = writeBundle(userFolder + QStringLiteral("/Invalid.zraction"), c.info);
        EXPECT_FALSE(QVZRScriptActionInfo::scriptActionInfoWithPath(path, false)) << c.what;
        // The rows share one bundle path, so the folder is removed each time; otherwise a row
        // could meet files that the row before it left behind.
        QDir(path).removeRecursively();
    }
    // Nothing was made for the identifier with a path.
    EXPECT_FALSE(QFileInfo::exists(QVZRApplicationSupportPath(QStringLiteral("Action Support/a"))));
    // The counterpart to the refusals: capitals, a hyphen, an underscore and a digit are all
    // allowed inside a component.
    EXPECT_TRUE(QVZRScriptActionInfo::isValidBundleIdentifier(QStringLiteral("com.example.My-Action_2")));
}

// An empty list counts like an absent one, so both answers stay unspecified. A list that names
// only an unknown kind, here "paths" instead of "path", rejects both. The last row lists "path"
// and also turns on live feedback, so it does not show what "path" alone means for text.
TEST_F(Bundle, ArgumentAcceptanceFollowsTheListedKinds)
{
    const struct
    {
        QVariantMap flags;
        QVZRArgumentAcceptance text;
        QVZRArgumentAcceptance files;
    } cases[] = {
        {{}, QVZRArgumentAcceptanceUnspecified, QVZRArgumentAcceptanceUnspecified},
        {{{"ZRAcceptedArgumentTypes", QVariantList{}}},
         QVZRArgumentAcceptanceUnspecified,
         QVZRArgumentAcceptanceUnspecified},
        {{{"ZRAcceptedArgumentTypes", QVariantList{"paths"}}},
         QVZRArgumentAcceptanceRejected,
         QVZRArgumentAcceptanceRejected},
        {{{"ZRAcceptedArgumentTypes", QVariantList{"path"}}, {"ZRLiveFeedbackEnabled", true}},
         QVZRArgumentAcceptanceAccepted,
         QVZRArgumentAcceptanceAccepted},
    };
    for (const auto &c : cases) {
        const QVZRScriptInfo info(QVZRScriptTypeDefault, entry(c.flags), QStringLiteral("/b/Contents/Scripts"));
        EXPECT_EQ(info.stringArgumentAcceptance(), c.text);
        EXPECT_EQ(info.pathArgumentAcceptance(), c.files);
    }
}

// The flags contradict the entry type on purpose: no result, and paths as the sole argument kind.
// The type wins on both counts, so callers may rely on a suggestion script taking text and giving
// results whatever its plist says.
TEST_F(Bundle, SuggestionEntriesAlwaysTakeTextAndReturnResults)
{
    const QVZRScriptInfo suggestions(
        QVZRScriptTypeSuggestions,
        entry({{"ZRReturnsResult", false}, {"ZRAcceptedArgumentTypes", QVariantList{"path"}}}),
        QStringLiteral("/b/Contents/Scripts"));
    EXPECT_TRUE(suggestions.returnsResult());
    EXPECT_TRUE(suggestions.requiresArgument());
    EXPECT_TRUE(suggestions.isLiveFeedbackEnabled());
    EXPECT_EQ(suggestions.pathArgumentAcceptance(), QVZRArgumentAcceptanceRejected);
    // The path is the given folder, a slash and the script name. It is put together as text, since
    // this test creates no such file.
    EXPECT_EQ(suggestions.scriptPath(), QStringLiteral("/b/Contents/Scripts/script.sh"));

    // Launch modes: absent, YES, NO.
    EXPECT_EQ(QVZRScriptInfo(QVZRScriptTypeDefault, entry({}), {}).launchMode(), QVZRScriptLaunchModeUnspecified);
    EXPECT_EQ(QVZRScriptInfo(QVZRScriptTypeDefault, entry({{"ZRRunInBackground", true}}), {}).launchMode(),
              QVZRScriptLaunchModeBackground);
    EXPECT_EQ(QVZRScriptInfo(QVZRScriptTypeDefault, entry({{"ZRRunInBackground", false}}), {}).launchMode(),
              QVZRScriptLaunchModeForeground);
    // The value "Paths" gives no result type; it is not matched to something similar.
    EXPECT_EQ(QVZRScriptInfo(QVZRScriptTypeDefault, entry({{"ZRResultType", "Paths"}}), {}).resultType(),
              QVZRScriptResultTypeNone);
}

TEST_F(Bundle, LocalizedValuesReplaceOnlyExistingKeysAtEveryDepth)
{
    // The summary sits one level down, inside ZRDescription, while the strings table written next
    // is flat. Replacement therefore has to go by key name at any depth.
    const QString path = writeBundle(userFolder + QStringLiteral("/Localized.zraction"),
                                     {{"CFBundleName", "Plain"},
                                      {"ZRDescription", QVariantMap{{"ZRSummary", "plain summary"}}},
                                      {"ZRScripts", QVariantMap{{"ZRDefaultScript", entry({})}}}});
    ASSERT_TRUE(QVTest::writeFile(path + QStringLiteral("/Contents/Resources/en.lproj/InfoPlist.strings"),
                                  "\"CFBundleName\" = \"Localized\";\n\"ZRSummary\" = \"localized summary\";\n"
                                  "\"ZRAbbreviation\" = \"lz\";\n"));
    // The returned bundle is dropped, so the call matters for its effect alone. It stands after
    // the strings file is written and before the action is loaded from the same path.
    QVBundle::bundleWithPath(path, true);
    const auto info = QVZRScriptActionInfo::scriptActionInfoWithPath(path, false);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->localizedBundleName(), QStringLiteral("Localized"));
    // The plain name stays available beside the localized one, so localizing must not overwrite
    // it.
    EXPECT_EQ(info->nonLocalizedBundleName(), QStringLiteral("Plain"));
    EXPECT_EQ(QVZRActionDescription(*info).summary(), QStringLiteral("localized summary"));
    // The unlocalized Info.plist has no abbreviation: the table adds none.
    EXPECT_TRUE(info->abbreviation().isEmpty());
}

TEST_F(Bundle, ScriptsAndImagesOutsideTheBundleFoldersAreNotFollowed)
{
    const QString path
        = writeBundle(userFolder + QStringLiteral("/Confined.zraction"), {}, {{"inside.sh", "#!/bin/sh\n"}});
    ASSERT_TRUE(QVTest::writeFile(userFolder + QStringLiteral("/outside.sh"), "#!/bin/sh\n"));
    // By its name link.sh lies in the Scripts folder, but its target does not. Refusing it takes a
    // look at the resolved path and not just at the text.
    ASSERT_TRUE(
        QFile::link(userFolder + QStringLiteral("/outside.sh"), path + QStringLiteral("/Contents/Scripts/link.sh")));
    ASSERT_TRUE(QVTest::writeFile(path + QStringLiteral("/Contents/Resources/Icon.png"), "not really"));
    const auto info = QVZRScriptActionInfo::scriptActionInfoWithPath(path, false);
    ASSERT_TRUE(info);
    EXPECT_FALSE(info->URLForScript(QStringLiteral("inside.sh")).isEmpty());
    // From Contents/Scripts three steps up lead to the user folder, where outside.sh really
    // exists. The empty URL is thus a refusal and not a missing file.
    EXPECT_TRUE(info->URLForScript(QStringLiteral("../../../outside.sh")).isEmpty());
    EXPECT_TRUE(info->URLForScript(QStringLiteral("link.sh")).isEmpty());
    // Contents/Info.plist is inside the bundle but outside Scripts, so the limit is the scripts
    // folder and not the bundle.
    EXPECT_TRUE(info->URLForScript(QStringLiteral("../Info.plist")).isEmpty());
    // The identifier has no extension, yet finds Icon.png. The content is no real image, so
    // resolving cannot depend on decoding it.
    EXPECT_EQ(info->resolveIconIdentifier(QStringLiteral("Icon")),
              QFileInfo(path + QStringLiteral("/Contents/Resources/Icon.png")).canonicalFilePath());
    // An identifier that resolves to nothing comes back unchanged, not empty. Callers must not
    // take a non-empty answer for a found file.
    EXPECT_EQ(info->resolveIconIdentifier(QStringLiteral("../Info.plist")), QStringLiteral("../Info.plist"));
    EXPECT_TRUE(info->iconForIdentifier(QStringLiteral("../Info.plist")).isNull());
}

TEST_F(Bundle, FoldersThatLinkOutOfTheBundleHoldNoScriptsOrImages)
{
    const QString elsewhere = QVTest::homePath() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QVTest::writeFile(elsewhere + QStringLiteral("/run.sh"), "#!/bin/sh\n"));
    ASSERT_TRUE(QVTest::writeFile(elsewhere + QStringLiteral("/Icon.png"), "not really"));
    const QString path = writeBundle(userFolder + QStringLiteral("/LinkedFolders.zraction"),
                                     {{"ZRScripts", defaultScript(QStringLiteral("run.sh"))}});
    // The real folder has to go first, because QFile::link does not replace an existing entry.
    QDir(path + QStringLiteral("/Contents/Scripts")).removeRecursively();
    ASSERT_TRUE(QFile::link(elsewhere, path + QStringLiteral("/Contents/Scripts")));
    ASSERT_TRUE(QFile::link(elsewhere, path + QStringLiteral("/Contents/Resources")));
    const auto info = QVZRScriptActionInfo::scriptActionInfoWithPath(path, false);
    // The bundle itself still loads; the linked folders merely yield no scripts and no images.
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->URLForScript(QStringLiteral("run.sh")).isEmpty());
    EXPECT_EQ(info->resolveIconIdentifier(QStringLiteral("Icon")), QStringLiteral("Icon"));
    EXPECT_TRUE(info->iconForIdentifier(QStringLiteral("Icon.png")).isNull());

    // Folders that are links to places inside the bundle are the bundle's own.
    const QString inside = writeBundle(userFolder + QStringLiteral("/LinkedInside.zraction"),
                                       {{"ZRScripts", defaultScript(QStringLiteral("run.sh"))}});
    ASSERT_TRUE(QVTest::writeFile(inside + QStringLiteral("/Contents/Library/run.sh"), "#!/bin/sh\n"));
    QDir(inside + QStringLiteral("/Contents/Scripts")).removeRecursively();
    // A relative link target counts from the folder holding the link, so "Library" means
    // Contents/Library.
    ASSERT_TRUE(QFile::link(QStringLiteral("Library"), inside + QStringLiteral("/Contents/Scripts")));
    const auto insideInfo = QVZRScriptActionInfo::scriptActionInfoWithPath(inside, false);
    ASSERT_TRUE(insideInfo);
    // The URL names the resolved file under Library, not the path through the Scripts link.
    EXPECT_EQ(insideInfo->URLForScript(QStringLiteral("run.sh")).toLocalFile(),
              QFileInfo(inside + QStringLiteral("/Contents/Library/run.sh")).canonicalFilePath());
}

TEST_F(Bundle, PlacesOfAnActionAreNamedByItsIdentifier)
{
    const auto info = QVZRScriptActionInfo::scriptActionInfoWithPath(
        writeBundle(userFolder + QStringLiteral("/Places.zraction"), {{"CFBundleIdentifier", "com.example.places"}}),
        false);
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->actionCachePath().endsWith(QStringLiteral("/Actions/com.example.places")));
    EXPECT_EQ(info->actionSupportPath(),
              QVZRApplicationSupportPath(QStringLiteral("Action Support/com.example.places")));
    EXPECT_FALSE(info->isBuiltInAction());

    // Built in by whole components: "Actions2" beside "Actions" is not inside it.
    const auto builtIn = QVZRScriptActionInfo::scriptActionInfoWithPath(
        writeBundle(builtInFolder + QStringLiteral("/In.zraction"), {}), false);
    // Appending "2" without a slash gives a sibling whose path starts with the whole text of
    // builtInFolder. A plain prefix comparison would wrongly match it.
    const auto beside = QVZRScriptActionInfo::scriptActionInfoWithPath(
        writeBundle(builtInFolder + QStringLiteral("2/Beside.zraction"), {}), false);
    ASSERT_TRUE(builtIn && beside);
    EXPECT_TRUE(builtIn->isBuiltInAction());
    EXPECT_FALSE(beside->isBuiltInAction());
}

TEST_F(Bundle, TwoLoadsOfAnUnchangedBundleAreEqualUnlessOnlyOneWasChecked)
{
    const QString path = writeBundle(userFolder + QStringLiteral("/Same.zraction"), {});
    const auto first = QVZRScriptActionInfo::scriptActionInfoWithPath(path, false);
    const auto second = QVZRScriptActionInfo::scriptActionInfoWithPath(path, false);
    // Same path and same bytes, but loaded with the signature check. That difference alone must
    // make the two infos unequal.
    const auto checked = QVZRScriptActionInfo::scriptActionInfoWithPath(path, true);
    ASSERT_TRUE(first && second && checked);
    EXPECT_TRUE(first->isEqualToScriptActionInfo(*second));
    EXPECT_FALSE(first->isEqualToScriptActionInfo(*checked));
}

} // namespace zinnor
