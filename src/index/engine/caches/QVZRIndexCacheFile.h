// The index cache file of the scanners whose result is a list of path items
// (the folder rules' file scanner, the applications scanner): what the first
// scan after launch reads instead of the source. The scanner base reads and
// writes it ("<cache name>.cache" in the index cache folder) beside the
// property-list caches older builds wrote, which the scanners read once and
// write again in this form.
//
// It is made to be read at the speed of memory: the file is read in one call
// and checked in one pass over its fixed-size records, with nothing made per
// entry; the scanner then makes its items straight from the bytes. A file
// that is short, truncated, of another version, damaged or inconsistent
// (counts and sizes that do not add up, a record that points outside the
// file) reads as none, and the scan goes to the source.
//
// Layout, integers little-endian:
//   header, 64 bytes
//      0  magic "\x89ZRIDX\r\n": binary, and broken by a text-mode copy
//      8  u32 version (1)
//     12  u32 flags: bit 0, the walk was cut by the item limit
//     16  f64 timestamp: start of the scan whose result the file holds,
//         seconds since 1 January 2001
//     24  u32 number of entries
//     28  u32 number of type tokens
//     32  u64 bytes of text
//     40  u64 bytes of the whole file
//     48  u64 checksum of every byte of the file but these eight
//     56  8 bytes, zero
//   type tokens: per token its u32 length in bytes
//   entries, 16 bytes each: u32 bytes of the path shared with the previous
//       entry's path, u32 bytes of its own, u32 index of its type token, u32
//       value (the applications scanner's cached facts, else 0)
//   text: the tokens' UTF-8, then each entry's own path bytes in entry order
// A path is the file name bytes as the file system has them, so a name that
// is not UTF-8 comes back byte for byte; a walk lists a folder before its
// entries, so most of a path is shared with the one before it.
#pragma once

#include "QVFileSystemNames.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QtEndian>
#include <optional>

namespace zinnor {

class QVZRIndexCacheFile
{
public:
    static constexpr quint32 Version = 1;
    static constexpr qsizetype HeaderSize = 64;
    static constexpr qsizetype EntrySize = 16;
    static constexpr quint32 LimitExceeded = 1;

    // Builds the bytes of a file, entry by entry.
    class Writer
    {
    public:
        // Appends an entry: a path (not empty), its type token, and a value.
        void append(const QString &path, const QString &type, quint32 value = 0);
        qsizetype count() const { return m_count; }
        // The whole file; null when it cannot hold the entries (beyond what
        // its 32-bit counts and lengths allow).
        QByteArray data(double timestamp, quint32 flags = 0) const;

    private:
        QByteArray m_entries;
        QByteArray m_paths;
        QByteArray m_previous;
        QStringList m_types;
        QHash<QString, quint32> m_typeIndexes;
        qsizetype m_count = 0;
        quint64 m_fullPathBytes = 0;
        bool m_overflow = false;
    };

    // Whether the bytes begin as a file of this format (of any version).
    static bool hasMagic(QByteArrayView data);
    // The file of the bytes, checked whole; none, with the reason in
    // problem, when they are not a complete and consistent file of this
    // version.
    static std::optional<QVZRIndexCacheFile> fromData(QByteArray data, QString *problem = nullptr);
    // The checksum the header holds: a 64-bit hash of the file with its
    // checksum field left out. It finds a damaged file; the structure check
    // refuses a hostile one.
    static quint64 checksum(QByteArrayView data);

    double timestamp() const { return m_timestamp; }
    quint32 flags() const { return m_flags; }
    qsizetype count() const { return m_count; }
    const QStringList &types() const { return m_types; }

    // Calls function(path, type, value) for each entry in order, the path
    // decoded from its bytes (QVDecodeFileName); it answers whether to go on.
    template<class Function> void forEachEntry(Function &&function) const
    {
        const char *record = m_data.constData() + m_entriesOffset;
        const char *own = m_data.constData() + m_pathsOffset;
        QByteArray path;
        for (qsizetype index = 0; index < m_count; ++index, record += EntrySize) {
            const quint32 shared = qFromLittleEndian<quint32>(record);
            const quint32 length = qFromLittleEndian<quint32>(record + 4);
            path.truncate(shared);
            path.append(own, length);
            own += length;
            if (!function(QVDecodeFileName(path), m_types.at(qFromLittleEndian<quint32>(record + 8)),
                          qFromLittleEndian<quint32>(record + 12)))
                return;
        }
    }

private:
    QVZRIndexCacheFile() = default;

    QByteArray m_data;
    double m_timestamp = 0;
    quint32 m_flags = 0;
    qsizetype m_count = 0;
    QStringList m_types;
    qsizetype m_entriesOffset = 0;
    qsizetype m_pathsOffset = 0;
};

} // namespace zinnor
