// The built-in entrances to text inputs: Calculator (its history as
// children, "=" finds it), Open Location, Search in Spotlight (a search of
// file names and contents here) and Add Reminder (a new reminder in its
// parent's list). The handlers do the work; an action whose handler this
// build cannot make beeps and says so in the log.
//
// The Calculator action's stored class name is "QVZRCalculatorAction"; its
// C++ name differs from the calculator's interface of that name, whose maker
// QVZRBuiltInActions installs.
#pragma once

#include "QVZRAction.h"

namespace zinnor {

class QVZRBuiltInCalculatorAction : public QVZRAction
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRCalculatorAction"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedActionName() const override { return QStringLiteral("Calculator"); }
    QVZRActionDescription actionDescription() const override;
    QString iconName(bool highlighted) const override;
    QString searchPrefix() const override { return QStringLiteral("="); }
    QString defaultTextInputHandlerClass() const override;
    // The calculator history, browsable once it holds a calculation.
    bool hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const override;
    QVZRItemList children(quint64 browseOptions = 0, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;
    // A sent text becomes the calculator's last expression; the calculator
    // starts (5).
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
};

class QVZROpenLocationAction : public QVZRAction
{
public:
    static QString staticClassName() { return QStringLiteral("QVZROpenLocationAction"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedActionName() const override { return QStringLiteral("Open Location"); }
    QVZRActionDescription actionDescription() const override;
    QString iconName(bool highlighted) const override;
    QString defaultTextInputHandlerClass() const override;
};

class QVZRSearchInSpotlightAction : public QVZRAction
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRSearchInSpotlightAction"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedActionName() const override { return QStringLiteral("Search in Spotlight"); }
    QVZRActionDescription actionDescription() const override;
    QString iconName(bool highlighted) const override;
    QString defaultTextInputHandlerClass() const override;
};

class QVZRAddReminderAction : public QVZRAction
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRAddReminderAction"); }
    QString className() const override { return staticClassName(); }
    // The action of the reminder list: its locator is the list's, so each
    // list has its own.
    static std::shared_ptr<QVZRAddReminderAction> actionWithParent(const std::shared_ptr<QVZRObject> &parent);

    QString nonLocalizedActionName() const override { return QStringLiteral("Add Reminder"); }
    // The list's name and icon.
    QString displayName() const override;
    QString textSearchTitle() const override { return displayName(); }
    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;
    QVZRActionDescription actionDescription() const override;
    QString defaultTextInputHandlerClass() const override;
    bool isCodeSignatureRequired() const override { return false; }
    // The reminder input starts (5), without a sent item's text.
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;

private:
    std::shared_ptr<QVZRItem> parentListItem() const;
};

} // namespace zinnor
