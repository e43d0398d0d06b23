// Update archives as a server might send them: unpacking either refuses the
// archive or writes only inside its own folder, never beside it.
#include "FuzzSupport.h"
#include "QVSUArchive.h"

#include <QDir>
#include <QFileInfo>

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
        QVSUArchive::extract(archive, format, folder + QStringLiteral("/unpacked"));
        const QStringList beside = QVFuzz::entries(folder);
        QVFuzz::check(beside.size() <= 2 && beside.contains(QStringLiteral("update")),
                      "nothing is written beside the unpacked folder");
        QVFuzz::check(QFileInfo(folder + QStringLiteral("/update")).isFile(), "the archive itself stays");
    }
    QDir(folder).removeRecursively();
    return 0;
}
