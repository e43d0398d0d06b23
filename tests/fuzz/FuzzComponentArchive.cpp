// Zipped components (actions, themes, extensions) that arrive from anywhere:
// unpacked into a folder of their own, where nothing may reach outside.
#include "FuzzSupport.h"
#include "QVZRComponentArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <sys/stat.h>

namespace zinnor {

// Unpacks the input twice into an emptied folder, first with infoPlistOnly set, and checks
// whatever landed there. The result of extract is ignored, so a refused archive must still leave
// only permitted entries.
int fuzzComponentArchive(const uint8_t *data, size_t size)
{
    const QString archive = QVFuzz::scratchPath(QStringLiteral("component.zraction"));
    if (!QVFuzz::writeFile(archive, QVFuzz::bytes(data, size)))
        return 0;
    const QString destination = QVFuzz::scratchPath(QStringLiteral("unpacked"));
    for (const bool infoPlistOnly : {true, false}) {
        QDir(destination).removeRecursively();
        QDir().mkpath(destination);
        QVError error;
        QVZRComponentArchive::extract(archive, destination, infoPlistOnly, QStringLiteral("zraction"), &error);
        // Link targets below are canonical, so the root must be too, or a link in the scratch path
        // would break the prefix comparison.
        const QString root = QFileInfo(destination).canonicalFilePath();
        // System also lists broken links and special files; links to folders are not followed.
        QDirIterator entries(destination, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QString path = entries.next();
            struct stat status
            {
            };
            QVFuzz::check(::lstat(QFile::encodeName(path).constData(), &status) == 0, "an unpacked entry exists");
            QVFuzz::check(S_ISREG(status.st_mode) || S_ISDIR(status.st_mode) || S_ISLNK(status.st_mode),
                          "only files, folders and links are unpacked");
            // Mode 0755 passes and 0775 fails on group write; links are exempt because Linux
            // reports them as 0777.
            QVFuzz::check((status.st_mode & 07022) == 0 || S_ISLNK(status.st_mode), "no set-id or shared write bits");
            if (S_ISLNK(status.st_mode)) {
                const QString target = QFileInfo(path).canonicalFilePath();
                // The added slash keeps a sibling such as unpacked2 from passing as inside
                // unpacked.
                QVFuzz::check(target.isEmpty() || target == root || target.startsWith(root + u'/'),
                              "a link stays inside the destination");
            }
        }
    }
    QDir(destination).removeRecursively();
    return 0;
}

} // namespace zinnor
