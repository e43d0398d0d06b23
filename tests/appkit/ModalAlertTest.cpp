/*
 * Checks what modal and non-blocking alerts answer with and without an installed presenter, and
 * how the quit shortcut follows a user default. Presenters and defaults are process-wide state, so
 * a test that sets one resets it before it ends. An answer is a button index, or QVAlertNotShown
 * when nobody could be asked.
 */
#include "QVModalAlert.h"
#include "QVQuitKeyEquivalent.h"
#include "QVUserDefaults.h"

#include "TestSupport.h"

#include <QAction>
#include <gtest/gtest.h>

namespace zinnor {

TEST(ModalAlert, WithoutPresenterIsLoggedAndNotConfirmed)
{
    // The setter hands back the presenter it replaces, which is put back at the end.
    const QVAlertPresenter previous = QVSetAlertPresenter(nullptr);
    QVTest::LogCapture log;
    // Delete is button 0, so a caller that acts on 0 must get a different value when no alert
    // could appear.
    EXPECT_EQ(QVRunModalAlert({QVAlertRequest::Style::critical,
                               QStringLiteral("Delete?"),
                               QStringLiteral("Really."),
                               {QStringLiteral("Delete"), QStringLiteral("Cancel")}}),
              QVAlertNotShown);
    EXPECT_EQ(log.count(QStringLiteral("alert: Delete? (Really.)")), 1);
    QVSetAlertPresenter(previous);
}

TEST(ModalAlert, AlertWithoutBlockingAndWithoutPresenterIsLoggedAndAnsweredLater)
{
    const QVNonBlockingAlertPresenter previous = QVSetNonBlockingAlertPresenter(nullptr);
    QVTest::LogCapture log;
    QList<int> answers;
    QVShowAlert({QVAlertRequest::Style::warning, QStringLiteral("Disable?"), QStringLiteral("Crashed."),
                 {QStringLiteral("Try Again"), QStringLiteral("Disable")}},
                [&answers](int index) { answers.append(index); });
    // The answer is already known here, yet the callback still has to wait until the caller is
    // done.
    EXPECT_TRUE(answers.isEmpty()) << "answered after the caller has returned";
    EXPECT_EQ(log.count(QStringLiteral("alert: Disable? (Crashed.)")), 1);
    EXPECT_TRUE(QVTest::waitUntil([&answers] { return !answers.isEmpty(); }));
    EXPECT_EQ(answers, QList<int>{QVAlertNotShown});

    // With a presenter, the presenter has the request and its completion.
    QVAlertCompletion held;
    QVSetNonBlockingAlertPresenter([&held](const QVAlertRequest &, QVAlertCompletion completion) {
        held = std::move(completion);
    });
    QVShowAlert({QVAlertRequest::Style::warning, QStringLiteral("M"), QStringLiteral("I"), {QStringLiteral("A")}},
                [&answers](int index) { answers.append(index); });
    // The presenter runs inside QVShowAlert, so the completion is already held here without
    // waiting. Calling it appends 0 behind the earlier QVAlertNotShown.
    ASSERT_TRUE(held);
    held(0);
    EXPECT_EQ(answers, (QList<int>{QVAlertNotShown, 0}));
    QVSetNonBlockingAlertPresenter(previous);
}

TEST(ModalAlert, PresenterAnswers)
{
    QVAlertRequest seen;
    QVSetAlertPresenter([&](const QVAlertRequest &request) {
        seen = request;
        return 1;
    });
    EXPECT_EQ(QVRunModalAlert({QVAlertRequest::Style::warning,
                               QStringLiteral("M"),
                               QStringLiteral("I"),
                               {QStringLiteral("A"), QStringLiteral("B")}}),
              1);
    EXPECT_EQ(seen.buttonTitles, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    QVSetAlertPresenter(nullptr);
}

TEST(QuitKeyEquivalent, FollowsTheAlternativeSetting)
{
    QAction quit;
    quit.setShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_Q));
    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    // The update is called after each change of the setting: true adds Alt to Control-Q, and false
    // takes it away again from the same action.
    defaults.setBool(true, QStringLiteral("AlternativeQuitKeyEquivalent"));
    QVZRUpdateQuitKeyEquivalent(&quit);
    EXPECT_EQ(quit.shortcut(), QKeySequence(Qt::ControlModifier | Qt::AltModifier | Qt::Key_Q));
    defaults.setBool(false, QStringLiteral("AlternativeQuitKeyEquivalent"));
    QVZRUpdateQuitKeyEquivalent(&quit);
    EXPECT_EQ(quit.shortcut(), QKeySequence(Qt::ControlModifier | Qt::Key_Q));
    defaults.removeObjectForKey(QStringLiteral("AlternativeQuitKeyEquivalent"));
}

} // namespace zinnor
