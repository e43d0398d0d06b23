/*
 * Finds and calls methods by name along a chain built afresh for each request from the widget
 * parents and two side tables. responders() builds the chain, targetForAction() picks its first
 * member with a matching method, and perform() invokes it. Sending and validating search the same
 * way, so an item's enabled state matches what sending it would reach, as long as the focus stays
 * put.
 */
#include "QVResponderChain.h"

#include <QApplication>
#include <QHash>
#include <QMetaMethod>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace zinnor {

namespace {

// Responders inserted after each widget, and window controllers, by object;
// both forget an object as it is destroyed.
struct ChainTables
{
    // The keys are addresses used for lookup only. The values are guarded pointers, which become
    // null when a responder or controller is destroyed.
    QHash<const QObject *, QList<QPointer<QObject>>> inserted;
    QHash<const QObject *, QPointer<QObject>> controllers;
};

ChainTables &tables()
{
    static ChainTables instance;
    return instance;
}

void forgetOnDestruction(QObject *object)
{
    // One connection per object is enough; the property marks it.
    if (object->property("_qvResponderTracked").toBool())
        return;
    object->setProperty("_qvResponderTracked", true);
    // By the time this runs the object is partly destroyed, so its address serves only as a key.
    // Without the removal, a new widget at the same address would inherit the old entries.
    QObject::connect(object, &QObject::destroyed, [object] {
        tables().inserted.remove(object);
        tables().controllers.remove(object);
    });
}

enum class Form { none, withSender, plain };

Form formOf(const QObject *object, const QByteArray &action)
{
    if (!object || action.isEmpty())
        return Form::none;
    const QMetaObject *meta = object->metaObject();
    const auto invokable = [&](const QByteArray &signature) {
        const int index = meta->indexOfMethod(signature.constData());
        if (index < 0)
            return false;
        const QMetaMethod method = meta->method(index);
        // indexOfMethod() finds signals as well; accepting one would make an object that merely
        // emits a signal of that name count as a performer.
        return method.methodType() == QMetaMethod::Slot || method.methodType() == QMetaMethod::Method;
    };
    // The form with a sender wins when a class has both: "copy" is looked up as "copy(QObject*)"
    // and then as "copy()".
    if (invokable(action + "(QObject*)"))
        return Form::withSender;
    if (invokable(action + "()"))
        return Form::plain;
    return Form::none;
}

bool perform(QObject *target, const QByteArray &action, QObject *sender)
{
    switch (formOf(target, action)) {
    case Form::withSender:
        // The result says whether the method was called, not whether it achieved anything.
        return QMetaObject::invokeMethod(target, action.constData(), Qt::DirectConnection, Q_ARG(QObject *, sender));
    case Form::plain:
        return QMetaObject::invokeMethod(target, action.constData(), Qt::DirectConnection);
    case Form::none:
        break;
    }
    return false;
}

// The answer of an invokable `bool name(QObject *)`, when the target has one.
std::optional<bool> askValidation(QObject *target, const char *name, QObject *item)
{
    const QByteArray signature = QByteArray(name) + "(QObject*)";
    const int index = target->metaObject()->indexOfMethod(signature.constData());
    // A method of that name that returns something other than bool counts as absent, so validation
    // moves on to the next question.
    if (index < 0 || target->metaObject()->method(index).returnType() != QMetaType::Bool)
        return std::nullopt;
    bool answer = false;
    if (!QMetaObject::invokeMethod(target, name, Qt::DirectConnection, Q_RETURN_ARG(bool, answer),
                                   Q_ARG(QObject *, item)))
        return std::nullopt;
    return answer;
}

} // namespace

namespace QVResponderChain {

void insertResponderAfter(QWidget *widget, QObject *responder)
{
    if (!widget || !responder)
        return;
    auto &list = tables().inserted[widget];
    // Inserting a responder again moves it to the end of the list instead of adding it twice.
    list.removeAll(responder);
    list.append(responder);
    forgetOnDestruction(widget);
}

void removeResponder(QWidget *widget, QObject *responder)
{
    auto it = tables().inserted.find(widget);
    if (it == tables().inserted.end())
        return;
    it->removeAll(responder);
    if (it->isEmpty())
        tables().inserted.erase(it);
}

void setWindowController(QWidget *window, QObject *controller)
{
    if (!window)
        return;
    if (controller) {
        tables().controllers.insert(window, controller);
        forgetOnDestruction(window);
    } else {
        tables().controllers.remove(window);
    }
}

QObject *windowController(const QWidget *window)
{
    return window ? tables().controllers.value(window).data() : nullptr;
}

QList<QObject *> responders(QWidget *start)
{
    if (!start)
        start = QApplication::focusWidget();
    QList<QObject *> chain;
    if (!start)
        return chain;
    // The walk stops at the first window, so a dialog's chain does not continue into the window
    // that is its parent.
    for (QWidget *widget = start; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        chain.append(widget);
        for (const QPointer<QObject> &responder : tables().inserted.value(widget))
            if (responder)
                chain.append(responder.data());
    }
    if (QObject *controller = windowController(start->window()))
        chain.append(controller);
    return chain;
}

bool respondsToAction(const QObject *object, const QByteArray &action)
{
    return formOf(object, action) != Form::none;
}

QObject *targetForAction(const QByteArray &action, QWidget *start)
{
    for (QObject *responder : responders(start))
        if (respondsToAction(responder, action))
            return responder;
    return nullptr;
}

bool tryToPerform(const QByteArray &action, QWidget *start, QObject *sender)
{
    QObject *target = targetForAction(action, start);
    return target && perform(target, action, sender);
}

bool sendAction(const QByteArray &action, QObject *target, QObject *sender)
{
    // A given target is final: when it lacks the method the action fails and the chain is not
    // searched.
    if (target)
        return perform(target, action, sender);
    return tryToPerform(action, nullptr, sender);
}

bool validateAction(const QByteArray &action, QObject *target, QObject *item, bool isToolbarItem)
{
    // The same search as sendAction() makes without a target.
    if (!target)
        target = targetForAction(action, nullptr);
    if (!target || !respondsToAction(target, action))
        return false;
    // A toolbar answer is final even when it is false; only its absence leads to the general
    // question below.
    if (isToolbarItem)
        if (const auto answer = askValidation(target, "validateToolbarItem", item))
            return *answer;
    if (const auto answer = askValidation(target, "validateUserInterfaceItem", item))
        return *answer;
    return true;
}

} // namespace QVResponderChain

} // namespace zinnor
