// Parsed files that several scanners of one burst of scans read (one browser's
// bookmarks file for its bookmark and reading-list scanners): the first reader
// parses the file, the others get the same dictionary. The cache forgets
// everything whenever the indexing centre falls idle, so a parse lives exactly
// as long as one burst of back-to-back scans and a later burst reads the file
// afresh.
//
// Scanners use it on the scan thread; it is emptied on the main thread. A
// lock guards the table, so the two never meet unguarded.
#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace zinnor {

class QVZRIndexingCache
{
public:
    // The shared cache, made on first use; it empties itself when the
    // indexing centre tells of its progress while it is idle.
    static QVZRIndexingCache &defaultCache();

    QVariant objectForKey(const QString &key) const;
    // Stores the object; a null one removes the entry.
    void setObject(const QVariant &object, const QString &key);
    void removeAllObjects();

    // The property-list dictionary of the file, read and cached under its
    // path on a miss; null (not cached, so read again next time) when the file
    // is missing, unreadable or not a dictionary.
    QVariantMap cachedDictionaryWithContentsOfFile(const QString &path);

private:
    QVZRIndexingCache();

    mutable QMutex m_mutex;
    QHash<QString, QVariant> m_cache;
};

} // namespace zinnor
