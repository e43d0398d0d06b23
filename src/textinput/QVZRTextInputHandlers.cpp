#include "QVZRTextInputHandlers.h"

#include "QVInterApplicationServices.h"
#include "QVZRAppendTextInputHandler.h"
#include "QVZRArithmeticExpressionParser.h"
#include "QVZRAsynchronousSpotlightTextInputHandler.h"
#include "QVZRCalculatorTextInputHandler.h"
#include "QVZRCalendarTextInputHandler.h"
#include "QVZRCharacterTextInputHandler.h"
#include "QVZRColorTextInputHandler.h"
#include "QVZRFileContentSearchTextInputHandler.h"
#include "QVZRGenericTextInputHandler.h"
#include "QVZRNewFolderTextInputHandler.h"
#include "QVZRPostRequestPage.h"
#include "QVZRRenameTextInputHandler.h"
#include "QVZRSearchTemplateTextInputHandler.h"
#include "QVZRShellCommandTextInputHandler.h"
#include "QVZRSpotlightTextInputHandler.h"
#include "QVZRURLItem.h"
#include "QVZRURLTextInputHandler.h"
#include "QVZRWebSearchTextInputHandlers.h"

#include <QCoreApplication>
#include <QHash>

namespace zinnor {

namespace {

QHash<QString, QVZRTextInputHandlers::HandlerMaker> &registeredMakers()
{
    static QHash<QString, QVZRTextInputHandlers::HandlerMaker> makers;
    return makers;
}

} // namespace

void QVZRTextInputHandlers::registerHandlerClass(const QString &className, HandlerMaker maker)
{
    if (maker)
        registeredMakers().insert(className, std::move(maker));
    else
        registeredMakers().remove(className);
}

std::shared_ptr<QVZRTextInputHandler> QVZRTextInputHandlers::handlerWithClassName(const QString &className,
                                                                                 const std::shared_ptr<QVZRItem> &item)
{
    if (className == QVZRCalculatorTextInputHandler::staticClassName())
        return std::make_shared<QVZRCalculatorTextInputHandler>(item);
    if (className == QVZRCalendarTextInputHandler::staticClassName())
        return std::make_shared<QVZRCalendarTextInputHandler>(item);
    if (className == QVZRURLTextInputHandler::staticClassName()) {
        // A URL item's handler edits its address; the Open Location action's
        // starts empty.
        if (const auto url = std::dynamic_pointer_cast<QVZRURLItem>(item))
            return QVZRURLTextInputHandler::handlerWithURLFragment(url->URLString());
        return std::make_shared<QVZRURLTextInputHandler>(item);
    }
    if (className == QVZRCharacterTextInputHandler::staticClassName())
        return std::make_shared<QVZRCharacterTextInputHandler>(item);
    if (className == QVZRColorTextInputHandler::staticClassName())
        return std::make_shared<QVZRColorTextInputHandler>(item);
    if (className == QVZRGenericTextInputHandler::staticClassName())
        return std::make_shared<QVZRGenericTextInputHandler>(item);
    if (className == QVZRFileContentSearchTextInputHandler::staticClassName())
        return QVZRFileContentSearchTextInputHandler::handlerForItem(item);
    if (className == QVZRSpotlightTextInputHandler::staticClassName())
        return QVInterApplicationServices::canPerformSpotlightSearch()
                   ? std::make_shared<QVZRSpotlightTextInputHandler>(item)
                   : std::static_pointer_cast<QVZRTextInputHandler>(
                         std::make_shared<QVZRAsynchronousSpotlightTextInputHandler>(item));
    if (className == QVZRAsynchronousSpotlightTextInputHandler::staticClassName())
        return std::make_shared<QVZRAsynchronousSpotlightTextInputHandler>(item);
    if (className == QVZRSearchTemplateTextInputHandler::staticClassName())
        return std::make_shared<QVZRSearchTemplateTextInputHandler>(item);
    if (className == QVZRSearchGoogleTextInputHandler::staticClassName())
        return std::make_shared<QVZRSearchGoogleTextInputHandler>(item);
    if (className == QVZRSearchWikimediaTextInputHandler::staticClassName())
        return std::make_shared<QVZRSearchWikimediaTextInputHandler>(item);
    if (className == QVZRSearchDictCCTextInputHandler::staticClassName())
        return std::make_shared<QVZRSearchDictCCTextInputHandler>(item);
    if (const auto maker = registeredMakers().constFind(className); maker != registeredMakers().cend())
        return (*maker)(item);
    return QVZRTextInputHandlerFactory::handlerWithClassName(className, item);
}

std::shared_ptr<QVZRTextInputHandler> QVZRTextInputHandlers::calculatorHandlerWithString(const QString &string,
                                                                                        bool selected)
{
    return QVZRCalculatorTextInputHandler::handlerWithString(string, selected);
}

std::shared_ptr<QVZRTextInputHandler> QVZRTextInputHandlers::urlHandlerWithURLFragment(const QString &fragment)
{
    return QVZRURLTextInputHandler::handlerWithURLFragment(fragment);
}

std::shared_ptr<QVZRTextInputHandler> QVZRTextInputHandlers::spotlightHandler()
{
    // Without a desktop search window the live search is the file search.
    if (QVInterApplicationServices::canPerformSpotlightSearch())
        return std::make_shared<QVZRSpotlightTextInputHandler>();
    return std::make_shared<QVZRAsynchronousSpotlightTextInputHandler>();
}

std::shared_ptr<QVZRTextInputHandler>
QVZRTextInputHandlers::fileContentSearchHandlerForItem(const std::shared_ptr<QVZRItem> &item)
{
    return QVZRFileContentSearchTextInputHandler::handlerForItem(item);
}

bool QVZRTextInputHandlers::canSearchFileContentsForItem(const std::shared_ptr<QVZRItem> &item)
{
    return QVZRFileContentSearchTextInputHandler::canSearchFileContentsForItem(item);
}

bool QVZRTextInputHandlers::isBasicArithmeticExpression(const QString &string, bool allowPartialExpression)
{
    return QVZRArithmeticExpressionParser::isBasicArithmeticExpression(string, allowPartialExpression);
}

bool QVZRTextInputHandlers::isNumber(const QString &string)
{
    return QVZRArithmeticExpressionParser::isNumber(string);
}

bool QVZRTextInputHandlers::looksLikeTelephoneNumber(const QString &string)
{
    return QVZRArithmeticExpressionParser::looksLikeTelephoneNumber(string);
}

std::shared_ptr<QVZRTextInputHandler> QVZRTextInputHandlers::textHandlerWithString(const QString &string)
{
    return QVZRGenericTextInputHandler::handlerWithString(string, false);
}

std::shared_ptr<QVZRTextInputHandler> QVZRTextInputHandlers::renameHandlerForItem(const std::shared_ptr<QVZRItem> &item)
{
    return item ? std::make_shared<QVZRRenameTextInputHandler>(item) : nullptr;
}

std::shared_ptr<QVZRTextInputHandler>
QVZRTextInputHandlers::newFolderHandlerForItem(const std::shared_ptr<QVZRItem> &item)
{
    return item ? std::make_shared<QVZRNewFolderTextInputHandler>(item) : nullptr;
}

std::shared_ptr<QVZRTextInputHandler>
QVZRTextInputHandlers::newFolderWithSelectionHandlerForItem(const std::shared_ptr<QVZRItem> &item)
{
    return item ? std::make_shared<QVZRNewFolderWithSelectionTextInputHandler>(item) : nullptr;
}

std::shared_ptr<QVZRTextInputHandler>
QVZRTextInputHandlers::appendTextHandlerForItem(const std::shared_ptr<QVZRItem> &item)
{
    return QVZRAppendTextInputHandler::handlerForItem(item);
}

std::shared_ptr<QVZRTextInputHandler>
QVZRTextInputHandlers::prependTextHandlerForItem(const std::shared_ptr<QVZRItem> &item)
{
    return QVZRAppendTextInputHandler::handlerForItem<QVZRPrependTextInputHandler>(item);
}

bool QVZRTextInputHandlers::canAddTextToItem(const std::shared_ptr<QVZRItem> &item)
{
    return QVZRAppendTextInputHandler::canAddTextToItem(item);
}

std::shared_ptr<QVZRTextInputHandler> QVZRTextInputHandlers::shellCommandHandlerWithDirectory(const QString &directory,
                                                                                             const QString &filename)
{
    if (directory.isEmpty())
        return nullptr;
    return std::make_shared<QVZRShellCommandTextInputHandler>(directory, filename);
}

void QVZRInstallTextInputHandlers()
{
    QVZRTextInputHandlerFactory::setSharedFactory(std::make_shared<QVZRTextInputHandlers>());
    // The pages of form searches are read by the browser once: none is kept
    // from an earlier run, and none outlives this one.
    QVZRRemovePostRequestPages();
    if (QCoreApplication *application = QCoreApplication::instance())
        QObject::connect(application, &QCoreApplication::aboutToQuit, application, [] { QVZRRemovePostRequestPages(); });
}

} // namespace zinnor
