// The calculator's live row in the result list: the result of the text being
// typed (or, as an error row, the error's description), with the expression
// it belongs to. The calculator handler makes one after every evaluation;
// QVZRCalculatorHistoryItem derives from it for the rows of the history.
// Copying, pasting, Large Type and sending are the text item's: the row's
// text is its result.
#pragma once

#include "QVZRItemListTitleOptions.h"
#include "QVZRStringItem.h"

namespace zinnor {

class QVZRCalculatorResultItem : public QVZRStringItem, public QVZRItemListTitleEmphasis
{
public:
    // Made through resultItem() and errorItem().
    QVZRCalculatorResultItem(const QString &text, const QString &expression, bool isError);

    static std::shared_ptr<QVZRCalculatorResultItem> resultItem(const QString &expression, const QString &result);
    static std::shared_ptr<QVZRCalculatorResultItem> errorItem(const QString &errorDescription);

    static QString staticClassName() { return QStringLiteral("QVZRCalculatorResultItem"); }
    QString className() const override { return staticClassName(); }

    // The result in display form, or the error's description.
    QString result() const { return string(); }
    // The expression in display form; null for an error row.
    const QString &expression() const { return m_expression; }
    bool isError() const { return m_isError; }

    QString iconName(bool highlighted) const override;
    QString itemListTitleForDisplayContext(const QVZRDisplayContext *context, quint64 options) const override;
    // The list's title and how it is drawn (titleOptions()).
    QString itemListTitleForDisplayContext(const QVZRDisplayContext *context,
                                           QVZRItemListTitleOptions *options) const override;
    // How the title is drawn: a result row's whole title emphasized in the
    // increased size; an error row plain.
    virtual QVZRItemListTitleOptions titleOptions() const;
    bool hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const override;

private:
    bool m_isError = false;
    QString m_expression;
};

} // namespace zinnor
