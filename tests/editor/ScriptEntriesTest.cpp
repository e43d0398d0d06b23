// The script slots of an action: their entries in "ZRScripts" and their files.
#include "EditorTestSupport.h"
#include "QVUserDefaults.h"
#include "QVZRComponentEditorError.h"
#include "QVZRComponentEditorFileItem.h"
#include "QVZREditableAction.h"
#include "QVZROrvelleLocations.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace zinnor {

using namespace EditorTest;

namespace {

// Exercises the script slots of an action, from the entry in memory to the saved property list and
// the files in the scripts folder. Several tests change an entry through its setters, save the
// action and then read the plist and the folder afresh, so memory is not taken for what was
// written. A recurring question is whether a script still equals its template: an unchanged one is
// removed when its slot no longer needs it, while an edited one has to survive and then turns up
// among the further scripts.
class ScriptEntriesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = freshActionsFolder();
        m_action = QVZREditableAction::componentWithName(QStringLiteral("Scripts"), QStringLiteral("x.y.Scripts"));
        ASSERT_TRUE(m_action);
        m_scripts = m_action->scriptsRootPath();
    }

    QVariantMap savedScripts() const
    {
        // The file is read again on each call, so this shows what the last save wrote. A missing
        // key gives an empty map, not a failure.
        return readPlist(m_action->infoPlistPath()).value(QStringLiteral("ZRScripts")).toMap();
    }
    QVariantMap savedEntry(const QString &slotKey) const { return savedScripts().value(slotKey).toMap(); }

    QString m_folder;
    std::unique_ptr<QVZREditableAction> m_action;
    QString m_scripts;
};

TEST_F(ScriptEntriesTest, RenamingWithinALanguageMovesTheScript)
{
    // The text differs from the template, which proves below that the old file was moved and not
    // written anew under the new name.
    ASSERT_TRUE(writeBytes(m_scripts + QStringLiteral("/default.js"), "my own script"));
    m_action->defaultScriptInfo()->setScriptName(QStringLiteral("main.js"));
    ASSERT_TRUE(m_action->saveComponent());
    EXPECT_EQ(fileBytes(m_scripts + QStringLiteral("/main.js")), QByteArray("my own script"));
    EXPECT_FALSE(QFileInfo::exists(m_scripts + QStringLiteral("/default.js")));
    EXPECT_EQ(savedEntry(QStringLiteral("ZRDefaultScript")).value(QStringLiteral("ZRScriptName")),
              QVariant(QStringLiteral("main.js")));
}

TEST_F(ScriptEntriesTest, ChangingTheLanguageStartsFromItsTemplateAndKeepsEditedScripts)
{
    const struct
    {
        QByteArray oldContent; // empty: left as the template made it
        bool oldKept;
    } cases[] = {{QByteArray(), false}, {QByteArray("edited"), true}};
    for (const auto &testCase : cases) {
        // The fixture has run once already; running it again gives the second case an action whose
        // default.js is still the template's.
        SetUp();
        if (!testCase.oldContent.isEmpty()) {
            ASSERT_TRUE(writeBytes(m_scripts + QStringLiteral("/default.js"), testCase.oldContent));
        }
        m_action->defaultScriptInfo()->setFileType(QVZRScriptFileTypePython);
        EXPECT_EQ(m_action->defaultScriptInfo()->scriptName(), QStringLiteral("default.py"));
        ASSERT_TRUE(m_action->saveComponent());
        EXPECT_EQ(fileBytes(m_scripts + QStringLiteral("/default.py")), fileBytes(templatePath("default.py")));
        EXPECT_EQ(QFileInfo::exists(m_scripts + QStringLiteral("/default.js")), testCase.oldKept);
        // A kept script shows as a further script.
        ASSERT_TRUE(m_action->updateAdditionalScriptsFromDisk());
        // default.py belongs to the slot and is not counted, so the list holds the kept default.js
        // or nothing.
        EXPECT_EQ(m_action->additionalScripts().size(), testCase.oldKept ? 1 : 0);
    }
}

TEST_F(ScriptEntriesTest, UnknownExtensionsAndTheUnknownLanguageGiveEmptyFiles)
{
    // No template goes with the tcl extension, so there is nothing to copy and the save has to
    // make an empty file.
    m_action->defaultScriptInfo()->setScriptName(QStringLiteral("run.tcl"));
    ASSERT_TRUE(m_action->saveComponent());
    EXPECT_EQ(fileBytes(m_scripts + QStringLiteral("/run.tcl")), QByteArray());

    freshActionsFolder();
    // The preferred language counts while the action is made, so it has to be set first. Unknown
    // has no extension, hence a name that ends in its dot.
    QVZROrvelleUserDefaults().setObject(QStringLiteral("Unknown"), QStringLiteral("preferredScriptLanguage"));
    auto action = QVZREditableAction::componentWithName(QStringLiteral("Plain"), QStringLiteral("x.Plain"));
    ASSERT_TRUE(action);
    EXPECT_EQ(action->defaultScriptInfo()->scriptName(), QStringLiteral("default."));
    EXPECT_EQ(fileBytes(action->scriptsRootPath() + QStringLiteral("/default.")), QByteArray());
}

TEST_F(ScriptEntriesTest, CoupledFlagsSwitchOnTogetherButOffAlone)
{
    QVZREditableActionScriptInfo *entry = m_action->defaultScriptInfo();
    // Live feedback pulls in three other flags when switched on. Switching it off changes just
    // itself, so the other three keep the values they were given.
    entry->setLiveFeedbackEnabled(true);
    EXPECT_TRUE(entry->acceptsStringArguments());
    EXPECT_TRUE(entry->returnsResult());
    EXPECT_TRUE(entry->keepWindowActive());
    entry->setLiveFeedbackEnabled(false);
    EXPECT_TRUE(entry->acceptsStringArguments());
    EXPECT_TRUE(entry->returnsResult());
    EXPECT_TRUE(entry->keepWindowActive());

    QVZREditableActionScriptInfo other(QStringLiteral("x.js"), QVZRScriptTypeDefault);
    other.setAllowsInstantReuseOfLastTextInputString(true);
    EXPECT_TRUE(other.acceptsStringArguments());
    EXPECT_FALSE(other.returnsResult());
}

TEST_F(ScriptEntriesTest, EntriesAreReadAsZinnorReadsThem)
{
    // The dictionary holds nothing but a name, so the flags checked below follow from the slot's
    // type: suggestions run live, need an argument and return a result.
    const QVariantMap suggestions{{QStringLiteral("ZRScriptName"), QStringLiteral("s.js")}};
    auto entry = QVZREditableActionScriptInfo::scriptInfoWithDictionary(suggestions, QVZRScriptTypeSuggestions,
                                                                          m_scripts);
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->liveFeedbackEnabled());
    EXPECT_TRUE(entry->returnsResult());
    EXPECT_TRUE(entry->requiresArgument());
    EXPECT_TRUE(entry->acceptsStringArguments());
    // No result type is written back as "unknown", which Zinnor takes as none.
    EXPECT_EQ(entry->infoDictionary().value(QStringLiteral("ZRResultType")), QVariant(QStringLiteral("unknown")));

    QVError error;
    // Without a script name no entry is made at all; the null result comes with an error whose
    // text names the missing key and the slot.
    EXPECT_FALSE(QVZREditableActionScriptInfo::scriptInfoWithDictionary(
        {{QStringLiteral("ZRReturnsResult"), true}}, QVZRScriptTypeActionURL, m_scripts, &error));
    EXPECT_EQ(error.code(), QVZRComponentEditorErrorRequiredValueMissing);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("ZRScriptName missing for script type Action URL."));
}

TEST_F(ScriptEntriesTest, ForegroundRunsStayForegroundAndMissingStaysMissing)
{
    const struct
    {
        // An invalid QVariant stands for a missing key. Missing and false are different states,
        // and each has to come out as it went in.
        QVariant stored;
        QVariant written;
    } cases[] = {{false, false}, {QVariant(), QVariant()}, {true, true}};
    for (const auto &testCase : cases) {
        QVariantMap dictionary{{QStringLiteral("ZRScriptName"), QStringLiteral("a.sh")}};
        // Inserting the invalid value would create the key, and the case would no longer test a
        // missing one.
        if (testCase.stored.isValid())
            dictionary.insert(QStringLiteral("ZRRunInBackground"), testCase.stored);
        auto entry
            = QVZREditableActionScriptInfo::scriptInfoWithDictionary(dictionary, QVZRScriptTypeDefault, m_scripts);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->infoDictionary().value(QStringLiteral("ZRRunInBackground")), testCase.written);
    }
}

TEST_F(ScriptEntriesTest, UnusableScriptNamesAreRefused)
{
    for (const QString &name : {QStringLiteral(".x"), QStringLiteral("a/b"), QStringLiteral("a:b")}) {
        QVError error;
        EXPECT_FALSE(m_action->defaultScriptInfo()->validateScriptName(name, &error)) << name.toStdString();
        EXPECT_EQ(error.code(), QVZRComponentEditorErrorInvalidFileName);
        // The refused name was not taken over, so the way back is the slot's current file name.
        EXPECT_EQ(QVZRComponentEditorError::recoveryValue(error), QStringLiteral("default.js"));
    }
    for (const QString &name : {QStringLiteral("a.b"), QStringLiteral("x")})
        EXPECT_TRUE(m_action->defaultScriptInfo()->validateScriptName(name, nullptr)) << name.toStdString();
    // The setter lets an empty name through; it is the save that stops it, as a required value
    // that is missing.
    m_action->defaultScriptInfo()->setScriptName(QStringLiteral(""));
    QVError error;
    EXPECT_FALSE(m_action->saveComponent(&error));
    EXPECT_EQ(error.code(), QVZRComponentEditorErrorRequiredValueMissing);
}

TEST_F(ScriptEntriesTest, SwitchingASlotOffDropsAnUnchangedScriptAndKeepsAnEditedOne)
{
    m_action->setSuggestionsScriptEnabled(true);
    ASSERT_TRUE(m_action->saveComponent());
    const QString file = m_scripts + QStringLiteral("/suggestions.js");
    EXPECT_EQ(fileBytes(file), fileBytes(templatePath("suggestions.js")));
    EXPECT_TRUE(savedScripts().contains(QStringLiteral("ZRSuggestionsScript")));

    m_action->setSuggestionsScriptEnabled(false);
    // The file still equals its template, so it is dropped together with its entry in the plist.
    ASSERT_TRUE(m_action->saveComponent());
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(savedScripts().contains(QStringLiteral("ZRSuggestionsScript")));

    // On again: the old name comes back.
    m_action->suggestionsScriptInfo()->setScriptName(QStringLiteral(""));
    // The name was emptied while the slot was off; switching on has to fill it in again, since the
    // save below needs a file name.
    m_action->setSuggestionsScriptEnabled(true);
    EXPECT_EQ(m_action->suggestionsScriptInfo()->scriptName(), QStringLiteral("suggestions.js"));
    ASSERT_TRUE(m_action->saveComponent());
    ASSERT_TRUE(writeBytes(file, "edited"));
    // No save follows here: the edited file stays and is listed among the further scripts as soon
    // as the slot is off.
    m_action->setSuggestionsScriptEnabled(false);
    EXPECT_EQ(fileBytes(file), QByteArray("edited"));
    ASSERT_EQ(m_action->additionalScripts().size(), 1);
    EXPECT_EQ(m_action->additionalScripts().first()->fileName(), QStringLiteral("suggestions.js"));
}

TEST_F(ScriptEntriesTest, FurtherScriptsAreListedByNameWithoutTheSlots)
{
    ASSERT_TRUE(writeBytes(m_scripts + QStringLiteral("/b.sh"), "b"));
    ASSERT_TRUE(writeBytes(m_scripts + QStringLiteral("/A.py"), "a"));
    ASSERT_TRUE(writeBytes(m_scripts + QStringLiteral("/.hidden"), "h"));
    ASSERT_TRUE(m_action->updateAdditionalScriptsFromDisk());
    QStringList names;
    for (const auto *item : m_action->additionalScripts())
        names << item->fileName();
    EXPECT_EQ(names, (QStringList{QStringLiteral("A.py"), QStringLiteral("b.sh")}));
    // The new file is empty although Ruby has templates, since those belong to the slots. The list
    // includes it without a call to updateAdditionalScriptsFromDisk.
    m_action->createCustomScriptFile(QStringLiteral("c.rb"));
    EXPECT_EQ(fileBytes(m_scripts + QStringLiteral("/c.rb")), QByteArray());
    EXPECT_EQ(m_action->additionalScripts().size(), 3);
    m_action->additionalScriptsListRemoveScript(QStringLiteral("c.rb"));
    EXPECT_EQ(m_action->additionalScripts().size(), 2);
    // Removing touches the list alone; the file stays on disk.
    EXPECT_TRUE(QFileInfo::exists(m_scripts + QStringLiteral("/c.rb")));
}

TEST_F(ScriptEntriesTest, LanguagesHaveTheirNamesAndExtensions)
{
    EXPECT_EQ(QVZREditableActionScriptInfo::availableScriptTypeNames(),
              (QStringList{QStringLiteral("AppleScript"), QStringLiteral("JavaScript"), QStringLiteral("Python"),
                           QStringLiteral("Ruby"), QStringLiteral("Shell Script"), QStringLiteral("Swift"),
                           QStringLiteral("Unknown")}));
    // Extensions are compared without regard to case, zrjs counts as JavaScript too, and a name
    // without an extension is Unknown.
    const std::pair<QString, QVZRScriptFileType> names[] = {
        {QStringLiteral("a.JS"), QVZRScriptFileTypeJavaScript},   {QStringLiteral("a.zrjs"), QVZRScriptFileTypeJavaScript},
        {QStringLiteral("a.applescript"), QVZRScriptFileTypeAppleScript}, {QStringLiteral("a.sh"), QVZRScriptFileTypeShellScript},
        {QStringLiteral("a.swift"), QVZRScriptFileTypeSwift},       {QStringLiteral("a"), QVZRScriptFileTypeUnknown},
    };
    for (const auto &[name, type] : names)
        EXPECT_EQ(QVZRScriptFileTypeForName(name), type) << name.toStdString();
    // No AppleScript template: nothing compiles one here.
    EXPECT_FALSE(QFileInfo::exists(QVZRScriptTemplatePath(QVZRScriptTypeDefault, QVZRScriptFileTypeAppleScript)));
    // Three slots by five languages make fifteen template files that have to exist, or a new
    // script in one of them would have nothing to start from.
    for (const QVZRScriptType slot : {QVZRScriptTypeDefault, QVZRScriptTypeSuggestions, QVZRScriptTypeActionURL}) {
        for (const QVZRScriptFileType type : {QVZRScriptFileTypeJavaScript, QVZRScriptFileTypeShellScript,
                                              QVZRScriptFileTypePython, QVZRScriptFileTypeRuby, QVZRScriptFileTypeSwift})
            EXPECT_TRUE(QFileInfo(QVZRScriptTemplatePath(slot, type)).isFile()) << slot << " " << type;
    }
}

} // namespace

} // namespace zinnor
