/*
 * Changes the browsing path only at its end and tolerates an empty path there.
 */
#include "QVZRItemListNavigator.h"

namespace zinnor {

QVZRItemListNavigator::QVZRItemListNavigator(const QString &identifier)
    : m_identifier(identifier)
{ }

void QVZRItemListNavigator::appendBrowsingPathComponent(const std::shared_ptr<QVZRDisplayContext> &component)
{
    // Null contexts are dropped, so after appends alone a null lastBrowsingPathComponent means the
    // path is empty.
    if (component)
        m_browsingPath.append(component);
}

void QVZRItemListNavigator::removeLastBrowsingPathComponent()
{
    if (!m_browsingPath.isEmpty())
        m_browsingPath.removeLast();
}

std::shared_ptr<QVZRDisplayContext> QVZRItemListNavigator::lastBrowsingPathComponent() const
{
    return m_browsingPath.isEmpty() ? nullptr : m_browsingPath.last();
}

} // namespace zinnor
