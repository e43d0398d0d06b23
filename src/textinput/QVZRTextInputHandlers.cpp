#include "QVZRTextInputHandlers.h"

#include "QVZRArithmeticExpressionParser.h"
#include "QVZRCalculatorTextInputHandler.h"
#include "QVZRURLItem.h"
#include "QVZRURLTextInputHandler.h"

std::shared_ptr<QVZRTextInputHandler> QVZRTextInputHandlers::handlerWithClassName(const QString &className,
                                                                                 const std::shared_ptr<QVZRItem> &item)
{
    if (className == QVZRCalculatorTextInputHandler::staticClassName())
        return std::make_shared<QVZRCalculatorTextInputHandler>(item);
    if (className == QVZRURLTextInputHandler::staticClassName()) {
        // A URL item's handler edits its address; the Open Location action's
        // starts empty.
        if (const auto url = std::dynamic_pointer_cast<QVZRURLItem>(item))
            return QVZRURLTextInputHandler::handlerWithURLFragment(url->URLString());
        return std::make_shared<QVZRURLTextInputHandler>(item);
    }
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

bool QVZRTextInputHandlers::isBasicArithmeticExpression(const QString &string, bool allowPartialExpression)
{
    return QVZRArithmeticExpressionParser::isBasicArithmeticExpression(string, allowPartialExpression);
}

bool QVZRTextInputHandlers::isNumber(const QString &string)
{
    return QVZRArithmeticExpressionParser::isNumber(string);
}

void QVZRInstallTextInputHandlers()
{
    QVZRTextInputHandlerFactory::setSharedFactory(std::make_shared<QVZRTextInputHandlers>());
}
