/*
 * Builds the list row for a calculator answer or an error description through one constructor,
 * whose flag then decides the icon, the kept expression and the title's emphasis. The title and
 * the range emphasized in it both come from string(), so they stay in step.
 */
#include "QVZRCalculatorResultItem.h"

namespace zinnor {

QVZRCalculatorResultItem::QVZRCalculatorResultItem(const QString &text, const QString &expression, bool isError)
    : QVZRStringItem(text)
    , m_isError(isError)
    , m_expression(isError ? QString() : expression)
{ }

std::shared_ptr<QVZRCalculatorResultItem> QVZRCalculatorResultItem::resultItem(const QString &expression,
                                                                               const QString &result)
{
    // The constructor takes the text before the expression, the reverse of this function's
    // parameters; both are QString, so a swap would still compile.
    return QVZRItem::create<QVZRCalculatorResultItem>(nullptr, result, result, expression, false);
}

std::shared_ptr<QVZRCalculatorResultItem> QVZRCalculatorResultItem::errorItem(const QString &errorDescription)
{
    return QVZRItem::create<QVZRCalculatorResultItem>(nullptr, errorDescription, errorDescription, QString(), true);
}

QString QVZRCalculatorResultItem::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return m_isError ? QStringLiteral("Caution") : QStringLiteral("CalculatorResult");
}

QString QVZRCalculatorResultItem::itemListTitleForDisplayContext(const QVZRDisplayContext *context,
                                                                 quint64 options) const
{
    Q_UNUSED(context)
    Q_UNUSED(options)
    return string();
}

QString QVZRCalculatorResultItem::itemListTitleForDisplayContext(const QVZRDisplayContext *context,
                                                                 QVZRItemListTitleOptions *options) const
{
    // Null is accepted when only the title is wanted. titleOptions() is virtual, so a derived
    // row's styling applies here too.
    if (options)
        *options = titleOptions();
    // The cast selects the quint64 overload; a bare 0 would also convert to a null pointer and be
    // ambiguous.
    return itemListTitleForDisplayContext(context, quint64(0));
}

QVZRItemListTitleOptions QVZRCalculatorResultItem::titleOptions() const
{
    if (m_isError)
        return {};
    // For the result "1024" the range is {0, 4}.
    return QVZRItemListTitleOptions{QVRange{0, string().size()}, true, false};
}

bool QVZRCalculatorResultItem::hasChildrenForDisplayContext(const QVZRDisplayContext *context,
                                                             quint64 browseOptions) const
{
    Q_UNUSED(context)
    Q_UNUSED(browseOptions)
    return false;
}

} // namespace zinnor
