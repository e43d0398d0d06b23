// What the factory folder rules cost a new user with many files: a home of
// 100k files is generated the way people fill one (documents in project and
// client folders up to six levels down, photos by year, month and day, music
// by artist, album and disc, videos by series and season, unpacked archives
// in Downloads, a few things on the desktop and in folders of the home
// itself), and the folder rules of a new configuration walk it as the first
// indexing does, cache files included: each in a fresh process, the rules as
// shipped, and once with every level of the user folders for comparison.
// Printed per run: the items each rule gives, the files of the tree that no
// rule reaches, the time of the walks, the peak resident size they added and
// what the items keep afterwards.
// Run by hand: build/bin/zinnor_factory_rules_bench [FILES]; `--scan HOME
// LEVELS` walks one home ("shipped" or a number of levels for the user
// folders) and prints one line.
#include "QVZRConfiguration.h"
#include "QVZRFileScanner.h"
#include "QVZRFolderContentsRule.h"
#include "QVZRItemStore.h"
#include "QVZRRuleFactory.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

constexpr int DefaultFiles = 100000;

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
void makeHome(const QString &home, int files)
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

qint64 statusKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Every file of the tree below the home, relative to it.
QSet<QString> filesBelow(const QString &home)
{
    QSet<QString> files;
    std::function<void(const QString &)> walk = [&](const QString &folder) {
        for (const QFileInfo &entry : QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (entry.isDir())
                walk(entry.filePath());
            else
                files.insert(entry.filePath().mid(home.size() + 1));
        }
    };
    walk(home);
    return files;
}

// One run: the rules of a new configuration over the home, the user
// folders' levels as shipped or as given.
int scanHome(const QString &home, const QString &levels)
{
    const auto configuration = QVZRConfiguration::create();
    QVZRItemStore::setSharedStore(configuration);
    const qint64 before = statusKilobytes("VmRSS:");
    resetPeak();
    QVZRItemList items;
    QStringList perRule;
    QElapsedTimer timer;
    timer.start();
    for (const auto &rule : configuration->indexingRules()) {
        const auto folderRule = std::dynamic_pointer_cast<QVZRFolderContentsRule>(rule);
        if (!folderRule)
            continue;
        if (levels != QLatin1String("shipped") && folderRule->path() != home)
            folderRule->setSubfolderLevels(levels.toLongLong());
        const auto scanner = QVZRIndexScannerBase::make<QVZRFileScanner>(rule);
        scanner->scanItems(nullptr, false, nullptr, nullptr);
        const QVZRItemList found = scanner->items();
        perRule.append(QStringLiteral("%1 %2").arg(rule->name()).arg(found.size()));
        items += found;
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const qint64 peak = statusKilobytes("VmHWM:");
    const qint64 kept = statusKilobytes("VmRSS:");

    QSet<QString> reached;
    for (const auto &item : items)
        reached.insert(item->path().mid(home.size() + 1));
    const QSet<QString> all = filesBelow(home);
    qsizetype missed = 0;
    for (const QString &file : all)
        missed += !reached.contains(file);
    std::printf("%-8s %7lld items (%s), %lld of %lld files not reached; walks %.0f ms; peak +%lld KB, "
                "items keep +%lld KB (%.0f bytes an item)\n",
                qPrintable(levels), qlonglong(items.size()), qPrintable(perRule.join(QStringLiteral(", "))),
                qlonglong(missed), qlonglong(all.size()), seconds * 1000, qlonglong(peak - before),
                qlonglong(kept - before), items.isEmpty() ? 0.0 : double(kept - before) * 1024 / double(items.size()));
    QVZRItemStore::setSharedStore(nullptr);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--scan") == 0) {
        // The child: the home given is HOME, so that "~" and the user
        // folders are found in it.
        return scanHome(QDir::cleanPath(QString::fromLocal8Bit(argv[2])), QString::fromLocal8Bit(argv[3]));
    }

    QTemporaryDir home;
    const QString homePath = QDir::cleanPath(home.path());
    const int files = argc == 2 ? QByteArray(argv[1]).toInt() : DefaultFiles;
    QElapsedTimer timer;
    timer.start();
    makeHome(homePath, files);
    std::printf("A home of %d files, made in %.1f s; each run in a fresh process, with a warm file-system cache:\n",
                files, double(timer.elapsed()) / 1000);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), homePath);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), homePath + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), homePath + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), homePath + QStringLiteral("/.cache"));
    // The first run warms the file-system cache and is not shown.
    for (const QString &levels : {QStringLiteral("shipped"), QStringLiteral("shipped"), QStringLiteral("-1")}) {
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--scan"), homePath, levels});
        child.waitForFinished(-1);
        static bool warm = false;
        if (warm)
            std::fputs(child.readAllStandardOutput().constData(), stdout);
        warm = true;
    }
    return 0;
}
