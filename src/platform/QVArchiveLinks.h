// The symbolic links of one archive, judged together. A link whose own text
// stays inside the unpacked folder can still lead out of it through other
// links: "a/l -> ..", "a/m -> l/.." and "a/etc -> m/../etc" each look inside
// on their own, yet the last one leaves. So every link's target is followed
// through the archive's links, as the system would follow it once they are
// written, and the whole set is refused when one leads out of the folder,
// runs in a loop, makes the system follow more than MaximumDepth links or
// lies below another link. Links are judged by name only, in any order of
// the archive.
//
// Used by the unpackers (before anything is written) and by the writers of
// shared archives (so that what they write passes the unpackers' check).
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace zinnor {

class QVArchiveLinks
{
public:
    // The system follows no more links than this in one lookup.
    static constexpr int MaximumDepth = 40;

    QVArchiveLinks();
    ~QVArchiveLinks();
    QVArchiveLinks(const QVArchiveLinks &) = delete;
    QVArchiveLinks &operator=(const QVArchiveLinks &) = delete;

    // Records the link at the entry's path components (as
    // QVSafeArchiveComponents gives them) with its target as written. A
    // second link at the same path is ignored: it cannot be written there.
    void add(const QStringList &components, const QString &target);

    // The path of the first recorded link that does not stay inside, or a
    // null string when every one does. Call once, after every add().
    QString firstLinkLeaving();

private:
    struct Node;
    Node *child(Node *folder, const QString &name);
    Node *walk(Node *from, const QString &target, int depth, int &hops);
    Node *resolve(Node *link, int depth);

    std::unique_ptr<Node> m_root;
    std::vector<Node *> m_links; // in the archive's order
};

} // namespace zinnor
