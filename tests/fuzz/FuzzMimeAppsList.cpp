// The desktop's "mimeapps.list" files and the application folders'
// "mimeinfo.cache" files, which other programs write (both of one form): the
// default applications of file types and URL schemes, and all applications
// of a type, read from them.
#include "FuzzSupport.h"
#include "QVDesktopApplications.h"

#include <QDir>

namespace zinnor {

int fuzzMimeAppsList(const uint8_t *data, size_t size)
{
    const QByteArray input = QVFuzz::bytes(data, size);
    // Applications for the list to name, made once.
    static const bool installed = [] {
        const QString folder = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications/");
        const QByteArray entry = "[Desktop Entry]\nType=Application\nName=Editor\nExec=editor %f\n"
                                 "MimeType=text/plain;image/png;x-scheme-handler/https;\n";
        return QVFuzz::writeFile(folder + QStringLiteral("org.example.Editor.desktop"), entry)
            && QVFuzz::writeFile(folder + QStringLiteral("viewer.desktop"), entry);
    }();
    QVFuzz::check(installed, "the applications of the fuzz home can be written");

    const QString path = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list");
    const QString cache = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications/mimeinfo.cache");
    if (!QVFuzz::writeFile(path, input) || !QVFuzz::writeFile(cache, input))
        return 0;
    QVDesktopApplications::invalidateCache();
    for (const QString &type : {QStringLiteral("text/plain"), QStringLiteral("text/x-csrc"),
                                QStringLiteral("image/png"), QStringLiteral("inode/directory")}) {
        QVDesktopApplications::defaultApplicationPathForMimeType(type);
        QVDesktopApplications::applicationPathsForMimeType(type);
    }
    QVDesktopApplications::defaultApplicationPathForURLScheme(QStringLiteral("https"));
    QVFuzz::check(QVFuzz::readFile(path) == input, "reading mimeapps.list leaves it as it was");
    QVFuzz::check(QVFuzz::readFile(cache) == input, "reading mimeinfo.cache leaves it as it was");
    return 0;
}

} // namespace zinnor
