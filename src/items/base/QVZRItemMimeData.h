// An item's pasteboard data provided lazily: the MIME data that the main
// window puts on the clipboard or into a drag for an item names the types
// the item can write, and asks the item for a type's data only when a
// receiver reads it. For a drag the types are those the item writes to a
// drag pasteboard (a dragged file carries no text). Main thread.
#pragma once

#include "QVZRItem.h"

#include <QMimeData>
#include <memory>

namespace zinnor {

class QVZRItemMimeData : public QMimeData
{
    Q_OBJECT
public:
    // The data of the item; forDrag: as written to a drag.
    explicit QVZRItemMimeData(std::shared_ptr<const QVZRItem> item, bool forDrag = false);

    const std::shared_ptr<const QVZRItem> &item() const { return m_item; }

    // The MIME types of the item's available pasteboard types.
    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;

protected:
    // Asks the item for the pasteboard types that travel as the MIME type.
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    std::shared_ptr<const QVZRItem> m_item;
    bool m_forDrag;
};

} // namespace zinnor
