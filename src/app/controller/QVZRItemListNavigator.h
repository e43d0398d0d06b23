// One of the result list model's lists (the source list, the send-to
// targets, the text input overlay and the text input result): its items and
// selection, held by a QVZRItemListController, and its browsing path, the
// display contexts that led to the list shown now, oldest first. Browsing
// into an item appends a context, moving up removes one; the item list
// manager (QVZRMainItemListManager) builds and unwinds the path. Main thread
// only.
#pragma once

#include "QVZRDisplayContext.h"
#include "QVZRItemListController.h"

#include <QList>
#include <QString>
#include <memory>

namespace zinnor {

class QVZRItemListNavigator
{
public:
    using BrowsingPath = QList<std::shared_ptr<QVZRDisplayContext>>;

    // The identifier names the list; it is kept only (for debugging).
    explicit QVZRItemListNavigator(const QString &identifier = QString());

    QVZRItemListController &itemListController() { return m_itemListController; }
    const QVZRItemListController &itemListController() const { return m_itemListController; }

    // The path, oldest first; the last component describes the list now.
    const BrowsingPath &browsingPath() const { return m_browsingPath; }
    // Replaces the path's components (an empty list empties it).
    void setBrowsingPath(const BrowsingPath &path) { m_browsingPath = path; }
    void appendBrowsingPathComponent(const std::shared_ptr<QVZRDisplayContext> &component);
    // Removes the last component; nothing when the path is empty.
    void removeLastBrowsingPathComponent();
    // The last component, null when the path is empty.
    std::shared_ptr<QVZRDisplayContext> lastBrowsingPathComponent() const;

    std::shared_ptr<QVZRItem> selectedItem() const { return m_itemListController.selectedItem(); }
    bool hasItems() const { return m_itemListController.numberOfItems() != 0; }

private:
    BrowsingPath m_browsingPath;
    QString m_identifier;
    QVZRItemListController m_itemListController;
};

} // namespace zinnor
