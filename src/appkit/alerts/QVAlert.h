// An alert whose buttons carry the code to run when they are chosen: the
// indexing centre's crash warning and other alerts that act on the answer
// right where they are built.
//
// Each button added here records its action (or none); runModal() runs the
// alert, calls the chosen button's action with the button's index (counted
// from 0) and answers the response as every alert does (1000 + the index).
// A run that no button ended runs no action: it logs "Alert returned
// unexpected response <index>, buttonActions: <actions>" and answers its
// response (QVModalResponseAbort).
//
// Main thread only.
#pragma once

#include "QVSystemAlert.h"

#include <functional>

namespace zinnor {

class QVAlert : public QVSystemAlert
{
    Q_OBJECT
public:
    using Action = std::function<void(int buttonIndex)>;

    explicit QVAlert(QWidget *parent = nullptr);
    ~QVAlert() override;

    // Adds a button with its action (none when empty).
    QPushButton *addButtonWithTitle(const QString &title, Action action = {});
    // One entry per button added here, in order; empty for a button without action.
    const QList<Action> &buttonActions() const { return m_buttonActions; }

    int runModal() override;

private:
    QList<Action> m_buttonActions;
};

} // namespace zinnor
