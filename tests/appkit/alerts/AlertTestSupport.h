// Driving alerts from the inside of their modal runs: the tests queue what
// the user would do, run the alert, and the queued step finds the alert once
// it is shown and acts on it. The AppKit and the system tests share it.
#pragma once

#include "QVSystemAlert.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace zinnor {

namespace AlertTest {

// How often, and how many times, the step looks for the alert: enough for
// any alert to appear, and a bound so a missing alert fails instead of hanging.
constexpr int PollIntervalMs = 10;
constexpr int MaximumPolls = 500;

// The alert that runs modally now (application- or window-modal), or null.
inline QVSystemAlert *shownAlert()
{
    auto *alert = qobject_cast<QVSystemAlert *>(QApplication::activeModalWidget());
    return alert && alert->isVisible() ? alert : nullptr;
}

// Acts on the next alert shown modally, from inside its run. When none
// appears the test fails and every visible alert is rejected, so no run
// stays blocked.
inline void whenAlertShows(std::function<void(QVSystemAlert &alert)> action)
{
    auto *timer = new QTimer;
    timer->setInterval(PollIntervalMs);
    auto polls = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, polls, action = std::move(action)] {
        if (QVSystemAlert *alert = shownAlert()) {
            timer->deleteLater();
            timer->stop();
            action(*alert);
            return;
        }
        if (++*polls < MaximumPolls)
            return;
        timer->deleteLater();
        timer->stop();
        ADD_FAILURE() << "no alert was shown";
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *alert = qobject_cast<QVSystemAlert *>(widget); alert && alert->isVisible())
                alert->reject();
        }
    });
    timer->start();
}

// Clicks the button with the index once the alert shows.
inline void clickWhenAlertShows(int index)
{
    whenAlertShows([index](QVSystemAlert &alert) {
        if (index >= alert.alertButtons().size()) {
            ADD_FAILURE() << "the alert has no button " << index;
            alert.reject();
            return;
        }
        alert.alertButtons().at(index)->click();
    });
}

} // namespace AlertTest

} // namespace zinnor
