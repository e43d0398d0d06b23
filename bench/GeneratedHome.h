// A home of many files generated the way people fill one, shared by the
// benches that measure the factory rules and the first indexing over it:
// documents in project and client folders up to six levels down, photos by
// year, month and day, music by artist, album and disc, videos by series and
// season, unpacked archives in Downloads, a few things on the desktop and in
// folders of the home itself.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>

namespace zinnor {

namespace GeneratedHome {

// Writes an empty file, its folder made when it is the first of it.
class TreeWriter
{
public:
    explicit TreeWriter(QString home)
        : m_home(std::move(home))
    { }
    void file(const QString &relative)
    {
        const QString path = m_home + u'/' + relative;
        const QString folder = path.left(path.lastIndexOf(u'/'));
        if (folder != m_lastFolder) {
            QDir().mkpath(folder);
            m_lastFolder = folder;
        }
        QFile(path).open(QIODevice::WriteOnly);
        ++count;
    }
    int count = 0;

private:
    QString m_home;
    QString m_lastFolder;
};

// A home of about `files` files; the shares add up to 100.
inline void makeHome(const QString &home, int files)
{
    TreeWriter tree(home);
    const auto share = [files](int percent) { return files * percent / 100; };
    // Documents (40%): area/client/year/[topic/[draft/[old/]]]file, one to
    // six levels below Documents.
    for (int n = 0; n < share(40); ++n) {
        const int depth = n % 6;
        QString path = QStringLiteral("Documents/Area %1").arg(n % 8);
        const QString parts[] = {QStringLiteral("Client %1").arg(n % 23), QStringLiteral("%1").arg(2015 + n % 9),
                                 QStringLiteral("Topic %1").arg(n % 7), QStringLiteral("draft"),
                                 QStringLiteral("old")};
        for (int level = 0; level < depth && level < 5; ++level)
            path += u'/' + parts[level];
        tree.file(path + QStringLiteral("/Report %1.pdf").arg(n));
    }
    // Pictures (25%): year/month/day/IMG_n.jpg.
    for (int n = 0; n < share(25); ++n)
        tree.file(QStringLiteral("Pictures/%1/%2/%3/IMG_%4.jpg")
                      .arg(2014 + n / 2500)
                      .arg(1 + (n / 200) % 12, 2, 10, QLatin1Char('0'))
                      .arg(1 + (n / 10) % 28, 2, 10, QLatin1Char('0'))
                      .arg(n, 5, 10, QLatin1Char('0')));
    // Music (18%): artist/album/track, every fifth album with discs.
    for (int n = 0; n < share(18); ++n) {
        const int album = n / 12;
        QString folder = QStringLiteral("Music/Artist %1/Album %2").arg(album / 5).arg(album);
        if (album % 5 == 0)
            folder += QStringLiteral("/CD %1").arg(1 + n % 2);
        tree.file(folder + QStringLiteral("/%1 Track.flac").arg(1 + n % 12, 2, 10, QLatin1Char('0')));
    }
    // Videos (3%): series/season/episode.
    for (int n = 0; n < share(3); ++n)
        tree.file(QStringLiteral("Videos/Series %1/Season %2/Episode %3.mkv").arg(n / 60).arg(1 + (n / 12) % 5).arg(n));
    // Downloads (8%): loose files, and unpacked archives down to seven levels.
    for (int n = 0; n < share(8); ++n) {
        if (n % 4 == 0) {
            tree.file(QStringLiteral("Downloads/download-%1.zip").arg(n));
            continue;
        }
        QString path = QStringLiteral("Downloads/package-%1").arg(n / 800);
        for (int level = 0; level < n % 7; ++level)
            path += QStringLiteral("/dir%1").arg(level);
        tree.file(path + QStringLiteral("/source-%1.c").arg(n));
    }
    // Desktop (1%).
    for (int n = 0; n < share(1); ++n)
        tree.file(QStringLiteral("Desktop/%1note-%2.txt").arg(n % 3 ? QString() : QStringLiteral("Sorting/")).arg(n));
    // The home's own folders (5%): projects with sources a few levels down.
    for (int n = share(40) + share(25) + share(18) + share(3) + share(8) + share(1); n < files; ++n)
        tree.file(QStringLiteral("Projects/project-%1/src/module-%2/file-%3.cpp").arg(n % 20).arg(n % 7).arg(n));
}

// The environment of a program run as the home's user: its own home and XDG
// folders, so that the run reads and writes nothing outside it.
inline QProcessEnvironment environmentFor(const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/.local/state"));
    return environment;
}

// Removes what runs in the home wrote (configuration, caches), so that the
// next run is a first one.
inline void forgetRuns(const QString &home)
{
    for (const char *folder : {"/.config", "/.local", "/.cache"})
        QDir(home + QLatin1String(folder)).removeRecursively();
}

} // namespace GeneratedHome

} // namespace zinnor
