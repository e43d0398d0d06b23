// Where a list of items stands: the item being browsed (whose children or
// information the list shows), the browse options it was browsed with and
// the sub-search that produced it. The item list manager of the main window
// makes one for each step of its browsing path and passes the current one to
// the items' title, subtitle, children and open operations; items keep no
// reference to it. Immutable; contexts are passed as pointers, null for "no
// context".
#pragma once

#include "QVZRItem.h"
#include "QVZRSubsearchResult.h"

#include <QString>
#include <memory>

namespace zinnor {

// Bits of the browse options (children(), hasChildrenForDisplayContext(),
// QVZRDisplayContext::options()). The four low bits are the compact modifier
// flags of the keys held while browsing (QVZRLaunchOptions.h).
enum QVZRBrowseOption : quint64 {
    QVZRBrowseOptionCommand = 0x1,
    QVZRBrowseOptionOption = 0x2,
    QVZRBrowseOptionShift = 0x4,
    QVZRBrowseOptionControl = 0x8,
    // Browsed with the Space key.
    QVZRBrowseOptionSpaceKey = 0x10,
    // The list is a sub-search.
    QVZRBrowseOptionSubsearch = 0x20,
    // Option and Shift were held (descendants; hidden and package contents).
    QVZRBrowseOptionDescendants = 0x40,
    // Opened by an instant open.
    QVZRBrowseOptionInstantOpen = 0x80,
    // The list shows the item's information items.
    QVZRBrowseOptionInfoItems = 0x100,
    // The list shows the members of the multiple selection.
    QVZRBrowseOptionMultipleSelection = 0x200,
    // Children by modification date, newest first.
    QVZRBrowseOptionSortByModificationDate = 0x800,
    // Children by date added, newest first.
    QVZRBrowseOptionSortByDateAdded = 0x1000,
};
using QVZRBrowseOptions = quint64;

class QVZRDisplayContext
{
public:
    static std::shared_ptr<QVZRDisplayContext>
    displayContextWithParentItem(std::shared_ptr<QVZRItem> parentItem, QVZRBrowseOptions options,
                                 std::shared_ptr<QVZRSubsearchResult> subsearchResult = nullptr);
    QVZRDisplayContext(std::shared_ptr<QVZRItem> parentItem, QVZRBrowseOptions options,
                       std::shared_ptr<QVZRSubsearchResult> subsearchResult = nullptr);

    const std::shared_ptr<QVZRItem> &parentItem() const { return m_parentItem; }
    QVZRBrowseOptions options() const { return m_options; }
    const std::shared_ptr<QVZRSubsearchResult> &subsearchResult() const { return m_subsearchResult; }

    // The list shows information items (options contain 0x100).
    bool isBrowsingInfo() const;
    // Whether the item is one of the items next to each other that this list
    // shows: every item of a folder's contents listed by its rule item, else
    // an item whose parentItem() is the context's parent.
    bool isShowingSiblingsOfItem(const QVZRItem &item) const;
    // Equal options and equal parent items; a missing parent on the other
    // side is never equal. The sub-search does not count.
    bool isEqualToDisplayContext(const QVZRDisplayContext &context) const;
    bool operator==(const QVZRDisplayContext &context) const { return isEqualToDisplayContext(context); }

    // "<QVZRDisplayContext: 0x…> {parent=… options=0x%08lx
    // subsearchResult.abbreviation=…}".
    QString description() const;

private:
    std::shared_ptr<QVZRItem> m_parentItem;
    QVZRBrowseOptions m_options = 0;
    std::shared_ptr<QVZRSubsearchResult> m_subsearchResult;
};

} // namespace zinnor
