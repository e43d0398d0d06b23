// The walk over a tree of bookmark nodes (Safari's property list, Chrome's
// JSON): a folder becomes a bookmark group under its enclosing group (or the
// rule), after its members, counting its direct links and subfolders; a link
// becomes a bookmark. Subclasses give the top-level nodes and read one node.
// Folders deeper than MaximumFolderDepth are left out.
#pragma once

#include "QVZRBookmarkScanner.h"

namespace zinnor {

class QVZRGenericBookmarkScanner : public QVZRBookmarkScanner
{
public:
    using QVZRBookmarkScanner::QVZRBookmarkScanner;

    // What one node is: a folder (children set, with its identifier and
    // name), a link (URL and name) or nothing (left out).
    struct Node
    {
        std::optional<QVariantList> children;
        QString groupIdentifier;
        QString groupName;
        QString URLString;
        QString name;
    };

    // Walks the top-level nodes with the rule as parent. Succeeds.
    bool scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                   const std::atomic<bool> *stop) override;

protected:
    // The top-level nodes; nothing in the base.
    virtual std::optional<QVariantList> rootItems() { return std::nullopt; }
    // Reads one node; the base leaves it out.
    virtual void getChildren(const QVariant &node, Node &result) const
    {
        Q_UNUSED(node)
        Q_UNUSED(result)
    }

private:
    // The number of items added directly under the parent.
    qsizetype scanChildren(const QVariantList &nodes, const std::shared_ptr<QVZRObject> &parent,
                           const std::atomic<bool> *stop, int depth);
};

} // namespace zinnor
