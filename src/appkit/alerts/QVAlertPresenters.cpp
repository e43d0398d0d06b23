/*
 * Turns alert descriptions into real alerts, runs them and maps their responses to button indexes.
 * Both request presenters build through QVAlertForRequest and differ in who owns the alert
 * afterwards: the modal one deletes it on return, the other leaves it to delete itself.
 */
#include "QVAlertPresenters.h"

#include "QVZRApplicationSupport.h"

#include <QPushButton>

namespace zinnor {

namespace {

// 1000 gives 0 and 1002 gives 2; anything below the first button's value means that no button was
// chosen.
int buttonIndexOfResponse(int response)
{
    return response >= QVAlertFirstButtonReturn ? response - QVAlertFirstButtonReturn : QVAlertNotShown;
}

QMessageBox::Icon iconOfStyle(QVAlertRequest::Style style)
{
    // There is no default case, so compilers can warn when a new style is not handled.
    switch (style) {
    case QVAlertRequest::Style::informational:
        return QMessageBox::Information;
    case QVAlertRequest::Style::critical:
        return QMessageBox::Critical;
    case QVAlertRequest::Style::warning:
        break;
    }
    return QMessageBox::Warning;
}

} // namespace

std::unique_ptr<QVSystemAlert> QVAlertForRequest(const QVAlertRequest &request)
{
    auto alert = std::make_unique<QVSystemAlert>();
    alert->setIcon(iconOfStyle(request.style));
    alert->setMessageText(request.messageText);
    if (!request.informativeText.isEmpty())
        alert->setInformativeText(request.informativeText);
    for (qsizetype i = 0; i < request.buttonTitles.size(); ++i) {
        QPushButton *button = alert->addButtonWithTitle(request.buttonTitles.at(i));
        // value() gives an empty sequence past the end, so the list of keys may be shorter than
        // the list of titles.
        const QKeySequence key = request.buttonKeyEquivalents.value(i);
        if (key.isEmpty())
            continue;
        if (key == QKeySequence(Qt::Key_Escape))
            alert->setEscapeButton(button);
        else if (key == QKeySequence(Qt::Key_Return) || key == QKeySequence(Qt::Key_Enter))
            alert->setDefaultButton(button);
        else
            button->setShortcut(key);
    }
    return alert;
}

int QVPresentAlertRequest(const QVAlertRequest &request)
{
    // The temporary unique_ptr lives until the whole expression is evaluated, so the alert
    // outlasts its run.
    return buttonIndexOfResponse(QVAlertForRequest(request)->runModal());
}

int QVPresentLocalizedAlertContent(const QVLocalizedAlertContent &content)
{
    return buttonIndexOfResponse(QVSystemAlert::alertWithContent(content)->runModal());
}

void QVPresentAlertRequestWithoutBlocking(const QVAlertRequest &request, QVAlertCompletion completion)
{
    // The alert deletes itself once it has answered.
    QVSystemAlert *alert = QVAlertForRequest(request).release();
    // deleteLater() waits for the event loop, so the alert still exists while this callback and
    // the completion run, even though deletion is requested first.
    alert->showWithoutBlocking([alert, completion = std::move(completion)](int response) {
        alert->deleteLater();
        if (completion)
            completion(buttonIndexOfResponse(response));
    });
}

void QVInstallAlertPresenters()
{
    QVSetAlertPresenter(QVPresentAlertRequest);
    QVSetNonBlockingAlertPresenter(QVPresentAlertRequestWithoutBlocking);
    QVZRApplicationSupport::setAlertPresenter(QVPresentLocalizedAlertContent);
}

} // namespace zinnor
