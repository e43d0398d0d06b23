// Edits saved at once, the undo stack and the recently modified list.
#include "OrvelleTestSupport.h"
#include "QVUserDefaults.h"
#include "QVZRComponentEditorFileItem.h"
#include "QVZREditableAction.h"
#include "QVZREditableComponentLocalization.h"
#include "QVZROrvelleEditing.h"
#include "QVZROrvelleFilter.h"
#include "QVZROrvelleGeneralTab.h"
#include "QVZROrvelleLocations.h"
#include "QVZROrvelleScriptsTab.h"
#include "QVZROrvelleTabs.h"
#include "QVZROrvelleWindowController.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabWidget>
#include <QUndoStack>
#include <gtest/gtest.h>

namespace zinnor {

using namespace EditorTest;
using namespace OrvelleTest;

namespace {

class EditingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = freshEditorHome();
        m_alpha = writeAction(m_folder, QStringLiteral("Alpha"), QStringLiteral("org.example.Alpha"));
        m_beta = writeAction(m_folder, QStringLiteral("Beta"), QStringLiteral("org.example.Beta"));
        m_builtIn = writeAction(builtInActionsFolder(), QStringLiteral("Built In"), QStringLiteral("org.zinnor.BuiltIn"));
        m_controller = loadedController();
        m_controller->filter().setFilterCategory(QVZROrvelleFilter::FilterAll);
        m_controller->filter().setShowsNonEditableComponents(true);
    }

    QVariantMap info(const QString &bundle) { return readPlist(bundle + QStringLiteral("/Contents/Info.plist")); }

    // Types into the field and commits it, as the user does.
    void type(const QString &keyPath, const QString &text)
    {
        QLineEdit *field = m_controller->generalTab().fieldForKeyPath(keyPath);
        ASSERT_TRUE(field);
        field->setText(text);
        emit field->editingFinished();
        QVTest::spinEventLoop();
    }

    QString m_folder;
    QString m_alpha;
    QString m_beta;
    QString m_builtIn;
    AlertRecorder m_alerts;
    std::unique_ptr<QVZROrvelleWindowController> m_controller;
};

QStringList additionalScriptNames(QVZREditableAction *action)
{
    QStringList names;
    for (const QVZRComponentEditorFileItem *item : action->additionalScripts())
        names << item->fileName();
    return names;
}

TEST_F(EditingTest, ScriptWithOwnContentChangingTypeStaysAsAnAdditionalScript)
{
    ASSERT_TRUE(m_controller->selectComponentInSidebar(m_alpha));
    auto *action = qobject_cast<QVZREditableAction *>(m_controller->selectedComponent().get());
    ASSERT_TRUE(action);
    ASSERT_TRUE(QDir().mkpath(action->scriptsRootPath()));
    QFile own(action->scriptsRootPath() + QStringLiteral("/default.js"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("console.log('mine');\n");
    own.close();
    // A further script already there under the name the slot takes next.
    QFile present(action->scriptsRootPath() + QStringLiteral("/default.py"));
    ASSERT_TRUE(present.open(QIODevice::WriteOnly));
    present.write("print('there')\n");
    present.close();
    ASSERT_TRUE(action->updateAdditionalScriptsFromDisk());
    ASSERT_EQ(additionalScriptNames(action), QStringList{QStringLiteral("default.py")});

    EXPECT_TRUE(m_controller->editing().editSelectedComponent(QStringLiteral("defaultScriptInfo.scriptName"),
                                                              QStringLiteral("default.py")));
    QVTest::spinEventLoop();
    const QVariantMap scripts = info(m_alpha).value(QStringLiteral("ZRScripts")).toMap();
    EXPECT_EQ(scripts.value(QStringLiteral("ZRDefaultScript")).toMap().value(QStringLiteral("ZRScriptName")).toString(),
              QStringLiteral("default.py"));
    // The edited script is kept as a further one; the new name is the slot's.
    EXPECT_EQ(additionalScriptNames(action), QStringList{QStringLiteral("default.js")});
    EXPECT_TRUE(QFileInfo::exists(action->scriptsRootPath() + QStringLiteral("/default.js")));

    // Undo gives the slot its old name back and leaves the other further.
    m_controller->editing().undoStack()->undo();
    QVTest::spinEventLoop();
    EXPECT_EQ(action->defaultScriptInfo()->scriptName(), QStringLiteral("default.js"));
    EXPECT_FALSE(additionalScriptNames(action).contains(QStringLiteral("default.js")));
    EXPECT_TRUE(additionalScriptNames(action).contains(QStringLiteral("default.py")));
}

TEST_F(EditingTest, NameIsSavedAtOnceResortedAndUndone)
{
    ASSERT_TRUE(m_controller->selectComponentInSidebar(m_alpha));
    type(QStringLiteral("bundleName"), QStringLiteral("Zulu"));
    // The bundle folder follows the name; the Info.plist holds it at once.
    const QString zulu = m_folder + QStringLiteral("/Zulu.zraction");
    EXPECT_EQ(info(zulu).value(QStringLiteral("CFBundleName")).toString(), QStringLiteral("Zulu"));
    EXPECT_FALSE(QFileInfo::exists(m_alpha));
    EXPECT_EQ(sidebarNames(*m_controller), (QStringList{"Beta", "Built In", "Zulu"}));
    EXPECT_EQ(selectedName(*m_controller), QStringLiteral("Zulu"));

    m_controller->editing().undoStack()->undo();
    QVTest::spinEventLoop();
    EXPECT_EQ(info(m_alpha).value(QStringLiteral("CFBundleName")).toString(), QStringLiteral("Alpha"));
    EXPECT_FALSE(QFileInfo::exists(zulu));
    EXPECT_EQ(sidebarNames(*m_controller), (QStringList{"Alpha", "Beta", "Built In"}));

    m_controller->editing().undoStack()->redo();
    QVTest::spinEventLoop();
    EXPECT_EQ(info(zulu).value(QStringLiteral("CFBundleName")).toString(), QStringLiteral("Zulu"));
}

TEST_F(EditingTest, RetypingTheSameTextSavesNothing)
{
    ASSERT_TRUE(m_controller->selectComponentInSidebar(m_beta));
    const QString plist = m_beta + QStringLiteral("/Contents/Info.plist");
    {
        QFile file(plist);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::fromSecsSinceEpoch(1'000'000'000), QFileDevice::FileModificationTime));
    }
    type(QStringLiteral("bundleName"), QStringLiteral("Beta"));
    type(QStringLiteral("author"), QString());
    EXPECT_EQ(QFileInfo(plist).lastModified().toSecsSinceEpoch(), 1'000'000'000);
    EXPECT_EQ(m_controller->editing().undoStack()->count(), 0);
    EXPECT_TRUE(m_controller->recentlyModifiedList().allComponents().isEmpty());
}

TEST_F(EditingTest, UndoAfterSwitchingSelectsTheComponentAndItsField)
{
    ASSERT_TRUE(m_controller->selectComponentInSidebar(m_beta));
    type(QStringLiteral("author"), QStringLiteral("Ada"));
    EXPECT_EQ(info(m_beta).value(QStringLiteral("ZRDescription")).toMap().value(QStringLiteral("ZRAuthor")),
              QStringLiteral("Ada"));
    ASSERT_TRUE(m_controller->selectComponentInSidebar(m_alpha));
    m_controller->tabs().selectTabAtIndex(QVZROrvelleWindowController::ScriptsTab);
    m_controller->window()->show();

    m_controller->editing().undoStack()->undo();
    QVTest::spinEventLoop();
    EXPECT_EQ(selectedName(*m_controller), QStringLiteral("Beta"));
    EXPECT_EQ(m_controller->tabs().selectedTabIndex(), QVZROrvelleWindowController::GeneralTab);
    EXPECT_TRUE(info(m_beta).value(QStringLiteral("ZRDescription")).toMap().value(QStringLiteral("ZRAuthor")).isNull());
    EXPECT_TRUE(QVTest::waitUntil(
        [this] {
            return m_controller->window()->focusWidget()
                == m_controller->generalTab().fieldForKeyPath(QStringLiteral("author"));
        },
        5000));
}

TEST_F(EditingTest, RenamedBundleKeepsItsPlaceInTheRecentList)
{
    ASSERT_TRUE(m_controller->selectComponentInSidebar(m_alpha));
    type(QStringLiteral("author"), QStringLiteral("A"));
    ASSERT_TRUE(m_controller->selectComponentInSidebar(m_beta));
    type(QStringLiteral("author"), QStringLiteral("B"));
    EXPECT_EQ(m_controller->recentlyModifiedList().allComponents(), (QStringList{m_beta, m_alpha}));

    ASSERT_TRUE(m_controller->selectComponentInSidebar(m_alpha));
    type(QStringLiteral("bundleName"), QStringLiteral("Renamed"));
    const QString renamed = m_folder + QStringLiteral("/Renamed.zraction");
    EXPECT_EQ(m_controller->recentlyModifiedList().allComponents(), (QStringList{m_beta, renamed}));
    EXPECT_EQ(QVZROrvelleUserDefaults().stringArrayForKey(QStringLiteral("recentlyModifiedComponents")),
              (QStringList{m_beta, renamed}));
    m_controller->filter().setFilterCategory(QVZROrvelleFilter::FilterRecentlyModified);
    EXPECT_EQ(sidebarNames(*m_controller), (QStringList{"Beta", "Renamed"}));
}

TEST_F(EditingTest, TranslationsAreEditedWithTheBaseAsHint)
{
    ASSERT_TRUE(m_controller->selectComponentInSidebar(m_alpha));
    type(QStringLiteral("summary"), QStringLiteral("Base summary"));
    ASSERT_TRUE(m_controller->selectedComponent()->addLocalization(QStringLiteral("de")));
    m_controller->generalTab().setSelectedLocalization(QStringLiteral("de"));
    ASSERT_EQ(m_controller->generalTab().selectedLocalizationDesignation(), QStringLiteral("de"));
    QLineEdit *summary = m_controller->generalTab().fieldForKeyPath(QStringLiteral("summary"));
    EXPECT_EQ(summary->text(), QString());
    EXPECT_EQ(summary->placeholderText(), QStringLiteral("Base summary"));
    EXPECT_TRUE(summary->property("showsLocalizationIndicator").toBool());
    EXPECT_FALSE(m_controller->generalTab()
                     .fieldForKeyPath(QStringLiteral("author"))
                     ->property("showsLocalizationIndicator")
                     .toBool());

    type(QStringLiteral("summary"), QStringLiteral("Deutsch"));
    type(QStringLiteral("bundleName"), QStringLiteral("Aaaa Deutsch"));
    const auto reread = [this] { return QVZREditableAction::componentWithBundlePath(m_alpha); };
    ASSERT_TRUE(reread());
    EXPECT_EQ(reread()->localizationWithDesignation(QStringLiteral("de"))->summary(), QStringLiteral("Deutsch"));
    EXPECT_EQ(reread()->baseLocalization()->summary(), QStringLiteral("Base summary"));
    // A translated name moves no folder and leaves the sidebar's order.
    EXPECT_TRUE(QFileInfo::exists(m_alpha));
    EXPECT_EQ(sidebarNames(*m_controller), (QStringList{"Alpha", "Beta", "Built In"}));

    // A component without the language shows the base; undo brings both back.
    ASSERT_TRUE(m_controller->selectComponentInSidebar(m_beta));
    EXPECT_EQ(m_controller->generalTab().selectedLocalizationDesignation(),
              QVZREditableComponentLocalization::baseLanguageDesignation());
    EXPECT_FALSE(summary->property("showsLocalizationIndicator").toBool());
    m_controller->editing().undoStack()->undo();
    m_controller->editing().undoStack()->undo();
    QVTest::spinEventLoop();
    EXPECT_EQ(selectedName(*m_controller), QStringLiteral("Alpha"));
    EXPECT_EQ(m_controller->generalTab().selectedLocalizationDesignation(), QStringLiteral("de"));
    EXPECT_TRUE(reread()->localizationWithDesignation(QStringLiteral("de"))->summary().isEmpty());
}

TEST_F(EditingTest, ReloadFromDiskKeepsTextBeingTyped)
{
    ASSERT_TRUE(m_controller->selectComponentInSidebar(m_alpha));
    m_controller->window()->show();
    QLineEdit *author = m_controller->generalTab().fieldForKeyPath(QStringLiteral("author"));
    author->setFocus();
    ASSERT_TRUE(QVTest::waitUntil([author] { return author->hasFocus(); }, 5000));
    author->insert(QStringLiteral("Half typ"));
    m_controller->updateComponentWithBundlePath(m_alpha);
    EXPECT_EQ(author->text(), QStringLiteral("Half typ"));
    // Other fields show what the bundle holds.
    EXPECT_EQ(m_controller->generalTab().fieldForKeyPath(QStringLiteral("bundleName"))->text(),
              QStringLiteral("Alpha"));
}

TEST_F(EditingTest, SectionsOfUnusedScriptsFoldOnSelection)
{
    ASSERT_TRUE(m_controller->selectComponentInSidebar(m_alpha));
    m_controller->scriptsTab().setScriptSectionExpanded(QVZROrvelleWindowController::DefaultScriptSection, true);
    m_controller->scriptsTab().setScriptSectionExpanded(QVZROrvelleWindowController::SuggestionsScriptSection, true);
    m_controller->scriptsTab().setScriptSectionExpanded(QVZROrvelleWindowController::ActionURLScriptSection, true);
    // Beta has only a default script.
    ASSERT_TRUE(m_controller->selectComponentInSidebar(m_beta));
    EXPECT_TRUE(m_controller->scriptsTab().isScriptSectionExpanded(QVZROrvelleWindowController::DefaultScriptSection));
    EXPECT_FALSE(
        m_controller->scriptsTab().isScriptSectionExpanded(QVZROrvelleWindowController::SuggestionsScriptSection));
    EXPECT_FALSE(
        m_controller->scriptsTab().isScriptSectionExpanded(QVZROrvelleWindowController::ActionURLScriptSection));
}

TEST_F(EditingTest, ApplicationPlaceholderIsEmptyForABuiltIn)
{
    ASSERT_TRUE(m_controller->selectComponentInSidebar(m_alpha));
    EXPECT_EQ(m_controller->generalTab().fieldForKeyPath(QStringLiteral("requiredApplication"))->placeholderText(),
              QStringLiteral("org.gnome.Terminal"));
    EXPECT_FALSE(m_controller->generalTab().fieldForKeyPath(QStringLiteral("author"))->isReadOnly());
    ASSERT_TRUE(m_controller->selectComponentInSidebar(m_builtIn));
    EXPECT_EQ(m_controller->generalTab().fieldForKeyPath(QStringLiteral("requiredApplication"))->placeholderText(),
              QString());
    EXPECT_TRUE(m_controller->generalTab().fieldForKeyPath(QStringLiteral("author"))->isReadOnly());
    // A built-in is never written.
    EXPECT_FALSE(m_controller->editing().editSelectedComponent(QStringLiteral("author"), QStringLiteral("x")));
}

TEST_F(EditingTest, RefusedNameIsPresentedAndNotSaved)
{
    ASSERT_TRUE(m_controller->selectComponentInSidebar(m_alpha));
    type(QStringLiteral("bundleName"), QString());
    ASSERT_EQ(m_alerts.requests.size(), 1);
    EXPECT_EQ(info(m_alpha).value(QStringLiteral("CFBundleName")).toString(), QStringLiteral("Alpha"));
    EXPECT_EQ(m_controller->generalTab().fieldForKeyPath(QStringLiteral("bundleName"))->text(),
              QStringLiteral("Alpha"));
    EXPECT_EQ(m_controller->editing().undoStack()->count(), 0);
}

} // namespace

} // namespace zinnor
