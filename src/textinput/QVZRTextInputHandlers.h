// The text input library's handler factory: makes the handlers of this
// library by class name (the item handler, the calculator, the calendar
// input, Open Location, the search templates' input, the web searches with
// suggestions, the character, colour and text inputs and the file content
// search) and the calculator and Open Location inputs preset with text,
// the handlers of the main window's item commands (rename, new folder,
// appending and prepending text, shell commands),
// answers the arithmetic test of the calculator's parser, and has no text
// services (no services scanner exists on this system). Handlers of higher
// libraries (the script actions' input) join it by class name through
// registerHandlerClass(). The program installs it at start-up with
// QVZRInstallTextInputHandlers().
#pragma once

#include "QVZRTextInputHandler.h"

#include <functional>

namespace zinnor {

class QVZRTextInputHandlers : public QVZRTextInputHandlerFactory
{
public:
    QVZRTextInputHandlers() = default;

    // Makes the handlers of a class that this library cannot see; a null
    // maker forgets the class. Main thread.
    using HandlerMaker = std::function<std::shared_ptr<QVZRTextInputHandler>(const std::shared_ptr<QVZRItem> &item)>;
    static void registerHandlerClass(const QString &className, HandlerMaker maker);

    std::shared_ptr<QVZRTextInputHandler> handlerWithClassName(const QString &className,
                                                                const std::shared_ptr<QVZRItem> &item) override;
    std::shared_ptr<QVZRTextInputHandler> calculatorHandlerWithString(const QString &string, bool selected) override;
    std::shared_ptr<QVZRTextInputHandler> urlHandlerWithURLFragment(const QString &fragment) override;
    bool isBasicArithmeticExpression(const QString &string, bool allowPartialExpression) override;
    bool isNumber(const QString &string) override;
    bool looksLikeTelephoneNumber(const QString &string) override;
    std::shared_ptr<QVZRTextInputHandler> textHandlerWithString(const QString &string) override;
    std::shared_ptr<QVZRTextInputHandler> renameHandlerForItem(const std::shared_ptr<QVZRItem> &item) override;
    std::shared_ptr<QVZRTextInputHandler> newFolderHandlerForItem(const std::shared_ptr<QVZRItem> &item) override;
    std::shared_ptr<QVZRTextInputHandler>
    newFolderWithSelectionHandlerForItem(const std::shared_ptr<QVZRItem> &item) override;
    std::shared_ptr<QVZRTextInputHandler> appendTextHandlerForItem(const std::shared_ptr<QVZRItem> &item) override;
    std::shared_ptr<QVZRTextInputHandler> prependTextHandlerForItem(const std::shared_ptr<QVZRItem> &item) override;
    bool canAddTextToItem(const std::shared_ptr<QVZRItem> &item) override;
    std::shared_ptr<QVZRTextInputHandler> spotlightHandler() override;
    std::shared_ptr<QVZRTextInputHandler>
    fileContentSearchHandlerForItem(const std::shared_ptr<QVZRItem> &item) override;
    bool canSearchFileContentsForItem(const std::shared_ptr<QVZRItem> &item) override;
    std::shared_ptr<QVZRTextInputHandler> shellCommandHandlerWithDirectory(const QString &directory,
                                                                            const QString &filename) override;
};

// Installs the factory as the shared one, and removes the form search pages
// now and when the program quits.
void QVZRInstallTextInputHandlers();

} // namespace zinnor
