#include "QVZRScriptActionTextInputHandler.h"

#include "QVZRActionsLogging.h"
#include "QVZRScriptAction.h"
#include "QVZRScriptActionInfo.h"
#include "QVZRTextInputHandlers.h"

#include <stdexcept>

namespace zinnor {

QVZRScriptActionTextInputHandler::QVZRScriptActionTextInputHandler(std::shared_ptr<QVZRItem> item)
    : QVZRItemTextInputHandler(std::move(item))
{
    if (!this->item() || !this->item()->isScriptAction() || !scriptAction())
        throw std::invalid_argument("Expected QVZRScriptAction");
}

void QVZRScriptActionTextInputHandler::registerClass()
{
    QVZRTextInputHandlers::registerHandlerClass(staticClassName(), [](const std::shared_ptr<QVZRItem> &item) {
        // Only a script action takes this input; anything else gets none.
        if (!std::dynamic_pointer_cast<QVZRScriptAction>(item))
            return std::shared_ptr<QVZRTextInputHandler>();
        return std::static_pointer_cast<QVZRTextInputHandler>(std::make_shared<QVZRScriptActionTextInputHandler>(item));
    });
}

std::shared_ptr<QVZRScriptAction> QVZRScriptActionTextInputHandler::scriptAction() const
{
    return std::dynamic_pointer_cast<QVZRScriptAction>(item());
}

QString QVZRScriptActionTextInputHandler::textInputHistoryKey() const
{
    const auto action = scriptAction();
    return action && action->scriptActionInfo() ? action->scriptActionInfo()->bundleIdentifier() : QString();
}

QVImage QVZRScriptActionTextInputHandler::iconWithSize(const QSizeF &size, bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QVZRItemTextInputHandler::iconWithSize(size, true);
}

bool QVZRScriptActionTextInputHandler::wantsRepeatedTextInputDidChange() const
{
    const auto action = scriptAction();
    return action && action->canProvideTextInputLiveFeedback();
}

void QVZRScriptActionTextInputHandler::willBeginTextInput()
{
    m_inputToken = std::make_shared<char>(0);
    if (const auto action = scriptAction(); action && action->canProvideTextInputLiveFeedback())
        action->prepareForTextInputLiveFeedback();
}

void QVZRScriptActionTextInputHandler::didEndTextInput()
{
    // Whatever the script still answers goes nowhere.
    setItemListManager(nullptr);
    m_inputToken.reset();
    if (const auto action = scriptAction(); action && action->canProvideTextInputLiveFeedback())
        action->cleanUpAfterTextInputLiveFeedback();
}

void QVZRScriptActionTextInputHandler::textInputDidChange(const QString &string)
{
    const auto action = scriptAction();
    if (!action || !action->canProvideTextInputLiveFeedback())
        return;
    const bool suggestions = action->textInputLiveFeedbackAreSuggestions();
    const std::weak_ptr<QVZRItemListManager> manager = itemListManager();
    const std::weak_ptr<char> input = m_inputToken;
    action->liveFeedbackItemsForTextInputString(
        string, [manager, input, suggestions](const QVZRItemList &items, const QVError &error) {
            const auto list = manager.lock();
            if (!list || !input.lock())
                return;
            if (error) {
                qCWarning(lcActions).noquote() << QStringLiteral("Error: %1").arg(error.localizedDescription());
                return;
            }
            if (suggestions)
                list->setTextInputSuggestions(items, true);
            else
                list->setTextInputResult(items);
        });
}

std::shared_ptr<QVZRItem> QVZRScriptActionTextInputHandler::handleTabKeyEvent()
{
    const std::shared_ptr<QVZRItemListManager> &list = itemListManager();
    return list && list->isShowingTextInputResult() ? list->selectedItem() : nullptr;
}

} // namespace zinnor
