#include "QVModalAlert.h"

#include "QVAppKitLogging.h"

#include <QCoreApplication>
#include <QTimer>

namespace zinnor {

namespace {

QVAlertPresenter &presenter()
{
    static QVAlertPresenter installed;
    return installed;
}

QVNonBlockingAlertPresenter &nonBlockingPresenter()
{
    static QVNonBlockingAlertPresenter installed;
    return installed;
}

void logAlert(const QVAlertRequest &request)
{
    qCWarning(lcAppKit, "alert: %s (%s)", qUtf8Printable(request.messageText), qUtf8Printable(request.informativeText));
}

} // namespace

QVAlertPresenter QVSetAlertPresenter(QVAlertPresenter newPresenter)
{
    QVAlertPresenter previous = std::move(presenter());
    presenter() = std::move(newPresenter);
    return previous;
}

int QVRunModalAlert(const QVAlertRequest &request)
{
    if (const QVAlertPresenter &show = presenter())
        return show(request);
    logAlert(request);
    return QVAlertNotShown;
}

QVNonBlockingAlertPresenter QVSetNonBlockingAlertPresenter(QVNonBlockingAlertPresenter newPresenter)
{
    QVNonBlockingAlertPresenter previous = std::move(nonBlockingPresenter());
    nonBlockingPresenter() = std::move(newPresenter);
    return previous;
}

void QVShowAlert(const QVAlertRequest &request, QVAlertCompletion completion)
{
    if (const QVNonBlockingAlertPresenter &show = nonBlockingPresenter()) {
        show(request, std::move(completion));
        return;
    }
    logAlert(request);
    if (!completion)
        return;
    // Answered as a shown alert would be: after the caller has returned.
    if (QCoreApplication *application = QCoreApplication::instance())
        QTimer::singleShot(0, application, [completion = std::move(completion)] { completion(QVAlertNotShown); });
    else
        completion(QVAlertNotShown);
}

} // namespace zinnor
