// Modal alerts asked for by the libraries below the interface: the URL alert
// of workspace opening, the confirmation of a move to the trash, the
// accessibility permission alert and the AppleScript error alert; and alerts
// that block nothing (QVShowAlert). They describe the alert; whoever owns
// the windows shows it. The application
// installs a presenter at launch (the alerts of the interface layer); tests
// install one that records and answers.
//
// Without a presenter an alert is logged ("alert: <message> (<informative
// text>)") and answered with QVAlertNotShown, which every caller treats as
// "not confirmed": nothing destructive happens on an alert nobody saw.
//
// Main thread only.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace zinnor {

struct QVAlertRequest
{
    enum class Style { informational, warning, critical };

    Style style = Style::warning;
    QString messageText;
    QString informativeText;
    // In order; the first is the default button.
    QStringList buttonTitles;
    // The key that answers each button, parallel to buttonTitles: an empty
    // sequence (or a list shorter than the buttons) means none. Command is
    // Qt's Meta modifier, as everywhere in the event modifier flags.
    QList<QKeySequence> buttonKeyEquivalents;
};

// The answer of an alert that was not shown.
inline constexpr int QVAlertNotShown = -1;

// Answers the index of the chosen button (0 for the first), or QVAlertNotShown.
using QVAlertPresenter = std::function<int(const QVAlertRequest &)>;

// Replaces the presenter (null: none); returns the previous one.
QVAlertPresenter QVSetAlertPresenter(QVAlertPresenter presenter);

// Shows the alert modally through the presenter and returns its answer.
int QVRunModalAlert(const QVAlertRequest &request);

// Alerts that must not hold anything up (a question at launch, while the
// hot key and the index must work): shown beside the windows, blocking none
// of them, and answered later. The completion receives the index of the
// chosen button, or QVAlertNotShown for an alert ended without one.
using QVAlertCompletion = std::function<void(int buttonIndex)>;
using QVNonBlockingAlertPresenter = std::function<void(const QVAlertRequest &, QVAlertCompletion)>;

// Replaces the presenter of such alerts (null: none); returns the previous one.
QVNonBlockingAlertPresenter QVSetNonBlockingAlertPresenter(QVNonBlockingAlertPresenter presenter);

// Shows the alert through that presenter and returns at once. Without one
// it is logged as above and the completion receives QVAlertNotShown in a
// later pass of the event loop.
void QVShowAlert(const QVAlertRequest &request, QVAlertCompletion completion);

} // namespace zinnor
