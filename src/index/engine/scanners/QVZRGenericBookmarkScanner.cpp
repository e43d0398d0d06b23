#include "QVZRGenericBookmarkScanner.h"

#include "QVZRBookmarkGroup.h"

namespace zinnor {

bool QVZRGenericBookmarkScanner::scanItems(QVZREngineIndexingCenter *center, bool usingCache,
                                           std::atomic<bool> *showDetails, const std::atomic<bool> *stop)
{
    Q_UNUSED(center)
    Q_UNUSED(usingCache)
    Q_UNUSED(showDetails)
    if (const std::optional<QVariantList> roots = rootItems())
        scanChildren(*roots, indexingRule(), stop, 1);
    return true;
}

qsizetype QVZRGenericBookmarkScanner::scanChildren(const QVariantList &nodes, const std::shared_ptr<QVZRObject> &parent,
                                                   const std::atomic<bool> *stop, int depth)
{
    if ((stop && stop->load()) || nodes.isEmpty() || depth > MaximumFolderDepth)
        return 0;
    qsizetype count = 0;
    for (const QVariant &node : nodes) {
        Node read;
        getChildren(node, read);
        if (read.children) {
            const auto group = QVZRItem::create<QVZRBookmarkGroup>(parent, read.groupIdentifier, read.groupName);
            group->setNumberOfItems(quint64(scanChildren(*read.children, group, stop, depth + 1)));
            addItem(group);
            ++count;
        } else if (!read.name.isEmpty() && !read.URLString.isEmpty()) {
            addBookmarkItemWithName(read.name, read.URLString, parent);
            ++count;
        }
        if (stop && stop->load())
            break;
    }
    return count;
}

} // namespace zinnor
