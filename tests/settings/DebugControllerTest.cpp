#include "QVBundle.h"
#include "QVDesktopApplications.h"
#include "QVUserDefaults.h"
#include "QVZRDebugController.h"
#include "QVZRDebugOptions.h"
#include "QVZRExceptionCrasher.h"

#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace zinnor {

namespace {

QVUserDefaults &defaults()
{
    return QVUserDefaults::standardUserDefaults();
}

// Answers the panel once it runs modally: checks the named boxes, then
// presses the named button ("stopModal" confirms, "abortModal" cancels).
// Records whether the panel was there to answer.
void answerPanel(const QStringList &boxes, const QString &button, bool *answered)
{
    QTimer::singleShot(0, qApp, [=] {
        QWidget *panel = QApplication::activeModalWidget();
        if (!panel)
            return;
        for (const QString &name : boxes) {
            if (auto *box = panel->findChild<QCheckBox *>(name))
                box->setChecked(true);
        }
        if (auto *pressed = panel->findChild<QPushButton *>(button)) {
            *answered = true;
            pressed->click();
        }
    });
}

// Each test starts without stored options and with the value cleared; Alt is
// held or not as the test says.
class DebugController : public ::testing::Test
{
protected:
    void SetUp() override
    {
        holdAlt(false);
        QVZRDebugOptions::setValue(0);
    }

    void TearDown() override
    {
        QVZRDebugController::setModifierQuery(nullptr);
        defaults().removeObjectForKey(QStringLiteral("DebugOptions"));
        defaults().removeObjectForKey(QStringLiteral("EmailHandler"));
        QVZRDebugOptions::setValue(0);
    }

    static void holdAlt(bool held)
    {
        QVZRDebugController::setModifierQuery(
            [held] { return held ? Qt::KeyboardModifiers(Qt::AltModifier) : Qt::KeyboardModifiers(); });
    }
};

} // namespace

TEST_F(DebugController, WithoutAltTheStoredOptionsApply)
{
    defaults().setInteger(16, QStringLiteral("DebugOptions"));
    QVZRDebugController::initDebugOptions();
    EXPECT_EQ(QVZRDebugOptions::value(), 16u);
    EXPECT_TRUE(QVZRDebugOptions::isSet(QVZRDebugOptions::DisableRules));
    EXPECT_EQ(defaults().persistentDomain().value(QStringLiteral("DebugOptions")), QVariant(qint64(16)));
    EXPECT_FALSE(QVZRExceptionCrasher::isForcingCrashLog());
}

TEST_F(DebugController, NothingStoredLeavesDiagnosticsOff)
{
    QVZRDebugOptions::setValue(5);
    QVZRDebugController::initDebugOptions();
    EXPECT_EQ(QVZRDebugOptions::value(), 0u);
}

TEST_F(DebugController, CancelledPanelSwitchesEverythingOff)
{
    defaults().setInteger(6, QStringLiteral("DebugOptions"));
    holdAlt(true);
    bool answered = false;
    answerPanel({QStringLiteral("logFileIndexingProgressButton")}, QStringLiteral("abortModal"), &answered);
    QVZRDebugController::initDebugOptions();
    EXPECT_TRUE(answered);
    EXPECT_EQ(QVZRDebugOptions::value(), 0u);
    // The choice holds for this run only.
    EXPECT_EQ(defaults().persistentDomain().value(QStringLiteral("DebugOptions")), QVariant(qint64(6)));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(DebugController, ConfirmedPanelSetsTheBitsOfItsBoxes)
{
    const struct
    {
        QStringList boxes;
        quint64 value;
    } cases[] = {
        {{}, 1},
        {{QStringLiteral("logFileIndexingProgressButton")}, 1 | 2},
        {{QStringLiteral("logAddressBookPeopleIndexingProgressButton")}, 1 | 4},
        {{QStringLiteral("logAddressBookGroupIndexingProgressButton")}, 1 | 8},
        {{QStringLiteral("disableRulesButton")}, 1 | 16},
        {{QStringLiteral("logFileIndexingProgressButton"), QStringLiteral("logAddressBookPeopleIndexingProgressButton"),
          QStringLiteral("logAddressBookGroupIndexingProgressButton"), QStringLiteral("disableRulesButton")},
         31},
    };
    defaults().setInteger(6, QStringLiteral("DebugOptions"));
    holdAlt(true);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.boxes.join(u' ').toStdString());
        QVTest::LogCapture log;
        bool answered = false;
        answerPanel(c.boxes, QStringLiteral("stopModal"), &answered);
        QVZRDebugController::initDebugOptions();
        EXPECT_TRUE(answered);
        EXPECT_EQ(QVZRDebugOptions::value(), c.value);
        // The version is logged at every confirmation; the settings only when asked.
        EXPECT_EQ(log.count(QStringLiteral("--------------------------------------")), 1);
        const auto bundle = QVBundle::resourceBundle();
        const QString versionLine
            = QStringLiteral("Zinnor Version: %1 (%2)")
                  .arg(bundle->objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString")).toString(),
                       bundle->objectForInfoDictionaryKey(QStringLiteral("CFBundleVersion")).toString());
        ASSERT_TRUE(versionLine.contains(QStringLiteral(".v"))) << versionLine.toStdString();
        EXPECT_EQ(log.count(versionLine), 1)
            << log.messages().join(u'\n').toStdString();
        EXPECT_EQ(log.messages().filter(QStringLiteral("System Version: ")).size(), 1);
        EXPECT_TRUE(log.messages().filter(QStringLiteral("user defaults:")).isEmpty());
        EXPECT_FALSE(QVZRExceptionCrasher::isForcingCrashLog());
    }
}

TEST_F(DebugController, PanelLogsTheSettingsWhenAsked)
{
    holdAlt(true);
    QVTest::LogCapture log;
    bool answered = false;
    answerPanel({QStringLiteral("logUserDefaultsButton")}, QStringLiteral("stopModal"), &answered);
    QVZRDebugController::initDebugOptions();
    ASSERT_TRUE(answered);
    EXPECT_EQ(log.messages().filter(QStringLiteral("user defaults:\n")).size(), 1);
}

TEST_F(DebugController, LoggedSettingsShowNoPrivateValues)
{
    defaults().setString(QStringLiteral("x@y.z"), QStringLiteral("EmailHandler"));
    QVTest::LogCapture log;
    QVZRDebugController::logUserDefaults();
    const QStringList lines = log.messages().filter(QStringLiteral("user defaults:\n"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().contains(QStringLiteral("\"EmailHandler\" = \"<string, 5 characters>\";")))
        << lines.first().toStdString();
    EXPECT_FALSE(lines.first().contains(QStringLiteral("x@y.z")));
}

TEST_F(DebugController, SafeFormKeepsHarmlessValuesAndSizesTheRest)
{
    const QVariantMap stored = {
        {QStringLiteral("ZinnorHotKeyEnabled"), true},
        {QStringLiteral("InstantSend"), false},
        {QStringLiteral("DebugOptions"), qint64(16)},
        {QStringLiteral("RetypeDelay"), 0.5},
        {QStringLiteral("ZinnorHotKey"), QStringLiteral("256@49")},
        {QStringLiteral("ShowClipboardHistoryHotKey"), QStringLiteral("Command-9")},
        {QStringLiteral("Theme"), QStringLiteral("org.zinnor.Zinnor.theme.Base")},
        {QStringLiteral("DefaultApplication"), QStringLiteral("/home/ann/editor.desktop")},
        {QStringLiteral("PhoneHandler"), QStringLiteral("")},
        {QStringLiteral("ClipboardHistoryIgnoreApplications"),
         QVariantList{QStringLiteral("a"), QStringLiteral("b"), 3}},
        {QStringLiteral("Calendars"), QVariantMap{{QStringLiteral("k"), QStringLiteral("private")}}},
        {QStringLiteral("Bookmark"), QByteArray("secret")},
        {QStringLiteral("NSWindow Frame Settings"), QStringLiteral("0 0 100 100")},
        {QStringLiteral("NSTableView Columns Index"), QVariantList{1}},
    };
    const QString expected = QStringLiteral("\"Bookmark\" = \"<data, 6 bytes>\";\n"
                                            "\"Calendars\" = \"<dictionary, 1 entry>\";\n"
                                            "\"ClipboardHistoryIgnoreApplications\" = \"<array, 3 items>\";\n"
                                            "\"DebugOptions\" = \"16\";\n"
                                            "\"DefaultApplication\" = \"<string, 24 characters>\";\n"
                                            "\"InstantSend\" = \"NO\";\n"
                                            "\"PhoneHandler\" = \"<string, 0 characters>\";\n"
                                            "\"RetypeDelay\" = \"0.5\";\n"
                                            "\"ShowClipboardHistoryHotKey\" = \"Command-9\";\n"
                                            "\"Theme\" = \"org.zinnor.Zinnor.theme.Base\";\n"
                                            "\"ZinnorHotKey\" = \"256@49\";\n"
                                            "\"ZinnorHotKeyEnabled\" = \"YES\";\n");
    EXPECT_EQ(QVZRDebugController::userDefaultsDescription(stored), expected);
}

TEST_F(DebugController, ConsoleStartsTheJournalViewerOrSaysThereIsNone)
{
    QVTest::LogCapture log;
    EXPECT_FALSE(QVZRDebugController::launchConsole());
    EXPECT_EQ(log.count(QStringLiteral("No journal viewer is installed")), 1);

    // An installed viewer is started.
    const QString marker = QVTest::homePath() + QStringLiteral("/viewer-started");
    const QString script = QVTest::homePath() + QStringLiteral("/bin/journal-viewer");
    ASSERT_TRUE(QVTest::writeFile(script, "#!/bin/sh\ntouch \"$HOME/viewer-started\"\n"));
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString entry = QVTest::homePath() + QStringLiteral("/.local/share/applications/org.kde.ksystemlog.desktop");
    ASSERT_TRUE(
        QVTest::writeFile(entry, "[Desktop Entry]\nType=Application\nName=Log Viewer\nExec=" + script.toUtf8() + "\n"));
    QVDesktopApplications::invalidateCache();
    log.clear();
    EXPECT_TRUE(QVZRDebugController::launchConsole());
    EXPECT_TRUE(QVTest::waitUntil([&] { return QFile::exists(marker); }));
    EXPECT_EQ(log.count(QStringLiteral("No journal viewer is installed")), 0);
    QFile::remove(entry);
    QVDesktopApplications::invalidateCache();
}

TEST_F(DebugController, PanelSpeaksTheUsersLanguage)
{
    QVBundle::setPreferredLanguages({QStringLiteral("de-DE")});
    QVZRDebugController controller;
    QVBundle::setPreferredLanguages({});
    EXPECT_EQ(controller.window()->windowTitle(), QStringLiteral("Diagnoseoptionen"));
    EXPECT_EQ(controller.disableRulesButton()->text(),
              QStringLiteral("Alle Indizierungsregeln ausschalten und das Indexfenster öffnen"));
    for (QCheckBox *box :
         {controller.launchConsoleButton(), controller.logUserDefaultsButton(),
          controller.logFileIndexingProgressButton(), controller.logAddressBookPeopleIndexingProgressButton(),
          controller.logAddressBookGroupIndexingProgressButton(), controller.disableRulesButton(),
          controller.forceCrashLogButton()}) {
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->text().isEmpty());
        EXPECT_FALSE(box->isChecked());
    }
}

// The forced crash log switches on for the rest of the process, so these run
// in a process of their own.
using DebugControllerDeathTest = DebugController;

TEST_F(DebugControllerDeathTest, StoredForceCrashLogEndsTheProcessAtTheFirstThrow)
{
    EXPECT_DEATH(
        {
            // Registered, not stored: the child shares the test program's home.
            defaults().registerDefaults({{QStringLiteral("ForceCrashLog"), true}});
            QVZRDebugController::initDebugOptions();
            try {
                throw std::logic_error("boom");
            } catch (...) { }
        },
        "std::logic_error boom");
}

TEST_F(DebugControllerDeathTest, PanelChoiceEndsTheProcessAtTheFirstThrow)
{
    EXPECT_DEATH(
        {
            holdAlt(true);
            bool answered = false;
            answerPanel({QStringLiteral("forceCrashLogButton")}, QStringLiteral("stopModal"), &answered);
            QVZRDebugController::initDebugOptions();
            if (answered) {
                try {
                    throw std::runtime_error("chosen");
                } catch (...) { }
            }
        },
        "std::runtime_error chosen");
}

} // namespace zinnor
