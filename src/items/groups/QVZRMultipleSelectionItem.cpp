#include "QVZRMultipleSelectionItem.h"

QVZRMultipleSelectionItem::QVZRMultipleSelectionItem(QVZRItemList items)
    : m_items(std::move(items))
{ }

QList<QUrl> QVZRMultipleSelectionItem::URLsParticipatingInMultipleSelection(const QVZRItemList &items)
{
    QList<QUrl> urls;
    for (const std::shared_ptr<QVZRItem> &item : items) {
        if (item)
            urls.append(item->URLsParticipatingInMultipleSelection());
    }
    return urls;
}

QList<QUrl> QVZRMultipleSelectionItem::URLsParticipatingInMultipleSelection() const
{
    return URLsParticipatingInMultipleSelection(m_items);
}
