// The text input library's handler factory: makes the handlers of this
// library by class name (the item handler, the calculator and Open
// Location), makes the calculator and Open Location inputs that typed and
// pasted text switch to, answers the arithmetic test of the calculator's
// parser, and has no text services (no services scanner exists on this
// system). The program installs it at
// start-up with QVZRInstallTextInputHandlers().
#pragma once

#include "QVZRTextInputHandler.h"

class QVZRTextInputHandlers : public QVZRTextInputHandlerFactory
{
public:
    QVZRTextInputHandlers() = default;

    std::shared_ptr<QVZRTextInputHandler> handlerWithClassName(const QString &className,
                                                                const std::shared_ptr<QVZRItem> &item) override;
    bool isBasicArithmeticExpression(const QString &string, bool allowPartialExpression) override;
    bool isNumber(const QString &string) override;
    std::shared_ptr<QVZRTextInputHandler> calculatorHandlerWithString(const QString &string, bool selected) override;
    std::shared_ptr<QVZRTextInputHandler> urlHandlerWithURLFragment(const QString &fragment) override;
};

// Installs the factory as the shared one.
void QVZRInstallTextInputHandlers();
