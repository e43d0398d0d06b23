// The installation of a downloaded, verified and unpacked update: where
// this copy is installed decides whether it may replace itself; the
// replacement runs on a thread of its own and reports to the main thread.
#include "QVRelaunch.h"
#include "QVSUDriver.h"
#include "QVSUInstallationTarget.h"
#include "QVSUInstaller.h"
#include "QVSULog.h"
#include "QVSUSoftwareUpdateManager.h"
#include "QVSUWindowController.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <thread>

namespace {

QVSUDriver::ApplicationHooks &hooks()
{
    static QVSUDriver::ApplicationHooks hooks;
    return hooks;
}

} // namespace

void QVSUDriver::setApplicationHooks(ApplicationHooks newHooks)
{
    hooks() = std::move(newHooks);
}

bool QVSUDriver::isInstallableInPlace() const
{
    return QVSUInstallationTarget::current().isInstallableInPlace();
}

bool QVSUDriver::isManagedInstallation() const
{
    return QVSUInstallationTarget::current().isManaged();
}

QString QVSUDriver::checkReplacement(const QString &source) const
{
    if (!isInstallableInPlace())
        return QStringLiteral("this installation does not update itself");
    const std::optional<QVSUVersion> installed = QVSUVersion::installedVersion();
    if (!installed)
        return QStringLiteral("the installed version is not known");
    return QVSUInstaller::checkNewTree(source, m_selectedUpdate->version(), *installed);
}

QString QVSUDriver::checkInstaller() const
{
    const std::optional<QVSUVersion> installed = QVSUVersion::installedVersion();
    if (!installed)
        return QStringLiteral("the installed version is not known");
    if (!m_unarchiver || m_unarchiver->unarchivedContentPath().isEmpty())
        return QStringLiteral("nothing was unpacked");
    return QVSUInstaller::checkInstallerUpdate(m_unarchiver->unarchivedContentPath(), m_selectedUpdate->version(), *installed);
}

bool QVSUDriver::runInstaller(const QString &installerPath)
{
    // Only a program that the unpacked archive itself holds.
    const QString content = QFileInfo(m_unarchiver ? m_unarchiver->unarchivedContentPath() : QString()).canonicalFilePath();
    const QFileInfo installer(installerPath);
    const QString canonical = installer.canonicalFilePath();
    if (content.isEmpty() || !canonical.startsWith(content + u'/') || !installer.isFile() || !installer.isExecutable()) {
        QVSULog(QStringLiteral("Installer %1 is no program of the update").arg(installerPath));
        return false;
    }
    QVSUDebugLog(QStringLiteral("Launching installer: %1").arg(canonical));
    if (m_windowController)
        m_windowController->orderOut();
    auto *process = new QProcess(this);
    process->setProgram(canonical);
    process->setArguments({QStringLiteral("-startedBySoftwareUpdate"), QStringLiteral("YES")});
    process->setWorkingDirectory(QFileInfo(canonical).absolutePath());
    process->start();
    if (!process->waitForStarted(10'000)) {
        QVSULog(QStringLiteral("Cannot start installer %1: %2").arg(canonical, process->errorString()));
        delete process;
        return false;
    }
    connect(process, &QProcess::finished, this, [this, process](int exitCode, QProcess::ExitStatus status) {
        process->deleteLater();
        if (status == QProcess::NormalExit && exitCode == 0) {
            QVSUDebugLog(QStringLiteral("Installer terminated, we quit as well"));
            if (hooks().terminate)
                hooks().terminate();
            else
                QCoreApplication::quit();
            return;
        }
        // The installer failed: Zinnor stays, and says so.
        const QString reason = status == QProcess::NormalExit ? QStringLiteral("The installer ended with status %1.").arg(exitCode)
                                                                : QStringLiteral("The installer crashed.");
        QVSULog(reason);
        if (m_windowController)
            m_windowController->showWindow();
        showError(QStringLiteral("errorAlert"), {reason});
    });
    return true;
}

void QVSUDriver::replaceInstallation(const QString &source)
{
    const QString prefix = QVSUInstallationTarget::current().prefix();
    if (m_delegate)
        m_delegate->driverWillReplaceApplication(this, prefix, source);
    QPointer<QVSUDriver> self(this);
    std::thread([self, source, prefix] {
        QVError error;
        const bool replaced = QVSUInstaller::replaceParts(source, prefix, &error);
        QMetaObject::invokeMethod(
            qApp,
            [self, replaced, error, source, prefix] {
                if (!self)
                    return;
                if (!replaced) {
                    QVSULog(QStringLiteral("Installing %1 into %2 failed: %3").arg(source, prefix, error.localizedDescription()));
                    if (self->m_windowController)
                        self->m_windowController->runAlertWithName(QStringLiteral("errorCopyingOverSelf"), {source, prefix});
                    Event event;
                    event.installationError = QStringLiteral("errorCopyingOverSelf");
                    self->handleEvent(event);
                    return;
                }
                QVSUDebugLog(QStringLiteral("Terminating in order to allow relaunch"));
                const QString program = prefix + QStringLiteral("/bin/zinnor");
                // The new program starts once this process has ended.
                if (hooks().terminateAndLaunch)
                    hooks().terminateAndLaunch(program);
                else
                    QVTerminateAndLaunchApplication(program);
            },
            Qt::QueuedConnection);
    }).detach();
}
