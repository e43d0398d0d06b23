/*
 * Commits typed text by having the template item build the URL string and passing it to
 * QVZRURLItem::openURLString() along with the item's source, so that a command URL made from a
 * template gets the rights of that template's origin.
 */
#include "QVZRSearchTemplateTextInputHandler.h"

#include "QVZRItemsLogging.h"
#include "QVZRSearchTemplateItem.h"

QVZRSearchTemplateTextInputHandler::QVZRSearchTemplateTextInputHandler(std::shared_ptr<QVZRSearchTemplateItem> item)
    : QVZRTextInputHandler(std::move(item))
{ }

quint64 QVZRSearchTemplateTextInputHandler::commitTextInputWithString(const QString &string, QVZRLaunchOptions options,
                                                                      QVZRItemList *items)
{
    Q_UNUSED(items)
    const auto templateItem = std::dynamic_pointer_cast<QVZRSearchTemplateItem>(item());
    if (!templateItem)
        return 0;
    const QString urlString = templateItem->URLStringForSearchString(string);
    // This test comes before opening because "post-https" is itself a well-formed URL scheme.
    if (urlString.startsWith(QLatin1String("post-"))) {
        qCWarning(lcItems).noquote() << "Form templates cannot be submitted yet:" << urlString;
        return 0;
    }
    const QVZRActionResponse response
        = QVZRURLItem::openURLString(urlString, QString(), options, templateItem->source());
    return response == QVZRActionResponseDone ? QVZRTextInputCommitDone | QVZRTextInputCommitHideWindow : 0;
}
