#include "QVSUDriver.h"

#include "QVBundle.h"
#include "QVSULog.h"
#include "QVSUSoftwareUpdateManager.h"

QVSUDriver::QVSUDriver(QVSUSoftwareUpdateManager *manager, const QUrl &feedURL, QObject *parent)
    : QObject(parent)
    , m_manager(manager)
    , m_feedURL(feedURL)
{
    if (m_feedURL.isEmpty()) {
        const QVariant fromInfo = QVBundle::mainBundle()->infoDictionary().value(QStringLiteral("SoftwareUpdateFeedURL"));
        if (fromInfo.typeId() == QMetaType::QString)
            m_feedURL = QUrl(fromInfo.toString());
    }
}

QVSUDriver::~QVSUDriver() = default;

void QVSUDriver::checkForUpdateInteractively(bool interactively, QWidget *sheetParentWindow)
{
    Q_UNUSED(sheetParentWindow)
    setRunningInteractively(interactively);
    QVSULog(QStringLiteral("Checking for updates is not available"));
    terminate(QVSUTerminationFailed);
}

void QVSUDriver::setCheckingForUpdate(bool checking)
{
    if (m_checkingForUpdate == checking)
        return;
    m_checkingForUpdate = checking;
    emit checkingForUpdateChanged();
}

void QVSUDriver::setRunningInteractively(bool interactively)
{
    if (m_runningInteractively == interactively)
        return;
    m_runningInteractively = interactively;
    emit runningInteractivelyChanged();
}

void QVSUDriver::terminate(QVSUTermination code)
{
    setCheckingForUpdate(false);
    if (m_delegate)
        m_delegate->driverDidTerminate(this, code);
}
