// The installation of a downloaded and unpacked update.
#include "QVSUDriver.h"
#include "QVSULog.h"
#include "QVSUSoftwareUpdateManager.h"

bool QVSUDriver::isInstallableInPlace() const
{
    return false;
}

bool QVSUDriver::runInstaller(const QString &installerPath)
{
    Q_UNUSED(installerPath)
    return false;
}

void QVSUDriver::replaceInstallation(const QString &source)
{
    Q_UNUSED(source)
    Event event;
    event.installationError = QStringLiteral("errorCopyingOverSelf");
    handleEvent(event);
}
