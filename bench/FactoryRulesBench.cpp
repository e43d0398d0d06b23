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
#include "ProcessMemory.h"
#include "GeneratedHome.h"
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

namespace zinnor {

namespace {

constexpr int DefaultFiles = 100000;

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
    const qint64 before = ProcessMemory::statusKilobytes("VmRSS:");
    ProcessMemory::resetPeak();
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
    const qint64 peak = ProcessMemory::statusKilobytes("VmHWM:");
    const qint64 kept = ProcessMemory::statusKilobytes("VmRSS:");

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

} // namespace zinnor

using namespace zinnor;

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
    GeneratedHome::makeHome(homePath, files);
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
