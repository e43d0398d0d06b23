// What the component editor writes is what Zinnor's loader reads: bundles
// made and changed through the editor's model load as script actions with
// the same texts and script settings.
#include "QVBundle.h"
#include "QVUserDefaults.h"
#include "QVZREditableAction.h"
#include "QVZREditableComponentLocalization.h"
#include "QVZROrvelleLocations.h"
#include "QVZRScriptActionInfo.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

TEST(EditorBundleTest, ZinnorLoadsWhatTheEditorWrites)
{
    QVZRResetOrvelleLocationsForTesting();
    ASSERT_TRUE(QDir().mkpath(QVZRUserActionsFolderPath()));
    QVZRRegisterOrvelleDefaults();
    QVError error;
    // The editor gets a name and an identifier but no folder; bundlePath() tells afterwards where
    // the bundle went.
    auto action = QVZREditableAction::componentWithName(QStringLiteral("My Action"), QStringLiteral("x.y.MyAction"),
                                                        &error);
    ASSERT_TRUE(action) << error.toString().toStdString();

    // Just the path goes from the editor to the loader, so what is checked below has been read
    // from the files.
    auto loaded = QVZRScriptActionInfo::scriptActionInfoWithPath(action->bundlePath(), false);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->bundleIdentifier(), QStringLiteral("x.y.MyAction"));
    EXPECT_EQ(loaded->nonLocalizedBundleName(), QStringLiteral("My Action"));
    ASSERT_TRUE(loaded->defaultScriptInfo());
    EXPECT_EQ(QFileInfo(loaded->defaultScriptInfo()->scriptPath()).fileName(), QStringLiteral("default.js"));
    EXPECT_TRUE(QFileInfo(loaded->defaultScriptInfo()->scriptPath()).isFile());
    // A new component has a default script alone; the suggestions script appears after it is
    // enabled below.
    EXPECT_FALSE(loaded->suggestionsScriptInfo());

    // Settings changed in the editor reach the loader's reading of them.
    action->setSuggestionsScriptEnabled(true);
    QVZREditableActionScriptInfo *entry = action->defaultScriptInfo();
    entry->setRunInBackground(true);
    entry->setAcceptsPathArguments(true);
    entry->setResultType(qint64(QVZRScriptResultTypePaths));
    // The editor takes the version as text, while the loader gives it back as the number 1.
    action->setMinimumZinnorVersion(QStringLiteral("1"));
    action->setAbbreviation(QStringLiteral("ma"));
    ASSERT_TRUE(action->addLocalization(QStringLiteral("de")));
    // The language has to be added first, as this looks up an existing localization. The quotes in
    // the name test that writing and reading agree on escaping.
    action->localizationWithDesignation(QStringLiteral("de"))->setBundleName(QStringLiteral("Meine \"Aktion\""));
    // The loader reads the bundle's files, so it can be asked about the changes after the save and
    // not before. The info loaded earlier is replaced, not refreshed.
    ASSERT_TRUE(action->saveComponent(&error)) << error.toString().toStdString();

    loaded = QVZRScriptActionInfo::scriptActionInfoWithPath(action->bundlePath(), false);
    ASSERT_TRUE(loaded);
    const auto defaultInfo = loaded->defaultScriptInfo();
    ASSERT_TRUE(defaultInfo);
    EXPECT_EQ(defaultInfo->launchMode(), QVZRScriptLaunchModeBackground);
    EXPECT_EQ(defaultInfo->pathArgumentAcceptance(), QVZRArgumentAcceptanceAccepted);
    EXPECT_EQ(defaultInfo->resultType(), QVZRScriptResultTypePaths);
    ASSERT_TRUE(loaded->suggestionsScriptInfo());
    // Nothing in this test sets live feedback: it is what the editor writes for a suggestions
    // script that was just enabled.
    EXPECT_TRUE(loaded->suggestionsScriptInfo()->isLiveFeedbackEnabled());
    EXPECT_EQ(loaded->abbreviation(), QStringLiteral("ma"));
    EXPECT_EQ(loaded->minimumZinnorVersion(), std::optional<qint64>(1));

    // The language's texts are read back, quotes and all.
    QVBundle::setPreferredLanguages({QStringLiteral("de")});
    loaded = QVZRScriptActionInfo::scriptActionInfoWithPath(action->bundlePath(), false);
    // The preferred languages hold for the whole process. They are reset before the assertion,
    // because a fatal failure would leave the test at once and the later tests with German.
    QVBundle::setPreferredLanguages({});
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->localizedBundleName(), QStringLiteral("Meine \"Aktion\""));
}

} // namespace

} // namespace zinnor
