#include "QVAlertPresenters.h"
#include "QVModalAlert.h"
#include "QVZRApplicationSupport.h"

#include "AlertTestSupport.h"
#include "TestSupport.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// The confirmation of a replacing move: Stop answers Escape, "Don't
// Replace" Command-D.
QVAlertRequest replaceRequest()
{
    return {QVAlertRequest::Style::warning,
            QStringLiteral("Move"),
            QStringLiteral("Replace the item?"),
            {QStringLiteral("Replace"), QStringLiteral("Stop"), QStringLiteral("Don't Replace")},
            {QKeySequence(), QKeySequence(Qt::Key_Escape), QKeySequence(Qt::MetaModifier | Qt::Key_D)}};
}

} // namespace

TEST(AlertPresenters, MapsButtonsAndKeyEquivalents)
{
    const std::unique_ptr<QVSystemAlert> alert = QVAlertForRequest(replaceRequest());
    ASSERT_EQ(alert->alertButtons().size(), 3);
    const QList<QPushButton *> &buttons = alert->alertButtons();
    EXPECT_EQ(alert->messageText(), QStringLiteral("Move"));
    EXPECT_EQ(alert->informativeText(), QStringLiteral("Replace the item?"));
    EXPECT_EQ(alert->icon(), QMessageBox::Warning);
    EXPECT_EQ(alert->defaultButton(), buttons.at(0));
    EXPECT_EQ(alert->escapeButton(), buttons.at(1));
    EXPECT_EQ(buttons.at(2)->shortcut(), QKeySequence(Qt::MetaModifier | Qt::Key_D));
    EXPECT_TRUE(buttons.at(0)->shortcut().isEmpty());

    // A Return key equivalent makes its button the default one.
    QVAlertRequest returning = replaceRequest();
    returning.buttonKeyEquivalents = {QKeySequence(), QKeySequence(Qt::Key_Return)};
    returning.style = QVAlertRequest::Style::critical;
    const std::unique_ptr<QVSystemAlert> second = QVAlertForRequest(returning);
    EXPECT_EQ(second->defaultButton(), second->alertButtons().at(1));
    EXPECT_EQ(second->escapeButton(), nullptr);
    EXPECT_EQ(second->icon(), QMessageBox::Critical);
}

TEST(AlertPresenters, KeysAnswerOnlyTheirButtons)
{
    struct Key
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const struct
    {
        const char *what;
        QList<Key> keys;
        int answer;
    } cases[] = {
        {"Escape", {{Qt::Key_Escape, Qt::NoModifier}}, 1},
        {"Command-D", {{Qt::Key_D, Qt::MetaModifier}}, 2},
        // Control-D is not the key equivalent: Return then picks the default button.
        {"Control-D", {{Qt::Key_D, Qt::ControlModifier}, {Qt::Key_Return, Qt::NoModifier}}, 0},
    };
    for (const auto &c : cases) {
        AlertTest::whenAlertShows([keys = c.keys](QVSystemAlert &alert) {
            alert.activateWindow();
            QVTest::waitUntil([&] { return QApplication::activeWindow() == &alert; }, 1000);
            // A shortcut clicks its button with a short animation, so each
            // key gets a moment to end the alert.
            for (const Key &key : keys) {
                if (!alert.isVisible())
                    break;
                QTest::keyClick(&alert, key.key, key.modifiers);
                QVTest::waitUntil([&] { return !alert.isVisible(); }, 500);
            }
            if (alert.isVisible()) {
                ADD_FAILURE() << "the keys answered nothing";
                alert.reject();
            }
        });
        EXPECT_EQ(QVPresentAlertRequest(replaceRequest()), c.answer) << c.what;
    }
    // An alert nobody answered is no confirmation.
    AlertTest::whenAlertShows([](QVSystemAlert &alert) { alert.reject(); });
    EXPECT_EQ(QVPresentAlertRequest(replaceRequest()), QVAlertNotShown);
}

// A question that must hold nothing up: the call returns at once, the other
// windows stay usable, and the answer comes when the user gives it.
TEST(AlertPresenters, AlertWithoutBlockingAnswersLaterAndBlocksNoWindow)
{
    const struct
    {
        const char *what;
        int button; // -1: the alert is closed without one
        int answer;
    } cases[] = {
        {"the first button", 0, 0},
        {"the third button", 2, 2},
        {"closed without a button", -1, 1}, // the escape button, as a modal one
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QList<int> answers;
        QVPresentAlertRequestWithoutBlocking(replaceRequest(), [&answers](int index) { answers.append(index); });
        EXPECT_TRUE(answers.isEmpty());
        QVSystemAlert *alert = nullptr;
        ASSERT_TRUE(QVTest::waitUntil([&] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *shown = qobject_cast<QVSystemAlert *>(widget); shown && shown->isVisible())
                    alert = shown;
            }
            return alert != nullptr;
        }));
        EXPECT_EQ(alert->messageText(), QStringLiteral("Move"));
        // No modal window: nothing else is blocked.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(alert->windowModality(), Qt::NonModal);
        const QPointer<QVSystemAlert> watched(alert);
        if (c.button >= 0)
            alert->alertButtons().at(c.button)->click();
        else
            alert->close();
        ASSERT_TRUE(QVTest::waitUntil([&] { return !answers.isEmpty() && !watched; }));
        EXPECT_EQ(answers, QList<int>{c.answer});
    }
}

TEST(AlertPresenters, OneCallInstallsEveryPresenter)
{
    QVInstallAlertPresenters();

    AlertTest::whenAlertShows([](QVSystemAlert &alert) {
        EXPECT_EQ(alert.messageText(), QStringLiteral("Move"));
        alert.alertButtons().at(2)->click();
    });
    EXPECT_EQ(QVRunModalAlert(replaceRequest()), 2);

    // The support folder's failure alert: "Continue" keeps the program running.
    QString shownMessage;
    AlertTest::whenAlertShows([&](QVSystemAlert &alert) {
        shownMessage = alert.messageText();
        alert.alertButtons().at(1)->click();
    });
    QVZRApplicationSupport support(QVTest::homePath());
    support.couldNotCreateApplicationSupportFolder(
        {{QStringLiteral("applicationSupportFolder"), QStringLiteral("/x")}});
    EXPECT_TRUE(shownMessage.startsWith(QStringLiteral("Failed to create Application Support folder")));

    // Alerts that block nothing appear beside the windows.
    QList<int> answers;
    QVShowAlert(replaceRequest(), [&answers](int index) { answers.append(index); });
    QVSystemAlert *shown = nullptr;
    ASSERT_TRUE(QVTest::waitUntil([&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *alert = qobject_cast<QVSystemAlert *>(widget); alert && alert->isVisible())
                shown = alert;
        }
        return shown != nullptr;
    }));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    shown->alertButtons().at(2)->click();
    ASSERT_TRUE(QVTest::waitUntil([&] { return !answers.isEmpty(); }));
    EXPECT_EQ(answers, QList<int>{2});

    QVSetNonBlockingAlertPresenter(nullptr);
    QVSetAlertPresenter(nullptr);
    QVZRApplicationSupport::setAlertPresenter(nullptr);
}

} // namespace zinnor
