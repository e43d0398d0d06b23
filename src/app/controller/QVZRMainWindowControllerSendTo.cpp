// "Send to Zinnor": text and files that other programs send (the file
// manager's entry and "zinnor --send-to", both arriving over the start-up's
// per-user socket) become the main window's selection the way instant send
// takes the front application's selection. The requestor side serves
// programs that apply their commands to the selected item: it writes the
// item and reads back text or files. Whether the desktop entry is installed
// is looked up once per launch; nothing in the user's other settings is
// changed for it.
#include "QVLocalization.h"
#include "QVModalAlert.h"
#include "QVPasteboard.h"
#include "QVZRApplication.h"
#include "QVZRHabitRegistration.h"
#include "QVZRInstantSend.h"
#include "QVZRItem.h"
#include "QVZRKeyHandlingTarget.h"
#include "QVZRMainItemListManager.h"
#include "QVZRMainWindowController.h"
#include "QVZRWindow.h"
#include "QVZRWindowManager.h"

#include <QStandardPaths>
#include <utility>

namespace {

const QString kSendToDesktopEntry = QStringLiteral("org.zinnor.Zinnor.SendTo.desktop");

// What instant send asks of the window: the selection from the pasteboard,
// the calculator's text input and showing the window.
class InstantSendTarget : public QVZRKeyHandlingTarget
{
public:
    explicit InstantSendTarget(QVZRMainWindowController &controller)
        : m_controller(controller)
    { }
    bool selectFromPasteboard(const std::shared_ptr<QVPasteboard> &pasteboard, bool instantSend) override
    {
        return m_controller.selectFromPasteboard(pasteboard, instantSend);
    }
    void attachTextInputHandler(const std::shared_ptr<QVZRTextInputHandler> &handler) override
    {
        m_controller.window().attachTextInputHandler(handler);
        QVZRWindowManager::windowManager().showZinnorWindow();
    }
    void showZinnorWindow() override { QVZRWindowManager::windowManager().showZinnorWindow(); }
    void preventShowingZinnorWindowOnHotKeyUp() override { m_controller.preventShowingZinnorWindowOnHotKeyUp(); }

private:
    QVZRMainWindowController &m_controller;
};

void showInstallationAlert()
{
    QVAlertRequest request;
    request.messageText = QVLocalizedString(QStringLiteral("_instantSendInstallationAlertMessage"));
    request.informativeText = QVLocalizedString(QStringLiteral("_instantSendInstallationAlertInfo"));
    request.buttonTitles = {QVLocalizedString(QStringLiteral("_instantSendInstallationAlertDefaultButton"))};
    QVRunModalAlert(request);
}

} // namespace

void QVZRMainWindowController::sendToZinnor(const std::shared_ptr<QVPasteboard> &pasteboard)
{
    if (!pasteboard)
        return;
    InstantSendTarget target(*this);
    QVZRInstantSend(target).performInstantSendWithPasteboard(pasteboard);
    if (QVZRApplication *application = QVZRApplication::shared())
        application->preventNextActivation();
}

QStringList QVZRMainWindowController::supportedReturnTypes()
{
    return {QVPasteboardTypeString, QVPasteboardTypeFileURL};
}

QVZRMainWindowController *QVZRMainWindowController::validRequestorForSendType(const QString &sendType,
                                                                              const QString &returnType)
{
    if (!returnType.isEmpty() && !supportedReturnTypes().contains(returnType))
        return nullptr;
    if (!sendType.isEmpty()) {
        const std::shared_ptr<QVZRItem> source = m_itemListManager->selectedSourceItem();
        if (!source || !source->providesPasteboardDataForType(sendType))
            return nullptr;
    }
    return this;
}

bool QVZRMainWindowController::writeSelectionToPasteboard(QVPasteboard &pasteboard, const QStringList &types)
{
    const std::shared_ptr<QVZRItem> source = m_itemListManager->selectedSourceItem();
    if (!source)
        return false;
    registerHabitsForItem(source, QVZRHabitReasonServices);
    return source->writeToPasteboard(pasteboard, types);
}

bool QVZRMainWindowController::readSelectionFromPasteboard(const std::shared_ptr<QVPasteboard> &pasteboard)
{
    return selectFromPasteboard(pasteboard);
}

bool QVZRMainWindowController::isSendToZinnorServiceAvailableWithoutNotice()
{
    // Asked once: a missing entry is told about once, and instant send works
    // without it anyway.
    if (std::exchange(m_didCheckSendToZinnorServiceAvailability, true))
        return true;
    const QString path = m_selectionEnvironment.sendToDesktopEntryPath
        ? m_selectionEnvironment.sendToDesktopEntryPath()
        : QStandardPaths::locate(QStandardPaths::ApplicationsLocation, kSendToDesktopEntry);
    return !path.isEmpty();
}

bool QVZRMainWindowController::isSendToZinnorServiceAvailable()
{
    if (isSendToZinnorServiceAvailableWithoutNotice())
        return true;
    preventShowingZinnorWindowOnHotKeyUp();
    if (QVZRApplication *application = QVZRApplication::shared())
        application->activateIgnoringOtherApps(true);
    if (m_selectionEnvironment.showSendToInstallationAlert)
        m_selectionEnvironment.showSendToInstallationAlert();
    else
        showInstallationAlert();
    QVZRWindowManager::windowManager().hideZinnorApplication();
    return false;
}
