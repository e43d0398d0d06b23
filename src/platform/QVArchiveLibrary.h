// Archives read and written through libarchive, loaded when the first
// archive is read or written: its wrapper is the plugin "archive"
// (QVArchiveLibrary.cpp), so that the programs start without it and the
// libraries it links. Without the plugin no archive opens: unpacking and
// packing fail with a reason, as for an archive that cannot be read.
//
// The readers judge every entry themselves (QVZRComponentArchive,
// QVSUArchive); the plugin only reads headers and copies content.
#pragma once

#include "QVPlugin.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <sys/stat.h>

namespace zinnor {

enum class QVArchiveFormat { Zip, TarGzip, TarBzip2 };

// The header of an archive's entry.
struct QVArchiveEntryHeader
{
    enum class Type { File, Folder, Link, Other };
    // Its path as stored: UTF-8 where the archive says so, else the file
    // system's encoding.
    QString name;
    Type type = Type::Other;
    // Its permission bits as stored.
    mode_t permissions = 0;
    // Whether it is a hard link to another entry.
    bool hardLink = false;
    // A link's target; null when none is stored as UTF-8.
    QString linkTarget;
    // The size of its content; 0 when the archive does not say.
    qint64 size = 0;
};

class QVArchiveReader
{
public:
    virtual ~QVArchiveReader() = default;
    enum class Next { Entry, End, Damaged };
    // Reads the next entry's header (Damaged: errorString() says why).
    virtual Next next(QVArchiveEntryHeader *header) = 0;
    virtual QString errorString() const = 0;
    // Writes the content of the entry last read to the open file, block by
    // block at the blocks' offsets (holes stay holes). False when the
    // archive fails, an offset is out of range, the archive's content
    // (counted in unpacked across its entries) would pass the limit, a write
    // falls short, or the work is cancelled.
    virtual bool writeContent(int file, qint64 maximumUnpackedBytes, qint64 &unpacked,
                              const std::atomic<bool> *cancelled)
        = 0;
};

class QVZipWriter
{
public:
    virtual ~QVZipWriter() = default;
    // Writes an entry's header: what status says of it, under the name, with
    // the link's target for a link.
    virtual bool addEntry(const struct stat &status, const QString &name, const QString &linkTarget) = 0;
    // Writes content of the entry last added.
    virtual bool addContent(const QByteArray &bytes) = 0;
    // Writes the end of the archive.
    virtual bool close() = 0;
};

// What the plugin implements.
class QVArchiveLibrary1
{
public:
    // A reader of the archive of the one format at the descriptor (which
    // stays the caller's, read from where it stands); null and why when it
    // does not open.
    virtual std::unique_ptr<QVArchiveReader> openReader(int descriptor, QVArchiveFormat format,
                                                        QString *error) const = 0;
    // A zip archive written through the function, which answers whether it
    // took all the bytes given; null and why when it cannot begin.
    virtual std::unique_ptr<QVZipWriter> openZipWriter(std::function<bool(const char *, qint64)> write,
                                                       QString *error) const = 0;

protected:
    ~QVArchiveLibrary1() = default;
};

// The plugin's library; null, logged once, without it.
inline const QVArchiveLibrary1 *QVArchiveLibrary()
{
    return QVPlugins::instance<QVArchiveLibrary1>("archive", "QVArchiveLibrary1Instance");
}

} // namespace zinnor
