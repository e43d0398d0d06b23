/*
 * Checks alerts on two levels: those built by name from a class's string table, and those whose
 * buttons are added by hand, some with actions. The named tests share a fixture that writes a
 * small bundle to a temporary folder, installs it as the resource bundle and puts the previous one
 * back afterwards. A modal run blocks its caller, so a test queues its step through AlertTest
 * first, and the step then clicks, closes or aborts from inside the run. The sheet test queues
 * nothing, because its call returns while the alert is still up.
 */
#include "QVAlert.h"
#include "QVBundle.h"
#include "QVLocalization.h"
#include "QVNamedAlerts.h"
#include "QVSystemAlert.h"

#include "AlertTestSupport.h"
#include "TestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// A class with a string table of its own, as the updater has.
class Updater
{
public:
    // Has to match the base name of the Updater.strings file that SetUp writes; otherwise the
    // named tests would see keys instead of texts.
    static QString localizationTable() { return QStringLiteral("Updater"); }
};

// The resource bundle, the preferred languages and the localization state are global to the
// process, so the fixture sets them up before each test and undoes them after it.
class NamedAlertTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString resources = folder.path() + "/Test.bundle/Contents/Resources";
        ASSERT_TRUE(QVTest::writeFile(folder.path() + "/Test.bundle/Contents/Info.plist",
                                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                      "<key>CFBundleIdentifier</key><string>org.zinnor.test</string>"
                                      "<key>CFBundleDevelopmentRegion</key><string>en</string></dict></plist>"));
        // Each family of keys shares a prefix, the alert's name, and covers one case. "filled"
        // mixes the plain placeholder %@ with the positional %1$@, "gap" lacks its first button,
        // and "empty" has entries that are present but hold no text.
        ASSERT_TRUE(QVTest::writeFile(resources + "/en.lproj/Updater.strings",
                                      "\"onlyMessage_message\" = \"Just this\";\n"
                                      "\"filled_message\" = \"Install %@?\";\n"
                                      "\"filled_info\" = \"%@ is ready.\";\n"
                                      "\"filled_button1\" = \"Install %@\";\n"
                                      "\"filled_button2\" = \"Skip %@\";\n"
                                      "\"filled_button3\" = \"Remind me about %1$@\";\n"
                                      "\"gap_message\" = \"Gap\";\n"
                                      "\"gap_button2\" = \"Second\";\n"
                                      "\"gap_button3\" = \"Third\";\n"
                                      "\"empty_message\" = \"\";\n"
                                      "\"empty_info\" = \"\";\n"
                                      "\"empty_button1\" = \"\";\n"
                                      "\"empty_button2\" = \"Only\";\n"
                                      "\"markup_message\" = \"<b>%@</b>\";\n"));
        // Has to be read before the next line replaces it, or TearDown would have nothing to go
        // back to.
        previousMain = QVBundle::resourceBundle();
        QVBundle::setResourceBundle(QVBundle::bundleWithPath(folder.path() + "/Test.bundle", true));
        QVBundle::setPreferredLanguages({QStringLiteral("en")});
        // Comes after the bundle and the language are in place, so lookups start from the new
        // state and not from that of an earlier test.
        QVLocalization::resetForTesting();
    }
    // Runs before the fixture's members are destroyed, so the test bundle is out of use by the
    // time the temporary folder is deleted.
    void TearDown() override
    {
        QVBundle::setPreferredLanguages({});
        QVBundle::setResourceBundle(previousMain);
        QVLocalization::resetForTesting();
    }

    // Reads titles through titleOfButton because a button's own text carries doubled ampersands:
    // "Save & Quit" is stored as "Save && Quit".
    static QStringList titles(const QVSystemAlert &alert)
    {
        QStringList result;
        for (const QPushButton *button : alert.alertButtons())
            result << QVSystemAlert::titleOfButton(button);
        return result;
    }

    // Deletes the bundle's files when the fixture is destroyed.
    QTemporaryDir folder;
    std::shared_ptr<QVBundle> previousMain;
};

} // namespace

// The keys are the alert's name plus a postfix. For "gap" the lookup of gap_button1 finds nothing,
// so "Second" becomes button 0 and "Third" button 1: the position in the alert does not have to
// equal the number in the key. A missing message or informative text falls back to its key, while
// a missing button is left out.
TEST_F(NamedAlertTest, BuildsTheAlertFromTheClassTable)
{
    const QString version = QStringLiteral("2.1");
    const struct
    {
        const char *name;
        QVariantList arguments;
        QString message;
        QString informative;
        QStringList buttons;
    } cases[] = {
        // Only a message: the informative text is its key, and no buttons of its own.
        {"onlyMessage", {}, QStringLiteral("Just this"), QStringLiteral("onlyMessage_info"), {}},
        // One argument fills all five texts.
        {"filled",
         {version},
         QStringLiteral("Install 2.1?"),
         QStringLiteral("2.1 is ready."),
         {QStringLiteral("Install 2.1"), QStringLiteral("Skip 2.1"), QStringLiteral("Remind me about 2.1")}},
        // Missing buttons leave no holes: the ones there keep their order.
        {"gap",
         {},
         QStringLiteral("Gap"),
         QStringLiteral("gap_info"),
         {QStringLiteral("Second"), QStringLiteral("Third")}},
        // Empty entries count as missing.
        {"empty", {}, QStringLiteral("empty_message"), QStringLiteral("empty_info"), {QStringLiteral("Only")}},
        // An alert the table does not know shows its keys.
        {"unknown", {}, QStringLiteral("unknown_message"), QStringLiteral("unknown_info"), {}},
    };
    for (const auto &c : cases) {
        const std::unique_ptr<QVSystemAlert> alert
            = QVLocalizedAlertWithName<Updater>(QString::fromLatin1(c.name), c.arguments);
        EXPECT_EQ(alert->messageText(), c.message) << c.name;
        EXPECT_EQ(alert->informativeText(), c.informative) << c.name;
        EXPECT_EQ(titles(*alert), c.buttons) << c.name;
    }
    // A single lookup tells a missing entry apart by a null string, without falling back to the
    // key.
    EXPECT_TRUE(QVLocalizedAlertString<Updater>(QStringLiteral("gap"), QVAlertButton1Postfix).isNull());
    // Arguments need not be strings: the integer 7 fills "Skip %@" as "7".
    EXPECT_EQ(QVLocalizedAlertString<Updater>(QStringLiteral("filled"), QVAlertButton2Postfix, {7}),
              QStringLiteral("Skip 7"));
}

// Tags can come from the table or from a later call and have to appear literally in both cases.
// Plain text format is therefore checked on the alert and, separately, on its informative label.
TEST_F(NamedAlertTest, ShowsTextsAsTheyAre)
{
    const std::unique_ptr<QVSystemAlert> alert
        = QVLocalizedAlertWithName<Updater>(QStringLiteral("markup"), {QStringLiteral("a & b")});
    EXPECT_EQ(alert->messageText(), QStringLiteral("<b>a & b</b>"));
    EXPECT_EQ(alert->textFormat(), Qt::PlainText);
    alert->setInformativeText(QStringLiteral("<i>file</i>"));
    // This is the object name Qt's message box gives its informative label. The label is looked up
    // after the informative text is set, since Qt creates it on demand.
    const auto *informative = alert->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(informative, nullptr);
    EXPECT_EQ(informative->textFormat(), Qt::PlainText);
    // "&" in a title is no mnemonic.
    QPushButton *button = alert->addButtonWithTitle(QStringLiteral("Save & Quit"));
    // Qt takes a single "&" in a button's text as the mark of a shortcut letter, and a doubled one
    // as a literal ampersand.
    EXPECT_EQ(button->text(), QStringLiteral("Save && Quit"));
    EXPECT_EQ(QVSystemAlert::titleOfButton(button), QStringLiteral("Save & Quit"));
}

// The step is queued before the run because the run does not return until a button is chosen.
// Button index 1 answers with the second button's code.
TEST_F(NamedAlertTest, RunsModallyAndAnswersTheButton)
{
    AlertTest::whenAlertShows([](QVSystemAlert &alert) {
        EXPECT_EQ(alert.messageText(), QStringLiteral("Install 3?"));
        alert.alertButtons().at(1)->click();
    });
    EXPECT_EQ(QVRunLocalizedAlertWithName<Updater>(QStringLiteral("filled"), {3}), QVAlertSecondButtonReturn);

    // An alert without buttons of its own is answered by its "OK".
    AlertTest::clickWhenAlertShows(0);
    EXPECT_EQ(QVRunLocalizedAlertWithName<Updater>(QStringLiteral("onlyMessage")), QVAlertFirstButtonReturn);
}

// A window-modal run returns at once, so shownAlert finds the alert without polling. The callback
// takes no argument, and the application-modal record stays null.
TEST_F(NamedAlertTest, SheetEndsWithoutSayingWhichButton)
{
    QWidget window;
    window.show();
    int ended = 0;
    QVRunLocalizedAlertWithName<Updater>(QStringLiteral("gap"), &window, [&] { ++ended; });
    // Becomes null when the alert is deleted, which is how the test sees that a finished sheet
    // cleans itself up.
    QPointer<QVSystemAlert> alert = AlertTest::shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->parentWidget(), &window);
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
    EXPECT_EQ(QVSystemAlert::currentApplicationModalAlert(), nullptr);
    alert->alertButtons().at(1)->click();
    // Waits with events running, so a deletion that is deferred to the event loop can take place.
    EXPECT_TRUE(QVTest::waitUntil([&] { return ended == 1 && !alert; }));
}

namespace {

// The three-button alert of the reviewers' case: only the second button acts.
struct ActingAlert
{
    // The second button's action captures this, so the struct must stay where it is for as long as
    // its alert can run.
    ActingAlert()
    {
        alert->addButtonWithTitle(QStringLiteral("First"));
        alert->addButtonWithTitle(QStringLiteral("Second"), [this](int index) { calls << index; });
        alert->addButtonWithTitle(QStringLiteral("Third"));
    }
    // Not owned by the struct: the tests delete it. The guarded pointer turns null if the alert is
    // deleted earlier.
    QPointer<QVAlert> alert = new QVAlert;
    QList<int> calls;
};

} // namespace

// The action receives the zero-based index, while runModal returns the response code. Choosing
// button 1 records {1}; the buttons without an action leave the list empty but still return their
// own codes.
TEST(Alert, RunsTheChosenButtonsActionWithItsIndex)
{
    const struct
    {
        int button;
        int response;
        QList<int> calls;
    } cases[] = {
        {0, QVAlertFirstButtonReturn, {}},
        {1, QVAlertSecondButtonReturn, {1}},
        {2, QVAlertThirdButtonReturn, {}},
    };
    for (const auto &c : cases) {
        ActingAlert acting;
        AlertTest::clickWhenAlertShows(c.button);
        EXPECT_EQ(acting.alert->runModal(), c.response) << c.button;
        EXPECT_EQ(acting.calls, c.calls) << c.button;
        delete acting.alert;
    }
}

// None of the three ways goes through a button, so even an accepted dialog result counts as an
// abort. In the last one runModal has to return although its own alert is gone by then.
TEST(Alert, AnAbortedRunRunsNothingAndLogs)
{
    // Rejected or ended by the program, or deleted by it while it runs.
    const QList<std::function<void(QVSystemAlert &)>> aborts = {
        [](QVSystemAlert &alert) { alert.reject(); },
        [](QVSystemAlert &alert) { alert.done(QDialog::Accepted); },
        [](QVSystemAlert &alert) { delete &alert; },
    };
    for (qsizetype i = 0; i < aborts.size(); ++i) {
        ActingAlert acting;
        // Created anew in each round, so the expected count of one covers this run alone.
        QVTest::LogCapture log;
        AlertTest::whenAlertShows(aborts.at(i));
        EXPECT_EQ(acting.alert->runModal(), QVModalResponseAbort) << i;
        EXPECT_TRUE(acting.calls.isEmpty()) << i;
        EXPECT_EQ(log.count(QStringLiteral(
                      "Alert returned unexpected response -2001, buttonActions: (<null>, <action>, <null>)")),
                  1)
            << i;
        EXPECT_EQ(QVSystemAlert::currentApplicationModalAlert(), nullptr);
        // After the deleting case the guarded pointer is already null, and deleting null does
        // nothing.
        delete acting.alert;
    }
}

// Unlike reject, which aborts the run, closing the window answers as if the escape button had been
// clicked. "Stop" was added second, hence the second button's code.
TEST(Alert, ClosingTheWindowChoosesTheEscapeButton)
{
    QVAlert alert;
    alert.addButtonWithTitle(QStringLiteral("Keep"));
    QPushButton *stop = alert.addButtonWithTitle(QStringLiteral("Stop"));
    alert.setEscapeButton(stop);
    AlertTest::whenAlertShows([](QVSystemAlert &shown) { shown.close(); });
    EXPECT_EQ(alert.runModal(), QVAlertSecondButtonReturn);
}

// Nests one run inside another and notes the record three times: before, during and after the
// inner run. The expected order is outer, inner, outer, and null once both have ended.
TEST(Alert, CurrentModalAlertIsSetExactlyDuringTheRun)
{
    QVSystemAlert outer;
    outer.addButtonWithTitle(QStringLiteral("Outer"));
    QVSystemAlert inner;
    inner.addButtonWithTitle(QStringLiteral("Inner"));
    EXPECT_EQ(QVSystemAlert::currentApplicationModalAlert(), nullptr);

    QList<QVSystemAlert *> seen;
    AlertTest::whenAlertShows([&](QVSystemAlert &shown) {
        seen << QVSystemAlert::currentApplicationModalAlert();
        // A nested run takes the record and hands it back.
        AlertTest::whenAlertShows([&](QVSystemAlert &nested) {
            seen << QVSystemAlert::currentApplicationModalAlert();
            nested.alertButtons().at(0)->click();
        });
        // No events are handled between queuing the nested step and this call, so the step's first
        // poll happens inside the inner run and cannot mistake the outer alert for it.
        EXPECT_EQ(inner.runModal(), QVAlertFirstButtonReturn);
        seen << QVSystemAlert::currentApplicationModalAlert();
        shown.alertButtons().at(0)->click();
    });
    EXPECT_EQ(outer.runModal(), QVAlertFirstButtonReturn);
    EXPECT_EQ(seen, (QList<QVSystemAlert *>{&outer, &inner, &outer}));
    EXPECT_EQ(QVSystemAlert::currentApplicationModalAlert(), nullptr);
}

// The alert goes on top only when the active window is a panel marked non-activating. An inactive
// panel with the same mark is not enough.
TEST(Alert, StaysOnTopOverANonActivatingPanel)
{
    const struct
    {
        bool panelIsActive;
        bool nonActivating;
        bool onTop;
    } cases[] = {
        {true, true, true}, {true, false, false}, {false, true, false}, // the application is not active
    };
    for (const auto &c : cases) {
        QWidget panel;
        panel.setProperty(QVNonActivatingPanelProperty, c.nonActivating);
        if (c.panelIsActive) {
            panel.show();
            panel.activateWindow();
            // Activation may arrive later than the call that asks for it, so the case starts only
            // once the panel is really the active window.
            ASSERT_TRUE(QVTest::waitUntil([&] { return QApplication::activeWindow() == &panel; }));
        } else {
            ASSERT_TRUE(QVTest::waitUntil([&] { return QApplication::activeWindow() == nullptr; }));
        }
        QVSystemAlert alert;
        alert.addButtonWithTitle(QStringLiteral("OK"));
        bool onTop = false;
        AlertTest::whenAlertShows([&](QVSystemAlert &shown) {
            // The flag is read while the alert is shown, as the run may decide it only on showing.
            onTop = shown.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            shown.alertButtons().at(0)->click();
        });
        alert.runModal();
        EXPECT_EQ(onTop, c.onTop) << c.panelIsActive << c.nonActivating;
    }
}

} // namespace zinnor
