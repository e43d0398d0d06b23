// The built-in actions over lists kept elsewhere in the program: Recent
// Items (the items used in the main window, browsable even when empty),
// Clear Recent Items and Clear Text Input History. The clipboard history's
// pair lives with the clipboard history, the running applications' list
// with the process actions.
//
// The recent-items action is one shared instance that the action scanner
// re-parents to the actions rule on each scan. Main thread, but for the
// scanner's re-parenting.
#pragma once

#include "QVZRAction.h"

namespace zinnor {

// "no items", "1 item", "<n> items" (the default string table).
QString QVZRItemCountSubtitle(qsizetype count);

class QVZRRecentItemsAction : public QVZRAction
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRRecentItemsAction"); }
    QString className() const override { return staticClassName(); }
    // Made on first use, without parent; kept for the program's life.
    static const std::shared_ptr<QVZRRecentItemsAction> &sharedInstance();

    QString nonLocalizedActionName() const override { return QStringLiteral("Recent Items"); }
    QVZRActionDescription actionDescription() const override;
    QString iconName(bool highlighted) const override;
    QString itemListSubtitleForDisplayContext(const QVZRDisplayContext *context,
                                              QVRange *emphasizedRange) const override;
    // Opening it does not itself make a recent item.
    bool shouldAddToRecentItems() const override { return false; }
    bool hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const override;
    QVZRItemList children(quint64 browseOptions = 0, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;
    qint64 itemListMode() const override { return 2; }
    // Without argument its list shows (7); an argument fails.
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
};

class QVZRClearRecentItemsAction : public QVZRAction
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRClearRecentItemsAction"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedActionName() const override { return QStringLiteral("Clear Recent Items"); }
    QString iconName(bool highlighted) const override;
    // Empties the list and shows the (empty) Recent Items action (12).
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
};

class QVZRClearTextInputHistoryAction : public QVZRAction
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRClearTextInputHistoryAction"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedActionName() const override { return QStringLiteral("Clear Text Input History"); }
    QVZRActionDescription actionDescription() const override;
    QString iconName(bool highlighted) const override;
    // Forgets every text input's history (1).
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
};

} // namespace zinnor
