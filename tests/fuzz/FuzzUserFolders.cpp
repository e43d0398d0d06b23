// The desktop's "user-dirs.dirs", which the xdg-user-dirs tool (or the user)
// writes: where the Documents, Music, … folders are, which the factory
// folder rules index.
#include "FuzzSupport.h"
#include "QVUserFolders.h"

#include <QDir>
#include <QFile>

namespace zinnor {

int fuzzUserFolders(const uint8_t *data, size_t size)
{
    const QByteArray input = QVFuzz::bytes(data, size);
    const QString home = QStringLiteral("/home/fuzz");
    const QHash<QString, QString> folders = QVUserFolders::parse(input, home);
    for (auto it = folders.cbegin(); it != folders.cend(); ++it) {
        QVFuzz::check(!it.key().isEmpty(), "every folder has a name");
        QVFuzz::check(QDir::isAbsolutePath(it.value()), "every folder is an absolute path");
        QVFuzz::check(it.value() == QDir::cleanPath(it.value()), "every folder is a cleaned path");
        QVFuzz::check(!it.value().contains(QChar(0)), "no folder holds NUL");
    }

    // The same text as the desktop's file: every folder has a path.
    const QString path = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs");
    if (!QVFuzz::writeFile(path, input))
        return 0;
    using Folder = QVUserFolders::Folder;
    for (const Folder folder : {Folder::Desktop, Folder::Documents, Folder::Download, Folder::Music,
                                Folder::Pictures, Folder::Videos, Folder::PublicShare, Folder::Templates})
        QVFuzz::check(QDir::isAbsolutePath(QVUserFolders::path(folder)), "every user folder is an absolute path");
    // The other targets find the usual folders.
    QFile::remove(path);
    return 0;
}

} // namespace zinnor
