// What reading the music library costs: a music folder of generated tagged
// files (5,000 by default: 50 artists × 10 albums × 10 songs, silent WAVs
// tagged through TagLib) is read once with an empty tag cache (every file's
// tags read) and once more with the cache the first read wrote (no file
// opened), each in a fresh process as at a launch: wall time and the
// process's peak resident memory; then rescanned once more in the same
// process (the tag table read again from its file, as every rescan of the
// running launcher does). Each read also tells the small-block pool's bytes
// per entry (the records and their file names).
// Run by hand: build/bin/zinnor_music_scan_bench [COUNT].
#include "../tests/system/MusicTestFiles.h"
#include "QVMusicLibrary.h"
#include "QVSmallBlockPool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

namespace zinnor {

namespace {

void makeLibrary(const QString &music, int count)
{
    for (int n = 0; n < count; ++n) {
        const int artist = n / 100;
        const int album = (n / 10) % 10;
        const QString path = QStringLiteral("%1/Artist %2/Album %3/%4 Song %5.wav")
                                 .arg(music)
                                 .arg(artist)
                                 .arg(album)
                                 .arg(n % 10 + 1, 2, 10, QLatin1Char('0'))
                                 .arg(n);
        MusicTestFiles::writeTaggedWAV(path,
                                       {.title = QStringLiteral("Song %1").arg(n),
                                        .artist = QStringLiteral("Artist %1").arg(artist),
                                        .album = QStringLiteral("Album %1 of %2").arg(album).arg(artist),
                                        .genre = QStringLiteral("Genre %1").arg(artist % 7),
                                        .track = n % 10 + 1,
                                        .popularimeter = (n * 37) % 256},
                                       20);
    }
}

// One read of the library in this process: prints entries, files read,
// milliseconds and peak memory.
int readOnce(const QString &music, const QString &cache)
{
    QVError error;
    const auto library = QVMusicLibrary::libraryWithFolder(music, &error);
    if (!library)
        return 1;
    library->setTagCachePath(cache);
    QElapsedTimer timer;
    timer.start();
    library->reloadData();
    const qint64 elapsed = timer.elapsed();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%lld entries, %lld files read, %lld ms, peak %.1f MiB\n",
                static_cast<long long>(library->allMediaItems().size()),
                static_cast<long long>(library->filesReadByLastReload()), static_cast<long long>(elapsed),
                double(usage.ru_maxrss) / 1024.0);
    // The records and their file names lie in the small-block pool: its
    // pages over the entries are what a record costs.
    const qsizetype entries = qMax<qsizetype>(1, library->allMediaItems().size());
    std::printf("  small-block pool: %zu bytes, %.1f bytes per entry\n", QVSmallBlockPool::mappedBytes(),
                double(QVSmallBlockPool::mappedBytes()) / double(entries));
    timer.restart();
    library->reloadData();
    std::printf("  rescan in the same process: %lld files read, %lld ms\n",
                static_cast<long long>(library->filesReadByLastReload()), static_cast<long long>(timer.elapsed()));
    return 0;
}

} // namespace

} // namespace zinnor

using namespace zinnor;

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("--read"))
        return readOnce(arguments.at(2), arguments.at(3));
    const int count = arguments.size() > 1 ? arguments.at(1).toInt() : 5000;
    QTemporaryDir folder;
    const QString music = folder.filePath(QStringLiteral("Music"));
    const QString cache = folder.filePath(QStringLiteral("MusicTags.cache"));
    QElapsedTimer timer;
    timer.start();
    makeLibrary(music, count);
    std::printf("made %d tagged files in %lld ms\n", count, static_cast<long long>(timer.elapsed()));
    for (const char *phase : {"first scan", "cached rescan"}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        std::printf("%s: ", phase);
        std::fflush(stdout);
        child.start(application.applicationFilePath(), {QStringLiteral("--read"), music, cache});
        child.waitForFinished(-1);
    }
    return 0;
}
