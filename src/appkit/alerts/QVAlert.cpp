/*
 * Keeps a list of actions parallel to the buttons and, once the modal run has returned, turns the
 * response into an index and calls the action found there.
 */
#include "QVAlert.h"

#include "QVAppKitLogging.h"
#include "QVStringFormat.h"

#include <QPointer>

namespace zinnor {

QVAlert::QVAlert(QWidget *parent)
    : QVSystemAlert(parent)
{ }

QVAlert::~QVAlert() = default;

QPushButton *QVAlert::addButtonWithTitle(const QString &title, Action action)
{
    m_buttonActions.append(std::move(action));
    return QVSystemAlert::addButtonWithTitle(title);
}

int QVAlert::runModal()
{
    // Kept apart from the alert, which an action or the run itself may delete.
    const QList<Action> actions = m_buttonActions;
    const int response = QVSystemAlert::runModal();
    // With the first button at 1000, response 1001 gives index 1; a response below 1000 gives a
    // negative index, which is only logged.
    const int index = response - QVAlertFirstButtonReturn;
    if (response < QVAlertFirstButtonReturn) {
        QVariantList described;
        for (const Action &action : actions)
            described << (action ? QStringLiteral("<action>") : QStringLiteral("<null>"));
        const QString line = QVStringWithFormat(
            QStringLiteral("Alert returned unexpected response %ld, buttonActions: %@"), {index, QVariant(described)});
        qCWarning(lcAppKit).noquote() << line;
        return response;
    }
    // Calling an empty std::function would throw, so a button without an action is passed over.
    if (index < actions.size() && actions.at(index))
        actions.at(index)(index);
    return response;
}

} // namespace zinnor

#include "moc_QVAlert.cpp"
