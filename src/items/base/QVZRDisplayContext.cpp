#include "QVZRDisplayContext.h"

#include "QVZRItemRule.h"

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
    Q_UNUSED(item)
    return false;
}

bool QVZRDisplayContext::isEqualToDisplayContext(const QVZRDisplayContext &context) const
{
    Q_UNUSED(context)
    return false;
}

QString QVZRDisplayContext::description() const
{
    return QString();
}
