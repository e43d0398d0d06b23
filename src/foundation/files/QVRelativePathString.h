// A compact, immutable path made of a shared base path and a last part.
// Many paths of one tree share their parents instead of each holding a full
// copy: /home/ann/Documents/a.txt is "a.txt" behind the shared object for
// /home/ann/Documents, which is "Documents" behind the one for /home/ann, and
// so on.
//
// Equal paths are interned: while a relative path string for a path exists,
// relativePathString() of that path returns the same object. The intern table
// does not keep objects alive; an object leaves it when the last owner lets it
// go, and parents live as long as a child or another owner holds them.
//
// The table has no lock: relative path strings are made and freed on one
// thread at a time.
#pragma once

#include "QVRange.h"

#include <QString>
#include <memory>

namespace zinnor {

class QVRelativePathString : public std::enable_shared_from_this<QVRelativePathString>
{
    struct Private
    {
    };

public:
    using Ptr = std::shared_ptr<const QVRelativePathString>;

    // A new relative path string for a component below a base path. A plain
    // base is normalised (see normalizedPath), "/" stands for the root and an
    // empty base for none. The component is normalised and a leading "/"
    // removed; with no base such a component gives an absolute path ("/x").
    static Ptr stringWithPathComponent(const QString &component, const QString &basePath);
    static Ptr stringWithPathComponent(const QString &component, const Ptr &basePath);

    // The interned relative path string of a path, with its whole chain of
    // parents interned as well. The path is normalised first.
    static Ptr relativePathString(const QString &path);

    // Drops every "/" that is followed by another "/" or ends the path; a path
    // of slashes only becomes "/"; paths of fewer than two units stay.
    static QString normalizedPath(const QString &path);

    ~QVRelativePathString();
    QVRelativePathString(const QVRelativePathString &) = delete;
    QVRelativePathString &operator=(const QVRelativePathString &) = delete;

    qsizetype length() const { return m_length; }
    // The unit at the index; std::out_of_range for an index at or past the
    // length.
    QChar characterAtIndex(qsizetype index) const;
    // Copies the range's units into the buffer. A range that overlaps the end
    // copies the overlapping part; a non-empty range wholly outside the string
    // throws std::out_of_range.
    void getCharacters(QChar *buffer, QVRange range) const;
    // The whole path as an ordinary string.
    QString toString() const;
    operator QString() const { return toString(); }

    bool isEqualToString(QStringView string) const;
    bool isEqualToString(const Ptr &other) const;
    bool hasPrefix(QStringView prefix) const;
    // True at once when the prefix is this object's base object.
    bool hasPrefix(const Ptr &prefix) const;

    QString lastPathComponent() const;
    Ptr stringByDeletingLastPathComponent() const;
    // A new relative path string with this object as base.
    Ptr stringByAppendingPathComponent(const QString &component) const;

    // The parent object, when the base is a relative path string.
    const Ptr &basePathObject() const { return m_baseObject; }

    // Used by the intern table.
    size_t contentHash() const { return m_hash; }

    QVRelativePathString(Private, Ptr baseObject, QString basePlain, bool hasBase, QString suffix);

private:
    static Ptr make(Ptr baseObject, QString basePlain, bool hasBase, const QString &component);

    qsizetype baseLength() const;
    bool hasSeparator() const;
    // Whether the units from the start of this path equal the view (which is
    // no longer than the path).
    bool startsWithView(QStringView view) const;
    void copyCharacters(QChar *buffer, qsizetype from, qsizetype count) const;

    Ptr m_baseObject; // the parent, when it is a relative path string
    QString m_basePlain; // the parent as a plain string otherwise ("" is the root)
    bool m_hasBase = false;
    QString m_suffix; // the last part: one or more components
    bool m_suffixContainsPathSeparator = false;
    qsizetype m_length = 0;
    size_t m_hash = 0;
    bool m_interned = false;
};

} // namespace zinnor
