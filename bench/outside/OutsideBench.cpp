// The built launcher as its user sees it, measured from outside the program
// over a generated home (GeneratedHome.h, with one file whose name nothing
// else matches), on an X display watched from this bench's own connection:
//
//  start-up   RUNS starts of bin/zinnor with the cached index (one cold start
//             builds the cache first). Each is forked by this bench; from the
//             fork on it presses the hot key through XTEST every 25 ms until
//             the X server reports the MapNotify of a window whose
//             _NET_WM_PID is the child's (window on screen; the welcome is
//             skipped, so that window is the main window and the hot key is
//             live), then types the marker file's abbreviation through XTEST
//             and waits for the launcher's line saying the marker's row is
//             the first of the list (marker listed). exec -> main() is the
//             launcher's monotonic clock at main()'s first line
//             (ZINNOR_PRINT_MAIN_CLOCK) less the bench's at the fork. With
//             rofi installed, each run also starts `rofi -dmenu` over the
//             same names and takes its window's MapNotify the same way.
//  keystroke  one launcher started with the cached index, shown by the hot
//             key, the marker listed once (the index is loaded); then
//             abbreviations of real names of the home typed letter by letter
//             through XTEST: a key's latency runs from the bench's clock just
//             before it sends the key to the launcher's clock when the list
//             takes the rows of that very abbreviation. The first letters and
//             the narrowing ones are reported apart.
//  memory     RUNS times, the resident size of the running launcher (VmRSS of
//             /proc/PID/status, read by this bench) on the cached home and
//             on a home with nothing but the marker, divided by the items
//             the full home adds to the search's table: once it is idle
//             with its window shown (the marker listed, then erased, and the
//             size settled), while searching (right after each typed
//             abbreviation's rows are shown: the largest such size and the
//             last) and once idle again afterwards; the medians over the
//             runs.
//
//             Beside each key's latency, the processor time the launcher's
//             main thread spent from the key until that line (its
//             /proc/PID/task/PID/schedstat just before the key, its
//             CLOCK_THREAD_CPUTIME_ID in the line): the figure that holds on
//             a loaded machine. With --while-loading the typing begins as
//             soon as the window is on screen, while the cached index loads;
//             with --cold the index cache is set aside for the run (and put
//             back after it), so the typing meets the first indexing.
//
// The launcher writes the line of the rows it shows ("results shown: ...")
// and of a search that found nothing and left the list as it was ("results
// kept: ...") only with ZINNOR_LOG_SHOWN_RESULTS set and zinnor.app.results
// debug lines switched on; both clocks are CLOCK_MONOTONIC, so the figures
// compare.
//
// Run by hand (build/bin/zinnor_outside_bench --help); without a DISPLAY it
// starts an Xvfb of its own.
#include "GeneratedHome.h"
#include "QVPropertyList.h"
#include "QVZRUserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

extern char **environ;

namespace zinnor {

namespace {

constexpr int DefaultFiles = 100000;
constexpr int DefaultRuns = 5;
constexpr int DefaultWords = 20;
constexpr char MarkerFile[] = "Documents/Area 3/Client 3/Zyxwvut Marker.txt";
constexpr char MarkerName[] = "Zyxwvut Marker";
constexpr char MarkerAbbreviation[] = "zyxwvut";
constexpr xcb_keysym_t SuperKey = 0xffeb;
constexpr xcb_keysym_t SpaceKey = 0x0020;
constexpr xcb_keysym_t BackSpaceKey = 0xff08;
// A hot key press unanswered this long is pressed again.
constexpr qint64 HotKeyRepeatNs = 25'000'000;
constexpr qint64 FocusPollNs = 1'000'000; // how often the focus is asked for, until the window has it
// Generous limits: a loaded machine may take seconds.
constexpr qint64 StartTimeoutNs = 60'000'000'000;
constexpr qint64 IndexingTimeoutNs = 600'000'000'000;
constexpr qint64 KeyTimeoutNs = 5'000'000'000;
constexpr qint64 WhileLoadingKeyTimeoutNs = 600'000'000;

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

// A program forked by the bench with its standard error (and output) on a
// pipe the bench reads, line by line with the time each arrived.
class Child
{
public:
    Child() = default;
    ~Child() { stop(); }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    // Starts the program with the environment (NAME=VALUE) and standard
    // input from the file (or /dev/null); forkedAt is the clock at the fork.
    bool start(const std::vector<std::string> &argv, const std::vector<std::string> &environment,
               const std::string &input = "/dev/null", const std::string &folder = ".")
    {
        int pipeEnds[2];
        if (pipe2(pipeEnds, O_CLOEXEC) != 0)
            return false;
        std::vector<char *> arguments;
        for (const std::string &argument : argv)
            arguments.push_back(const_cast<char *>(argument.c_str()));
        arguments.push_back(nullptr);
        std::vector<char *> variables;
        for (const std::string &variable : environment)
            variables.push_back(const_cast<char *>(variable.c_str()));
        variables.push_back(nullptr);
        forkedAt = monotonicNs();
        m_pid = fork();
        if (m_pid == 0) {
            const int in = open(input.c_str(), O_RDONLY);
            if (in >= 0)
                dup2(in, 0);
            dup2(pipeEnds[1], 1);
            dup2(pipeEnds[1], 2);
            if (chdir(folder.c_str()) != 0)
                _exit(126);
            execve(arguments[0], arguments.data(), variables.data());
            _exit(127);
        }
        close(pipeEnds[1]);
        m_output = pipeEnds[0];
        fcntl(m_output, F_SETFL, O_NONBLOCK);
        return m_pid > 0;
    }

    pid_t pid() const { return m_pid; }
    int outputDescriptor() const { return m_output; }

    // Reads what arrived; returns false at the end of the output.
    bool read()
    {
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::read(m_output, buffer, sizeof buffer);
            if (got > 0) {
                m_partial.append(buffer, size_t(got));
                const qint64 now = monotonicNs();
                size_t end;
                while ((end = m_partial.find('\n')) != std::string::npos) {
                    lines.push_back({m_partial.substr(0, end), now});
                    m_partial.erase(0, end + 1);
                }
                continue;
            }
            return got < 0 && errno == EAGAIN;
        }
    }

    void stop()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        for (int tries = 0; tries < 300; ++tries) {
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = -1;
                break;
            }
            read();
            usleep(100000);
        }
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
        if (m_output >= 0)
            close(m_output);
        m_output = -1;
    }

    struct Line
    {
        std::string text;
        qint64 receivedNs;
    };
    std::vector<Line> lines;
    qint64 forkedAt = 0;

private:
    pid_t m_pid = -1;
    int m_output = -1;
    std::string m_partial;
};

// The bench's own connection to the display: it sees the top-level windows
// mapped (their MapNotify, the root's substructure) and sends keys through
// XTEST, each well under a millisecond.
class Display
{
public:
    Display()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        m_symbols = xcb_key_symbols_alloc(m_connection);
        const char name[] = "_NET_WM_PID";
        if (xcb_intern_atom_reply_t *reply
            = xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, sizeof name - 1, name), nullptr)) {
            m_pidAtom = reply->atom;
            std::free(reply);
        }
        xcb_flush(m_connection);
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
        return !xcb_connection_has_error(m_connection) && m_symbols && m_pidAtom != XCB_ATOM_NONE && keycodeOf(SuperKey)
            && keycodeOf(SpaceKey) && keycodeOf(BackSpaceKey);
    }
    int descriptor() const { return xcb_get_file_descriptor(m_connection); }

    // Presses and releases the keys (the first ones held while the last is
    // pressed); returns once the server has taken them.
    void press(std::initializer_list<xcb_keysym_t> keys)
    {
        std::vector<xcb_keycode_t> codes;
        for (xcb_keysym_t key : keys)
            codes.push_back(keycodeOf(key));
        for (xcb_keycode_t code : codes)
            xcb_test_fake_input(m_connection, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        for (auto code = codes.rbegin(); code != codes.rend(); ++code)
            xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, *code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }
    void type(const std::string &text)
    {
        for (char letter : text)
            press({xcb_keysym_t(static_cast<unsigned char>(letter))});
    }
    bool canType(const std::string &text) const
    {
        return std::all_of(text.begin(), text.end(),
                           [this](char letter) { return keycodeOf(xcb_keysym_t(static_cast<unsigned char>(letter))); });
    }

    // Whether the keyboard's focus is on the window or one inside it: keys
    // sent before that go to whatever had it.
    bool hasFocus(xcb_window_t window)
    {
        xcb_get_input_focus_reply_t *focus
            = xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
        xcb_window_t current = focus ? focus->focus : XCB_NONE;
        std::free(focus);
        while (current != XCB_NONE && current != m_root && current != XCB_INPUT_FOCUS_POINTER_ROOT) {
            if (current == window)
                return true;
            xcb_query_tree_reply_t *tree
                = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, current), nullptr);
            current = tree ? tree->parent : XCB_NONE;
            std::free(tree);
        }
        return false;
    }

    // The windows mapped since the last call, with their _NET_WM_PID (0 when
    // they have none) and the time the bench read the event.
    struct Mapped
    {
        xcb_window_t window;
        uint32_t pid;
        qint64 seenNs;
    };
    std::vector<Mapped> mappedWindows()
    {
        std::vector<Mapped> mapped;
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            const qint64 now = monotonicNs();
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                mapped.push_back({map->window, 0, now});
            }
            std::free(event);
        }
        for (Mapped &window : mapped) {
            xcb_get_property_reply_t *property = xcb_get_property_reply(
                m_connection, xcb_get_property(m_connection, 0, window.window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1),
                nullptr);
            if (property && xcb_get_property_value_length(property) == 4)
                window.pid = *static_cast<const uint32_t *>(xcb_get_property_value(property));
            std::free(property);
        }
        return mapped;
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
    xcb_atom_t m_pidAtom = XCB_ATOM_NONE;
};

// Waits for the display's events or the child's output, at most the time.
void waitForInput(Display &display, Child &child, qint64 timeoutNs)
{
    pollfd descriptors[] = {{display.descriptor(), POLLIN, 0}, {child.outputDescriptor(), POLLIN, 0}};
    poll(descriptors, 2, int(std::max<qint64>(1, timeoutNs / 1'000'000)));
    child.read();
}

// The launcher's line for the rows it shows: abbreviation, rows, first row,
// its monotonic clock and its main thread's processor time (-1 when the line
// has none); or its line for a search that found nothing (no rows, the list
// kept as it was).
struct Shown
{
    std::string abbreviation;
    qint64 rows = 0;
    std::string first;
    qint64 ns = 0;
    qint64 cpuNs = -1;
    bool foundNothing = false;
};
std::optional<Shown> shownIn(const std::string &line)
{
    static const QRegularExpression shown(QStringLiteral(
        "results shown: \"(.*)\" ([0-9]+) rows, first \"(.*)\" at ([0-9]+) ns(?:, main thread CPU ([0-9]+) ns)?$"));
    static const QRegularExpression kept(
        QStringLiteral("results kept: \"(.*)\" found nothing at ([0-9]+) ns, main thread CPU ([0-9]+) ns$"));
    const QString text = QString::fromStdString(line);
    QRegularExpressionMatch match = shown.match(text);
    if (match.hasMatch())
        return Shown{match.captured(1).toStdString(), match.captured(2).toLongLong(), match.captured(3).toStdString(),
                     match.captured(4).toLongLong(),
                     match.capturedLength(5) > 0 ? match.captured(5).toLongLong() : -1, false};
    match = kept.match(text);
    if (match.hasMatch())
        return Shown{match.captured(1).toStdString(), 0, std::string(), match.captured(2).toLongLong(),
                     match.captured(3).toLongLong(), true};
    return std::nullopt;
}

// The processor time a thread of the process has used, in nanoseconds (the
// first field of its schedstat), or -1. Exact for a thread that waits, as the
// launcher's main thread does between keys.
qint64 threadCpuNs(pid_t process, pid_t thread)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/task/%d/schedstat", int(process), int(thread));
    FILE *file = std::fopen(path, "re");
    if (!file)
        return -1;
    long long ns = -1;
    if (std::fscanf(file, "%lld", &ns) != 1)
        ns = -1;
    std::fclose(file);
    return ns;
}

std::optional<qint64> mainClockIn(const std::string &line)
{
    static const QRegularExpression pattern(QStringLiteral("main\\(\\) at ([0-9]+) ns"));
    const QRegularExpressionMatch match = pattern.match(QString::fromStdString(line));
    return match.hasMatch() ? std::optional<qint64>(match.captured(1).toLongLong()) : std::nullopt;
}

struct Options
{
    QString program;
    QString root;
    int files = DefaultFiles;
    int runs = DefaultRuns;
    int words = DefaultWords;
    bool verbose = false;
    bool peer = true;
    bool whileLoading = false;
    bool cold = false;
    bool debugOptions = false;
    QString logRules;
};

void writeSettings(const QString &home, bool debugOptions)
{
    QDir().mkpath(home + QStringLiteral("/.config"));
    QVPropertyList::writeFile(home + QStringLiteral("/.config/org.zinnor.Zinnor.plist"),
                              QVariantMap{
                                  {QStringLiteral("UserDefaultsVersion"), QVZRUserDefaults::currentVersion},
                                  {QStringLiteral("_AutohideAnimation"), 0},
                                  {QStringLiteral("DebugOptions"), debugOptions ? 1 : 0},
                              },
                              QVPropertyList::Format::XML);
    QDir().mkpath(home + QStringLiteral("/.runtime"));
    QFile::setPermissions(home + QStringLiteral("/.runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

std::vector<std::string> launcherEnvironment(const QString &home, const QString &loggingRules)
{
    QProcessEnvironment environment = GeneratedHome::environmentFor(home);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/.runtime"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), loggingRules);
    environment.insert(QStringLiteral("ZINNOR_TEST_SKIP_WELCOME"), QStringLiteral("1"));
    environment.insert(QStringLiteral("ZINNOR_LOG_SHOWN_RESULTS"), QStringLiteral("1"));
    environment.insert(QStringLiteral("ZINNOR_PRINT_MAIN_CLOCK"), QStringLiteral("1"));
    std::vector<std::string> variables;
    for (const QString &variable : environment.toStringList())
        variables.push_back(variable.toStdString());
    return variables;
}

constexpr char TimedRunRules[] = "*.debug=false;zinnor.app.results.debug=true";

// The rules of a timed run, with those asked for on the command line after
// them (to see what else the launcher does meanwhile, with --verbose).
QString timedRunRules(const Options &options)
{
    return options.logRules.isEmpty() ? QLatin1String(TimedRunRules)
                                      : QLatin1String(TimedRunRules) + u';' + options.logRules;
}

// The home, its names for the peer, and its cached index (a cold start of
// the launcher until its first indexing is done).
bool prepareHome(const Options &options, const QString &home, const QString &names)
{
    if (!QFileInfo::exists(home + QStringLiteral("/Documents"))) {
        std::printf("making a home of %d files in %s\n", options.files, qPrintable(home));
        std::fflush(stdout);
        GeneratedHome::makeHome(home, options.files);
        GeneratedHome::TreeWriter(home).file(QLatin1String(MarkerFile));
    }
    if (!QFileInfo::exists(names)) {
        QFile file(names);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        for (const char *folder : {"Documents", "Pictures", "Music", "Videos", "Downloads", "Desktop", "Projects"}) {
            // The folders too: the launcher lists them as well.
            QDirIterator it(home + u'/' + QLatin1String(folder), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                file.write(it.nextFileInfo().fileName().toUtf8() + '\n');
        }
    }
    const QString cached = home + QStringLiteral("/.bench-cached");
    if (QFileInfo::exists(cached))
        return true;
    writeSettings(home, true);
    Display display;
    Child launcher;
    launcher.start({options.program.toStdString()},
                   launcherEnvironment(home, QStringLiteral("*.debug=false;zinnor.app.debug=true")), "/dev/null",
                   home.toStdString());
    std::printf("cold start to build the index cache...\n");
    std::fflush(stdout);
    bool done = false;
    size_t seen = 0;
    while (!done && monotonicNs() - launcher.forkedAt < IndexingTimeoutNs) {
        waitForInput(display, launcher, 100'000'000);
        display.mappedWindows();
        for (; seen < launcher.lines.size(); ++seen) {
            if (options.verbose)
                std::fprintf(stderr, "%s\n", launcher.lines[seen].text.c_str());
            if (launcher.lines[seen].text.find("start-up: first indexing done") != std::string::npos)
                done = true;
        }
        if (waitpid(launcher.pid(), nullptr, WNOHANG) == launcher.pid())
            break;
    }
    // The index cache is written once the indexing has settled.
    sleep(3);
    launcher.stop();
    writeSettings(home, false);
    if (!done)
        return false;
    QFile(cached).open(QIODevice::WriteOnly);
    return true;
}

// Presses the hot key every 25 ms from the start on until a window of the
// launcher maps; its MapNotify, or -1 (and the window, when asked).
qint64 hotKeyUntilMapped(Display &display, Child &launcher, xcb_window_t *mappedWindow = nullptr)
{
    qint64 lastPress = 0;
    while (monotonicNs() - launcher.forkedAt < StartTimeoutNs) {
        if (monotonicNs() - lastPress >= HotKeyRepeatNs) {
            display.press({SuperKey, SpaceKey});
            lastPress = monotonicNs();
        }
        waitForInput(display, launcher, HotKeyRepeatNs - (monotonicNs() - lastPress));
        for (const Display::Mapped &window : display.mappedWindows())
            if (window.pid == uint32_t(launcher.pid())) {
                if (mappedWindow)
                    *mappedWindow = window.window;
                return window.seenNs;
            }
        if (waitpid(launcher.pid(), nullptr, WNOHANG) == launcher.pid())
            return -1;
    }
    return -1;
}

// Waits for the launcher's line showing the abbreviation's rows (with the
// marker first when asked; else a line that it found nothing counts too), in
// lines from `from` on; that line, or nothing.
std::optional<Shown> waitForLine(Display &display, Child &launcher, size_t from, const std::string &abbreviation,
                                 qint64 timeoutNs, bool markerFirst)
{
    const qint64 until = monotonicNs() + timeoutNs;
    for (;;) {
        for (size_t n = from; n < launcher.lines.size(); ++n) {
            const std::optional<Shown> shown = shownIn(launcher.lines[n].text);
            if (shown && shown->abbreviation == abbreviation
                && (markerFirst ? shown->first.rfind(MarkerName, 0) == 0 : true))
                return shown;
        }
        from = launcher.lines.size();
        if (monotonicNs() >= until)
            return std::nullopt;
        waitForInput(display, launcher, until - monotonicNs());
        display.mappedWindows();
    }
}

// The same for the marker's rows: their clock, or -1.
qint64 waitForShown(Display &display, Child &launcher, size_t from, const std::string &abbreviation, qint64 timeoutNs,
                    bool markerFirst)
{
    const std::optional<Shown> shown = waitForLine(display, launcher, from, abbreviation, timeoutNs, markerFirst);
    return shown ? shown->ns : -1;
}

// Types the marker's abbreviation until the launcher lists the marker first;
// its clock, or -1. A search that finds nothing (the index still loading)
// shows no rows and writes no line, so the abbreviation is typed anew each
// time a retry's time passes without the marker: the figure may be late by
// up to that time.
constexpr qint64 MarkerRetryNs = 250'000'000;
qint64 typeMarkerUntilListed(Display &display, Child &launcher)
{
    while (monotonicNs() - launcher.forkedAt < IndexingTimeoutNs) {
        const size_t from = launcher.lines.size();
        display.type(MarkerAbbreviation);
        const qint64 listed = waitForShown(display, launcher, from, MarkerAbbreviation, MarkerRetryNs, true);
        if (listed > 0)
            return listed;
        if (waitpid(launcher.pid(), nullptr, WNOHANG) == launcher.pid())
            return -1;
        for (size_t n = 0; n < qstrlen(MarkerAbbreviation); ++n)
            display.press({BackSpaceKey});
    }
    return -1;
}

// Until the launcher has written nothing for the quiet time (or the limit).
void settle(Display &display, Child &launcher, qint64 quietNs = 300'000'000)
{
    const qint64 until = monotonicNs() + 5'000'000'000;
    size_t count = launcher.lines.size();
    qint64 since = monotonicNs();
    while (monotonicNs() < until && monotonicNs() - since < quietNs) {
        waitForInput(display, launcher, quietNs);
        display.mappedWindows();
        if (launcher.lines.size() != count) {
            count = launcher.lines.size();
            since = monotonicNs();
        }
    }
}

std::optional<qint64> mainClockOf(const Child &launcher)
{
    for (const Child::Line &line : launcher.lines)
        if (const auto clock = mainClockIn(line.text))
            return clock;
    return std::nullopt;
}

struct Figures
{
    std::vector<double> values;
    void add(double value)
    {
        if (value >= 0)
            values.push_back(value);
    }
    double percentile(int percent) const
    {
        if (values.empty())
            return -1;
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, sorted.size() * size_t(percent) / 100)];
    }
    double median() const
    {
        if (values.empty())
            return -1;
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        const size_t middle = sorted.size() / 2;
        return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
    }
    double min() const { return values.empty() ? -1 : *std::min_element(values.begin(), values.end()); }
    double max() const { return values.empty() ? -1 : *std::max_element(values.begin(), values.end()); }
};

void printMedian(const char *name, const Figures &figures, int runs)
{
    if (figures.values.empty()) {
        std::printf("  %-34s n/a\n", name);
        return;
    }
    std::printf("  %-34s median %8.1f ms  (min %.1f, max %.1f, %zu of %d runs)\n", name, figures.median(),
                figures.min(), figures.max(), figures.values.size(), runs);
}

void verboseLog(const Options &options, const Child &child)
{
    if (!options.verbose)
        return;
    for (const Child::Line &line : child.lines)
        std::fprintf(stderr, "%s\n", line.text.c_str());
}

int startUp(const Options &options, const QString &home, const QString &names)
{
    Display display;
    if (!display.isUsable() || !display.canType(MarkerAbbreviation)) {
        std::fputs("zinnor_outside_bench: the display, its XTEST extension or the keys are missing\n", stderr);
        return 1;
    }
    const bool peer = options.peer && QFileInfo::exists(QStringLiteral("/usr/bin/rofi"));
    Figures window, listed, execToMain, rofi;
    for (int run = 0; run < options.runs; ++run) {
        Child launcher;
        launcher.start({options.program.toStdString()}, launcherEnvironment(home, timedRunRules(options)),
                       "/dev/null", home.toStdString());
        const qint64 mapped = hotKeyUntilMapped(display, launcher);
        const qint64 shown = mapped > 0 ? typeMarkerUntilListed(display, launcher) : -1;
        const std::optional<qint64> main = mainClockOf(launcher);
        launcher.stop();
        verboseLog(options, launcher);
        const double windowMs = mapped > 0 ? ms(mapped - launcher.forkedAt) : -1;
        const double listedMs = shown > 0 ? ms(shown - launcher.forkedAt) : -1;
        const double mainMs = main ? ms(*main - launcher.forkedAt) : -1;
        window.add(windowMs);
        listed.add(listedMs);
        execToMain.add(mainMs);
        double rofiMs = -1;
        if (peer) {
            // The same names as lines of a menu; its window is the figure.
            Child menu;
            QProcessEnvironment environment = GeneratedHome::environmentFor(home);
            std::vector<std::string> variables;
            for (const QString &variable : environment.toStringList())
                variables.push_back(variable.toStdString());
            menu.start({"/usr/bin/rofi", "-dmenu"}, variables, names.toStdString(), home.toStdString());
            while (monotonicNs() - menu.forkedAt < StartTimeoutNs && rofiMs < 0) {
                waitForInput(display, menu, 100'000'000);
                for (const Display::Mapped &mappedWindow : display.mappedWindows())
                    if (mappedWindow.pid == uint32_t(menu.pid()) || mappedWindow.pid == 0)
                        rofiMs = ms(mappedWindow.seenNs - menu.forkedAt);
                if (waitpid(menu.pid(), nullptr, WNOHANG) == menu.pid())
                    break;
            }
            menu.stop();
            verboseLog(options, menu);
            rofi.add(rofiMs);
        }
        std::printf("run %d: window on screen %.1f ms, marker listed %.1f ms, exec -> main() %.1f ms", run + 1,
                    windowMs, listedMs, mainMs);
        if (peer)
            std::printf(", rofi window %.1f ms", rofiMs);
        std::printf("\n");
        std::fflush(stdout);
    }
    std::printf("\nstarts with the cached index (after the fork; -1 = not seen):\n");
    printMedian("window on screen (hot key live)", window, options.runs);
    printMedian("marker listed", listed, options.runs);
    printMedian("exec -> main()", execToMain, options.runs);
    if (peer) {
        printMedian("rofi -dmenu window, same names", rofi, options.runs);
        if (window.median() > 0 && rofi.median() > 0)
            std::printf("  %-34s %.2f (medians)\n", "window on screen / rofi's", window.median() / rofi.median());
    } else {
        std::printf("  rofi not installed (or --no-peer): no peer figure\n");
    }
    return window.values.empty() ? 1 : 0;
}

// Abbreviations of real names of the home: the first letters of names spread
// over its folders, each `length` long. Letters only: digits typed first may
// start a calculation rather than a search.
std::vector<std::string> abbreviationsOf(const QString &names, int count, int length)
{
    QFile file(names);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = file.readAll().split('\n');
    std::vector<std::string> abbreviations;
    const qsizetype step = std::max<qsizetype>(1, lines.size() / std::max(1, count));
    // From each stretch of `step` names, the first abbreviation not taken yet.
    for (qsizetype start = 0; start < lines.size() && int(abbreviations.size()) < count; start += step) {
        for (qsizetype n = start; n < std::min(lines.size(), start + step); ++n) {
            std::string abbreviation;
            for (char letter : lines[n].toLower().toStdString())
                if (letter >= 'a' && letter <= 'z' && int(abbreviation.size()) < length)
                    abbreviation += letter;
            if (int(abbreviation.size()) == length
                && std::find(abbreviations.begin(), abbreviations.end(), abbreviation) == abbreviations.end()) {
                abbreviations.push_back(abbreviation);
                break;
            }
        }
    }
    // A home of few name patterns has fewer: they are typed again, in turn.
    for (size_t n = 0; !abbreviations.empty() && int(abbreviations.size()) < count; ++n)
        abbreviations.push_back(abbreviations[n]);
    return abbreviations;
}

// The index cache of the home set aside while it lives (a cold start), and
// put back when it goes, in place of what the run wrote.
class IndexCacheAside
{
public:
    IndexCacheAside(const QString &home, bool aside)
        : m_cache(home + QStringLiteral("/.cache/org.zinnor.Zinnor/Index"))
        , m_aside(m_cache + QStringLiteral(".bench-aside"))
    {
        if (aside && QFileInfo::exists(m_cache))
            m_moved = QDir().rename(m_cache, m_aside);
    }
    ~IndexCacheAside()
    {
        if (!m_moved)
            return;
        QDir(m_cache).removeRecursively();
        QDir().rename(m_aside, m_cache);
    }
    IndexCacheAside(const IndexCacheAside &) = delete;
    IndexCacheAside &operator=(const IndexCacheAside &) = delete;
    bool isAside() const { return m_moved; }

private:
    QString m_cache;
    QString m_aside;
    bool m_moved = false;
};

int keystroke(const Options &options, const QString &home, const QString &names)
{
    Display display;
    if (!display.isUsable() || !display.canType("abcdefghijklmnopqrstuvwxyz")) {
        std::fputs("zinnor_outside_bench: the display, its XTEST extension or the keys are missing\n", stderr);
        return 1;
    }
    const std::vector<std::string> words = abbreviationsOf(names, options.words, 4);
    const IndexCacheAside cacheAside(home, options.cold);
    if (options.cold && !cacheAside.isAside()) {
        std::fputs("zinnor_outside_bench: the index cache could not be set aside\n", stderr);
        return 1;
    }
    const bool whileLoading = options.whileLoading || options.cold;
    // The debug options switch the launcher's main-loop watchdog on: its
    // lines (with zinnor.app debug lines) tell the longest steps while the
    // index loads, wall time and processor time.
    writeSettings(home, options.debugOptions);
    Child launcher;
    launcher.start({options.program.toStdString()}, launcherEnvironment(home, timedRunRules(options)),
                   "/dev/null", home.toStdString());
    // Typing begins once the marker is listed (the cached index is loaded),
    // or, with --while-loading or --cold, as soon as the window is on screen.
    // Keys typed between the map and the window's taking the focus would go
    // elsewhere (without a window manager the launcher sets the focus itself,
    // a moment after the map): the first key waits for the focus.
    xcb_window_t window = XCB_NONE;
    const auto focused = [&] {
        const qint64 until = monotonicNs() + StartTimeoutNs;
        while (!display.hasFocus(window)) {
            if (monotonicNs() >= until)
                return false;
            waitForInput(display, launcher, FocusPollNs);
            display.mappedWindows();
        }
        return true;
    };
    if (hotKeyUntilMapped(display, launcher, &window) < 0 || !focused()
        || (!whileLoading && typeMarkerUntilListed(display, launcher) < 0)) {
        std::fputs("zinnor_outside_bench: the launcher did not show its window or list the marker\n", stderr);
        launcher.stop();
        if (options.debugOptions)
            writeSettings(home, false);
        verboseLog(options, launcher);
        return 1;
    }
    const auto erase = [&](size_t letters) {
        for (size_t n = 0; n < letters; ++n)
            display.press({BackSpaceKey});
        settle(display, launcher);
    };
    if (!whileLoading)
        erase(qstrlen(MarkerAbbreviation));
    // While the index loads, a key may wait for it: such a key is given up on
    // sooner, so that typing goes on meanwhile, and before the launcher's
    // retype delay (0.7 s) has passed since it: a key typed later begins a
    // new abbreviation, and the rest of the word would be measured as what
    // it is not.
    const qint64 keyTimeoutNs = whileLoading ? WhileLoadingKeyTimeoutNs : KeyTimeoutNs;
    Figures first, narrowing, all, firstCpu, narrowingCpu, allCpu;
    struct Key
    {
        double latency;
        double cpu;
        std::string typed;
        double afterStart;
    };
    std::vector<Key> slowest;
    int foundNothing = 0;
    struct Missed
    {
        std::string typed;
        size_t from;
        qint64 sent;
    };
    std::vector<Missed> missed;
    // Where each key's lines begin, in order: a key's lines end where those
    // of the next key of the same abbreviation begin.
    std::vector<std::pair<std::string, size_t>> sentAt;
    for (const std::string &word : words) {
        for (size_t length = 1; length <= word.size(); ++length) {
            const std::string typed = word.substr(0, length);
            const size_t from = launcher.lines.size();
            sentAt.emplace_back(typed, from);
            const qint64 cpuBefore = threadCpuNs(launcher.pid(), launcher.pid());
            const qint64 sent = monotonicNs();
            display.type(word.substr(length - 1, 1));
            const std::optional<Shown> shown = waitForLine(display, launcher, from, typed, keyTimeoutNs, false);
            if (!shown) {
                missed.push_back({typed, from, sent});
                continue;
            }
            foundNothing += shown->foundNothing ? 1 : 0;
            const double latency = ms(shown->ns - sent);
            const double cpu = shown->cpuNs >= 0 && cpuBefore >= 0 ? ms(shown->cpuNs - cpuBefore) : -1;
            (length == 1 ? first : narrowing).add(latency);
            all.add(latency);
            (length == 1 ? firstCpu : narrowingCpu).add(cpu);
            allCpu.add(cpu);
            slowest.push_back({latency, cpu, typed, ms(sent - launcher.forkedAt)});
        }
        erase(word.size());
    }
    launcher.stop();
    if (options.debugOptions)
        writeSettings(home, false);
    verboseLog(options, launcher);
    std::printf("abbreviations typed (%zu): ", words.size());
    for (const std::string &word : words)
        std::printf("%s ", word.c_str());
    std::printf("\n%s start%s\n", options.cold ? "cold" : "cached index",
                whileLoading ? ", typed while the index loads" : ", typed once the marker was listed");
    std::printf("key -> list updated (the launcher's clock when the list takes the rows), and the main thread's\n"
                "processor time meanwhile:\n");
    const auto line = [](const char *name, const Figures &figures, const Figures &cpu) {
        std::printf("  %-16s %3zu keys  p50 %7.2f ms  p99 %7.2f ms  max %7.2f ms | CPU p50 %6.2f  p99 %6.2f  max %6.2f ms\n",
                    name, figures.values.size(), figures.percentile(50), figures.percentile(99), figures.max(),
                    cpu.percentile(50), cpu.percentile(99), cpu.max());
    };
    line("first letter", first, firstCpu);
    line("narrowing", narrowing, narrowingCpu);
    line("all", all, allCpu);
    const qint64 over = std::count_if(allCpu.values.begin(), allCpu.values.end(), [](double cpu) { return cpu > 16; });
    std::printf("  keys over 16 ms of main-thread CPU: %lld\n", qlonglong(over));
    if (foundNothing)
        std::printf("  %d keys whose search found nothing (the list kept as it was; counted above)\n", foundNothing);
    if (!missed.empty()) {
        std::printf("  %zu keys without a line for their abbreviation within %.0f ms:", missed.size(), ms(keyTimeoutNs));
        // Late or never: a line for the abbreviation after the key, before
        // the same abbreviation was typed again.
        for (const Missed &key : missed) {
            size_t end = launcher.lines.size();
            for (const auto &[typed, from] : sentAt)
                if (typed == key.typed && from > key.from) {
                    end = from;
                    break;
                }
            qint64 late = -1;
            for (size_t n = key.from; n < end && late < 0; ++n) {
                const std::optional<Shown> shown = shownIn(launcher.lines[n].text);
                if (shown && shown->abbreviation == key.typed && shown->ns > key.sent)
                    late = shown->ns;
            }
            if (late > 0)
                std::printf(" \"%s\" late (%.0f ms);", key.typed.c_str(), ms(late - key.sent));
            else
                std::printf(" \"%s\" never;", key.typed.c_str());
        }
        std::printf("\n");
    }
    std::sort(slowest.begin(), slowest.end(), [](const Key &a, const Key &b) { return a.latency > b.latency; });
    std::printf("  slowest:");
    for (size_t n = 0; n < std::min<size_t>(5, slowest.size()); ++n)
        std::printf(" \"%s\" %.1f ms, CPU %.1f ms (sent %.0f ms after start);", slowest[n].typed.c_str(),
                    slowest[n].latency, slowest[n].cpu, slowest[n].afterStart);
    std::printf("\n");
    std::sort(slowest.begin(), slowest.end(), [](const Key &a, const Key &b) { return a.cpu > b.cpu; });
    std::printf("  most CPU:");
    for (size_t n = 0; n < std::min<size_t>(5, slowest.size()); ++n)
        std::printf(" \"%s\" CPU %.1f ms, %.1f ms (sent %.0f ms after start);", slowest[n].typed.c_str(),
                    slowest[n].cpu, slowest[n].latency, slowest[n].afterStart);
    std::printf("\n");
    return all.values.empty() ? 1 : 0;
}

// A kilobyte figure of another process's /proc/PID/status ("VmRSS:", its
// resident size now); -1 when it cannot be read.
qint64 statusKilobytesOf(pid_t pid, const char *field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Until the launcher's resident size has stayed the same for two seconds
// (the room of a search is let go of half a second after it, the heap's free
// pages a moment later), at most half a minute; the size then.
qint64 settledResidentKilobytes(Display &display, Child &launcher)
{
    const qint64 until = monotonicNs() + 30'000'000'000;
    qint64 last = -1;
    int same = 0;
    while (same < 8 && monotonicNs() < until) {
        waitForInput(display, launcher, 250'000'000);
        display.mappedWindows();
        const qint64 now = statusKilobytesOf(launcher.pid(), "VmRSS:");
        same = now == last ? same + 1 : 0;
        last = now;
    }
    return last;
}

std::optional<qint64> tableSizeIn(const std::string &line)
{
    static const QRegularExpression pattern(QStringLiteral("search table: ([0-9]+) items"));
    const QRegularExpressionMatch match = pattern.match(QString::fromStdString(line));
    return match.hasMatch() ? std::optional<qint64>(match.captured(1).toLongLong()) : std::nullopt;
}

// One launcher's figures on one home.
struct MemoryFigures
{
    qint64 items = -1;
    qint64 idleKilobytes = -1;
    qint64 searchingKilobytes = -1;
    qint64 lastSearchKilobytes = -1;
    qint64 afterKilobytes = -1;
    int searches = 0;
};

bool measureMemory(const Options &options, const QString &home, const std::vector<std::string> &words,
                   MemoryFigures &figures)
{
    Display display;
    Child launcher;
    launcher.start({options.program.toStdString()}, launcherEnvironment(home, QLatin1String(TimedRunRules)),
                   "/dev/null", home.toStdString());
    if (hotKeyUntilMapped(display, launcher) < 0 || typeMarkerUntilListed(display, launcher) < 0) {
        std::fputs("zinnor_outside_bench: the launcher did not show its window or list the marker\n", stderr);
        launcher.stop();
        verboseLog(options, launcher);
        return false;
    }
    for (size_t n = 0; n < qstrlen(MarkerAbbreviation); ++n)
        display.press({BackSpaceKey});
    // The marker may be listed before the whole index is: the figures count
    // from the search's table filled after the first indexing.
    const auto indexed = [&launcher] {
        bool done = false;
        for (const Child::Line &line : launcher.lines) {
            if (line.text.find("First indexing done") != std::string::npos)
                done = true;
            else if (done && tableSizeIn(line.text))
                return true;
        }
        return false;
    };
    while (!indexed() && monotonicNs() - launcher.forkedAt < IndexingTimeoutNs) {
        waitForInput(display, launcher, 100'000'000);
        display.mappedWindows();
        if (waitpid(launcher.pid(), nullptr, WNOHANG) == launcher.pid())
            return false;
    }
    settle(display, launcher);
    figures.idleKilobytes = settledResidentKilobytes(display, launcher);
    for (const std::string &word : words) {
        for (size_t length = 1; length <= word.size(); ++length) {
            const size_t from = launcher.lines.size();
            display.type(word.substr(length - 1, 1));
            if (waitForShown(display, launcher, from, word.substr(0, length), KeyTimeoutNs, false) < 0)
                continue;
            const qint64 size = statusKilobytesOf(launcher.pid(), "VmRSS:");
            figures.searchingKilobytes = std::max(figures.searchingKilobytes, size);
            figures.lastSearchKilobytes = size;
            ++figures.searches;
        }
        for (size_t n = 0; n < word.size(); ++n)
            display.press({BackSpaceKey});
        settle(display, launcher, 100'000'000);
    }
    figures.afterKilobytes = settledResidentKilobytes(display, launcher);
    for (const Child::Line &line : launcher.lines)
        if (const auto items = tableSizeIn(line.text))
            figures.items = *items;
    launcher.stop();
    verboseLog(options, launcher);
    return figures.idleKilobytes > 0 && figures.items >= 0;
}

int memory(const Options &options, const QString &home, const QString &names, const QString &root)
{
    // The peer: the same launcher on a home with nothing but the marker.
    Options emptyOptions = options;
    emptyOptions.files = 0;
    const QString emptyHome = root + QStringLiteral("/empty-home");
    if (!prepareHome(emptyOptions, emptyHome, root + QStringLiteral("/empty-names.txt"))) {
        std::fputs("zinnor_outside_bench: the cold start of the empty home did not finish its first indexing\n",
                   stderr);
        return 1;
    }
    Display display;
    if (!display.isUsable() || !display.canType("abcdefghijklmnopqrstuvwxyz")) {
        std::fputs("zinnor_outside_bench: the display, its XTEST extension or the keys are missing\n", stderr);
        return 1;
    }
    const std::vector<std::string> words = abbreviationsOf(names, options.words, 4);
    std::printf("abbreviations typed (%zu), each run on the empty home, then on the full one\n", words.size());
    struct Field
    {
        const char *name;
        qint64 MemoryFigures::*kilobytes;
        Figures bytesPerItem;
    };
    Field fields[] = {{"idle, window shown", &MemoryFigures::idleKilobytes, {}},
                      {"searching, largest", &MemoryFigures::searchingKilobytes, {}},
                      {"searching, last abbreviation", &MemoryFigures::lastSearchKilobytes, {}},
                      {"idle after searching", &MemoryFigures::afterKilobytes, {}}};
    for (int run = 0; run < options.runs; ++run) {
        MemoryFigures full, empty;
        if (!measureMemory(options, emptyHome, words, empty) || !measureMemory(options, home, words, full))
            return 1;
        const qint64 added = full.items - empty.items;
        std::printf("run %d: search table %lld items (empty home %lld; the home adds %lld), %d and %d searches "
                    "listed\n",
                    run + 1, qlonglong(full.items), qlonglong(empty.items), qlonglong(added), empty.searches,
                    full.searches);
        for (Field &field : fields) {
            const qint64 a = full.*field.kilobytes, b = empty.*field.kilobytes;
            if (a < 0 || b < 0 || added <= 0) {
                std::printf("  %-32s n/a\n", field.name);
                continue;
            }
            const double perItem = double(a - b) * 1024.0 / double(added);
            field.bytesPerItem.add(perItem);
            std::printf("  %-32s %8lld KB  empty home %8lld KB  %6.1f bytes per item\n", field.name, qlonglong(a),
                        qlonglong(b), perItem);
        }
        std::fflush(stdout);
    }
    std::printf("\nresident bytes (VmRSS) per item the home adds, over %d runs:\n", options.runs);
    for (const Field &field : fields) {
        if (field.bytesPerItem.values.empty())
            std::printf("  %-32s n/a\n", field.name);
        else
            std::printf("  %-32s median %6.1f  (min %.1f, max %.1f)\n", field.name, field.bytesPerItem.median(),
                        field.bytesPerItem.min(), field.bytesPerItem.max());
    }
    return 0;
}

void usage()
{
    std::puts("usage: zinnor_outside_bench startup|keystroke|memory [--files N] [--runs N] [--words N]\n"
              "                            [--zinnor PROGRAM] [--keep FOLDER] [--no-peer] [--while-loading] [--cold]\n"
              "                            [--verbose] [--log-rules RULES] [--debug-options]\n"
              "  startup     RUNS starts with the cached index: window on screen, marker listed, exec -> main(),\n"
              "              beside rofi -dmenu over the same names when rofi is installed\n"
              "  keystroke   key -> list updated in a running launcher, first letters and narrowing keys apart\n"
              "  memory      RUNS times: resident bytes per item of a running launcher, idle and while searching,\n"
              "              less those of a launcher on a home with nothing but the marker\n"
              "  --files N   files of the generated home (100000)\n"
              "  --runs N    starts measured (5; memory: pairs of starts)\n"
              "  --words N   four-letter abbreviations typed (20)\n"
              "  --zinnor P  the launcher to measure (the zinnor beside this program)\n"
              "  --keep F    make the home in F and keep it with its cached index (reused when there)\n"
              "  --no-peer   no rofi runs\n"
              "  --while-loading  keystroke: type from the window's showing on, while the cached index loads\n"
              "  --cold      keystroke: the index cache set aside for the run (put back after it): typing\n"
              "              from the window's showing on meets the first indexing\n"
              "  --verbose   the launcher's output on standard error\n"
              "  --log-rules R  logging rules for the launcher after the timed run's own (with --verbose)\n"
              "  --debug-options  keystroke: the launcher's debug options on (its main-loop watchdog; see its\n"
              "              lines with --verbose --log-rules zinnor.app.debug=true)\n"
              "  Without DISPLAY, an Xvfb of its own is started.");
}

// An Xvfb on the first free display from :140 on; its process, or -1.
pid_t startXvfb()
{
    int display = 140;
    while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display))
           || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(display)))
        ++display;
    const std::string name = ":" + std::to_string(display);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset", nullptr);
        _exit(127);
    }
    for (int tries = 0; tries < 100; ++tries) {
        if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display))) {
            setenv("DISPLAY", name.c_str(), 1);
            return pid;
        }
        usleep(100000);
    }
    kill(pid, SIGTERM);
    return -1;
}

} // namespace

} // namespace zinnor

using namespace zinnor;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString mode = arguments.value(0);
    if (mode != QLatin1String("startup") && mode != QLatin1String("keystroke") && mode != QLatin1String("memory")) {
        usage();
        return mode == QLatin1String("--help") ? 0 : 2;
    }
    Options options;
    options.program = QCoreApplication::applicationDirPath() + QStringLiteral("/zinnor");
    for (qsizetype n = 1; n < arguments.size(); ++n) {
        const QString &argument = arguments[n];
        const bool hasValue = n + 1 < arguments.size();
        if (argument == QLatin1String("--files") && hasValue)
            options.files = std::max(1, arguments[++n].toInt());
        else if (argument == QLatin1String("--runs") && hasValue)
            options.runs = std::max(1, arguments[++n].toInt());
        else if (argument == QLatin1String("--words") && hasValue)
            options.words = std::max(1, arguments[++n].toInt());
        else if (argument == QLatin1String("--zinnor") && hasValue)
            options.program = QFileInfo(arguments[++n]).absoluteFilePath();
        else if (argument == QLatin1String("--keep") && hasValue)
            options.root = QFileInfo(arguments[++n]).absoluteFilePath();
        else if (argument == QLatin1String("--no-peer"))
            options.peer = false;
        else if (argument == QLatin1String("--while-loading"))
            options.whileLoading = true;
        else if (argument == QLatin1String("--log-rules") && hasValue)
            options.logRules = arguments[++n];
        else if (argument == QLatin1String("--debug-options"))
            options.debugOptions = true;
        else if (argument == QLatin1String("--cold"))
            options.cold = true;
        else if (argument == QLatin1String("--verbose"))
            options.verbose = true;
        else {
            usage();
            return 2;
        }
    }
    pid_t xvfb = -1;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        xvfb = startXvfb();
        if (xvfb < 0) {
            std::fputs("zinnor_outside_bench: no DISPLAY, and Xvfb did not start\n", stderr);
            return 2;
        }
    }
    QTemporaryDir temporary;
    const QString root = options.root.isEmpty() ? temporary.path() : options.root;
    const QString home = root + QStringLiteral("/home");
    const QString names = root + QStringLiteral("/names.txt");
    QDir().mkpath(home);
    double load[3] = {};
    getloadavg(load, 3);
    std::printf("zinnor: %s\nhome: %s (%d files), display %s, load %.2f %.2f %.2f\n", qPrintable(options.program),
                qPrintable(home), options.files, qgetenv("DISPLAY").constData(), load[0], load[1], load[2]);
    std::fflush(stdout);
    int result = 1;
    if (!prepareHome(options, home, names))
        std::fputs("zinnor_outside_bench: the cold start did not finish its first indexing\n", stderr);
    else if (mode == QLatin1String("startup"))
        result = startUp(options, home, names);
    else if (mode == QLatin1String("keystroke"))
        result = keystroke(options, home, names);
    else
        result = memory(options, home, names, root);
    if (xvfb > 0) {
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
    }
    return result;
}
