#include "QVZRHistoryPlistScanners.h"

#include "QVPropertyList.h"

namespace zinnor {

bool QVZRSafariHistoryPlistScanner::prepareEnumeration()
{
    m_array = QVPropertyList::readFile(rulePath()).toMap().value(QStringLiteral("WebHistoryDates")).toList();
    m_index = 0;
    return true;
}

std::optional<QVZRHistoryScanner::Visit> QVZRSafariHistoryPlistScanner::nextVisit()
{
    if (m_index >= m_array.size())
        return std::nullopt;
    const QVariantMap entry = m_array.at(m_index++).toMap();
    return Visit{entry.value(QStringLiteral("title")).toString(), entry.value(QString()).toString(),
                 entry.value(QStringLiteral("lastVisitedDate")).toDouble()};
}

bool QVZROmniWebHistoryScanner::prepareEnumeration()
{
    const QVariant contents = QVPropertyList::readFile(rulePath());
    m_omniWeb5 = rulePath().contains(QLatin1String("/OmniWeb 5/"));
    m_array = m_omniWeb5 ? contents.toMap().value(QStringLiteral("entries")).toList() : contents.toList();
    m_index = 0;
    m_subIndex = 0;
    return true;
}

std::optional<QVZRHistoryScanner::Visit> QVZROmniWebHistoryScanner::nextVisit()
{
    for (;;) {
        QVariantMap entry;
        if (m_omniWeb5) {
            if (m_index >= m_array.size())
                return std::nullopt;
            entry = m_array.at(m_index++).toMap();
        } else {
            if (m_index >= m_array.size())
                return std::nullopt;
            const QVariantList inner = m_array.at(m_index).toList();
            if (m_subIndex >= inner.size()) {
                ++m_index;
                m_subIndex = 0;
                continue;
            }
            entry = inner.at(m_subIndex++).toMap();
        }
        const QString url = entry.value(QStringLiteral("url")).toString();
        if (url.startsWith(QLatin1String("omniweb:/")))
            continue;
        return Visit{entry.value(QStringLiteral("title")).toString(), url,
                     entry.value(QStringLiteral("timeInterval")).toDouble()};
    }
}

} // namespace zinnor
