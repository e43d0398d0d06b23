// Update archives as a server might send them: unpacking either refuses the
// archive or writes only inside its own folder, never beside it, and its
// links lead nowhere else.
#include "FuzzSupport.h"
#include "QVSUArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace zinnor {

// Unpacks the same bytes as each of three formats in turn and inspects what is left on disk. The
// scratch folder is rebuilt for every format, so leftovers of one cannot count against the next.
// The result of extract() is not looked at: a refused archive has to pass the same checks as an
// unpacked one.
int fuzzUpdateArchive(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QVFuzz::bytes(data, size);
    const QString folder = QVFuzz::scratchPath(QStringLiteral("update-archive"));
    for (const QVSUArchive::Format format : {QVSUArchive::Format::TarGzip, QVSUArchive::Format::TarBzip2, QVSUArchive::Format::Zip}) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QString archive = folder + QStringLiteral("/update");
        if (!QVFuzz::writeFile(archive, bytes))
            return 0;
        const QString unpacked = folder + QStringLiteral("/unpacked");
        QVSUArchive::extract(archive, format, unpacked);
        const QString root = QFileInfo(unpacked).canonicalFilePath();
        // Links are listed but not followed, so the walk itself stays below the unpacked folder.
        QDirIterator walk(unpacked, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                          QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            const QFileInfo entry(walk.next());
            const QString target = entry.isSymLink() ? entry.canonicalFilePath() : QString();
            // The added slash keeps a sibling such as "unpacked-old" from passing as a path inside
            // "unpacked".
            QVFuzz::check(target.isEmpty() || target == root || target.startsWith(root + u'/'),
                          "a link stays inside the unpacked folder");
        }
        const QStringList beside = QVFuzz::entries(folder);
        // A refused archive may leave just "update", an unpacked one adds "unpacked"; a third name
        // fails.
        QVFuzz::check(beside.size() <= 2 && beside.contains(QStringLiteral("update")),
                      "nothing is written beside the unpacked folder");
        QVFuzz::check(QFileInfo(folder + QStringLiteral("/update")).isFile(), "the archive itself stays");
    }
    QDir(folder).removeRecursively();
    return 0;
}

} // namespace zinnor
