// What the contacts scanner costs: a generated vCard book of 1k, 10k and
// 50k cards (name, company, job title, two e-mail addresses, a phone
// number, an address, a note and a birthday each) in "~/.contacts" of a
// temporary home is scanned, each size in a fresh process: the time of the
// scan, and the peak resident size it added beside the bytes its items keep
// afterwards — what is not the items' own should stay flat as the book
// grows, because the scanner reads one card at a time.
// Run by hand: build/bin/zinnor_contacts_scan_bench; `--scan HOME` scans
// the book of a home made before, for a profiler.
#include "ProcessMemory.h"
#include "QVZRAddressBookScanner.h"
#include "QVZRConfiguration.h"
#include "QVZRContactsRule.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace zinnor {

namespace {

void makeBook(const QString &home, int cards)
{
    const QString folder = home + QStringLiteral("/.contacts/default");
    QDir().mkpath(folder);
    // A hundred cards a file, as a synchronised folder keeps them in many.
    for (int file = 0; file * 100 < cards; ++file) {
        QFile out(QStringLiteral("%1/cards-%2.vcf").arg(folder).arg(file));
        out.open(QIODevice::WriteOnly);
        for (int n = file * 100; n < std::min(cards, (file + 1) * 100); ++n) {
            out.write(QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:card-%1\r\nN:Last%1;First%1;;;\r\n"
                                     "FN:First%1 Last%1\r\nORG:Company %2\r\nTITLE:Title %3\r\n"
                                     "EMAIL;TYPE=work:first%1@company%2.test\r\nEMAIL;TYPE=home:p%1@mail.test\r\n"
                                     "TEL;TYPE=cell:0170 %1\r\nADR;TYPE=home:;;Street %1;City;;%4;\r\n"
                                     "NOTE:Met at the meeting number %1\r\nBDAY:1980-%5-%6\r\nEND:VCARD\r\n")
                          .arg(n)
                          .arg(n % 500)
                          .arg(n % 50)
                          .arg(10000 + n % 80000)
                          .arg(1 + n % 12, 2, 10, QLatin1Char('0'))
                          .arg(1 + n % 28, 2, 10, QLatin1Char('0'))
                          .toUtf8());
        }
    }
}

int scanOnce()
{
    const auto configuration = QVZRConfiguration::create();
    QVZRItemStore::setSharedStore(configuration);
    const auto rule = QVZRModelObject::create<QVZRContactsRule>(configuration);
    const qint64 before = ProcessMemory::statusKilobytes("VmRSS:");
    ProcessMemory::resetPeak();
    auto scanner = QVZRIndexScannerBase::make<QVZRAddressBookScanner>(rule);
    QElapsedTimer timer;
    timer.start();
    scanner->scanItems(nullptr, false, nullptr, nullptr);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const qint64 peak = ProcessMemory::statusKilobytes("VmHWM:");
    const QVZRItemList items = scanner->items();
    scanner.reset();
    const qint64 withItems = ProcessMemory::statusKilobytes("VmRSS:");
    std::printf("%lld items in %.0f ms: peak +%lld KB during the scan; the items keep +%lld KB; "
                "beside the items +%lld KB\n",
                qlonglong(items.size()), seconds * 1000, qlonglong(peak - before), qlonglong(withItems - before),
                qlonglong(peak - withItems));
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
    if (argc == 3 && qstrcmp(argv[1], "--scan") == 0) {
        const QString home = QString::fromLocal8Bit(argv[2]);
        qputenv("HOME", home.toUtf8());
        for (const char *variable : {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            qputenv(variable, (home + u'/' + QString::fromLatin1(variable)).toUtf8());
        QApplication app(argc, argv);
        return scanOnce();
    }
    QApplication app(argc, argv);
    for (const int cards : {1000, 10000, 50000}) {
        QTemporaryDir home;
        makeBook(home.path(), cards);
        std::printf("%d cards: ", cards);
        std::fflush(stdout);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--scan"), home.path()});
        child.waitForFinished(-1);
    }
    return 0;
}
