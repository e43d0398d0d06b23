// A row of the calculator's history: "2+3 = 5", the result emphasized. The
// calculator shows the history below its live row; the Calculator action
// lists it as its children. While a history row is selected in the
// calculator, its result replaces the user's selection in the field.
#pragma once

#include "QVZRCalculatorResultItem.h"

namespace zinnor {

class QVZRCalculatorHistoryItem : public QVZRCalculatorResultItem
{
public:
    QVZRCalculatorHistoryItem(const QString &expression, const QString &result);

    static std::shared_ptr<QVZRCalculatorHistoryItem> historyItem(const QString &expression, const QString &result);

    static QString staticClassName() { return QStringLiteral("QVZRCalculatorHistoryItem"); }
    QString className() const override { return staticClassName(); }

    qint64 textInputSuggestionReplacementBehavior() const override;
    QString defaultTextInputHandlerClass() const override;
    // The calculator with this row's expression as its history string, so
    // that it opens with the expression selected (the Space key on a row).
    std::shared_ptr<QVZRTextInputHandler> textInputHandlerForSpaceKey() const;
    // Opens the Calculator action with this row as its argument.
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context, const std::shared_ptr<QVZRItem> &argument,
                                            QVZRLaunchOptions options, QVZRItemList *items) override;
    QString openActionName() const override;
    QString iconName(bool highlighted) const override;
    QString itemListTitleForDisplayContext(const QVZRDisplayContext *context, quint64 options) const override;
    QVZRItemListTitleOptions titleOptions() const override;
};

} // namespace zinnor
