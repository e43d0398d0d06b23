#include "QVZRReriZazerRequirementsController.h"

#include "QVAccessibilityPermission.h"
#include "QVKeySynthesizer.h"
#include "QVLocalization.h"
#include "QVUserDefaults.h"

#include <QTimer>

namespace zinnor {

namespace {
bool alertShown = false;
std::function<void()> &alertPresenter()
{
    static std::function<void()> presenter;
    return presenter;
}
} // namespace

QVZRReriZazerRequirementsController::QVZRReriZazerRequirementsController(std::function<bool()> trustCheck,
                                                                       QObject *parent)
    : QObject(parent)
    , m_trustCheck(trustCheck ? std::move(trustCheck) : [] { return QVIsAccessibilityTrusted(); })
{
    m_accessibilityEnabled = m_trustCheck();
}

bool QVZRReriZazerRequirementsController::isReriZazerEnabled() const
{
    return QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("ReriZazerEnabled"));
}

void QVZRReriZazerRequirementsController::runModalAccessibilityAlertIfNecessary()
{
    if (!alertShown && isReriZazerEnabled() && !m_accessibilityEnabled)
        runModalAccessibilityAlert();
}

void QVZRReriZazerRequirementsController::beginAccessibilityAlertSheetModalForWindow(QWidget *window)
{
    Q_UNUSED(window)
    alertShown = true;
    if (alertPresenter()) {
        alertPresenter()();
        return;
    }
    QVRunAccessibilityPermissionAlert(QVLocalizedString(QStringLiteral("_reriZazerRequirementsAlert.messageText")),
                                      QVLocalizedString(QStringLiteral("_reriZazerRequirementsAlert.informativeText")));
}

void QVZRReriZazerRequirementsController::scheduleAccessibilityCheck()
{
    QTimer::singleShot(1000, this, &QVZRReriZazerRequirementsController::recheckAccessibility);
}

void QVZRReriZazerRequirementsController::recheckAccessibility()
{
    const bool enabled = m_trustCheck();
    if (enabled == m_accessibilityEnabled)
        return;
    m_accessibilityEnabled = enabled;
    emit accessibilityEnabledChanged(enabled);
}

bool QVZRReriZazerRequirementsController::alertWasShown()
{
    return alertShown;
}

void QVZRReriZazerRequirementsController::resetAlertForTesting()
{
    alertShown = false;
}

void QVZRReriZazerRequirementsController::setAlertPresenterForTesting(std::function<void()> presenter)
{
    alertPresenter() = std::move(presenter);
}

} // namespace zinnor

#include "moc_QVZRReriZazerRequirementsController.cpp"
