// What the built launcher costs at its start and while it builds its index,
// measured from outside on an X display, over a generated home of 100k
// files (GeneratedHome.h, with one file whose name nothing else matches):
//  - an empty home: the fixed start cost (CPU until the first indexing is
//    done) and the resident size once the index has settled;
//  - the 100k home started cold: the CPU of the first indexing against the
//    scanners' own CPU over the same rules (HomeScanners.h, in a child
//    process of this bench), and the longest main-loop step meanwhile;
//  - the 100k home started again with the cache of the cold run (RUNS
//    times, medians): the hot key pressed from the start on until it shows
//    the window, the window's first drawing, the time until a search for the
//    known file lists it, the clipboard history's load (10,000 entries unless
//    told otherwise, in both homes), the
//    resident size after the load, and the longest main-loop step while the
//    cached index loads and while a rule is rescanned (a file added);
//  - bytes per item: the resident size of the 100k home less the empty
//    home's, over the difference in items; cold after the first indexing,
//    cached after the same start with the window shown and a search typed in
//    both homes; and both again once the launcher has gone idle (the
//    search's table filled, what the scans left released).
// The search's figure accepts any result for the typed letters, and times
// count from main() or from QProcess's start: zinnor_outside_bench measures
// from the fork, with the marker file's own row.
// Times "after start" count from the moment the program is started; the
// launcher's own timeline (its debug log, "start-up: STEP at MS ms", from
// main()) is printed beside them.
//
// Run by hand, on an X display of its own: bench/startup/measure.sh starts
// Xvfb and this program (build/bin/zinnor_startup_bench --help).
#include "GeneratedHome.h"
#include "HomeScanners.h"
#include "QVCacheManager.h"
#include "QVPasteboard.h"
#include "QVPropertyList.h"
#include <QThread>
#include "QVZRClipboardHistoryItem.h"
#include "QVZRClipboardHistoryStore.h"
#include "QVZRConfiguration.h"
#include "QVZRFileScanner.h"
#include "QVZRFolderContentsRule.h"
#include "QVZRItemStore.h"
#include "QVZRPlainItemStore.h"
#include "QVZRUserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

namespace zinnor {

namespace {

constexpr int DefaultFiles = 100000;
constexpr int DefaultRuns = 5;
constexpr int DefaultClipboardEntries = 10000;
// No other name of the home, and no application's, holds these letters in
// this order.
constexpr char KnownFile[] = "Documents/Area 3/Client 3/Zyxwvut Marker.txt";
constexpr char KnownAbbreviation[] = "zyxwvut";
// The hot key: Super and space.
constexpr xcb_keysym_t HotKeyModifier = 0xffeb; // Super_L
constexpr xcb_keysym_t HotKeyKey = 0x0020; // space
// How long a press may go unanswered before the hot key is pressed again: a
// live hot key shows the window well within it, even behind a step of the
// launcher's main loop.
constexpr int HotKeyResponseMs = 25;
// Generous limits: a loaded machine may take seconds.
constexpr int StartTimeoutMs = 60000;
constexpr int IndexingTimeoutMs = 600000;

// The process's CPU time (user and system) in milliseconds, from /proc.
double cpuMillisecondsOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The fields after the command's closing parenthesis; utime and stime
    // are the 14th and 15th of the line.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    const double ticks = double(fields[11].toLongLong() + fields[12].toLongLong());
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

qint64 residentKilobytesOf(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// The resident size once the launcher has gone idle: its processor time has
// not moved for a second (what it does after an indexing, such as filling the
// search's table and releasing what the scans left, is over). -1 when it is
// still busy after the timeout.
qint64 residentKilobytesWhenIdle(qint64 pid, int timeoutMs = 30000)
{
    QElapsedTimer clock;
    clock.start();
    double lastCpu = cpuMillisecondsOf(pid);
    QElapsedTimer still;
    still.start();
    while (clock.elapsed() < timeoutMs) {
        QThread::msleep(100);
        const double cpu = cpuMillisecondsOf(pid);
        if (cpu < 0)
            return -1;
        if (cpu - lastCpu > 5) {
            lastCpu = cpu;
            still.restart();
        } else if (still.elapsed() >= 1000) {
            return residentKilobytesOf(pid);
        }
    }
    return -1;
}

int xdotool(const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(10000))
        return -1;
    if (output)
        *output = tool.readAllStandardOutput();
    return tool.exitCode();
}

double median(std::vector<double> values)
{
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return v < 0; }), values.end());
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

QString figure(double value, const char *unit)
{
    return value < 0 ? QStringLiteral("n/a") : QStringLiteral("%1 %2").arg(value, 0, 'f', 1).arg(QLatin1String(unit));
}

// The bench's own connection to the display. The hot key is pressed through
// the XTEST extension and the launcher's windows are looked up directly, so a
// try costs well under a millisecond: a tool started for each press and each
// look costs tens of milliseconds on a busy machine, and that time would be
// counted in the hot key's figure.
class Display
{
public:
    Display()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_symbols = xcb_key_symbols_alloc(m_connection);
        m_modifier = keycodeOf(HotKeyModifier);
        m_key = keycodeOf(HotKeyKey);
        const char name[] = "_NET_WM_PID";
        if (xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
                m_connection, xcb_intern_atom(m_connection, 0, sizeof name - 1, name), nullptr)) {
            m_pidAtom = reply->atom;
            std::free(reply);
        }
    }
    ~Display()
    {
        if (m_symbols)
            xcb_key_symbols_free(m_symbols);
        xcb_disconnect(m_connection);
    }
    Display(const Display &) = delete;
    Display &operator=(const Display &) = delete;

    bool isUsable() const
    {
        return !xcb_connection_has_error(m_connection) && m_modifier && m_key && m_pidAtom != XCB_ATOM_NONE;
    }

    // Presses and releases the hot key; returns once the display has taken
    // the events.
    void pressHotKey()
    {
        const std::pair<uint8_t, xcb_keycode_t> events[] = {
            {XCB_KEY_PRESS, m_modifier}, {XCB_KEY_PRESS, m_key},
            {XCB_KEY_RELEASE, m_key}, {XCB_KEY_RELEASE, m_modifier}};
        for (const auto &[type, code] : events)
            xcb_test_fake_input(m_connection, type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    // Whether a top-level window of the process is mapped and viewable.
    bool hasVisibleWindowOf(qint64 pid)
    {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr);
        if (!tree)
            return false;
        const xcb_window_t *children = xcb_query_tree_children(tree);
        const int count = xcb_query_tree_children_length(tree);
        std::vector<xcb_get_window_attributes_cookie_t> attributes;
        std::vector<xcb_get_property_cookie_t> pids;
        for (int n = 0; n < count; ++n) {
            attributes.push_back(xcb_get_window_attributes(m_connection, children[n]));
            pids.push_back(xcb_get_property(m_connection, 0, children[n], m_pidAtom, XCB_ATOM_CARDINAL, 0, 1));
        }
        bool visible = false;
        for (int n = 0; n < count; ++n) {
            xcb_get_window_attributes_reply_t *state =
                xcb_get_window_attributes_reply(m_connection, attributes[size_t(n)], nullptr);
            xcb_get_property_reply_t *property = xcb_get_property_reply(m_connection, pids[size_t(n)], nullptr);
            if (state && property && state->map_state == XCB_MAP_STATE_VIEWABLE
                && xcb_get_property_value_length(property) == 4
                && *static_cast<const uint32_t *>(xcb_get_property_value(property)) == uint32_t(pid))
                visible = true;
            std::free(state);
            std::free(property);
        }
        std::free(tree);
        return visible;
    }

private:
    xcb_keycode_t keycodeOf(xcb_keysym_t symbol) const
    {
        xcb_keycode_t *codes = m_symbols ? xcb_key_symbols_get_keycode(m_symbols, symbol) : nullptr;
        const xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        return code == XCB_NO_SYMBOL ? 0 : code;
    }

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_NONE;
    xcb_key_symbols_t *m_symbols = nullptr;
    xcb_keycode_t m_modifier = 0;
    xcb_keycode_t m_key = 0;
    xcb_atom_t m_pidAtom = XCB_ATOM_NONE;
};

// The built launcher in a home: started, watched through its log, quit.
class Launcher
{
public:
    Launcher(QString program, QString home)
        : m_program(std::move(program))
        , m_home(std::move(home))
    { }
    ~Launcher() { quit(); }

    bool start()
    {
        QProcessEnvironment environment = GeneratedHome::environmentFor(m_home);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home + QStringLiteral("/.runtime"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
        environment.remove(QStringLiteral("QT_LOGGING_RULES"));
        // Started as a user who has passed the welcome, whose first-run
        // choices would otherwise hold the start until answered.
        environment.insert(QStringLiteral("ZINNOR_TEST_SKIP_WELCOME"), QStringLiteral("1"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setWorkingDirectory(m_home);
        m_clock.start();
        m_process.start(m_program, {});
        return m_process.waitForStarted(10000);
    }

    qint64 pid() const { return m_process.processId(); }
    double elapsed() const { return double(m_clock.nsecsElapsed()) / 1e6; }
    bool running() const { return m_process.state() == QProcess::Running; }
    const QByteArray &log() const { return m_log; }

    // Reads what arrived, waiting at most the time.
    void poll(int waitMs = 0)
    {
        if (waitMs > 0 && m_process.bytesAvailable() == 0)
            m_process.waitForReadyRead(waitMs);
        m_log += m_process.readAll();
    }

    // The first match of the pattern in the log from the offset on, waiting
    // until it appears or the time runs out.
    std::optional<QRegularExpressionMatch> waitFor(const QRegularExpression &pattern, int timeoutMs,
                                                   qsizetype from = 0)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            poll();
            const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(m_log.mid(from)));
            if (match.hasMatch())
                return match;
            if (timer.elapsed() > timeoutMs || !running())
                return std::nullopt;
            poll(20);
        }
    }

    // A timeline step's milliseconds since main(), waiting for it.
    double step(const QString &name, int timeoutMs)
    {
        const auto match = waitFor(
            QRegularExpression(QStringLiteral("start-up: %1 at ([0-9.]+) ms").arg(QRegularExpression::escape(name))),
            timeoutMs);
        return match ? match->captured(1).toDouble() : -1;
    }

    // The watchdog's line of the session, waiting for it.
    double longestStepOfSession(int session, int timeoutMs)
    {
        const auto match = waitFor(
            QRegularExpression(
                QStringLiteral("main loop: longest step ([0-9.]+) ms while indexing \\(session %1,").arg(session)),
            timeoutMs);
        return match ? match->captured(1).toDouble() : -1;
    }

    void quit()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(30000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

private:
    QString m_program;
    QString m_home;
    QProcess m_process;
    QElapsedTimer m_clock;
    QByteArray m_log;
};

// The items of the first indexing, from its summary line.
qint64 itemsOfFirstIndexing(const QByteArray &log)
{
    const qsizetype at = log.indexOf("First indexing done in");
    if (at < 0)
        return -1;
    const QByteArray line = log.mid(at, log.indexOf('\n', at) - at);
    qint64 items = 0;
    static const QRegularExpression count(QStringLiteral("([0-9]+) items"));
    for (const QRegularExpressionMatch &match : count.globalMatch(QString::fromUtf8(line)))
        items += match.captured(1).toLongLong();
    return items;
}

void writeSettings(const QString &home)
{
    QVPropertyList::writeFile(home + QStringLiteral("/.config/org.zinnor.Zinnor.plist"),
                              QVariantMap{
                                  {QStringLiteral("UserDefaultsVersion"), QVZRUserDefaults::currentVersion},
                                  {QStringLiteral("_AutohideAnimation"), 0},
                                  // The timeline, the watchdog and each scan in the log.
                                  {QStringLiteral("DebugOptions"), 1},
                              },
                              QVPropertyList::Format::XML);
    QDir().mkpath(home + QStringLiteral("/.runtime"));
    QFile::setPermissions(home + QStringLiteral("/.runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Child: the clipboard history of the home (HOME set to it) with the entries.
int writeClipboardHistory(int count)
{
    QVZRItemStore::setSharedStore(std::make_shared<QVZRPlainItemStore>());
    QVariantList list;
    for (int index = 0; index < count; ++index) {
        auto pasteboard = QVPasteboard::temporaryPasteboard();
        setString(*pasteboard, QStringLiteral("Copied text number %1: the quick brown fox jumps over the lazy dog")
                                   .arg(index));
        list.append(QVZRClipboardHistoryItem::itemWithPasteboard(*pasteboard, QStringLiteral("Bench"))->encoded());
    }
    QVCacheManager::saveCache(list, QVZRClipboardHistoryStore::cacheName());
    QVZRItemStore::setSharedStore(nullptr);
    return 0;
}

// Child: the scanners that read the home, alone, over the rules of a new
// configuration (HOME set to the home): the file scanners' items and CPU
// milliseconds, then the music and photo libraries' scanners'.
int scanHome()
{
    const HomeScanners::Scans scans = HomeScanners::scan();
    std::printf("%lld %.1f %lld %.1f\n", qlonglong(scans.fileItems), scans.fileSeconds * 1000,
                qlonglong(scans.libraryItems), scans.librarySeconds * 1000);
    return 0;
}

QByteArray runChild(const QString &home, const QStringList &arguments)
{
    QProcessEnvironment environment = GeneratedHome::environmentFor(home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    child.waitForFinished(-1);
    return child.readAllStandardOutput();
}

struct ColdFigures
{
    double cpuAtFirstIndexing = -1;
    double firstIndexingDone = -1;
    double longestStep = -1;
    qint64 residentKilobytes = -1;
    qint64 residentIdleKilobytes = -1;
    qint64 items = -1;
};

// A start without a cache: until the first indexing is done and settled.
ColdFigures coldRun(const QString &program, const QString &home, bool verbose)
{
    ColdFigures figures;
    Launcher launcher(program, home);
    if (!launcher.start())
        return figures;
    figures.firstIndexingDone = launcher.step(QStringLiteral("first indexing done"), IndexingTimeoutMs);
    figures.cpuAtFirstIndexing = cpuMillisecondsOf(launcher.pid());
    figures.longestStep = launcher.longestStepOfSession(1, IndexingTimeoutMs);
    figures.residentKilobytes = residentKilobytesOf(launcher.pid());
    figures.residentIdleKilobytes = residentKilobytesWhenIdle(launcher.pid());
    figures.items = itemsOfFirstIndexing(launcher.log());
    launcher.quit();
    launcher.poll();
    if (verbose)
        std::fputs(launcher.log().constData(), stderr);
    return figures;
}

struct CachedFigures
{
    double hotKeyLive = -1;      // after start, outside
    double windowDrawn = -1;     // timeline
    double hotKeysRegistered = -1;
    double searchable = -1;      // timeline, the search that listed the file
    double searchableOutside = -1;
    double clipboardLoad = -1;
    double longestStepLoading = -1;
    double longestStepRescan = -1;
    qint64 residentKilobytes = -1;
    qint64 residentIdleKilobytes = -1;
};

// A start with the cache of an earlier run; with `rescan`, a file is then
// added to the home's Documents and the rescan of its rule watched.
CachedFigures cachedRun(const QString &program, const QString &home, bool rescan, bool verbose)
{
    CachedFigures figures;
    Launcher launcher(program, home);
    if (!launcher.start())
        return figures;
    // The hot key, again and again, until it shows the window: the figure is
    // the moment the window is seen.
    Display display;
    if (!display.isUsable()) {
        std::fputs("zinnor_startup_bench: the display, its XTEST extension or the hot key's keys are missing\n", stderr);
        return figures;
    }
    while (figures.hotKeyLive < 0 && launcher.running() && launcher.elapsed() < StartTimeoutMs) {
        display.pressHotKey();
        QElapsedTimer answer;
        answer.start();
        do {
            if (display.hasVisibleWindowOf(launcher.pid())) {
                figures.hotKeyLive = launcher.elapsed();
                break;
            }
            QThread::usleep(250);
        } while (answer.elapsed() < HotKeyResponseMs);
    }
    figures.windowDrawn = launcher.step(QStringLiteral("main window drawn"), StartTimeoutMs);
    figures.hotKeysRegistered = launcher.step(QStringLiteral("hot keys registered"), StartTimeoutMs);
    const double loading = launcher.step(QStringLiteral("clipboard history loading"), StartTimeoutMs);
    const double loaded = launcher.step(QStringLiteral("clipboard history loaded"), StartTimeoutMs);
    if (loading >= 0 && loaded >= 0)
        figures.clipboardLoad = loaded - loading;

    // The known file's abbreviation, typed anew until a search lists it: a
    // launcher that searches again when its index arrives needs one go.
    const QRegularExpression listed(
        QStringLiteral("search: ([1-9][0-9]*) items for %1 characters at ([0-9.]+) ms").arg(qstrlen(KnownAbbreviation)));
    while (figures.hotKeyLive >= 0 && launcher.running() && launcher.elapsed() < IndexingTimeoutMs) {
        const bool loadedBefore = launcher.step(QStringLiteral("first indexing done"), 0) >= 0;
        const qsizetype from = launcher.log().size();
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("1"),
                 QLatin1String(KnownAbbreviation)});
        if (const auto match = launcher.waitFor(listed, 1000, from)) {
            figures.searchable = match->captured(2).toDouble();
            figures.searchableOutside = launcher.elapsed();
            break;
        }
        // Loaded before it was typed, and still not listed: it never will be.
        if (loadedBefore)
            break;
        QStringList keys{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("1")};
        for (size_t n = 0; n < qstrlen(KnownAbbreviation); ++n)
            keys.append(QStringLiteral("BackSpace"));
        xdotool(keys);
    }
    figures.longestStepLoading = launcher.longestStepOfSession(1, IndexingTimeoutMs);
    figures.residentKilobytes = residentKilobytesOf(launcher.pid());
    figures.residentIdleKilobytes = residentKilobytesWhenIdle(launcher.pid());
    if (rescan) {
        // A new file in Documents: its rule is scanned again.
        QFile added(home + QStringLiteral("/Documents/Added while running.txt"));
        added.open(QIODevice::WriteOnly);
        added.close();
        figures.longestStepRescan = launcher.longestStepOfSession(2, IndexingTimeoutMs);
        QFile::remove(added.fileName());
    }
    launcher.quit();
    launcher.poll();
    if (verbose)
        std::fputs(launcher.log().constData(), stderr);
    return figures;
}

void usage()
{
    std::puts("usage: zinnor_startup_bench [--files N] [--runs N] [--clipboard-entries N] [--zinnor PROGRAM]\n"
              "                            [--keep FOLDER] [--verbose]\n"
              "  Needs an X display (DISPLAY) and xdotool; bench/startup/measure.sh starts Xvfb for it.\n"
              "  --files N     files of the generated home (100000)\n"
              "  --runs N      starts with the cached index, medians reported (5)\n"
              "  --clipboard-entries N  entries of the clipboard history of both homes (10000)\n"
              "  --zinnor P    the launcher to measure (the zinnor beside this program)\n"
              "  --keep F      make the homes in F and keep them (reused when there)\n"
              "  --verbose     print the launcher's log of each run on standard error");
}

} // namespace

} // namespace zinnor

using namespace zinnor;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.value(0) == QLatin1String("--write-clipboard-history"))
        return writeClipboardHistory(arguments.value(1).toInt());
    if (arguments.value(0) == QLatin1String("--scan-home"))
        return scanHome();

    int files = DefaultFiles;
    int runs = DefaultRuns;
    bool verbose = false;
    int clipboardEntries = DefaultClipboardEntries;
    QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/zinnor");
    QString keep;
    for (qsizetype n = 0; n < arguments.size(); ++n) {
        const QString &argument = arguments[n];
        if (argument == QLatin1String("--files") && n + 1 < arguments.size())
            files = arguments[++n].toInt();
        else if (argument == QLatin1String("--runs") && n + 1 < arguments.size())
            runs = std::max(1, arguments[++n].toInt());
        else if (argument == QLatin1String("--zinnor") && n + 1 < arguments.size())
            program = QFileInfo(arguments[++n]).absoluteFilePath();
        else if (argument == QLatin1String("--keep") && n + 1 < arguments.size())
            keep = QFileInfo(arguments[++n]).absoluteFilePath();
        else if (argument == QLatin1String("--clipboard-entries") && n + 1 < arguments.size())
            clipboardEntries = std::max(0, arguments[++n].toInt());
        else if (argument == QLatin1String("--verbose"))
            verbose = true;
        else {
            usage();
            return argument == QLatin1String("--help") ? 0 : 2;
        }
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        usage();
        return 2;
    }

    QTemporaryDir temporary;
    const QString root = keep.isEmpty() ? temporary.path() : keep;
    const QString emptyHome = root + QStringLiteral("/empty");
    const QString fullHome = root + QStringLiteral("/home");
    QElapsedTimer timer;
    timer.start();
    if (!QFileInfo::exists(fullHome + QStringLiteral("/Documents"))) {
        GeneratedHome::makeHome(fullHome, files);
        GeneratedHome::TreeWriter(fullHome).file(QLatin1String(KnownFile));
    }
    QDir().mkpath(emptyHome);
    for (const QString &home : {emptyHome, fullHome}) {
        // Each start of the cold runs begins without an index.
        QDir(home + QStringLiteral("/.cache")).removeRecursively();
        QDir(home + QStringLiteral("/.local/share/Zinnor")).removeRecursively();
        writeSettings(home);
    }
    // Both homes have the same history, so that it cancels out of the
    // differences between them.
    for (const QString &home : {emptyHome, fullHome})
        runChild(home, {QStringLiteral("--write-clipboard-history"), QString::number(clipboardEntries)});
    std::printf("zinnor: %s\nhomes in %s (%d files, made in %.1f s)\n", qPrintable(program), qPrintable(root), files,
                double(timer.elapsed()) / 1000);

    // The file scanner alone; the first walk warms the file-system cache.
    runChild(fullHome, {QStringLiteral("--scan-home")});
    const QList<QByteArray> scan = runChild(fullHome, {QStringLiteral("--scan-home")}).trimmed().split(' ');
    const qint64 scannedItems = scan.value(0).toLongLong();
    const double scannerCpu = scan.value(1).toDouble();
    const qint64 libraryItems = scan.value(2).toLongLong();
    const double libraryCpu = scan.value(3).toDouble();

    const ColdFigures empty = coldRun(program, emptyHome, verbose);
    const ColdFigures cold = coldRun(program, fullHome, verbose);

    std::vector<CachedFigures> cached;
    for (int run = 0; run < runs; ++run) {
        cached.push_back(cachedRun(program, fullHome, true, verbose));
        const CachedFigures &last = cached.back();
        std::printf("cached run %d: hot key live %s, window drawn %s (hot keys registered %s), any result listed %s "
                    "(outside %s), clipboard load %s, longest step loading %s, rescan %s, RSS %lld KB\n",
                    run + 1, qPrintable(figure(last.hotKeyLive, "ms")), qPrintable(figure(last.windowDrawn, "ms")),
                    qPrintable(figure(last.hotKeysRegistered, "ms")), qPrintable(figure(last.searchable, "ms")),
                    qPrintable(figure(last.searchableOutside, "ms")), qPrintable(figure(last.clipboardLoad, "ms")),
                    qPrintable(figure(last.longestStepLoading, "ms")), qPrintable(figure(last.longestStepRescan, "ms")),
                    qlonglong(last.residentKilobytes));
        std::fflush(stdout);
    }
    // The empty home started again the same way (the window shown, the
    // abbreviation typed), so that what the window and a search hold cancels
    // out of the cached resident size.
    const CachedFigures emptyCached = cachedRun(program, emptyHome, false, verbose);
    const auto medianOf = [&cached](double CachedFigures::*field) {
        std::vector<double> values;
        for (const CachedFigures &run : cached)
            values.push_back(run.*field);
        return median(values);
    };
    std::vector<double> residents;
    std::vector<double> idleResidents;
    for (const CachedFigures &run : cached) {
        residents.push_back(double(run.residentKilobytes));
        idleResidents.push_back(double(run.residentIdleKilobytes));
    }
    const double cachedResident = median(residents);
    const double cachedIdleResident = median(idleResidents);
    const qint64 itemDelta = cold.items - empty.items;
    const auto bytesPerItem = [&](double kilobytes, double emptyKilobytes) {
        return itemDelta > 0 && kilobytes > 0 && emptyKilobytes > 0
            ? (kilobytes - emptyKilobytes) * 1024.0 / double(itemDelta)
            : -1.0;
    };

    std::printf("\nmedians of %d starts with the cached index (times after start; timeline times since main()):\n",
                runs);
    std::printf("  hot key live (shows the window)      %s\n", qPrintable(figure(medianOf(&CachedFigures::hotKeyLive), "ms")));
    std::printf("  first window drawn (timeline)        %s\n", qPrintable(figure(medianOf(&CachedFigures::windowDrawn), "ms")));
    std::printf("  hot keys registered (timeline)       %s\n",
                qPrintable(figure(medianOf(&CachedFigures::hotKeysRegistered), "ms")));
    std::printf("  a search lists any result (timeline) %s (outside %s)\n",
                qPrintable(figure(medianOf(&CachedFigures::searchable), "ms")),
                qPrintable(figure(medianOf(&CachedFigures::searchableOutside), "ms")));
    std::printf("  clipboard history load (%5d)      %s\n", clipboardEntries,
                qPrintable(figure(medianOf(&CachedFigures::clipboardLoad), "ms")));
    std::printf("  longest main-loop step, cache load   %s\n",
                qPrintable(figure(medianOf(&CachedFigures::longestStepLoading), "ms")));
    std::printf("  longest main-loop step, rescan       %s\n",
                qPrintable(figure(medianOf(&CachedFigures::longestStepRescan), "ms")));
    std::printf("first indexing of the home (one cold start):\n");
    std::printf("  launcher CPU until done              %s (done %s after main; empty home %s)\n",
                qPrintable(figure(cold.cpuAtFirstIndexing, "ms")), qPrintable(figure(cold.firstIndexingDone, "ms")),
                qPrintable(figure(empty.cpuAtFirstIndexing, "ms")));
    std::printf("  file scanners alone                  %s for %lld items of the folder rules\n",
                qPrintable(figure(scannerCpu, "ms")), qlonglong(scannedItems));
    std::printf("  music and photo scanners alone       %s for %lld items of the libraries\n",
                qPrintable(figure(libraryCpu, "ms")), qlonglong(libraryItems));
    if (scannerCpu > 0 && cold.cpuAtFirstIndexing > 0 && empty.cpuAtFirstIndexing > 0) {
        const double launcher = cold.cpuAtFirstIndexing - empty.cpuAtFirstIndexing;
        std::printf("  launcher less empty home / scanners  %.2f (every scanner's own), %.2f (file scanners')\n",
                    launcher / (scannerCpu + std::max(0.0, libraryCpu)), launcher / scannerCpu);
    }
    std::printf("  longest main-loop step               %s\n", qPrintable(figure(cold.longestStep, "ms")));
    std::printf("memory:\n");
    std::printf("  items                                %lld (empty home %lld)\n", qlonglong(cold.items),
                qlonglong(empty.items));
    std::printf("  RSS empty home cold / cached         %lld / %lld KB\n", qlonglong(empty.residentKilobytes),
                qlonglong(emptyCached.residentKilobytes));
    std::printf("  RSS 100k home cold / cached          %lld / %.0f KB\n", qlonglong(cold.residentKilobytes),
                cachedResident);
    std::printf("  bytes per item, cold / cached        %s / %s\n",
                qPrintable(figure(bytesPerItem(double(cold.residentKilobytes), double(empty.residentKilobytes)), "B")),
                qPrintable(figure(bytesPerItem(cachedResident, double(emptyCached.residentKilobytes)), "B")));
    std::printf("  once idle: RSS empty home cold / cached %lld / %lld KB, 100k home %lld / %.0f KB\n",
                qlonglong(empty.residentIdleKilobytes), qlonglong(emptyCached.residentIdleKilobytes),
                qlonglong(cold.residentIdleKilobytes), cachedIdleResident);
    std::printf("  bytes per item once idle, cold / cached %s / %s\n",
                qPrintable(figure(bytesPerItem(double(cold.residentIdleKilobytes),
                                               double(empty.residentIdleKilobytes)), "B")),
                qPrintable(figure(bytesPerItem(cachedIdleResident, double(emptyCached.residentIdleKilobytes)), "B")));
    return 0;
}
