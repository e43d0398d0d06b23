#include "QVModalAlert.h"

#include "QVAppKitLogging.h"

namespace {

QVAlertPresenter &presenter()
{
    static QVAlertPresenter installed;
    return installed;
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
    qCWarning(lcAppKit, "alert: %s (%s)", qUtf8Printable(request.messageText), qUtf8Printable(request.informativeText));
    return QVAlertNotShown;
}
