// What the search lists over a generated home, to compare two builds: the
// home is first indexed by the engine as the application runs it (factory
// rules, scans, merges), the search's table is filled from the index as the
// window fills it, and twenty abbreviations are searched with the window's
// options (no habits: a fresh user's). For each abbreviation the number of
// results and the identifiers in their order are printed, then one digest of
// all of it. Two builds that print the same digest list the same items in
// the same order.
//
// Run by hand: build/bin/zinnor_index_results [FILES] (a home of FILES files,
// 100000 unless told, made in a temporary folder), or
// build/bin/zinnor_index_results --home HOME to search a home made before
// (e.g. by zinnor_first_indexing_bench --make HOME); only HOME's .config,
// .local and .cache are written, and removed first.
#include "GeneratedHome.h"
#include "QVAbbreviationMatcher.h"
#include "QVZRConfiguration.h"
#include "QVZREngineIndexingCenter.h"
#include "QVZRIndexingEngine.h"
#include "QVZRIndexingRuleEnumerator.h"
#include "QVZRItemSearchTable.h"
#include "QVZRItemStore.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace zinnor {

namespace {

constexpr int DefaultFiles = 100000;
// Short and long, of folders and of files, digits, a word's start and its
// inside, one that nothing matches.
const char *const Abbreviations[] = {"a",    "r",      "doc",   "rep",  "re12", "img",     "img_20",
                                     "pic",  "mus",    "art 3", "trk",  "cd",   "ep",      "ser",
                                     "dl",   "sourc",  "mod",   "note", "pr1",  "qqqqqqq"};
// The window's defaults: results kept, and the abbreviation length up to
// which rating-adjusted items lead.
constexpr quint64 ResultLimit = 64;
constexpr qsizetype PriorityFilterThreshold = 3;
// What the window searches: the search enumeration of the index.
constexpr qint64 SearchEnumerationOptions = 21;

// Runs the event loop until no scan has been queued or running for a second.
void waitUntilIndexed()
{
    const std::shared_ptr<QVZREngineIndexingCenter> center = QVZREngineCenter();
    QEventLoop loop;
    QTimer look;
    int idleLooks = 0;
    QObject::connect(&look, &QTimer::timeout, [&] {
        idleLooks = center->isIndexingAnyRule() ? 0 : idleLooks + 1;
        if (idleLooks >= 10)
            loop.quit();
    });
    look.start(100);
    loop.exec();
}

int searchIndexedHome()
{
    QVZRInstallIndexingEngine();
    QVZRConfiguration &configuration = QVZRConfiguration::configurationWithInitialConfiguration(nullptr);
    waitUntilIndexed();
    QVZRItemSearchTable table;
    const std::unique_ptr<QVZRItemEnumerator> enumerator
        = configuration.indexEnumeratorWithOptions(SearchEnumerationOptions);
    table.assign(QVZRItemsOfEnumerator(*enumerator), QVZRItemSearchTableReaders());
    std::printf("%lld items in the search's table\n", qlonglong(table.size()));
    QCryptographicHash digest(QCryptographicHash::Sha256);
    for (const char *abbreviation : Abbreviations) {
        const QString typed = QString::fromLatin1(abbreviation);
        QVAbbreviationSearchOptions<std::shared_ptr<QVZRItem>> options;
        QVUseSearchCharactersProviderFilters(options);
        if (typed.size() <= PriorityFilterThreshold)
            options.priorityFilter = [](const std::shared_ptr<QVZRItem> &item) { return item->baseRatingAdjustment(); };
        options.habitsKeyFilter = [](const std::shared_ptr<QVZRItem> &item) {
            return item->itemIdentifier().toString();
        };
        options.maxCount = ResultLimit;
        table.forgetKeptCandidates();
        const auto found = table.search(typed, options);
        QByteArray listed = "\"" + QByteArray(abbreviation) + "\": ";
        listed += found ? QByteArray::number(found->size()) : QByteArray("broken off");
        listed += '\n';
        if (found) {
            for (const std::shared_ptr<QVZRItem> &item : *found)
                listed += "    " + item->itemIdentifier().toString().toUtf8() + '\n';
        }
        digest.addData(listed);
        std::fputs(listed.constData(), stdout);
    }
    std::printf("digest %s\n", digest.result().toHex().constData());
    std::fflush(stdout);
    QVZRItemStore::setSharedStore(nullptr);
    return 0;
}

} // namespace

} // namespace zinnor

using namespace zinnor;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 2 && qstrcmp(argv[1], "--child") == 0)
        return searchIndexedHome();

    QTemporaryDir temporary;
    QString home;
    if (argc == 3 && qstrcmp(argv[1], "--home") == 0) {
        home = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    } else if (argc <= 2) {
        home = QDir::cleanPath(temporary.path()) + QStringLiteral("/home");
        QDir().mkpath(home);
        GeneratedHome::makeHome(home, argc == 2 ? QByteArray(argv[1]).toInt() : DefaultFiles);
    } else {
        std::fputs("usage: zinnor_index_results [FILES] | --home HOME\n", stderr);
        return 2;
    }
    // Every run a first one, with the factory configuration.
    GeneratedHome::forgetRuns(home);
    QProcess child;
    child.setProcessEnvironment(GeneratedHome::environmentFor(home));
    child.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
    child.waitForFinished(-1);
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : 1;
}
