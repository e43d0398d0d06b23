// The built-in actions on running applications: Quit, Force Quit, Hide and
// Hide Others take the applications sent to them (one or a selection, by
// their paths), and Running Applications lists the user's applications,
// most recently active first.
//
// A process action looks every path up among the running applications
// before it touches any: when one of them does not run, nothing happens and
// the action fails.
#pragma once

#include "QVProcess.h"
#include "QVZRAction.h"

namespace zinnor {

class QVZRProcessAction : public QVZRAction
{
public:
    QVZRActionDescription actionDescription() const override;
    // Without argument, with an argument without paths, or with a path that
    // is no running application: -1. Else each application is sent the
    // action in the order of the paths (4).
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;

protected:
    // Whether the action can be done on this desktop (it logs why not).
    virtual bool isAvailable() const { return true; }
    // The message sent to each application.
    virtual void performOnProcess(QVProcess &process) const = 0;
};

class QVZRQuitAction : public QVZRProcessAction
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRQuitAction"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedActionName() const override { return QStringLiteral("Quit Application"); }
    QString iconName(bool highlighted) const override;

protected:
    // Asks it to quit (its windows are asked to close, so it may ask to save).
    void performOnProcess(QVProcess &process) const override;
};

class QVZRForceQuitAction : public QVZRProcessAction
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRForceQuitAction"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedActionName() const override { return QStringLiteral("Force Quit Application"); }
    QString iconName(bool highlighted) const override;

protected:
    void performOnProcess(QVProcess &process) const override { process.kill(); }
};

class QVZRHideAction : public QVZRProcessAction
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRHideAction"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedActionName() const override { return QStringLiteral("Hide Application"); }
    QString iconName(bool highlighted) const override;

protected:
    bool isAvailable() const override;
    void performOnProcess(QVProcess &process) const override { process.hide(); }
};

class QVZRHideOthersAction : public QVZRProcessAction
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRHideOthersAction"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedActionName() const override { return QStringLiteral("Hide Others"); }
    QString iconName(bool highlighted) const override;

protected:
    bool isAvailable() const override;
    void performOnProcess(QVProcess &process) const override { process.hideOthers(); }
};

class QVZRRunningApplicationsAction : public QVZRAction
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRRunningApplicationsAction"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedActionName() const override { return QStringLiteral("Running Applications"); }
    QVZRActionDescription actionDescription() const override;
    QString iconName(bool highlighted) const override;
    bool hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const override;
    // The process items, most recently active first.
    QVZRItemList children(quint64 browseOptions = 0, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;
    qint64 itemListMode() const override { return 3; }
    // Without argument its list shows (7); an argument fails.
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
};

} // namespace zinnor
