// A sub-search inside a browsed list: the abbreviation the user typed there
// and the items it matched. The item list manager of the main window makes
// one for each sub-search and keeps it in the display context of the list
// (QVZRDisplayContext). Immutable.
#pragma once

#include "QVZRItem.h"

#include <QString>
#include <memory>

namespace zinnor {

class QVZRSubsearchResult
{
public:
    QVZRSubsearchResult(QString abbreviation, QVZRItemList items);

    const QString &abbreviation() const { return m_abbreviation; }
    const QVZRItemList &items() const { return m_items; }

private:
    QString m_abbreviation;
    QVZRItemList m_items;
};

} // namespace zinnor
