/*
 * Answers what a browsed list shows from the parent item, option bits and sub-search given at
 * construction, none of which change afterwards. The questions read these values and the items
 * handed in, so they can be asked in any order.
 */
#include "QVZRDisplayContext.h"

#include "QVZRItemRule.h"

namespace zinnor {

std::shared_ptr<QVZRDisplayContext>
QVZRDisplayContext::displayContextWithParentItem(std::shared_ptr<QVZRItem> parentItem, QVZRBrowseOptions options,
                                                 std::shared_ptr<QVZRSubsearchResult> subsearchResult)
{
    return std::make_shared<QVZRDisplayContext>(std::move(parentItem), options, std::move(subsearchResult));
}

QVZRDisplayContext::QVZRDisplayContext(std::shared_ptr<QVZRItem> parentItem, QVZRBrowseOptions options,
                                       std::shared_ptr<QVZRSubsearchResult> subsearchResult)
    : m_parentItem(std::move(parentItem))
    , m_options(options)
    , m_subsearchResult(std::move(subsearchResult))
{ }

bool QVZRDisplayContext::isBrowsingInfo() const
{
    return m_options & QVZRBrowseOptionInfoItems;
}

bool QVZRDisplayContext::isShowingSiblingsOfItem(const QVZRItem &item) const
{
    // With the sub-search bit set even a rule item's list is judged by parents, in the comparison
    // below.
    if (!(m_options & QVZRBrowseOptionSubsearch) && m_parentItem && m_parentItem->isRuleItem()) {
        // A rule that lists one folder's contents: every listed item is a
        // sibling of the others, whatever its parent.
        const std::shared_ptr<QVZRItemRule> rule = m_parentItem->indexingRule();
        // A rule item that has no rule, or whose rule lists something other than a folder's
        // contents, shows no siblings.
        return rule && rule->listsFolderContents();
    }
    const std::shared_ptr<QVZRItem> itemParent = item.parentItem();
    return m_parentItem && itemParent && m_parentItem->isEqual(*itemParent);
}

bool QVZRDisplayContext::isEqualToDisplayContext(const QVZRDisplayContext &context) const
{
    if (this == &context)
        return true;
    // Two separate contexts without a parent are unequal even with the same options.
    if (m_options != context.m_options || !context.m_parentItem || !m_parentItem)
        return false;
    return context.m_parentItem->isEqual(*m_parentItem);
}

QString QVZRDisplayContext::description() const
{
    const QString base = QStringLiteral("<QVZRDisplayContext: 0x%1>").arg(quintptr(this), 0, 16);
    const QString parent = m_parentItem ? m_parentItem->description() : QStringLiteral("(null)");
    const QString abbreviation = m_subsearchResult ? m_subsearchResult->abbreviation() : QStringLiteral("(null)");
    // The options are padded to eight digits: 0x120 prints as 0x00000120. All arguments go in with
    // one call, so a "%1" inside the parent's description stays as it is.
    return QStringLiteral("%1 {parent=%2 options=0x%3 subsearchResult.abbreviation=%4}")
        .arg(base, parent, QStringLiteral("%1").arg(m_options, 8, 16, QLatin1Char('0')), abbreviation);
}

} // namespace zinnor
