// The built-in actions over the clipboard history: Clipboard History, which
// lists its entries (browsable even when empty) and which the main window
// browses when the user asks for the history, and Clear Clipboard History.
//
// The list action is one shared instance: the action scanner re-parents it
// to the actions rule on each scan, and the program hands it to the main
// window's controller at start-up. Its stored class name is
// "QVZRClipboardHistoryAction"; the C++ name differs from the controller's
// interface of that name. Main thread, but for the scanner's re-parenting.
#pragma once

#include "QVZRAction.h"

namespace zinnor {

class QVZRClipboardHistoryListAction : public QVZRAction
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRClipboardHistoryAction"); }
    QString className() const override { return staticClassName(); }
    // Made on first use, without parent; kept for the program's life.
    static const std::shared_ptr<QVZRClipboardHistoryListAction> &sharedInstance();

    QString nonLocalizedActionName() const override { return QStringLiteral("Clipboard History"); }
    QVZRActionDescription actionDescription() const override;
    QString iconName(bool highlighted) const override;
    // The number of entries.
    QString itemListSubtitleForDisplayContext(const QVZRDisplayContext *context,
                                              QVRange *emphasizedRange) const override;
    qint64 singleItemListBehavior() const override { return 1; }
    bool hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const override;
    QVZRItemList children(quint64 browseOptions = 0, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;
    qint64 itemListMode() const override { return 4; }
    // Without argument its list shows (7); an argument fails.
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
};

class QVZRClearClipboardHistoryAction : public QVZRAction
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRClearClipboardHistoryAction"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedActionName() const override { return QStringLiteral("Clear Clipboard History"); }
    QString iconName(bool highlighted) const override;
    // Empties the history and shows the (empty) Clipboard History action (12).
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
};

} // namespace zinnor
