/*
 * Passes the typed text to the desktop's search and hides the application. The commit is a static
 * method that needs no handler instance, so another input can end in the same way.
 */
#include "QVZRSpotlightTextInputHandler.h"

#include "QVInterApplicationServices.h"
#include "QVLocalization.h"
#include "QVZRItem.h"

namespace zinnor {

QVZRSpotlightTextInputHandler::QVZRSpotlightTextInputHandler(std::shared_ptr<QVZRItem> item)
    : QVZRTextInputHandler(std::move(item))
{ }

QVImage QVZRSpotlightTextInputHandler::iconWithSize(const QSizeF &, bool) const
{
    return QVZRItemIconImageNamed(QStringLiteral("Spotlight"));
}

QString QVZRSpotlightTextInputHandler::textInputTitle() const
{
    return QVLocalizedStringFromTable(QStringLiteral("Search in Spotlight"), QStringLiteral("Actions"));
}

quint64 QVZRSpotlightTextInputHandler::commitTextInputWithString(const QString &string, QVZRLaunchOptions,
                                                                 QVZRItemList *)
{
    return commitSpotlightSearch(string);
}

quint64 QVZRSpotlightTextInputHandler::commitSpotlightSearch(const QString &string)
{
    // Text of white space only is passed on as an empty string, and the application is told to
    // hide whatever was typed.
    QVInterApplicationServices::performSpotlightSearch(string.trimmed());
    return QVZRTextInputCommitHideApplication;
}

} // namespace zinnor
