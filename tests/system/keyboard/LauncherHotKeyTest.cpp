#include "QVDesktopLauncherShortcuts.h"
#include "QVEventModifierFlags.h"
#include "QVKeyCodes.h"
#include "QVUserDefaults.h"
#include "QVZRHotkey.h"
#include "QVZRSettingsController.h"

#include "../../appkit/alerts/AlertTestSupport.h"
#include "FakePrograms.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

using Key = QVDesktopLauncherShortcuts::Key;

constexpr quint64 shiftFlag = QVEventModifierFlag::shift;
constexpr quint64 controlFlag = QVEventModifierFlag::control;
constexpr quint64 optionFlag = QVEventModifierFlag::option;
constexpr quint64 commandFlag = QVEventModifierFlag::command;
constexpr quint64 otherFlag = QVDesktopLauncherShortcuts::OtherModifierFlag;

constexpr int KeyR = 15;
constexpr int Key1 = 18;

// Stored hot keys.
const QString CommandSpace = QStringLiteral("256@49");
const QString OptionSpace = QStringLiteral("2048@49");
const QString OptionF2 = QStringLiteral("2048@120");
const QString ControlOptionSpace = QStringLiteral("6144@49");
const QString CommandShiftSpace = QStringLiteral("768@49");

class RecordingSettingsController : public QVZRSettingsController
{
public:
    void showTabWithIdentifier(const QString &identifier) override { tabs << identifier; }
    QStringList tabs;
};

// Rejects every alert shown while it lives and counts them, for the cases
// that must show none (and must not hang when a fault shows one).
class AlertWatcher
{
public:
    AlertWatcher()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QVSystemAlert *alert = AlertTest::shownAlert()) {
                ++shown;
                alert->reject();
            }
        });
        m_timer.start(AlertTest::PollIntervalMs);
    }
    int shown = 0;

private:
    QTimer m_timer;
};

// A GNOME session whose gsettings answers from files: "<key>" in the fake's
// folder holds the printed value; without the file it fails as for a
// missing schema.
class LauncherHotKeyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_X11_DISPLAY();
        QFile script(bin.filePath(QStringLiteral("gsettings")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n"
                     "[ \"$1\" = get ] || exit 1\n"
                     "cat \"$(dirname \"$0\")/$3\" 2>/dev/null || exit 1\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::remove(kdeConfig());
    }
    void TearDown() override
    {
        QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("ZinnorHotKey"));
        QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("ZinnorHotKeyEnabled"));
        QVZRSettingsController::setSharedSettingsController(nullptr);
        QFile::remove(kdeConfig());
    }

    void setGnome(const QString &key, const QByteArray &printed)
    {
        const QString path = bin.filePath(key);
        if (printed.isNull())
            QFile::remove(path);
        else
            ASSERT_TRUE(QVTest::writeFile(path, printed + '\n'));
    }

    static QString kdeConfig()
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QStringLiteral("/kglobalshortcutsrc");
    }

    static bool collides(const QString &stored)
    {
        return QVZRHotkey::isSpotlightHotKey(QVKeyboardShortcut::shortcutWithStringRepresentation(stored));
    }

    QTemporaryDir bin;
    FakePrograms::PathGuard path{bin.path()};
};

} // namespace

TEST(DesktopLauncherShortcuts, ReadsGSettingsValueTexts)
{
    const struct
    {
        const char *text;
        std::optional<QStringList> strings;
    } cases[] = {
        {"'Super_L'", QStringList{"Super_L"}},
        {"['<Alt>F2']", QStringList{"<Alt>F2"}},
        {"['<Alt>F2', \"<Super>r\"]", QStringList{"<Alt>F2", "<Super>r"}},
        {"@as []", QStringList{}},
        {"[ ]", QStringList{}},
        {"''", QStringList{""}},
        {"'it\\'s \\u00e9'", QStringList{QString::fromUtf8("it's é")}},
        {"Super_L", std::nullopt},
        {"['<Alt>F2'", std::nullopt},
        {"['a' 'b']", std::nullopt},
        {"'a' trailing", std::nullopt},
        {"'unterminated", std::nullopt},
        {"'\\u12'", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QVDesktopLauncherShortcuts::stringsOfGVariantText(QString::fromUtf8(c.text)), c.strings) << c.text;
}

TEST(DesktopLauncherShortcuts, FindsTheKeysOfTheDesktopsNames)
{
    REQUIRE_X11_DISPLAY();
    ASSERT_EQ(X11TestDisplay::run(QStringLiteral("setxkbmap"), {QStringLiteral("us")}), 0);
    const struct
    {
        const char *accelerator;
        Key key;
    } accelerators[] = {
        {"<Alt>F2", {QVKeyCode::F2, optionFlag}},
        {"<Super>space", {QVKeyCode::Space, commandFlag}},
        {"<Primary><Shift>a", {QVKeyCode::A, controlFlag | shiftFlag}},
        {"<Ctrl><Mod1>T", {QVKeyCode::T, controlFlag | optionFlag}},
        {"<Super>exclam", {Key1, commandFlag | shiftFlag}},
        {"<Hyper>a", {QVKeyCode::A, otherFlag}},
        {"F12", {111, 0}},
        {"Super_L", {-1, 0}}, // a lone modifier
        {"<Alt>NoSuchKey", {-1, optionFlag}},
        {"<Alt", {-1, 0}},
        {"", {-1, 0}},
    };
    for (const auto &c : accelerators) {
        const Key key = QVDesktopLauncherShortcuts::keyOfAccelerator(QString::fromUtf8(c.accelerator));
        EXPECT_EQ(key.keyCode, c.key.keyCode) << c.accelerator;
        EXPECT_EQ(key.modifierFlags, c.key.modifierFlags) << c.accelerator;
    }
    const struct
    {
        const char *sequence;
        Key key;
    } sequences[] = {
        {"Alt+Space", {QVKeyCode::Space, optionFlag}},
        {"Meta+Shift+A", {QVKeyCode::A, commandFlag | shiftFlag}},
        {"Alt+F2", {QVKeyCode::F2, optionFlag}},
        {"Ctrl+Alt+R", {KeyR, controlFlag | optionFlag}},
        {"Search", {-1, 0}},
        {"Alt+Space, Alt+F2", {-1, 0}}, // a sequence of two combinations
        {"", {-1, 0}},
    };
    for (const auto &c : sequences) {
        const Key key = QVDesktopLauncherShortcuts::keyOfPortableKeySequence(QString::fromUtf8(c.sequence));
        EXPECT_EQ(key.keyCode, c.key.keyCode) << c.sequence;
        EXPECT_EQ(key.modifierFlags, c.key.modifierFlags) << c.sequence;
    }
}

TEST_F(LauncherHotKeyTest, GnomeRunDialogAndOverviewKeys)
{
    FakePrograms::EnvironmentGuard session("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    const struct
    {
        QByteArray runDialog; // null: gsettings fails
        QByteArray overlay;
        QString hotKey;
        bool collides;
    } cases[] = {
        {"['<Alt>F2']", "'Super_L'", OptionF2, true},
        {"['<Super>space']", "'Super_L'", CommandSpace, true},
        // Exactly the same modifiers: Shift added is another combination.
        {"['<Super>space']", "'Super_L'", CommandShiftSpace, false},
        {"['<Alt>F2', '<Control><Alt>space']", "'Super_L'", ControlOptionSpace, true},
        // Switched off: no default stands in.
        {"@as []", "'Super_L'", OptionF2, false},
        {"['disabled']", "'Super_L'", OptionF2, false},
        // Not readable: the defaults stand in.
        {QByteArray(), QByteArray(), OptionF2, true},
        {"not a value", "'Super_L'", OptionF2, true},
        {QByteArray(), QByteArray(), CommandSpace, false},
        // The overview key, when it is a key.
        {"@as []", "'F12'", QStringLiteral("0@111"), true},
        {"@as []", "''", QStringLiteral("0@111"), false},
        // The older stored form reads the same.
        {"['<Super>space']", "'Super_L'", QStringLiteral("Command-49"), true},
        {"['<Super>space']", "'Super_L'", QStringLiteral("-1@-1"), false},
    };
    for (const auto &c : cases) {
        setGnome(QStringLiteral("panel-run-dialog"), c.runDialog);
        setGnome(QStringLiteral("overlay-key"), c.overlay);
        EXPECT_EQ(collides(c.hotKey), c.collides)
            << c.runDialog.constData() << " " << c.overlay.constData() << " " << c.hotKey.toStdString();
    }
}

TEST_F(LauncherHotKeyTest, PlasmaKRunnerKeys)
{
    FakePrograms::EnvironmentGuard session("XDG_CURRENT_DESKTOP", "KDE");
    const struct
    {
        QByteArray config; // null: no file
        QString hotKey;
        bool collides;
    } cases[] = {
        {"[org.kde.krunner.desktop]\n_launch=Meta+Space\\tAlt+F2,Alt+Space\\tAlt+F2\\tSearch,KRunner\n", CommandSpace,
         true},
        {"[org.kde.krunner.desktop]\n_launch=Meta+Space\\tAlt+F2,Alt+Space\\tAlt+F2\\tSearch,KRunner\n", OptionF2,
         true},
        // The defaults in the entry are not the current keys.
        {"[org.kde.krunner.desktop]\n_launch=Meta+Space\\tAlt+F2,Alt+Space\\tAlt+F2\\tSearch,KRunner\n", OptionSpace,
         false},
        {"[krunner.desktop]\n_launch=none,Alt+Space,KRunner\n", OptionSpace, false},
        {"[krunner]\nrun command=Ctrl+Alt+R,Alt+F2,Run Command\n", QStringLiteral("6144@15"), true},
        // Without an entry (or a file) the defaults stand in.
        {"[kwin]\nExpose=Ctrl+F9,Ctrl+F9,Toggle\n", OptionSpace, true},
        {QByteArray(), OptionF2, true},
        {QByteArray(), CommandSpace, false},
    };
    for (const auto &c : cases) {
        QFile::remove(kdeConfig());
        if (!c.config.isNull()) {
            ASSERT_TRUE(QVTest::writeFile(kdeConfig(), c.config));
        }
        EXPECT_EQ(collides(c.hotKey), c.collides) << c.config.constData() << " " << c.hotKey.toStdString();
    }
}

TEST_F(LauncherHotKeyTest, OtherDesktopsHaveNoLauncherKeys)
{
    FakePrograms::EnvironmentGuard session("XDG_CURRENT_DESKTOP", "XFCE");
    setGnome(QStringLiteral("panel-run-dialog"), "['<Alt>F2']");
    EXPECT_TRUE(QVDesktopLauncherShortcuts::currentShortcuts().isEmpty());
    EXPECT_FALSE(collides(OptionF2));
}

TEST_F(LauncherHotKeyTest, CheckShowsTheAlertOnlyForAnEnabledCollidingHotKey)
{
    FakePrograms::EnvironmentGuard session("XDG_CURRENT_DESKTOP", "GNOME");
    setGnome(QStringLiteral("panel-run-dialog"), "['<Alt>F2']");
    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    QWidget window;
    window.show();

    const struct
    {
        QVariant enabled;
        QString hotKey;
        bool shows;
    } cases[] = {
        {false, OptionF2, false},
        {QVariant(), OptionF2, false},
        {true, CommandSpace, false},
        {true, OptionF2, true},
    };
    for (const auto &c : cases) {
        defaults.setObject(c.enabled, QStringLiteral("ZinnorHotKeyEnabled"));
        defaults.setString(c.hotKey, QStringLiteral("ZinnorHotKey"));
        AlertWatcher watcher;
        QVZRHotkey::checkSpotlightHotKeyConflictForWindow(&window);
        QVZRHotkey::checkSpotlightHotKeyConflictForWindow(nullptr);
        // The alert without a window comes a pass later; wait for both when
        // they are due, else give a stray alert the same time to show.
        if (c.shows)
            QVTest::waitUntil([&] { return watcher.shown >= 2; });
        QVTest::spinEventLoop(100);
        EXPECT_EQ(watcher.shown, c.shows ? 2 : 0) << c.enabled.toString().toStdString() << c.hotKey.toStdString();
    }
}

TEST_F(LauncherHotKeyTest, AlertOverAWindowOpensTheDesktopsShortcutSettings)
{
    FakePrograms::EnvironmentGuard session("XDG_CURRENT_DESKTOP", "GNOME");
    const QString settings = bin.filePath(QStringLiteral("gnome-control-center"));
    ASSERT_TRUE(FakePrograms::writeRecorder(settings));
    QVUserDefaults::standardUserDefaults().setString(OptionF2, QStringLiteral("ZinnorHotKey"));
    QWidget window;
    window.show();

    QVZRHotkey::beginSpotlightHotkeyConflictSheetForWindow(&window);
    QVSystemAlert *alert = AlertTest::shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->parentWidget(), &window);
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
    const QString name = QVKeyboardShortcut::shortcutWithStringRepresentation(OptionF2).displayName();
    EXPECT_TRUE(alert->informativeText().startsWith(name)) << alert->informativeText().toStdString();
    ASSERT_EQ(alert->alertButtons().size(), 2);
    EXPECT_EQ(QVSystemAlert::titleOfButton(alert->alertButtons().at(0)), QStringLiteral("Open System Settings"));
    EXPECT_EQ(QVSystemAlert::titleOfButton(alert->alertButtons().at(1)), QStringLiteral("OK"));
    alert->alertButtons().at(0)->click();
    const QList<FakePrograms::Run> runs = FakePrograms::waitForRuns(settings);
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs.first().arguments, QStringList{QStringLiteral("keyboard")});
}

TEST_F(LauncherHotKeyTest, AlertWithoutAWindowOpensZinnorsShortcutsTabLater)
{
    auto controller = std::make_shared<RecordingSettingsController>();
    QVZRSettingsController::setSharedSettingsController(controller);
    QVUserDefaults::standardUserDefaults().setString(CommandSpace, QStringLiteral("ZinnorHotKey"));

    QString secondTitle;
    AlertTest::whenAlertShows([&](QVSystemAlert &alert) {
        EXPECT_EQ(alert.windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(QVSystemAlert::currentApplicationModalAlert(), &alert);
        secondTitle = QVSystemAlert::titleOfButton(alert.alertButtons().value(1));
        alert.alertButtons().at(1)->click();
    });
    QVZRHotkey::beginSpotlightHotkeyConflictSheetForWindow(nullptr);
    // The caller does not wait; the alert comes on a later turn.
    EXPECT_EQ(AlertTest::shownAlert(), nullptr);
    ASSERT_TRUE(QVTest::waitUntil([&] { return !controller->tabs.isEmpty(); }));
    EXPECT_EQ(secondTitle, QStringLiteral("Open Zinnor Settings"));
    EXPECT_EQ(controller->tabs, QStringList{QStringLiteral("shortcuts")});
}

TEST(WithoutX11, LauncherKeysAreFoundInTheDefaultLayout)
{
    // No X11 keyboard to ask: the keys are looked up in xkbcommon's default layout.
    const Key key = QVDesktopLauncherShortcuts::keyOfAccelerator(QStringLiteral("<Alt>F2"));
    EXPECT_EQ(key.keyCode, QVKeyCode::F2);
    EXPECT_EQ(key.modifierFlags, optionFlag);
    EXPECT_EQ(QVDesktopLauncherShortcuts::keyOfPortableKeySequence(QStringLiteral("Meta+Space")).keyCode,
              QVKeyCode::Space);
}

} // namespace zinnor
