/*
 * Presents a stored calculation as a row that can be shown, typed from again or opened. The title
 * is built from the expression and the result, and the emphasis range is computed from that same
 * title, so the two have to change together. Typing goes on in a calculator handler given the
 * expression, while opening is passed on to the Calculator action with the row itself as the
 * argument.
 */
#include "QVZRCalculatorHistoryItem.h"

#include "QVLocalization.h"
#include "QVZRCalculatorAction.h"
#include "QVZRCalculatorTextInputHandler.h"
#include "QVZRTextInputHandler.h"

namespace zinnor {

// The base class takes the result before the expression, the reverse of the order here; both are
// strings, so a swap would compile unnoticed.
QVZRCalculatorHistoryItem::QVZRCalculatorHistoryItem(const QString &expression, const QString &result)
    : QVZRCalculatorResultItem(result, expression, false)
{ }

std::shared_ptr<QVZRCalculatorHistoryItem> QVZRCalculatorHistoryItem::historyItem(const QString &expression,
                                                                                  const QString &result)
{
    return QVZRItem::create<QVZRCalculatorHistoryItem>(nullptr, result, expression, result);
}

qint64 QVZRCalculatorHistoryItem::textInputSuggestionReplacementBehavior() const
{
    return QVZRTextInputSuggestionReplacementSelectedRange;
}

QString QVZRCalculatorHistoryItem::defaultTextInputHandlerClass() const
{
    return QVZRCalculatorTextInputHandler::staticClassName();
}

std::shared_ptr<QVZRTextInputHandler> QVZRCalculatorHistoryItem::textInputHandlerForSpaceKey() const
{
    // May be null, in which case the caller receives null and no history string is registered.
    std::shared_ptr<QVZRTextInputHandler> handler = defaultTextInputHandler();
    if (handler)
        handler->registerTextInputHistoryString(expression());
    return handler;
}

QVZRActionResponse QVZRCalculatorHistoryItem::openInDisplayContext(const QVZRDisplayContext *context,
                                                                   const std::shared_ptr<QVZRItem> &argument,
                                                                   QVZRLaunchOptions options, QVZRItemList *items)
{
    Q_UNUSED(argument)
    const std::shared_ptr<QVZRItem> action = QVZRCalculatorAction::actionWithParent(nullptr);
    if (!action)
        return QVZRActionResponseFailed;
    // The incoming argument is dropped because this row takes its place. shared_from_this()
    // requires the row to be owned by a shared_ptr already, as one made by historyItem() is.
    return action->openInDisplayContext(context, std::static_pointer_cast<QVZRItem>(shared_from_this()), options,
                                        items);
}

QString QVZRCalculatorHistoryItem::openActionName() const
{
    return QVLocalizedString(QStringLiteral("Open in Calculator"));
}

QString QVZRCalculatorHistoryItem::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QStringLiteral("CalculatorResultHistory");
}

QString QVZRCalculatorHistoryItem::itemListTitleForDisplayContext(const QVZRDisplayContext *context,
                                                                  quint64 options) const
{
    Q_UNUSED(context)
    Q_UNUSED(options)
    return QStringLiteral("%1 = %2").arg(expression(), result());
}

QVZRItemListTitleOptions QVZRCalculatorHistoryItem::titleOptions() const
{
    // The range is counted back from the title's end, so a result whose digits also occur in the
    // expression is still marked correctly: "2+3 = 5" has 7 characters, giving start 6 and length
    // 1. The null context is harmless since the title ignores it.
    const qsizetype titleLength = itemListTitleForDisplayContext(nullptr, quint64(0)).size();
    return QVZRItemListTitleOptions{QVRange{titleLength - result().size(), result().size()}, false, true};
}

} // namespace zinnor
