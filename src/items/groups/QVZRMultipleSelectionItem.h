// The item that stands for several selected items acting as one: the main
// window's multiple selection, the files of a pasteboard, a script's
// results. Made by QVZRItemFactories::multipleSelectionItemWithItems().
//
// Derives from QVZRItem until the item group base is on this branch.
#pragma once

#include "QVZRItem.h"

class QVZRMultipleSelectionItem : public QVZRItem
{
public:
    explicit QVZRMultipleSelectionItem(QVZRItemList items = {});

    QString className() const override { return QStringLiteral("QVZRMultipleSelectionItem"); }

    const QVZRItemList &items() const { return m_items; }

    // The URLs of the items that take part in a multiple selection: each
    // item's own URLs for taking part, in order.
    static QList<QUrl> URLsParticipatingInMultipleSelection(const QVZRItemList &items);

    QList<QUrl> URLsParticipatingInMultipleSelection() const override;

private:
    QVZRItemList m_items;
};
