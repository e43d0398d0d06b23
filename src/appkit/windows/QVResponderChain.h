// Actions performed by name along a chain of responders, as the settings,
// index and editor windows route their menu items, toolbar items and table
// keys: the table view, the menu button and the click-to-act label send an
// action ("toggleSelectedCheckboxes", "rightArrowNavigation", …) without
// knowing which object performs it.
//
// The chain of a widget: the widget, the responders inserted after it (a
// table's controller), then its parent with the responders inserted after
// that, and so on up to its window, then the window's controller. A
// responder performs an action when its class has an invokable method (slot
// or Q_INVOKABLE) of that name taking the sender (QObject *) or nothing.
// A target validates an action through the invokable
// `bool validateToolbarItem(QObject *)` (toolbar items only) or
// `bool validateUserInterfaceItem(QObject *)`; without either it is enabled.
// Main thread only.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

class QWidget;

namespace zinnor {

namespace QVResponderChain {

// Puts a responder right after the widget in the chain (after those inserted
// before it). The entry goes when either object is destroyed.
void insertResponderAfter(QWidget *widget, QObject *responder);
void removeResponder(QWidget *widget, QObject *responder);
// The window's controller, last in the chain of every widget in the window.
void setWindowController(QWidget *window, QObject *controller);
QObject *windowController(const QWidget *window);

// The chain from the widget (the application's focus widget when null).
QList<QObject *> responders(QWidget *start);
// Whether the object itself performs the action.
bool respondsToAction(const QObject *object, const QByteArray &action);
// The first responder in the chain from start that performs the action.
QObject *targetForAction(const QByteArray &action, QWidget *start);
// Performs the action on the first responder of the chain from start that
// performs it; false when none does.
bool tryToPerform(const QByteArray &action, QWidget *start, QObject *sender);
// Performs the action on the target when given (which must perform it), else
// on the chain of the focus widget; false when nothing performed it.
bool sendAction(const QByteArray &action, QObject *target, QObject *sender);
// Whether an item that sends the action (to the target, or along the focus
// widget's chain) is enabled: disabled without a target; else the target's
// validation decides (validateToolbarItem first when asked to).
bool validateAction(const QByteArray &action, QObject *target, QObject *item, bool isToolbarItem = false);

} // namespace QVResponderChain

} // namespace zinnor
