/*
 * Fills the template of the handler's item with the trimmed text and decides what becomes of the
 * address. On Return a POST template is tried first, then Command turns the address into an item
 * for the list, and otherwise it is opened. Tab makes the same item as Command. An empty address,
 * as when the item is no search template, ends both ways early.
 */
#include "QVZRSearchTemplateTextInputHandler.h"

#include "QVPathExtensions.h"
#include "QVSingleLineTextField.h"
#include "QVStringFormat.h"
#include "QVZRItemFactories.h"
#include "QVZRPostRequestPage.h"
#include "QVZRScripting.h"
#include "QVZRSearchTemplateItem.h"

#include <QUrl>

namespace zinnor {

QVZRSearchTemplateTextInputHandler::QVZRSearchTemplateTextInputHandler(std::shared_ptr<QVZRItem> item)
    : QVZRItemTextInputHandler(std::move(item))
{ }

QString QVZRSearchTemplateTextInputHandler::URLStringForSearchString(const QString &string) const
{
    const auto templateItem = std::dynamic_pointer_cast<QVZRSearchTemplateItem>(item());
    return templateItem ? templateItem->URLStringForSearchString(string) : QString();
}

std::shared_ptr<QVZRItem> QVZRSearchTemplateTextInputHandler::itemForSearchString(const QString &string) const
{
    const QString trimmed = string.trimmed();
    const QString url = URLStringForSearchString(trimmed);
    if (url.isEmpty())
        return nullptr;
    return QVZRItemFactories::itemWithURLString(url, QVStringWithFormat(QStringLiteral("%@ - %@"),
                                                                        {trimmed, textInputTitle()}));
}

// The result tells whether the address was a POST template, not whether a page opened: it is true
// even when the page could not be written, so the caller does not go on to open the "post-" text
// itself.
bool QVZRSearchTemplateTextInputHandler::performPostRequest(const QString &urlString, QVZRLaunchOptions options) const
{
    const std::optional<QVZRPostRequest> request = QVZRPostRequestFromURLString(urlString);
    if (!request)
        return false;
    const QString page = QVZRWritePostRequestPage(QVZRPostRequestPage(*request));
    if (!page.isNull())
        QVZRURLItem::openURLString(QUrl::fromLocalFile(page).toString(), QString(), options,
                                   QVZRItemSource::OwnResources);
    return true;
}

QString QVZRSearchTemplateTextInputHandler::textInputTitle() const
{
    return item() ? item()->shortTitle() : QString();
}

quint64 QVZRSearchTemplateTextInputHandler::commitTextInputWithString(const QString &string, QVZRLaunchOptions options,
                                                                      QVZRItemList *items)
{
    const QString urlString = URLStringForSearchString(string.trimmed());
    if (urlString.isEmpty())
        return QVZRTextInputCommitEndTextInput;
    // Comes before the test for Command, so a POST template is submitted with that key as well.
    if (performPostRequest(urlString, options))
        return QVZRTextInputCommitDone;
    if (options & QVZRLaunchOptionCommand) {
        // Gets the untrimmed string because itemForSearchString() trims it; the list stays
        // untouched when no item results.
        if (const std::shared_ptr<QVZRItem> shown = itemForSearchString(string); shown && items)
            *items = QVZRItemList{shown};
        return QVZRTextInputCommitEndTextInput;
    }
    // The address is opened with the source of the item it was made from; an item that is no
    // QVZRURLItem counts as outside data.
    const auto templateItem = std::dynamic_pointer_cast<QVZRURLItem>(item());
    const QVZRItemSource source = templateItem ? templateItem->source() : QVZRItemSource::OutsideData;
    if (QVZRURLItem::openURLString(urlString, QString(), options, source) < 0)
        return QVZRTextInputCommitEndTextInput;
    // A command address ends text input instead of reporting it done. The colon is part of the
    // test, so a longer scheme with the same beginning does not match.
    if (urlString.startsWith(QVZRScripting::commandURLScheme() + u':'))
        return QVZRTextInputCommitEndTextInput;
    return QVZRTextInputCommitDone;
}

std::shared_ptr<QVZRItem> QVZRSearchTemplateTextInputHandler::handleTabKeyEvent()
{
    QVSingleLineTextField *field = textInputTextField();
    return field ? itemForSearchString(field->text()) : nullptr;
}

} // namespace zinnor
