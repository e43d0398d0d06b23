// The editable component and action: new bundles, reading and saving the
// Info.plist in place, renaming, and the language texts.
#include "EditorTestSupport.h"
#include "QVBundle.h"
#include "QVDesktopApplications.h"
#include "QVStringsFile.h"
#include "QVZRComponentEditorError.h"
#include "QVZRComponentEditorFileItem.h"
#include "QVZREditableAction.h"
#include "QVZREditableComponentLocalization.h"
#include "QVZROrvelleLocations.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <cerrno>
#include <gtest/gtest.h>

namespace zinnor {

using namespace EditorTest;

namespace {

// The fixture empties the Actions folder before each test, so a bundle left there by one test
// cannot turn up in the next. Nothing is cleaned up afterwards, and files that a test puts
// elsewhere, such as in the home folder, are outside its care.
class ComponentTest : public ::testing::Test
{
protected:
    void SetUp() override { m_folder = freshActionsFolder(); }

    // Reads a bundle back from disk and prints the error if that fails. EXPECT_TRUE does not stop
    // the test and the null pointer is still returned, so callers need their own ASSERT_TRUE
    // before they use the result.
    std::unique_ptr<QVZREditableAction> readAction(const QString &bundle)
    {
        QVError error;
        auto action = QVZREditableAction::componentWithBundlePath(bundle, &error);
        EXPECT_TRUE(action) << error;
        return action;
    }

    // Path of the Actions folder without a closing slash; the tests append "/Name.zraction"
    // themselves.
    QString m_folder;
};

// componentWithName() has to put the whole bundle on disk by itself: the test reads the files back
// without calling saveComponent().
TEST_F(ComponentTest, NewActionWritesItsBundleWithTheTemplateScript)
{
    QVError error;
    auto action = QVZREditableAction::componentWithName(QStringLiteral("My Action"), QStringLiteral("x.y.MyAction"),
                                                        &error);
    ASSERT_TRUE(action) << error;
    const QString bundle = m_folder + QStringLiteral("/My Action.zraction");
    EXPECT_EQ(action->bundlePath(), bundle);
    const QVariantMap info = readPlist(bundle + QStringLiteral("/Contents/Info.plist"));
    EXPECT_EQ(info.value(QStringLiteral("CFBundleName")).toString(), QStringLiteral("My Action"));
    EXPECT_EQ(info.value(QStringLiteral("CFBundleIdentifier")).toString(), QStringLiteral("x.y.MyAction"));
    // The key must be there with an empty dictionary. For a missing key value() returns an invalid
    // QVariant, which does not equal a QVariant that holds an empty map.
    EXPECT_EQ(info.value(QStringLiteral("ZRDescription")), QVariant(QVariantMap()));
    const QVariantMap scripts = info.value(QStringLiteral("ZRScripts")).toMap();
    EXPECT_EQ(scripts.keys(), QStringList{QStringLiteral("ZRDefaultScript")});
    EXPECT_EQ(scripts.value(QStringLiteral("ZRDefaultScript")).toMap().value(QStringLiteral("ZRScriptName")),
              QVariant(QStringLiteral("default.js")));
    const QByteArray script = fileBytes(bundle + QStringLiteral("/Contents/Scripts/default.js"));
    // Checked first because two empty results would also pass the comparison that follows.
    EXPECT_FALSE(script.isEmpty());
    EXPECT_EQ(script, fileBytes(templatePath(QStringLiteral("default.js"))));
}

// Slash and colon each become a hyphen in the folder name, so "a/b:c" lies in "a-b-c.zraction",
// while the bundle name keeps the text as it was typed.
TEST_F(ComponentTest, NewActionFolderNameReplacesSlashesAndColons)
{
    auto action = QVZREditableAction::componentWithName(QStringLiteral("a/b:c"), QStringLiteral("x.y.Abc"));
    ASSERT_TRUE(action);
    EXPECT_EQ(QFileInfo(action->bundlePath()).fileName(), QStringLiteral("a-b-c.zraction"));
    EXPECT_EQ(action->bundleName(), QStringLiteral("a/b:c"));
}

// The marker file makes the folder exist with foreign content. The error has to be the POSIX one,
// EEXIST, and not one of the editor's own codes.
TEST_F(ComponentTest, NewActionOnATakenNameFailsAndLeavesTheFolderAlone)
{
    const QString taken = m_folder + QStringLiteral("/Taken.zraction");
    ASSERT_TRUE(writeBytes(taken + QStringLiteral("/marker"), "mine"));
    QVError error;
    EXPECT_FALSE(QVZREditableAction::componentWithName(QStringLiteral("Taken"), QStringLiteral("x.Taken"), &error));
    EXPECT_EQ(error.domain(), QVPOSIXErrorDomain);
    EXPECT_EQ(error.code(), EEXIST);
    // With the marker as the sole entry, no Contents folder can have been started before the name
    // was found taken.
    EXPECT_EQ(QDir(taken).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("marker")});
}

// One run has no name and the other no identifier; both end in the same error of the editor's
// domain.
TEST_F(ComponentTest, EmptyNameOrIdentifierOfANewActionIsRefused)
{
    for (const auto &[name, identifier] : {std::pair{QString(), QStringLiteral("x.y")},
                                           std::pair{QStringLiteral("Name"), QString()}}) {
        QVError error;
        EXPECT_FALSE(QVZREditableAction::componentWithName(name, identifier, &error));
        EXPECT_EQ(error.code(), QVZRComponentEditorErrorInvalidFileName);
        EXPECT_EQ(error.domain(), QVZRComponentEditorErrorDomain);
    }
    // Looked at after both refusals: the arguments have to be checked before a folder is made, or
    // a half-built bundle would be left here.
    EXPECT_TRUE(QDir(m_folder).isEmpty());
}

// Saving merges into the property list on disk. Foreign keys survive at the top level and inside
// "ZRDescription", but "ZRScripts" is replaced as a whole.
TEST_F(ComponentTest, SaveKeepsUnknownKeysAndAddsWhatTheEditorWrites)
{
    QVariantMap info = minimalActionInfo();
    // Without this key the name has to come from the folder, so "Folder Name.zraction" reads as
    // "Folder Name", and the save then writes that name into the file.
    info.remove(QStringLiteral("CFBundleName"));
    info.insert(QStringLiteral("SomeoneElsesKey"), QStringLiteral("kept"));
    info.insert(QStringLiteral("ZRDescription"),
                QVariantMap{{QStringLiteral("ZRWebsite"), QStringLiteral("https://example.org")},
                            {QStringLiteral("ZRUnknownInside"), qint64(5)}});
    QVariantMap entry{{QStringLiteral("ZRScriptName"), QStringLiteral("default.js")},
                      {QStringLiteral("ZRUnknownEntryKey"), true}};
    // Two foreign parts at different depths, a key inside the script's entry and a whole extra
    // slot. Both must be gone after the save.
    info.insert(QStringLiteral("ZRScripts"), QVariantMap{{QStringLiteral("ZRDefaultScript"), entry},
                                                         {QStringLiteral("ZRUnknownSlot"), QVariantMap()}});
    const QString bundle = writeBundle(m_folder, QStringLiteral("Folder Name"), info);
    auto action = readAction(bundle);
    ASSERT_TRUE(action);
    EXPECT_EQ(action->bundleName(), QStringLiteral("Folder Name"));
    EXPECT_EQ(action->website(), QStringLiteral("https://example.org"));

    QVError error;
    ASSERT_TRUE(action->saveComponent(&error)) << error;
    const QVariantMap saved = readPlist(bundle + QStringLiteral("/Contents/Info.plist"));
    EXPECT_EQ(saved.value(QStringLiteral("SomeoneElsesKey")), QVariant(QStringLiteral("kept")));
    EXPECT_EQ(saved.value(QStringLiteral("CFBundleName")), QVariant(QStringLiteral("Folder Name")));
    const QVariantMap description = saved.value(QStringLiteral("ZRDescription")).toMap();
    // The website was read from "ZRWebsite" but is saved under "ZRWebsiteURL". The key it came
    // from stays beside it, since the merge removes nothing it does not manage.
    EXPECT_EQ(description.value(QStringLiteral("ZRWebsiteURL")), QVariant(QStringLiteral("https://example.org")));
    EXPECT_EQ(description.value(QStringLiteral("ZRWebsite")), QVariant(QStringLiteral("https://example.org")));
    EXPECT_EQ(description.value(QStringLiteral("ZRUnknownInside")), QVariant(qint64(5)));
    // "ZRScripts" is the editor's own and is written whole.
    const QVariantMap scripts = saved.value(QStringLiteral("ZRScripts")).toMap();
    EXPECT_EQ(scripts.keys(), QStringList{QStringLiteral("ZRDefaultScript")});
    EXPECT_FALSE(scripts.value(QStringLiteral("ZRDefaultScript")).toMap().contains(QStringLiteral("ZRUnknownEntryKey")));
}

// The setter takes a QVariant, so text and numbers both arrive here. What can't be read as a
// number, and zero, must leave no key behind.
TEST_F(ComponentTest, MinimumZinnorVersionIsWrittenAsANumberOrNotAtAll)
{
    // An invalid QVariant in the second column means that the key is absent, because value() gives
    // just that for a missing key. The text "12" is expected back as the integer 12.
    const struct
    {
        QVariant typed;
        QVariant written;
    } cases[] = {
        {QStringLiteral("12"), qint64(12)}, {QStringLiteral("x"), QVariant()}, {qint64(0), QVariant()},
        {QStringLiteral("0"), QVariant()},  {qint64(7), qint64(7)},            {QVariant(), QVariant()},
    };
    const QString bundle = writeBundle(m_folder, QStringLiteral("Version"), minimalActionInfo());
    auto action = readAction(bundle);
    ASSERT_TRUE(action);
    // The same action runs through all rows in order, so the order matters: "x" after "12" and the
    // null value after 7 also show that a key written by the save before is removed again.
    for (const auto &testCase : cases) {
        action->setMinimumZinnorVersion(testCase.typed);
        ASSERT_TRUE(action->saveComponent());
        const QVariant stored = readPlist(bundle + QStringLiteral("/Contents/Info.plist"))
                                    .value(QStringLiteral("ZRMinimumZinnorVersion"));
        EXPECT_EQ(stored, testCase.written) << testCase.typed.toString().toStdString();
    }
}

// Off is expressed by leaving the key out, never by writing false.
TEST_F(ComponentTest, DebugLogFlagIsWrittenOnlyWhenOn)
{
    QVariantMap info = minimalActionInfo();
    // The file starts with an explicit false, so the first save has to remove a key that is
    // already there and not just refrain from adding one.
    info.insert(QStringLiteral("ZRDebugLogEnabled"), false);
    const QString bundle = writeBundle(m_folder, QStringLiteral("Debug"), info);
    auto action = readAction(bundle);
    ASSERT_TRUE(action);
    ASSERT_TRUE(action->saveComponent());
    EXPECT_FALSE(readPlist(bundle + QStringLiteral("/Contents/Info.plist")).contains(QStringLiteral("ZRDebugLogEnabled")));
    action->setDebugLogEnabled(true);
    ASSERT_TRUE(action->saveComponent());
    EXPECT_EQ(readPlist(bundle + QStringLiteral("/Contents/Info.plist")).value(QStringLiteral("ZRDebugLogEnabled")),
              QVariant(true));
}

// Null and empty strings mean different things to the setters: QString() deletes the key, while an
// empty string that is not null is stored as an empty text.
TEST_F(ComponentTest, EmptyOptionalTextIsWrittenAndANullOneRemoved)
{
    QVariantMap info = minimalActionInfo();
    info.insert(QStringLiteral("CFBundleVersion"), QStringLiteral("1.0"));
    const QString bundle = writeBundle(m_folder, QStringLiteral("Texts"), info);
    auto action = readAction(bundle);
    ASSERT_TRUE(action);
    action->setAuthor(QStringLiteral(""));
    action->setVersion(QString());
    ASSERT_TRUE(action->saveComponent());
    const QVariantMap saved = readPlist(bundle + QStringLiteral("/Contents/Info.plist"));
    EXPECT_FALSE(saved.contains(QStringLiteral("CFBundleVersion")));
    const QVariantMap description = saved.value(QStringLiteral("ZRDescription")).toMap();
    // Needed in addition to the comparison below, since a missing key would also give an empty
    // string through toString().
    ASSERT_TRUE(description.contains(QStringLiteral("ZRAuthor")));
    EXPECT_EQ(description.value(QStringLiteral("ZRAuthor")).toString(), QString());
}

// Covers two ways a save can fail, a required value missing in the model and a file on disk that
// can't be parsed. In both the file must keep its exact bytes.
TEST_F(ComponentTest, BrokenOrIncompleteInfoPlistIsRefusedAndLeftByteIdentical)
{
    // Without an identifier: reads, but saving is error 1 naming the key.
    QVariantMap info = minimalActionInfo();
    info.remove(QStringLiteral("CFBundleIdentifier"));
    const QString bundle = writeBundle(m_folder, QStringLiteral("NoIdentifier"), info);
    const QString plist = bundle + QStringLiteral("/Contents/Info.plist");
    // Compared byte for byte later, which also catches a rewrite with equal content but other
    // formatting.
    const QByteArray before = fileBytes(plist);
    auto action = readAction(bundle);
    ASSERT_TRUE(action);
    QVError error;
    EXPECT_FALSE(action->saveComponent(&error));
    EXPECT_EQ(error.code(), QVZRComponentEditorErrorRequiredValueMissing);
    EXPECT_EQ(error.userInfo().value(kQVZRComponentEditorErrorAdditionalInfoKey),
              QVariant(QStringLiteral("CFBundleIdentifier")));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("The required key “CFBundleIdentifier” is missing."));
    EXPECT_EQ(fileBytes(plist), before);

    // A file that no longer parses is neither read nor replaced.
    auto good = readAction(writeBundle(m_folder, QStringLiteral("Broken"), minimalActionInfo()));
    ASSERT_TRUE(good);
    const QString brokenPlist = good->infoPlistPath();
    // The XML breaks off after the key, with the dict and plist elements still open, so the parser
    // has to fail.
    const QByteArray broken = "<?xml version=\"1.0\"?><plist><dict><key>CFBundleName</key>";
    ASSERT_TRUE(writeBytes(brokenPlist, broken));
    // This edit is not on disk. It gives the save something to write, and it shows further down
    // whether a failed reload throws away what the user has typed.
    good->setAuthor(QStringLiteral("Someone"));
    // Cleared before each further call, so that a code left from the previous failure can't
    // satisfy the next check.
    error = QVError();
    EXPECT_FALSE(good->saveComponent(&error));
    EXPECT_EQ(error.code(), QVZRComponentEditorErrorUnableToReadFile);
    EXPECT_EQ(fileBytes(brokenPlist), broken);
    error = QVError();
    EXPECT_FALSE(good->reload(&error));
    EXPECT_EQ(error.code(), QVZRComponentEditorErrorUnableToReadFile);
    // reload() must read the file successfully before it changes the model; otherwise the unsaved
    // author would be lost here.
    EXPECT_EQ(good->author(), QStringLiteral("Someone"));
}

// A missing script is refused on reading already, unlike a missing identifier, which is reported
// when saving.
TEST_F(ComponentTest, ActionWithoutScriptsDoesNotRead)
{
    QVariantMap info = minimalActionInfo(QStringLiteral("No Scripts"));
    info.remove(QStringLiteral("ZRScripts"));
    QVError error;
    EXPECT_FALSE(QVZREditableAction::componentWithBundlePath(writeBundle(m_folder, QStringLiteral("NoScripts"), info),
                                                             &error));
    EXPECT_EQ(error.code(), QVZRComponentEditorErrorRequiredValueMissing);
    // The message takes the bundle name "No Scripts", with a space, and not the folder's name
    // "NoScripts".
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("No default script for No Scripts."));
}

// setBundleName() changes up to three things: the name, the last part of the identifier and the
// folder. The last two follow if they were derived from the old name and stay as they are if the
// user chose them freely.
TEST_F(ComponentTest, SettingTheNameFollowsTheIdentifierAndAFolderNamedAfterIt)
{
    // In the first row "OldName" is "old name" with its words capitalized and joined, so it
    // becomes "NewName", and the folder moves too. In the second neither "Other" nor "Elsewhere"
    // matches the old name. The third is an identifier without dots, which is replaced entirely.
    const struct
    {
        QString folderName;
        QString identifier;
        QString expectedIdentifier;
        QString expectedFolder;
    } cases[] = {
        {QStringLiteral("old name"), QStringLiteral("a.b.OldName"), QStringLiteral("a.b.NewName"),
         QStringLiteral("new name.zraction")},
        {QStringLiteral("Elsewhere"), QStringLiteral("a.b.Other"), QStringLiteral("a.b.Other"),
         QStringLiteral("Elsewhere.zraction")},
        {QStringLiteral("old name"), QStringLiteral("OldName"), QStringLiteral("NewName"),
         QStringLiteral("new name.zraction")},
    };
    for (const auto &testCase : cases) {
        // The first and third rows use the same folder names. Without emptying the folder, "new
        // name.zraction" from the first row would block the rename in the third.
        freshActionsFolder();
        const QString bundle = writeBundle(m_folder, testCase.folderName,
                                           minimalActionInfo(QStringLiteral("old name"), testCase.identifier));
        auto action = readAction(bundle);
        ASSERT_TRUE(action);
        QVError error;
        EXPECT_TRUE(action->setBundleName(QStringLiteral("new name"), &error)) << error;
        EXPECT_EQ(action->bundleIdentifier(), testCase.expectedIdentifier);
        EXPECT_EQ(QFileInfo(action->bundlePath()).fileName(), testCase.expectedFolder);
        // The reported path must lead to the moved bundle with its content, not just carry the new
        // name.
        EXPECT_TRUE(QFileInfo(action->bundlePath() + QStringLiteral("/Contents/Info.plist")).isFile());
        EXPECT_EQ(action->bundleName(), QStringLiteral("new name"));
    }
}

// validateFileName() asks beforehand and answers with an editor error that can be shown to the
// user; setFileName() does the move and reports the system's error. Both have to refuse the taken
// name.
TEST_F(ComponentTest, RenamingOntoATakenFolderIsReportedAndKeepsThePath)
{
    const QString bundle = writeBundle(m_folder, QStringLiteral("Mine"), minimalActionInfo(QStringLiteral("Mine")));
    // Left empty on purpose: a plain POSIX rename() replaces an empty target directory without an
    // error, so this case tells whether a taken name is really refused.
    ASSERT_TRUE(QDir().mkpath(m_folder + QStringLiteral("/Theirs.zraction")));
    auto action = readAction(bundle);
    ASSERT_TRUE(action);
    QVError error;
    EXPECT_FALSE(action->validateFileName(QStringLiteral("Theirs"), &error));
    EXPECT_EQ(error.code(), QVZRComponentEditorErrorFileAlreadyExists);
    // The recovery value is the present file name, which a text field can fall back to after the
    // refusal.
    EXPECT_EQ(QVZRComponentEditorError::recoveryValue(error), QStringLiteral("Mine"));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("An action with the filename “Theirs” already exists."));
    error = QVError();
    EXPECT_FALSE(action->setFileName(QStringLiteral("Theirs"), &error));
    EXPECT_EQ(error.code(), EEXIST);
    EXPECT_EQ(action->bundlePath(), bundle);
    // Still empty, so nothing of the bundle was moved into the other folder.
    EXPECT_TRUE(QDir(m_folder + QStringLiteral("/Theirs.zraction")).isEmpty());
    // A leading dot, a slash and a colon are refused here, whereas creating an action replaces
    // slash and colon with hyphens.
    for (const QString &bad : {QStringLiteral(".hidden"), QStringLiteral("a/b"), QStringLiteral("a:b")}) {
        error = QVError();
        EXPECT_FALSE(action->validateFileName(bad, &error));
        EXPECT_EQ(error.code(), QVZRComponentEditorErrorInvalidFileName);
    }
}

// The check must compare whole path components. The paths ending in "-old" begin with the same
// characters as the folder but name a sibling of it.
TEST_F(ComponentTest, BuiltInComponentsLieInsideZinnorsTreeByWholeComponents)
{
    const auto main = QVZRMainApplicationBundle();
    ASSERT_TRUE(main);
    const QString actions = main->bundlePath() + QStringLiteral("/Actions");
    EXPECT_TRUE(QVZRPathIsInsideFolder(actions + QStringLiteral("/x.zraction"), main->bundlePath()));
    // A bare startsWith() on the strings would accept this path.
    EXPECT_FALSE(QVZRPathIsInsideFolder(main->bundlePath() + QStringLiteral("-old/x.zraction"), main->bundlePath()));
    EXPECT_FALSE(QVZRPathIsInsideFolder(actions + QStringLiteral("-old/x.zraction"), actions));
    auto action = readAction(writeBundle(m_folder, QStringLiteral("User"), minimalActionInfo()));
    ASSERT_TRUE(action);
    // A bundle in the user's own Actions folder does not count as built in.
    EXPECT_FALSE(action->isBundledComponent());
}

// Follows one language from the model to its strings file and back, then checks when a save may
// skip that file and when it has to write it.
TEST_F(ComponentTest, LanguageTextsRoundTripAndUnchangedSavesLeaveTheFile)
{
    const QString bundle = writeBundle(m_folder, QStringLiteral("Languages"), minimalActionInfo());
    auto action = readAction(bundle);
    ASSERT_TRUE(action);
    ASSERT_TRUE(action->addLocalization(QStringLiteral("de")));
    // The pointer is used across several saves below, so saving has to leave the localization
    // objects in place.
    QVZREditableComponentLocalization *german = action->localizationWithDesignation(QStringLiteral("de"));
    ASSERT_TRUE(german);
    // The base localization stays at the front of the list after a language has been added.
    EXPECT_EQ(action->localizations().first(), action->baseLocalization());
    const QString tricky = QStringLiteral("Say \"hi\" \\ back\\\"slash");
    german->setBundleName(tricky);
    german->setSummary(QStringLiteral("Zusammenfassung"));
    ASSERT_TRUE(action->saveComponent());
    const QString file = bundle + QStringLiteral("/Contents/Resources/de.lproj/InfoPlist.strings");
    const QByteArray bytes = fileBytes(file);
    ASSERT_GE(bytes.size(), 2);
    // FF FE is the byte order mark of UTF-16 in little-endian order.
    EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xFE", 2));
    const QHash<QString, QString> table = QVStringsFile::readFile(file);
    EXPECT_EQ(table.value(QStringLiteral("CFBundleName")), tricky);
    // Two texts were set, so two entries are written; texts without a value get no entry.
    EXPECT_EQ(table.size(), 2);

    // A fresh read sees the same texts.
    auto again = readAction(bundle);
    ASSERT_TRUE(again);
    ASSERT_TRUE(again->localizationWithDesignation(QStringLiteral("de")));
    EXPECT_EQ(again->localizationWithDesignation(QStringLiteral("de"))->bundleName(), tricky);

    // Unchanged: the file is not touched (a marker time stays).
    const QDateTime marker = QDateTime::fromSecsSinceEpoch(1'000'000'000);
    {
        // setFileTime() needs an open file. The block closes it again before the save, so the
        // handle can't disturb the time that is checked.
        QFile handle(file);
        ASSERT_TRUE(handle.open(QIODevice::ReadWrite));
        ASSERT_TRUE(handle.setFileTime(marker, QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(action->saveComponent());
    // The marker lies far in the past, so a rewrite, even with the same bytes, would show as a
    // newer time.
    EXPECT_EQ(QFileInfo(file).lastModified(), marker);

    // All texts cleared: an empty file, written again even when it is empty.
    for (const QString &key : QVZREditableComponentLocalization::keys())
        german->setText(key, QString());
    ASSERT_TRUE(action->saveComponent());
    EXPECT_EQ(fileBytes(file), QByteArray());
    // The file is changed behind the model's back while the model still has no texts. The next
    // save must empty it again, so the skipping of unchanged files seen above does not apply to a
    // language without texts.
    ASSERT_TRUE(writeBytes(file, "\"CFBundleName\" = \"stale\";\n"));
    ASSERT_TRUE(action->saveComponent());
    EXPECT_EQ(fileBytes(file), QByteArray());
}

// A save does not stop at the first language that fails. It writes what it can, the other language
// and the Info.plist, and still returns false with an error.
TEST_F(ComponentTest, ALanguageThatCannotBeWrittenFailsTheSaveButNotTheOthers)
{
    const QString bundle = writeBundle(m_folder, QStringLiteral("Partly"), minimalActionInfo());
    auto action = readAction(bundle);
    ASSERT_TRUE(action);
    ASSERT_TRUE(action->addLocalization(QStringLiteral("de")));
    ASSERT_TRUE(action->addLocalization(QStringLiteral("fr")));
    action->localizationWithDesignation(QStringLiteral("de"))->setBundleName(QStringLiteral("Deutsch"));
    action->localizationWithDesignation(QStringLiteral("fr"))->setBundleName(QStringLiteral("Français"));
    // A folder where the German file belongs: it cannot be written.
    ASSERT_TRUE(QDir().mkpath(bundle + QStringLiteral("/Contents/Resources/de.lproj/InfoPlist.strings")));
    action->setAuthor(QStringLiteral("Author"));
    QVError error;
    EXPECT_FALSE(action->saveComponent(&error));
    EXPECT_FALSE(error.isNull());
    // French has to arrive although German failed, so one bad language folder does not cost the
    // user the remaining texts.
    EXPECT_EQ(QVStringsFile::readFile(bundle + QStringLiteral("/Contents/Resources/fr.lproj/InfoPlist.strings"))
                  .value(QStringLiteral("CFBundleName")),
              QStringLiteral("Français"));
    EXPECT_EQ(readPlist(bundle + QStringLiteral("/Contents/Info.plist"))
                  .value(QStringLiteral("ZRDescription"))
                  .toMap()
                  .value(QStringLiteral("ZRAuthor")),
              QVariant(QStringLiteral("Author")));
}

// reload() adds languages it finds on disk but does not drop those whose folder has gone.
TEST_F(ComponentTest, LanguageFoldersAddedByHandAppearOnReloadAndStayWhenRemoved)
{
    const QString bundle = writeBundle(m_folder, QStringLiteral("Hand"), minimalActionInfo());
    auto action = readAction(bundle);
    ASSERT_TRUE(action);
    // Written straight to disk, so the model knows nothing of this language until the reload.
    ASSERT_TRUE(writeBytes(bundle + QStringLiteral("/Contents/Resources/fr.lproj/InfoPlist.strings"),
                           "\"ZRSummary\" = \"Résumé\";"));
    ASSERT_TRUE(writeBytes(bundle + QStringLiteral("/Contents/Resources/icon.png"), "x"));
    ASSERT_TRUE(action->reload());
    auto *french = action->localizationWithDesignation(QStringLiteral("fr"));
    ASSERT_TRUE(french);
    EXPECT_EQ(french->summary(), QStringLiteral("Résumé"));
    // The language folder sits in Resources too, but just the icon is listed as a resource item.
    ASSERT_EQ(action->resourceItems().size(), 1);
    EXPECT_EQ(action->resourceItems().first()->fileName(), QStringLiteral("icon.png"));
    ASSERT_TRUE(QDir(bundle + QStringLiteral("/Contents/Resources/fr.lproj")).removeRecursively());
    ASSERT_TRUE(action->reload());
    // The folder was deleted before this reload, and the language is still offered.
    EXPECT_TRUE(action->localizationWithDesignation(QStringLiteral("fr")));
}

// These objects are built without a bundle and an empty path, as names and validation need no
// files.
TEST_F(ComponentTest, LanguageNamesComeFromTheLocaleOrStayAsTheyAre)
{
    QVZREditableComponentLocalization german(QString(), QStringLiteral("de"));
    // The wording depends on the locale data, so the test asks for some name that differs from the
    // code and not for a fixed text.
    EXPECT_NE(german.languageName(), QStringLiteral("de"));
    EXPECT_FALSE(german.languageName().isEmpty());
    // For a code without a known language the code itself serves as the name.
    QVZREditableComponentLocalization unknown(QString(), QStringLiteral("qqz"));
    EXPECT_EQ(unknown.languageName(), QStringLiteral("qqz"));
    // Braces are needed: with parentheses, two QString() arguments would be parsed as the
    // declaration of a function.
    QVZREditableComponentLocalization base{QString(), QString()};
    EXPECT_EQ(base.languageName(), QStringLiteral("Default Localization"));
    QVError error;
    EXPECT_FALSE(german.validateBundleName(QString(), &error));
    EXPECT_EQ(error.code(), QVZRComponentEditorErrorInvalidBundleName);
}

// duplicate() copies the files on disk, gives the copy its own name and identifier and saves it,
// all without touching the original.
TEST_F(ComponentTest, DuplicatesAreSavedCopiesUnderTheirOwnNames)
{
    auto action = QVZREditableAction::componentWithName(QStringLiteral("Original"), QStringLiteral("x.y.Original"));
    ASSERT_TRUE(action);
    // Replaces the template's script with other bytes. A copy built afresh from the template, and
    // not from this bundle, would then fail the comparison below.
    ASSERT_TRUE(writeBytes(action->scriptsRootPath() + QStringLiteral("/default.js"), "mine"));
    QVError error;
    auto copy = action->duplicate(QStringLiteral("Copy"), QStringLiteral("x.y.Copy"), &error);
    ASSERT_TRUE(copy) << error;
    EXPECT_EQ(copy->bundlePath(), m_folder + QStringLiteral("/Copy.zraction"));
    // Read from disk with no saveComponent() on the copy, so the new name and identifier must have
    // been saved by duplicate().
    const QVariantMap info = readPlist(copy->infoPlistPath());
    EXPECT_EQ(info.value(QStringLiteral("CFBundleName")), QVariant(QStringLiteral("Copy")));
    EXPECT_EQ(info.value(QStringLiteral("CFBundleIdentifier")), QVariant(QStringLiteral("x.y.Copy")));
    EXPECT_EQ(fileBytes(m_folder + QStringLiteral("/Copy.zraction/Contents/Scripts/default.js")), QByteArray("mine"));
    EXPECT_EQ(readPlist(action->infoPlistPath()).value(QStringLiteral("CFBundleName")),
              QVariant(QStringLiteral("Original")));
    // A second copy of the same name finds the place taken.
    EXPECT_FALSE(action->duplicate(QStringLiteral("Copy"), QStringLiteral("x.y.Copy2"), &error));
}

// Takes one picture through its whole life: copied in, used as the icon and thrown away. The list
// of resource items has to follow each step without a reload.
TEST_F(ComponentTest, ResourcesAreCopiedInAndMovedToTheTrash)
{
    const QString bundle = writeBundle(m_folder, QStringLiteral("Resources"), minimalActionInfo());
    auto action = readAction(bundle);
    ASSERT_TRUE(action);
    const QString outside = QVTest::homePath() + QStringLiteral("/picture.png");
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(outside));
    QVError error;
    ASSERT_TRUE(action->addResources({outside}, &error)) << error;
    const QString inside = action->resourcesRootPath() + QStringLiteral("/picture.png");
    ASSERT_EQ(action->resourceItems().size(), 1);
    EXPECT_EQ(action->resourceItems().first()->path(), inside);
    // What lies there already is not copied again; a taken name fails.
    EXPECT_TRUE(action->addResources({inside}));
    // The outside file would land on the "picture.png" that is already inside. It is refused, not
    // overwritten or given a new name, and the list keeps its single item.
    EXPECT_FALSE(action->addResources({outside}, &error));
    EXPECT_EQ(action->resourceItems().size(), 1);

    // bundleIcon() is the bundle's own picture and may be null, while icon() falls back to a
    // general one. The sizes tell them apart: 32 by 32 for the fallback, 4 by 4 for the picture
    // made above.
    EXPECT_TRUE(action->bundleIcon().isNull());
    EXPECT_EQ(action->icon().size(), QSize(32, 32)); // the editor's own image of an action
    // Given without its extension, the name still has to find "picture.png".
    action->setBundleIconString(QStringLiteral("picture"));
    EXPECT_EQ(action->bundleIcon().size(), QSize(4, 4));
    EXPECT_EQ(action->icon().size(), QSize(4, 4));

    ASSERT_TRUE(action->removeResources({inside}, &error)) << error;
    EXPECT_FALSE(QFileInfo::exists(inside));
    EXPECT_TRUE(action->resourceItems().isEmpty());
    // The desktop's home trash lies under XDG_DATA_HOME and keeps the files in "files". The
    // variable must be set for the tests, or this path would start at the root.
    EXPECT_TRUE(QFileInfo::exists(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/files/picture.png")));
}

// Builds a small installation in the home folder, shows that it is not found on its own, and then
// adds a desktop entry that leads to it. The lookup goes from the program in "bin" to
// "share/zinnor" under the same prefix.
TEST_F(ComponentTest, ZinnorIsFoundThroughItsDesktopEntryWhenMovedAway)
{
    // Zinnor's tree elsewhere, and this program's own resources not it.
    const QString prefix = QVTest::homePath() + QStringLiteral("/opt/zinnor");
    ASSERT_TRUE(writeBytes(prefix + QStringLiteral("/bin/zinnor"), "#!/bin/sh\n"));
    // Adds the execute bit for the owner and keeps the permissions the file already has.
    ASSERT_TRUE(QFile::setPermissions(prefix + QStringLiteral("/bin/zinnor"),
                                      QFile::permissions(prefix + QStringLiteral("/bin/zinnor")) | QFileDevice::ExeOwner));
    ASSERT_TRUE(writeBytes(prefix + QStringLiteral("/share/zinnor/Info.plist"),
                           "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
                           "<string>org.zinnor.Zinnor</string></dict></plist>"));
    const QString elsewhere = QVTest::homePath() + QStringLiteral("/not-zinnor");
    ASSERT_TRUE(QDir().mkpath(elsewhere + QStringLiteral("/Orvelle")));
    // This setting holds for the whole process, so it has to be put back before the test ends.
    QVBundle::setResourceBundle(QVBundle::bundleWithPath(elsewhere));
    // Drops the remembered locations; otherwise a bundle found by an earlier test could be
    // returned here.
    QVZRResetOrvelleLocationsForTesting();
    EXPECT_FALSE(QVZRMainApplicationBundle());

    const QString entry = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications/org.zinnor.Zinnor.desktop");
    // The Exec line carries the field code %U, which is not part of the path and must not get in
    // the way of finding the program.
    ASSERT_TRUE(writeBytes(entry, "[Desktop Entry]\nType=Application\nName=Zinnor\nExec=" + prefix.toUtf8()
                                      + "/bin/zinnor %U\n"));
    // The entry was written after the first lookup, so a cached list of applications would not
    // contain it. The locations are not reset here, which means that the failed lookup must not be
    // remembered.
    QVDesktopApplications::invalidateCache();
    const auto found = QVZRMainApplicationBundle();
    // The clean-up comes before the assertion on the result, because a failing ASSERT_TRUE leaves
    // the test at once and would pass the changed bundle and the entry on to later tests.
    QVBundle::setResourceBundle(nullptr);
    QFile::remove(entry);
    QVDesktopApplications::invalidateCache();
    ASSERT_TRUE(found);
    // Compared in canonical form, as the home folder may be reached through a symbolic link.
    EXPECT_EQ(found->bundlePath(), QFileInfo(prefix + QStringLiteral("/share/zinnor")).canonicalFilePath());
    QVZRResetOrvelleLocationsForTesting();
}

} // namespace

} // namespace zinnor
