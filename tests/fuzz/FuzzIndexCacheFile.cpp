// The index cache file of the scanners of path items, read at every launch:
// a file that is refused says why; one that is read gives as many entries as
// it counts, each with a path, and written again reads back the same. Each
// input is read as it is and, so that the fuzzer gets past the checksum to
// the checks of the structure, once more with its checksum made right, as a
// file made to mislead would have it.
#include "FuzzSupport.h"
#include "QVFileSystemNames.h"
#include "QVZRIndexCacheFile.h"

#include <QtEndian>
#include <tuple>

namespace zinnor {

namespace {

// Where the header keeps the checksum.
constexpr qsizetype ChecksumOffset = 48;

void readIndexCacheFile(const QByteArray &data)
{
    QString problem;
    const std::optional<QVZRIndexCacheFile> file = QVZRIndexCacheFile::fromData(data, &problem);
    if (!file) {
        QVFuzz::check(!problem.isEmpty(), "a refused file says why");
        return;
    }
    QList<std::tuple<QByteArray, QString, quint32>> entries;
    QVZRIndexCacheFile::Writer writer;
    file->forEachEntry([&](const QString &path, const QString &type, quint32 value) {
        QVFuzz::check(!path.isEmpty(), "an entry has a path");
        entries.append({QVEncodeFileName(path), type, value});
        writer.append(path, type, value);
        return true;
    });
    QVFuzz::check(entries.size() == file->count(), "every counted entry is read");
    const std::optional<QVZRIndexCacheFile> again
        = QVZRIndexCacheFile::fromData(writer.data(file->timestamp(), file->flags()));
    QVFuzz::check(again.has_value(), "what was read is written readably");
    if (!again)
        return;
    QVFuzz::check(again->timestamp() == file->timestamp() && again->flags() == file->flags(),
                  "the header survives writing");
    qsizetype index = 0;
    bool same = again->count() == file->count();
    again->forEachEntry([&](const QString &path, const QString &type, quint32 value) {
        same = same && index < entries.size() && entries.at(index) == std::tuple{QVEncodeFileName(path), type, value};
        ++index;
        return same;
    });
    QVFuzz::check(same, "the entries survive writing");
}

} // namespace

int fuzzIndexCacheFile(const uint8_t *data, size_t size)
{
    QByteArray bytes = QVFuzz::bytes(data, size);
    readIndexCacheFile(bytes);
    if (bytes.size() >= QVZRIndexCacheFile::HeaderSize) {
        qToLittleEndian(QVZRIndexCacheFile::checksum(bytes), bytes.data() + ChecksumOffset);
        readIndexCacheFile(bytes);
    }
    return 0;
}

} // namespace zinnor
