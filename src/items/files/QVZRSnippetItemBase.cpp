/*
 * Creates snippet items through the class registry when it can supply one, otherwise directly as
 * plain path items.
 */
#include "QVZRSnippetItemBase.h"

#include "QVClassRegistry.h"

namespace zinnor {

std::shared_ptr<QVZRSnippetItemBase> QVZRSnippetItemBase::snippetItem(const std::shared_ptr<QVZRObject> &parent,
                                                                      const QString &path, const QString &type)
{
    using Factory = QVClassRegistry<QVZRItem, std::shared_ptr<QVZRObject>, QString, QString>;
    // The cast gives null for an item of an unrelated class too, which then leads to the plain
    // item.
    if (auto item
        = std::dynamic_pointer_cast<QVZRSnippetItemBase>(Factory::create<QVZRSnippetItemBase>(parent, path, type)))
        return item;
    return QVZRPathItem::pathItem<QVZRSnippetItemBase>(parent, path, type, nullptr);
}

} // namespace zinnor
