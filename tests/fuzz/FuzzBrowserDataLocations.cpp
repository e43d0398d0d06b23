// The browsers' own files that tell where their data is: Firefox's
// "installs.ini" and "profiles.ini" (which profile is the default) and a
// Chrome-format data folder's "Local State" (which profiles exist). The same
// input stands for all three: whatever they hold, the database path is
// Firefox's "places.sqlite" or nothing, a data folder has at least one
// profile, its profile files lie inside it, and reading changes no file.
#include "FuzzSupport.h"
#include "QVZRBrowserDataLocations.h"

#include <QDir>

namespace zinnor {

int fuzzBrowserDataLocations(const uint8_t *data, size_t size)
{
    const QByteArray input = QVFuzz::bytes(data, size);
    const QString firefox = QVZRFirefoxSupportFolderPath();
    const QString chrome = QVZRChromeDataFolderPath();
    QVFuzz::check(firefox.startsWith(QDir::homePath() + u'/'), "the Firefox folder is in the fuzz home");
    QVFuzz::check(chrome.startsWith(QDir::homePath() + u'/'), "the Chrome folder is in the fuzz home");
    QDir().mkpath(firefox);
    QDir().mkpath(chrome);
    const QStringList files{firefox + QStringLiteral("/installs.ini"), firefox + QStringLiteral("/profiles.ini"),
                            chrome + QStringLiteral("/Local State")};
    for (const QString &file : files) {
        if (!QVFuzz::writeFile(file, input))
            return 0;
    }

    const QString places = QVZRFirefoxPlacesDatabasePath();
    QVFuzz::check(places.isNull() || places.endsWith(QLatin1String("/places.sqlite")),
                  "the Firefox database is a places.sqlite or none");

    const QList<std::pair<QString, QString>> profiles = QVZRChromeProfileNames(chrome);
    QVFuzz::check(!profiles.isEmpty(), "a data folder has at least one profile");
    const QStringList bookmarks = QVZRChromeProfileFilePaths(chrome, QStringLiteral("Bookmarks"));
    QVFuzz::check(bookmarks.size() == profiles.size(), "every profile has its bookmarks file");
    for (const QString &path : bookmarks) {
        const QString profile = path.mid(chrome.size() + 1).chopped(QStringLiteral("/Bookmarks").size());
        QVFuzz::check(path.startsWith(chrome + u'/') && path.endsWith(QLatin1String("/Bookmarks")) && !profile.isEmpty()
                          && !profile.contains(u'/') && profile != QLatin1String(".") && profile != QLatin1String(".."),
                      "a profile's file lies in a folder directly in the data folder");
    }

    for (const QString &file : files)
        QVFuzz::check(QVFuzz::readFile(file) == input, "reading the browsers' files leaves them as they were");
    QDir(firefox).removeRecursively();
    QDir(chrome).removeRecursively();
    return 0;
}

} // namespace zinnor
