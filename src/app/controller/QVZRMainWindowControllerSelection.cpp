// The main window's selection as scripts and the clipboard set and read it:
// strings, URLs, paths and serialized items become the single item or the
// list the window shows, and the selection is reported back as strings.
// Every scripted setter is bracketed by willSetSelectionViaScripting() and
// didSetSelectionViaScripting(), which let the list manager defer the change
// while an action that runs the script is being opened.
#include "QVKeySynthesizer.h"
#include "QVPasteboard.h"
#include "QVPathExtensions.h"
#include "QVZRItemFactories.h"
#include "QVZRItemProperties.h"
#include "QVZRMainItemListManager.h"
#include "QVZRMainWindowController.h"
#include "QVZRAbbreviationSearch.h"
#include "QVZRStringItem.h"
#include "QVZRStringItemReceivedViaInstantSend.h"

#include <QDir>
#include <QUrl>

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

QStringList QVZRMainWindowController::selection() const
{
    const std::shared_ptr<QVZRItem> item = m_itemListManager->selectedItem();
    const QStringList paths = item ? item->paths() : QStringList();
    if (!paths.isEmpty())
        return paths;
    const QString string = item ? item->pasteboardString() : QString();
    return {string.isNull() ? QStringLiteral("") : string};
}

void QVZRMainWindowController::setSelection(const QStringList &strings)
{
    willSetSelectionViaScripting();
    const bool allURLs = !strings.isEmpty()
        && std::all_of(strings.cbegin(), strings.cend(), [](const QString &s) { return urlWithScheme(s).has_value(); });
    if (allURLs) {
        QVZRItemList items;
        for (const QString &string : strings)
            if (std::shared_ptr<QVZRItem> item = QVZRItemFactories::itemWithURLString(string))
                items.append(std::move(item));
        m_itemListManager->setItemListContent(items, 0, QVZRMainItemListManager::DefaultMode, true);
    } else {
        selectFromPasteboard(QVPasteboard::temporaryPasteboardWithString(strings.join(QLatin1Char('\n'))));
    }
    didSetSelectionViaScripting();
}

QString QVZRMainWindowController::selectionAsText() const
{
    return selection().join(QLatin1Char('\n'));
}

void QVZRMainWindowController::setSelectionAsText(const QString &text)
{
    willSetSelectionViaScripting();
    abbreviationSearch().pasteString(text, false);
    didSetSelectionViaScripting();
}

void QVZRMainWindowController::setSelectionAsList(const QStringList &strings)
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
        static_cast<QVZRItemListManager &>(*m_itemListManager)
            .setItemListContent(items, 0, QVZRMainItemListManager::BrowsingMode, true, QString(), true, false);
    didSetSelectionViaScripting();
}

void QVZRMainWindowController::willSetSelectionViaScripting()
{
    m_itemListManager->allowDeferredItemListContentChanges(true);
}

void QVZRMainWindowController::didSetSelectionViaScripting()
{
    m_itemListManager->allowDeferredItemListContentChanges(false);
}

bool QVZRMainWindowController::selectFromPasteboard(const std::shared_ptr<QVPasteboard> &pasteboard, bool instantSend)
{
    std::shared_ptr<QVZRItem> item = pasteboard ? QVZRItemFactories::itemFromPasteboard(*pasteboard) : nullptr;
    if (!item)
        return false;
    if (instantSend && dynamic_cast<QVZRStringItem *>(item.get())
        && !dynamic_cast<QVZRStringItemReceivedViaInstantSend *>(item.get()))
        item = QVZRStringItemReceivedViaInstantSend::receivedStringItem(item->pasteboardString(), item->parentObject());
    m_itemListManager->setItemListContentToSingleItem(item);
    setShowsInstantSendIndication(true);
    return true;
}

namespace {

// The clipboard, held but not owned.
std::shared_ptr<QVPasteboard> generalPasteboard()
{
    return std::shared_ptr<QVPasteboard>(&QVPasteboard::generalPasteboard(), [](QVPasteboard *) {});
}

} // namespace

void QVZRMainWindowController::selectFromClipboard()
{
    if (!selectFromPasteboard(generalPasteboard()))
        beep();
}

void QVZRMainWindowController::dropFromClipboard()
{
    if (std::shared_ptr<QVZRItem> item = QVZRItemFactories::itemFromPasteboard(QVPasteboard::generalPasteboard()))
        dropItem(item);
    else
        beep();
}

void QVZRMainWindowController::setSelectionEnvironment(SelectionEnvironment environment)
{
    m_selectionEnvironment = std::move(environment);
}

void QVZRMainWindowController::beep() const
{
    if (m_selectionEnvironment.beep)
        m_selectionEnvironment.beep();
    else
        QVBeep();
}
