#include "QVArchiveLinks.h"

#include <QHash>
#include <unordered_map>

namespace zinnor {

// The unpacked folder as a tree of names: the archive's links and the
// folders that lead to them, plus the names their targets pass through. A
// target is walked name by name from the link's folder; "..", taken at the
// top of the tree, leaves it; a name that is a link continues where that
// link leads. Each link is followed once, and its end and the number of
// links the system follows to reach it are remembered, so the work is
// linear in the targets' lengths and the count the same in any order.
struct QVArchiveLinks::Node
{
    Node *parent = nullptr;
    QString name;
    std::unordered_map<QString, std::unique_ptr<Node>> children;
    bool isLink = false;
    QString target;
    enum class State { Unresolved, Resolving, Resolved, Leaves } state = State::Unresolved;
    Node *end = nullptr; // where a resolved link leads
    int hops = 0; // the links followed to get there, itself included

    QString path() const
    {
        QStringList names;
        for (const Node *node = this; node->parent; node = node->parent)
            names.prepend(node->name);
        return names.join(u'/');
    }
};

QVArchiveLinks::QVArchiveLinks()
    : m_root(std::make_unique<Node>())
{
}

QVArchiveLinks::~QVArchiveLinks() = default;

QVArchiveLinks::Node *QVArchiveLinks::child(Node *folder, const QString &name)
{
    std::unique_ptr<Node> &slot = folder->children[name];
    if (!slot) {
        slot = std::make_unique<Node>();
        slot->parent = folder;
        slot->name = name;
    }
    return slot.get();
}

void QVArchiveLinks::add(const QStringList &components, const QString &target)
{
    if (components.isEmpty())
        return;
    Node *node = m_root.get();
    for (const QString &name : components)
        node = child(node, name);
    if (node->isLink)
        return;
    node->isLink = true;
    node->target = target;
    m_links.push_back(node);
}

QVArchiveLinks::Node *QVArchiveLinks::walk(Node *from, const QString &target, int depth, int &hops)
{
    if (target.startsWith(u'/'))
        return nullptr;
    Node *node = from;
    for (const QString &part : target.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!node->parent)
                return nullptr;
            node = node->parent;
            continue;
        }
        node = child(node, part);
        if (node->isLink) {
            Node *const link = node;
            node = resolve(link, depth + 1);
            hops += link->hops;
            if (!node || hops > MaximumDepth)
                return nullptr;
        }
    }
    return node;
}

QVArchiveLinks::Node *QVArchiveLinks::resolve(Node *link, int depth)
{
    switch (link->state) {
    case Node::State::Resolved:
        return link->end;
    case Node::State::Leaves:
    case Node::State::Resolving: // a loop
        return nullptr;
    case Node::State::Unresolved:
        break;
    }
    // Nesting deeper than the count allows fails here, before the stack
    // grows with a long chain.
    if (depth > MaximumDepth)
        return nullptr;
    link->state = Node::State::Resolving;
    int hops = 0;
    Node *const end = link->target.isEmpty() ? nullptr : walk(link->parent, link->target, depth, hops);
    link->hops = hops + 1;
    link->end = link->hops <= MaximumDepth ? end : nullptr;
    link->state = link->end ? Node::State::Resolved : Node::State::Leaves;
    return link->end;
}

QString QVArchiveLinks::firstLinkLeaving()
{
    // A link below another link would be written through it: refused as
    // leaving, whatever the first one points at.
    for (const Node *link : m_links) {
        for (const Node *folder = link->parent; folder; folder = folder->parent) {
            if (folder->isLink)
                return link->path();
        }
    }
    for (Node *link : m_links) {
        if (!resolve(link, 0))
            return link->path();
    }
    return QString();
}

} // namespace zinnor
