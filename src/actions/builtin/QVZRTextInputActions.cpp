/*
 * Ties four built-in actions to the text input handlers that take their text. Each action names
 * its handler by class name, and each builds its description by passing the base class's through
 * withTextArgument(). The calculator also reads its history from its handler, both to say whether
 * it can be browsed and to list it. Add Reminder takes its name and icon from its parent list. It
 * and the calculator answer an open themselves, while the other two keep the inherited behaviour.
 */
#include "QVZRTextInputActions.h"

#include "QVLocalization.h"
#include "QVZRCalculatorTextInputHandler.h"
#include "QVZRSpotlightTextInputHandler.h"
#include "QVZRStoredClassNames.h"
#include "QVZRStringItem.h"
#include "QVZRURLTextInputHandler.h"

namespace zinnor {

namespace {

// Takes the description by value and hands it back, so a caller can go on adding to it, as Add
// Reminder does with its result.
QVZRActionDescription withTextArgument(QVZRActionDescription description)
{
    description.setArgumentDescription(QVLocalizedString(QStringLiteral("Text")));
    return description;
}

} // namespace

// ---------------------------------------------------------------------------
// Calculator.

QVZRActionDescription QVZRBuiltInCalculatorAction::actionDescription() const
{
    return withTextArgument(QVZRAction::actionDescription());
}

QString QVZRBuiltInCalculatorAction::iconName(bool) const
{
    return QStringLiteral("Calculator");
}

QString QVZRBuiltInCalculatorAction::defaultTextInputHandlerClass() const
{
    return QVZRCalculatorTextInputHandler::staticClassName();
}

bool QVZRBuiltInCalculatorAction::hasChildrenForDisplayContext(const QVZRDisplayContext *, quint64) const
{
    // Tests the same list that children() returns, so the two agree: an empty history offers
    // nothing to browse. Change the source in both together.
    return !QVZRCalculatorTextInputHandler::historyItems().isEmpty();
}

QVZRItemList QVZRBuiltInCalculatorAction::children(quint64, std::shared_ptr<QVZRItem> *) const
{
    return QVZRCalculatorTextInputHandler::historyItems();
}

QVZRActionResponse QVZRBuiltInCalculatorAction::openInDisplayContext(const QVZRDisplayContext *,
                                                                     const std::shared_ptr<QVZRItem> &argument,
                                                                     QVZRLaunchOptions, QVZRItemList *)
{
    return enterTextInput(argument);
}

// ---------------------------------------------------------------------------
// Open Location and Search in Spotlight.

QVZRActionDescription QVZROpenLocationAction::actionDescription() const
{
    return withTextArgument(QVZRAction::actionDescription());
}

QString QVZROpenLocationAction::iconName(bool) const
{
    return QStringLiteral("OpenLocation");
}

QString QVZROpenLocationAction::defaultTextInputHandlerClass() const
{
    return QVZRURLTextInputHandler::staticClassName();
}

QVZRActionDescription QVZRSearchInSpotlightAction::actionDescription() const
{
    return withTextArgument(QVZRAction::actionDescription());
}

QString QVZRSearchInSpotlightAction::iconName(bool) const
{
    return QStringLiteral("Spotlight");
}

QString QVZRSearchInSpotlightAction::defaultTextInputHandlerClass() const
{
    return QVZRSpotlightTextInputHandler::staticClassName();
}

// ---------------------------------------------------------------------------
// Add Reminder.

std::shared_ptr<QVZRAddReminderAction>
QVZRAddReminderAction::actionWithParent(const std::shared_ptr<QVZRObject> &parent)
{
    // A null parent, or one that is no QVZRItem, makes the cast null; the action is still created,
    // with an empty locator.
    const auto *list = dynamic_cast<const QVZRItem *>(parent.get());
    return QVZRItem::create<QVZRAddReminderAction>(parent, list ? list->resourceLocator() : QString());
}

std::shared_ptr<QVZRItem> QVZRAddReminderAction::parentListItem() const
{
    // Null when there is no parent or it is not an item, so callers must test it; displayName()
    // and iconWithSize() then fall back to the action's own.
    return std::dynamic_pointer_cast<QVZRItem>(parentObject());
}

QString QVZRAddReminderAction::displayName() const
{
    const std::shared_ptr<QVZRItem> list = parentListItem();
    return list ? list->displayName() : QVZRAction::displayName();
}

QVImage QVZRAddReminderAction::iconWithSize(const QSizeF &size, bool highlighted) const
{
    const std::shared_ptr<QVZRItem> list = parentListItem();
    return list ? list->iconWithSize(size, highlighted) : QVZRAction::iconWithSize(size, highlighted);
}

QVZRActionDescription QVZRAddReminderAction::actionDescription() const
{
    QVZRActionDescription description = withTextArgument(QVZRAction::actionDescription());
    description.setResultDescription(localizeString(QStringLiteral("The newly created reminder.")));
    return description;
}

QString QVZRAddReminderAction::defaultTextInputHandlerClass() const
{
    return QVZRStoredClassNames::CalendarTextInputHandler;
}

QVZRActionResponse QVZRAddReminderAction::openInDisplayContext(const QVZRDisplayContext *,
                                                               const std::shared_ptr<QVZRItem> &, QVZRLaunchOptions,
                                                               QVZRItemList *)
{
    // The argument is ignored, unlike in the calculator, which hands its own to enterTextInput().
    // When checkTextInputHandler() says no, the open fails instead of asking for text.
    return checkTextInputHandler() ? QVZRActionResponseEnterText : QVZRActionResponseFailed;
}

} // namespace zinnor
