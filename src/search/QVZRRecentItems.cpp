/*
 * Keeps one list for the whole program, removing any equal entry before putting the used item
 * first: with A, B, C listed, using B gives B, A, C.
 */
#include "QVZRRecentItems.h"

#include "QVAbbreviationMatcher.h"
#include "QVUserDefaults.h"
#include "QVZRItem.h"

#include <mutex>

namespace zinnor {

QVZRRecentItems &QVZRRecentItems::sharedInstance()
{
    static QVZRRecentItems instance;
    return instance;
}

void QVZRRecentItems::addItem(const std::shared_ptr<QVZRItem> &item)
{
    if (!item)
        return;
    static std::once_flag registered;
    std::call_once(registered, QVRegisterAbbreviationSearchDefaults);
    // A negative setting is raised to 0, which leaves the list empty.
    const qint64 maximum = std::max<qint64>(
        0, QVUserDefaults::standardUserDefaults().integerForKey(QStringLiteral("MaximumNumberOfRecentItems")));

    const QVZRItemEqual equal;
    m_items.removeIf([&](const std::shared_ptr<QVZRItem> &listed) { return equal(listed, item); });
    m_items.prepend(item);
    if (m_items.size() > maximum)
        m_items.resize(maximum);
}

} // namespace zinnor
