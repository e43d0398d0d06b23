#include "QVZRSelectionExchange.h"

#include "QVKeySynthesizer.h"
#include "QVLocalization.h"
#include "QVModalAlert.h"
#include "QVPasteboard.h"
#include "QVPathExtensions.h"
#include "QVZRAbbreviationSearch.h"
#include "QVZRApplication.h"
#include "QVZRDropTarget.h"
#include "QVZRHabitRegistration.h"
#include "QVZRHotKeyGestures.h"
#include "QVZRInstantSend.h"
#include "QVZRItem.h"
#include "QVZRItemFactories.h"
#include "QVZRItemOpener.h"
#include "QVZRItemProperties.h"
#include "QVZRKeyHandlingTarget.h"
#include "QVZRMainItemListManager.h"
#include "QVZRMainWindowController.h"
#include "QVZRStringItem.h"
#include "QVZRStringItemReceivedViaInstantSend.h"
#include "QVZRWindow.h"
#include "QVZRWindowManager.h"

#include <QDir>
#include <QStandardPaths>
#include <QUrl>
#include <utility>

namespace zinnor {

namespace {

// A URL that names its scheme; anything else (a word, a path) is none.
std::optional<QUrl> urlWithScheme(const QString &string)
{
    const QUrl url(string, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

// The item of one element of a scripted list: the path of a file URL or the
// element itself, tilde expanded; an absolute path is a path item, a URL a
// URL item, anything else an item of the text.
std::shared_ptr<QVZRItem> itemWithListElement(const QString &element)
{
    const std::optional<QUrl> url = urlWithScheme(element);
    const QString path = stringByExpandingTildeInPath(url && url->isLocalFile() ? url->toLocalFile() : element);
    if (QDir::isAbsolutePath(path))
        return QVZRItemFactories::itemWithPath(path);
    if (url)
        return QVZRItemFactories::itemWithURLString(element);
    return QVZRItemFactories::itemFromStringOrURLString(element);
}

// Serialized items (a property list, XML or JSON of item dictionaries); not
// plain text, which is the list of strings itself.
std::optional<QVZRItemList> serializedItems(const QString &text)
{
    return QVZRItemProperties::plain().itemsFromStructuredSerializationString(text, nullptr);
}

} // namespace

QVZRSelectionExchange::QVZRSelectionExchange(QVZRMainWindowController &controller)
    : m_controller(controller)
{ }

QVZRMainItemListManager &QVZRSelectionExchange::list() const
{
    return m_controller.mainItemListManager();
}

QStringList QVZRSelectionExchange::selection() const
{
    const std::shared_ptr<QVZRItem> item = list().selectedItem();
    const QStringList paths = item ? item->paths() : QStringList();
    if (!paths.isEmpty())
        return paths;
    const QString string = item ? item->pasteboardString() : QString();
    return {string.isNull() ? QStringLiteral("") : string};
}

void QVZRSelectionExchange::setSelection(const QStringList &strings)
{
    willSetSelectionViaScripting();
    const bool allURLs = !strings.isEmpty()
        && std::all_of(strings.cbegin(), strings.cend(), [](const QString &s) { return urlWithScheme(s).has_value(); });
    if (allURLs) {
        QVZRItemList items;
        for (const QString &string : strings)
            if (std::shared_ptr<QVZRItem> item = QVZRItemFactories::itemWithURLString(string))
                items.append(std::move(item));
        list().setItemListContent(items, 0, QVZRMainItemListManager::DefaultMode, true);
    } else {
        selectFromPasteboard(QVPasteboard::temporaryPasteboardWithString(strings.join(QLatin1Char('\n'))));
    }
    didSetSelectionViaScripting();
}

QString QVZRSelectionExchange::selectionAsText() const
{
    return selection().join(QLatin1Char('\n'));
}

void QVZRSelectionExchange::setSelectionAsText(const QString &text)
{
    willSetSelectionViaScripting();
    m_controller.abbreviationSearch().pasteString(text, false);
    didSetSelectionViaScripting();
}

void QVZRSelectionExchange::setSelectionAsList(const QStringList &strings)
{
    willSetSelectionViaScripting();
    QVZRItemList items;
    if (const std::optional<QVZRItemList> serialized = serializedItems(strings.join(QLatin1Char('\n')))) {
        items = *serialized;
    } else {
        for (const QString &string : strings)
            if (std::shared_ptr<QVZRItem> item = itemWithListElement(string))
                items.append(std::move(item));
    }
    if (!items.isEmpty())
        static_cast<QVZRItemListManager &>(list())
            .setItemListContent(items, 0, QVZRMainItemListManager::BrowsingMode, true, QString(), true, false);
    didSetSelectionViaScripting();
}

void QVZRSelectionExchange::willSetSelectionViaScripting()
{
    list().allowDeferredItemListContentChanges(true);
}

void QVZRSelectionExchange::didSetSelectionViaScripting()
{
    list().allowDeferredItemListContentChanges(false);
}

bool QVZRSelectionExchange::selectFromPasteboard(const std::shared_ptr<QVPasteboard> &pasteboard, bool instantSend)
{
    std::shared_ptr<QVZRItem> item = pasteboard ? QVZRItemFactories::itemFromPasteboard(*pasteboard) : nullptr;
    if (!item)
        return false;
    if (instantSend && dynamic_cast<QVZRStringItem *>(item.get())
        && !dynamic_cast<QVZRStringItemReceivedViaInstantSend *>(item.get()))
        item = QVZRStringItemReceivedViaInstantSend::receivedStringItem(item->pasteboardString(), item->parentObject());
    list().setItemListContentToSingleItem(item);
    m_controller.gestures().setShowsInstantSendIndication(true);
    return true;
}

namespace {

// The clipboard, held but not owned.
std::shared_ptr<QVPasteboard> generalPasteboard()
{
    return std::shared_ptr<QVPasteboard>(&QVPasteboard::generalPasteboard(), [](QVPasteboard *) {});
}

} // namespace

void QVZRSelectionExchange::selectFromClipboard()
{
    if (!selectFromPasteboard(generalPasteboard()))
        m_controller.beep();
}

void QVZRSelectionExchange::dropFromClipboard()
{
    if (std::shared_ptr<QVZRItem> item = QVZRItemFactories::itemFromPasteboard(QVPasteboard::generalPasteboard()))
        m_controller.dropTarget().dropItem(item);
    else
        m_controller.beep();
}

// ----------------------------------------------------------------------
// "Send to Zinnor": text and files that other programs send (the file
// manager's entry and "zinnor --send-to", both arriving over the start-up's
// per-user socket) become the main window's selection the way instant send
// takes the front application's selection. The requestor side serves
// programs that apply their commands to the selected item: it writes the
// item and reads back text or files. Whether the desktop entry is installed
// is looked up once per launch; nothing in the user's other settings is
// changed for it.

namespace {

const QString kSendToDesktopEntry = QStringLiteral("org.zinnor.Zinnor.SendTo.desktop");

// What instant send asks of the window: the selection from the pasteboard,
// the calculator's text input and showing the window.
class InstantSendTarget : public QVZRKeyHandlingTarget
{
public:
    InstantSendTarget(QVZRSelectionExchange &selection, QVZRMainWindowController &controller)
        : m_selection(selection)
        , m_controller(controller)
    { }
    bool selectFromPasteboard(const std::shared_ptr<QVPasteboard> &pasteboard, bool instantSend) override
    {
        return m_selection.selectFromPasteboard(pasteboard, instantSend);
    }
    void attachTextInputHandler(const std::shared_ptr<QVZRTextInputHandler> &handler) override
    {
        m_controller.window().attachTextInputHandler(handler);
        QVZRWindowManager::windowManager().showZinnorWindow();
    }
    void showZinnorWindow() override { QVZRWindowManager::windowManager().showZinnorWindow(); }
    void preventShowingZinnorWindowOnHotKeyUp() override
    {
        m_controller.gestures().preventShowingZinnorWindowOnHotKeyUp();
    }

private:
    QVZRSelectionExchange &m_selection;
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

void QVZRSelectionExchange::sendToZinnor(const std::shared_ptr<QVPasteboard> &pasteboard)
{
    if (!pasteboard)
        return;
    InstantSendTarget target(*this, m_controller);
    QVZRInstantSend(target).performInstantSendWithPasteboard(pasteboard);
    if (QVZRApplication *application = QVZRApplication::shared())
        application->preventNextActivation();
}

QStringList QVZRSelectionExchange::supportedReturnTypes()
{
    return {QVPasteboardTypeString, QVPasteboardTypeFileURL};
}

QVZRMainWindowController *QVZRSelectionExchange::validRequestorForSendType(const QString &sendType,
                                                                              const QString &returnType)
{
    if (!returnType.isEmpty() && !supportedReturnTypes().contains(returnType))
        return nullptr;
    if (!sendType.isEmpty()) {
        const std::shared_ptr<QVZRItem> source = list().selectedSourceItem();
        if (!source || !source->providesPasteboardDataForType(sendType))
            return nullptr;
    }
    return &m_controller;
}

bool QVZRSelectionExchange::writeSelectionToPasteboard(QVPasteboard &pasteboard, const QStringList &types)
{
    const std::shared_ptr<QVZRItem> source = list().selectedSourceItem();
    if (!source)
        return false;
    m_controller.opener().registerHabitsForItem(source, QVZRHabitReasonServices);
    return source->writeToPasteboard(pasteboard, types);
}

bool QVZRSelectionExchange::readSelectionFromPasteboard(const std::shared_ptr<QVPasteboard> &pasteboard)
{
    return selectFromPasteboard(pasteboard);
}

bool QVZRSelectionExchange::isSendToZinnorServiceAvailableWithoutNotice()
{
    // Asked once: a missing entry is told about once, and instant send works
    // without it anyway.
    if (std::exchange(m_didCheckSendToZinnorServiceAvailability, true))
        return true;
    const QString path = m_controller.selectionEnvironment().sendToDesktopEntryPath
        ? m_controller.selectionEnvironment().sendToDesktopEntryPath()
        : QStandardPaths::locate(QStandardPaths::ApplicationsLocation, kSendToDesktopEntry);
    return !path.isEmpty();
}

bool QVZRSelectionExchange::isSendToZinnorServiceAvailable()
{
    if (isSendToZinnorServiceAvailableWithoutNotice())
        return true;
    m_controller.gestures().preventShowingZinnorWindowOnHotKeyUp();
    if (QVZRApplication *application = QVZRApplication::shared())
        application->activateIgnoringOtherApps(true);
    if (m_controller.selectionEnvironment().showSendToInstallationAlert)
        m_controller.selectionEnvironment().showSendToInstallationAlert();
    else
        showInstallationAlert();
    QVZRWindowManager::windowManager().hideZinnorApplication();
    return false;
}

} // namespace zinnor

#include "moc_QVZRSelectionExchange.cpp"
