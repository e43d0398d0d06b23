/*
 * Builds each path from a base, a "/" and a suffix, and answers lengths, hashes, copies and
 * comparisons by walking the chain of bases instead of flattening it. All creation runs through
 * make(), which normalises the parts and enters the object in a table keyed by content hash if no
 * equal living path is there. relativePathString() looks in that table first and builds missing
 * parents recursively. The destructor takes the entry out again, so the table's raw pointers
 * depend on that pairing.
 */
#include "QVRelativePathString.h"

#include <QMultiHash>
#include <algorithm>
#include <stdexcept>

namespace zinnor {

namespace {

// FNV-1a over UTF-16 units. It has no final step, so the hash of a path can
// be continued from the hash of its base without reading the base again.
constexpr size_t hashSeed = 14695981039346656037ull;

// Feeding the units in pieces gives the same result as feeding them at once: the hash of "/a/b" is
// that of "/a" continued with "/b".
size_t continueHash(size_t hash, QStringView units)
{
    for (const QChar unit : units) {
        hash ^= unit.unicode();
        hash *= 1099511628211ull;
    }
    return hash;
}

// The living relative path strings by content hash; entries do not own them.
QMultiHash<size_t, const QVRelativePathString *> &internTable()
{
    // Never destroyed: objects that outlive static destruction still find it.
    static auto *table = new QMultiHash<size_t, const QVRelativePathString *>;
    return *table;
}

// The path must already be normalised, since stored paths are and the comparison is unit by unit.
QVRelativePathString::Ptr findInterned(QStringView path)
{
    const size_t hash = continueHash(hashSeed, path);
    const auto &table = internTable();
    // Entries with equal keys lie next to each other, so the walk ends at the first other key.
    // Different paths may share a hash, hence the comparison of the text.
    for (auto it = table.constFind(hash); it != table.cend() && it.key() == hash; ++it) {
        if ((*it)->isEqualToString(path)) {
            // The table holds raw pointers. Locking the weak reference yields a pointer that
            // shares ownership, or null once the last owner is gone.
            if (QVRelativePathString::Ptr object = (*it)->weak_from_this().lock())
                return object;
        }
    }
    return nullptr;
}

// The path operations of ordinary strings, for paths already normalised.
QString plainLastPathComponent(const QString &path)
{
    // Keeps "/" as its own last component; the line below would turn it into an empty string.
    // Without any slash, lastIndexOf() gives -1 and the whole path is returned.
    if (path.size() <= 1)
        return path;
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString plainDeletingLastPathComponent(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return QStringLiteral("");
    // A slash at the front is the root itself and has to stay: "/a" gives "/", while "/a/b" gives
    // "/a" below.
    if (slash == 0)
        return path.size() > 1 ? QStringLiteral("/") : path;
    return path.left(slash);
}

[[noreturn]] void throwRangeError(QVRange range, qsizetype length)
{
    throw std::out_of_range(QStringLiteral("-[QVRelativePathString getCharacters:range:]: range ({%1, %2}) out of "
                                           "bounds ({0, %3})")
                                .arg(range.location)
                                .arg(range.length)
                                .arg(length)
                                .toStdString());
}

} // namespace

QString QVRelativePathString::normalizedPath(const QString &path)
{
    if (path.size() < 2)
        return path;
    QString normalized;
    normalized.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar unit = path.at(i);
        // Of a run of slashes the last one survives, unless it ends the path: "//a//b/" becomes
        // "/a/b".
        if (unit == u'/' && (i + 1 == path.size() || path.at(i + 1) == u'/'))
            continue;
        normalized.append(unit);
    }
    if (normalized.isEmpty())
        return QStringLiteral("/");
    // Equal sizes mean that nothing was dropped, so the original is returned and its shared data
    // reused.
    return normalized.size() == path.size() ? path : normalized;
}

// m_suffixContainsPathSeparator is computed from m_suffix, so it must stay declared after it:
// members are initialised in the order of declaration.
QVRelativePathString::QVRelativePathString(Private, Ptr baseObject, QString basePlain, bool hasBase, QString suffix)
    : m_baseObject(std::move(baseObject))
    , m_basePlain(std::move(basePlain))
    , m_hasBase(hasBase)
    , m_suffix(std::move(suffix))
    , m_suffixContainsPathSeparator(m_suffix.contains(u'/'))
{
    // "Documents" behind "/home/ann" has 9 + 1 + 9 = 19 units.
    m_length = baseLength() + (hasSeparator() ? 1 : 0) + m_suffix.size();
    size_t hash = hashSeed;
    // Base, separator and suffix must be hashed just as toString() lays them out, because
    // findInterned() hashes the flat text and has to arrive at the same key.
    if (m_baseObject)
        hash = m_baseObject->contentHash();
    else if (m_hasBase)
        hash = continueHash(hash, m_basePlain);
    if (hasSeparator())
        hash = continueHash(hash, u"/");
    m_hash = continueHash(hash, m_suffix);
}

QVRelativePathString::~QVRelativePathString()
{
    // An object that lost to an earlier equal one has no entry of its own. Removing by key and
    // pointer leaves other paths with the same hash in place.
    if (m_interned)
        internTable().remove(m_hash, this);
}

QVRelativePathString::Ptr QVRelativePathString::make(Ptr baseObject, QString basePlain, bool hasBase,
                                                     const QString &component)
{
    // "/" as a base stands for the root (the empty string), an empty base for none.
    if (baseObject && (baseObject->length() == 0 || baseObject->isEqualToString(u"/"))) {
        // The root cannot serve as a base object: its own "/" plus the separator would make "//x".
        // As an empty plain base it adds no units, and the separator supplies the only slash.
        basePlain = baseObject->toString();
        baseObject = nullptr;
    }
    if (!baseObject && hasBase) {
        // After this step a base that is present but empty means the root, and hasBase == false
        // means a relative path without a parent. A base object needs no such step, as its parts
        // were normalised when it was made.
        basePlain = normalizedPath(basePlain);
        if (basePlain == QLatin1String("/"))
            basePlain = QStringLiteral("");
        else if (basePlain.isEmpty())
            hasBase = false;
    }
    if (!hasBase)
        basePlain = QString();

    QString suffix = normalizedPath(component);
    const bool leadingSlash = suffix.startsWith(u'/');
    if (leadingSlash) {
        suffix.remove(0, 1);
        // The slash just removed is brought back by the root base: "/x" without a base is stored
        // as root plus "x". With a base the slash is simply dropped.
        if (!hasBase) {
            hasBase = true;
            basePlain = QStringLiteral("");
        }
    }

    auto object = std::make_shared<QVRelativePathString>(Private(), std::move(baseObject), std::move(basePlain),
                                                         hasBase, std::move(suffix));
    // The first living object of a path is the interned one.
    if (!findInterned(object->toString())) {
        // Inserted only once a shared pointer owns the object, since findInterned() relies on its
        // weak reference.
        internTable().insert(object->m_hash, object.get());
        object->m_interned = true;
    }
    return object;
}

QVRelativePathString::Ptr QVRelativePathString::stringWithPathComponent(const QString &component,
                                                                        const QString &basePath)
{
    return make(nullptr, basePath, true, component);
}

QVRelativePathString::Ptr QVRelativePathString::stringWithPathComponent(const QString &component, const Ptr &basePath)
{
    if (!basePath)
        return make(nullptr, QString(), false, component);
    return make(basePath, QString(), true, component);
}

QVRelativePathString::Ptr QVRelativePathString::relativePathString(const QString &path)
{
    // Normalising comes before the lookup, so that "/a//b/" finds the object of "/a/b".
    const QString normalized = normalizedPath(path);
    if (Ptr interned = findInterned(normalized))
        return interned;
    if (!normalized.isEmpty() && normalized != QLatin1String("/") && normalized.contains(u'/')) {
        const QString parent = plainDeletingLastPathComponent(normalized);
        const QString last = plainLastPathComponent(normalized);
        // The recursion stops at the root or at a parent of one component, which are kept as plain
        // text. "/home/ann" becomes "ann" behind the object for "/home", which is "home" behind
        // the plain root.
        if (parent.contains(u'/') && parent != QLatin1String("/"))
            return make(relativePathString(parent), QString(), true, last);
        return make(nullptr, parent, true, last);
    }
    // A path without a parent: one object holding the whole path.
    return make(nullptr, QString(), false, normalized);
}

qsizetype QVRelativePathString::baseLength() const
{
    if (m_baseObject)
        return m_baseObject->length();
    return m_hasBase ? m_basePlain.size() : 0;
}

// An empty suffix adds no slash to a non-empty base, so appending "" to "/home" still reads
// "/home". The root has an empty base and needs its slash even without a suffix.
bool QVRelativePathString::hasSeparator() const
{
    return m_hasBase && (!m_suffix.isEmpty() || baseLength() == 0);
}

// Copies in up to three steps: base (recursively), separator, suffix. The range must lie within
// the path; callers check it. In "/home/ann" plus "Documents", 3 units from index 8 are "n" from
// the base, the "/" at 9 and "D" from the suffix.
void QVRelativePathString::copyCharacters(QChar *buffer, qsizetype from, qsizetype count) const
{
    const qsizetype baseLen = baseLength();
    if (from < baseLen) {
        const qsizetype n = qMin(count, baseLen - from);
        if (m_baseObject)
            m_baseObject->copyCharacters(buffer, from, n);
        else
            std::copy_n(m_basePlain.constData() + from, n, buffer);
        buffer += n;
        from += n;
        count -= n;
    }
    // Without this return, a range ending exactly at the base would still write the separator, one
    // unit past the buffer.
    if (count == 0)
        return;
    qsizetype suffixStart = baseLen;
    if (hasSeparator()) {
        if (from == baseLen) {
            *buffer++ = u'/';
            ++from;
            --count;
        }
        // Set even when the range begins behind the separator, because suffix offsets count from
        // after it.
        suffixStart = baseLen + 1;
    }
    std::copy_n(m_suffix.constData() + (from - suffixStart), count, buffer);
}

QChar QVRelativePathString::characterAtIndex(qsizetype index) const
{
    if (index < 0 || index >= m_length)
        throw std::out_of_range(QStringLiteral("-[QVRelativePathString characterAtIndex:]: index out of bounds "
                                               "(%1 >= %2)")
                                    .arg(index)
                                    .arg(m_length)
                                    .toStdString());
    QChar unit;
    copyCharacters(&unit, index, 1);
    return unit;
}

void QVRelativePathString::getCharacters(QChar *buffer, QVRange range) const
{
    // An empty range is accepted at any location, so this test comes before the bounds check.
    if (range.length == 0)
        return;
    if (range.location < 0 || range.length < 0 || range.location >= m_length)
        throwRangeError(range, m_length);
    // Comparing with the remaining length avoids adding location and length, which could overflow.
    copyCharacters(buffer, range.location, qMin(range.length, m_length - range.location));
}

QString QVRelativePathString::toString() const
{
    QString string(m_length, Qt::Uninitialized);
    copyCharacters(string.data(), 0, m_length);
    return string;
}

// Compares piecewise without building the whole string. For "/home/ann/Doc" the base answers for
// the first 9 units, index 9 must be "/", and "Doc" is compared with the start of the suffix.
bool QVRelativePathString::startsWithView(QStringView view) const
{
    const qsizetype baseLen = baseLength();
    const qsizetype inBase = qMin(view.size(), baseLen);
    if (inBase > 0) {
        const bool baseMatches = m_baseObject ? m_baseObject->startsWithView(view.left(inBase))
                                              : QStringView(m_basePlain).left(inBase) == view.left(inBase);
        if (!baseMatches)
            return false;
    }
    if (view.size() <= baseLen)
        return true;
    qsizetype suffixStart = baseLen;
    if (hasSeparator()) {
        if (view[baseLen] != u'/')
            return false;
        suffixStart = baseLen + 1;
    }
    const QStringView rest = view.mid(suffixStart);
    return QStringView(m_suffix).left(rest.size()) == rest;
}

bool QVRelativePathString::isEqualToString(QStringView string) const
{
    return string.size() == m_length && startsWithView(string);
}

bool QVRelativePathString::isEqualToString(const Ptr &other) const
{
    if (other.get() == this)
        return true;
    // Comparing lengths first spares building the other string for most unequal paths.
    if (!other || other->length() != m_length)
        return false;
    return isEqualToString(other->toString());
}

// Compares units, not components: "/home/an" is a prefix of "/home/ann". A prefix that fits in the
// base is passed up the chain.
bool QVRelativePathString::hasPrefix(QStringView prefix) const
{
    if (prefix.size() > m_length)
        return false;
    if (m_baseObject && prefix.size() <= m_baseObject->length())
        return m_baseObject->hasPrefix(prefix);
    return startsWithView(prefix);
}

bool QVRelativePathString::hasPrefix(const Ptr &prefix) const
{
    if (!prefix)
        return false;
    if (prefix == m_baseObject)
        return true;
    return hasPrefix(prefix->toString());
}

QString QVRelativePathString::lastPathComponent() const
{
    // A suffix of one component is the answer itself; otherwise the flat path is split.
    if (!m_suffix.isEmpty() && !m_suffixContainsPathSeparator)
        return m_suffix;
    return plainLastPathComponent(toString());
}

QVRelativePathString::Ptr QVRelativePathString::stringByDeletingLastPathComponent() const
{
    // A suffix such as "b/c" has its parent inside itself, so no base object stands for it and the
    // text must be cut.
    if (m_suffixContainsPathSeparator) {
        const QString string = toString();
        return relativePathString(string.left(string.lastIndexOf(u'/')));
    }
    if (!m_hasBase)
        return relativePathString(QStringLiteral(""));
    if (baseLength() == 0)
        return relativePathString(QStringLiteral("/"));
    if (!m_suffix.isEmpty())
        return m_baseObject ? m_baseObject : relativePathString(m_basePlain);
    // With an empty suffix this path equals its base, so the base's parent is wanted, not the
    // base.
    if (m_baseObject)
        return m_baseObject->stringByDeletingLastPathComponent();
    return relativePathString(plainDeletingLastPathComponent(m_basePlain));
}

QVRelativePathString::Ptr QVRelativePathString::stringByAppendingPathComponent(const QString &component) const
{
    // shared_from_this() needs an object owned by a shared pointer, as make() creates it. The new
    // path then keeps this one alive.
    return stringWithPathComponent(component, shared_from_this());
}

} // namespace zinnor
