// "Current Browser Page": the page of Firefox's session store (a profile in
// the temporary home whose recovery.jsonlz4 the test writes with liblz4), the
// page a browser tells through the accessibility tree (a fake on the private
// bus), which of them counts as the front window's, and what the user is
// told when no browser shows a page.
#include "ActionsTestSupport.h"
#include "EnvironmentGuard.h"
#include "FakeAccessibilityTree.h"
#include "PrivateBus.h"
#include "QVPasteboard.h"
#include "QVPasteboardType.h"
#include "QVZRActionStoredClassNames.h"
#include "QVZRBrowserDataLocations.h"
#include "QVZRCurrentBrowserPageAction.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <lz4.h>

namespace zinnor {

namespace {

using Action = QVZRCurrentBrowserPageAction;

// The session store of a Firefox whose windows hold the tabs given, each tab
// its entries' addresses (titles "Title of <address>").
struct Tab
{
    // The tab's history in order; the page the tab shows is the entry that index picks, not
    // necessarily the last one.
    QStringList addresses;
    int index = 0; // from 1; 0: the last
};
struct Window
{
    QList<Tab> tabs;
    // Counts from 1 like index: with the tabs {b} and {c, d}, 2 picks {c, d}.
    int selected = 1;
};

// Writes the numbers as they are given, without a range check, so that a test can ask for window 7
// of two or tab 9 of two and see what the action makes of it.
QByteArray sessionJSON(const QList<Window> &windows, int selectedWindow)
{
    QVariantList windowList;
    for (const Window &window : windows) {
        QVariantList tabs;
        for (const Tab &tab : window.tabs) {
            QVariantList entries;
            for (const QString &address : tab.addresses)
                entries.append(QVariantMap{{QStringLiteral("url"), address},
                                           {QStringLiteral("title"), QStringLiteral("Title of ") + address}});
            // An index of 0 is replaced by the number of entries: a tab {a, b} without an index is
            // written with 2, which makes b the current entry. An index given by the test is kept.
            tabs.append(QVariantMap{{QStringLiteral("entries"), entries},
                                    {QStringLiteral("index"), tab.index ? tab.index : int(tab.addresses.size())}});
        }
        windowList.append(QVariantMap{{QStringLiteral("tabs"), tabs}, {QStringLiteral("selected"), window.selected}});
    }
    return QJsonDocument::fromVariant(QVariantMap{{QStringLiteral("windows"), windowList},
                                                  {QStringLiteral("selectedWindow"), selectedWindow}})
        .toJson();
}

// Packs the data as the session file's container: eight bytes of magic, the uncompressed size in
// four bytes, then one raw LZ4 block. The block does not carry its uncompressed size itself, so a
// reader depends on the size field.
QByteArray mozillaLZ4(const QByteArray &data)
{
    // The bound is the largest size the compressed data can have, so the compression cannot run
    // out of room. The buffer is uninitialized and usually larger than needed; just its first
    // "written" bytes mean anything, hence the left() at the end.
    QByteArray block(LZ4_compressBound(int(data.size())), Qt::Uninitialized);
    const int written = LZ4_compress_default(data.constData(), block.data(), int(data.size()), int(block.size()));
    // The magic is seven characters and a zero byte. The explicit length of 8 takes the literal's
    // terminating zero along, which the constructor without a length would drop.
    QByteArray file("mozLz40", 8);
    const quint32 size = quint32(data.size());
    // Lowest byte first, whatever the machine's byte order: a size of 300 (0x012c) is appended as
    // 2c 01 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        file.append(char(size >> shift & 0xff));
    return file + block.left(written);
}

// Starts each test with no browser to be found: no session file written, nothing serving
// accessibility on the private bus and no front application. A test then adds the sources it is
// about.
class CurrentBrowserPage : public ActionsTest
{
protected:
    void SetUp() override
    {
        ActionsTest::SetUp();
        // A fatal failure here ends SetUp, and GoogleTest then skips the test's body but still
        // runs TearDown.
        ASSERT_TRUE(bus.isValid());
        // No accessibility service unless a test serves one.
        QVAccessibleBrowserPages::setSessionBusForTesting(bus.connect(QStringLiteral("session")));
        // The fake browser is served by this very process, so the real identifier would stand for
        // both the program and the browser. No process has the identifier -1.
        QVAccessibleBrowserPages::setOwnProcessIdentifierForTesting(-1);
        // With 0 no page can win as the front application's; a test that needs a front application
        // sets a provider of its own.
        Action::setFrontProcessProviderForTesting([] { return qint64(0); });
        // Created by the name that stored workflows use, not by its class. The cast gives null if
        // the factory makes some other class for that name, so the assertion below checks the
        // registration too.
        action = std::dynamic_pointer_cast<Action>(
            QVZRActionFactory::create(QVZRStoredClassNames::CurrentSafariPageAction, rule));
        ASSERT_TRUE(action);
    }
    // The three overrides are set through static functions and would otherwise reach into later
    // tests of the same process. They are taken back while the private bus still exists, as
    // members are destroyed after TearDown.
    void TearDown() override
    {
        QVAccessibleBrowserPages::setSessionBusForTesting(std::nullopt);
        QVAccessibleBrowserPages::setOwnProcessIdentifierForTesting(std::nullopt);
        Action::setFrontProcessProviderForTesting(nullptr);
        ActionsTest::TearDown();
    }

    // A running Firefox's profile, named default in installs.ini, with the
    // session file's bytes.
    static QString writeSessionFile(const QByteArray &bytes)
    {
        const QString firefox = QVZRFirefoxSupportFolderPath();
        // The Default value is a folder relative to the Firefox folder and has to agree with the
        // path built on the next line; otherwise the session file would lie in a profile that
        // nothing points to.
        EXPECT_TRUE(QVTest::writeFile(firefox + QStringLiteral("/installs.ini"), "[46F2]\nDefault=abc.default-release\n"));
        const QString path = firefox + QStringLiteral("/abc.default-release/sessionstore-backups/recovery.jsonlz4");
        // Succeeds for a folder that is already there as well, so a test may call this function
        // again to replace the session file.
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(QVTest::writeFile(path, bytes));
        return path;
    }

    // Opens the action on a new turn of the event loop: the URL of the listed
    // page, or null (the alert says why).
    QString openedAddress()
    {
        // The action keeps its answer for the current turn of the event loop. Without this, a
        // second call in the same test would get the page of the session file before.
        QCoreApplication::processEvents();
        QVZRItemList items;
        const QVZRActionResponse response = action->openInDisplayContext(nullptr, nullptr, 0, &items);
        if (response != QVZRActionResponseShowResultItems)
            return QString();
        EXPECT_EQ(items.size(), 1);
        // value(0) gives a null pointer for an empty list, so a wrong count is reported by the
        // expectation above and does not crash the test.
        return items.value(0) ? items.value(0)->URL().toString() : QString();
    }

    // Members are constructed in this order and destroyed in reverse: the guard is in place before
    // the private bus is made, and it outlives both the bus and the action.
    QVTest::EnvironmentGuard noAddress{"AT_SPI_BUS_ADDRESS", QByteArray()};
    PrivateBus bus;
    std::shared_ptr<Action> action;
};

TEST_F(CurrentBrowserPage, ShowsTheSelectedTabOfTheMostRecentFirefoxWindow)
{
    const QString a = QStringLiteral("https://example.org/a"), b = QStringLiteral("https://example.org/b"),
                  c = QStringLiteral("https://example.org/c"), d = QStringLiteral("https://example.org/d");
    // The braces nest as windows, window, tabs, tab, addresses. In the first case window 2 holds
    // the tabs {b} and {c, d}; its selected tab is 2, whose index is 1, so the page is c.
    const struct
    {
        const char *name;
        QList<Window> windows;
        int selectedWindow;
        QString page;
    } cases[] = {
        {"selected window, tab and entry", {{{{{a}}}}, {{{{b}}, {{c, d}, 1}}, 2}}, 2, c},
        {"the current entry is the last by default", {{{{{a, b}}}}}, 1, b},
        {"a window out of range: the first", {{{{{a}}}}, {{{{b}}}}}, 7, a},
        {"a tab out of range: the first", {{{{{a}}, {{b}}}, 9}}, 1, a},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        // All cases share one action and one path. Each case overwrites the file of the case
        // before, and openedAddress() starts a new turn so that the new file is read.
        writeSessionFile(mozillaLZ4(sessionJSON(test.windows, test.selectedWindow)));
        EXPECT_EQ(openedAddress(), test.page);
    }
    // Numbers out of range fall back to the first window or tab; they do not count as a missing
    // page, so no case may have raised an alert.
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(action->displayName(), QStringLiteral("Current Browser Page"));
}

TEST_F(CurrentBrowserPage, ThePageIsNamedByItsTitleAndCopiedAsALink)
{
    writeSessionFile(mozillaLZ4(sessionJSON({{{{{QStringLiteral("https://example.org/page")}}}}}, 1)));
    QCoreApplication::processEvents();
    // The item is compared by pointer further down, so the action has to hand out this very object
    // again. No events may be processed between here and there, since a new turn would ask the
    // browsers anew.
    const std::shared_ptr<QVZRItem> page = action->currentPageItem();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->displayName(), QStringLiteral("Title of https://example.org/page"));
    EXPECT_EQ(action->copyActionName(), QStringLiteral("Copy Link"));
    QVPasteboard &clipboard = QVPasteboard::generalPasteboard();
    ASSERT_TRUE(action->writeToPasteboard(clipboard, {QVPasteboardTypeURL, QVPasteboardTypeString}));
    EXPECT_EQ(clipboard.stringForType(QVPasteboardTypeString), QStringLiteral("https://example.org/page"));
    // Sent to an application, the application gets the page.
    EXPECT_EQ(action->sendToArgumentForTargetApplication(QStringLiteral("/usr/share/applications/x.desktop")), page);
    // An argument is not taken.
    EXPECT_EQ(action->openInDisplayContext(nullptr, page, 0, nullptr), QVZRActionResponseFailed);
}

TEST_F(CurrentBrowserPage, OneCommandAsksOnceAndTheNextAsksAgain)
{
    const QString path = writeSessionFile(mozillaLZ4(sessionJSON({{{{{QStringLiteral("https://example.org/1")}}}}}, 1)));
    QCoreApplication::processEvents();
    // This first question makes the action read and keep address 1; without it the rewritten file
    // below would simply be the first one read.
    ASSERT_TRUE(action->currentPageItem());
    writeSessionFile(mozillaLZ4(sessionJSON({{{{{QStringLiteral("https://example.org/2")}}}}}, 1)));
    // The file already names address 2, but no events have been processed since the first
    // question. The old answer must stand, so that the steps of one command cannot disagree about
    // the page.
    EXPECT_EQ(action->currentPageItem()->URL().toString(), QStringLiteral("https://example.org/1"));
    // Ends the turn and with it the kept answer; the next question reads the file again.
    QCoreApplication::processEvents();
    EXPECT_EQ(action->currentPageItem()->URL().toString(), QStringLiteral("https://example.org/2"));
}

TEST_F(CurrentBrowserPage, WithoutAPageTheAlertSaysWhy)
{
    const QByteArray good = mozillaLZ4(sessionJSON({{{{{QStringLiteral("https://example.org/")}}}}}, 1));
    // Has to name the same file as writeSessionFile(), because the expected texts quote it and the
    // loop removes it.
    const QString path = QVZRFirefoxSupportFolderPath()
        + QStringLiteral("/abc.default-release/sessionstore-backups/recovery.jsonlz4");
    // The truncated file keeps a whole header but loses the last five bytes of its block. In the
    // size case the bytes ff ff ff 7f, lowest first, declare 2147483647 bytes of content with a
    // block of two bytes behind them; the explicit length of 14 keeps the zero byte inside the
    // literal from ending the array.
    const struct
    {
        const char *name;
        std::optional<QByteArray> file;
        QString reason;
    } cases[] = {
        {"no Firefox, no other browser", std::nullopt,
         QStringLiteral("Firefox is not running, and no browser answered through the desktop’s accessibility service "
                        "(browsers of the Chromium family answer while an assistive program such as a screen reader "
                        "is on).")},
        {"a truncated file", good.left(good.size() - 5), QStringLiteral("Firefox’s session file “%1” is damaged.").arg(path)},
        {"garbage", QByteArray("not a session at all"), QStringLiteral("Firefox’s session file “%1” is damaged.").arg(path)},
        {"a size above the limit", QByteArray("mozLz40\0\xff\xff\xff\x7f\x10x", 14),
         QStringLiteral("Firefox’s session file “%1” is damaged.").arg(path)},
        {"a new tab", mozillaLZ4(sessionJSON({{{{{QStringLiteral("about:newtab")}}}}}, 1)),
         QStringLiteral("The front Firefox window shows no web page.")},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        alerts.clear();
        // A case without a file must not find the one of the case before. In the first case there
        // is nothing to remove, and the result is ignored.
        QFile::remove(path);
        if (test.file)
            writeSessionFile(*test.file);
        EXPECT_TRUE(openedAddress().isNull());
        // Fatal, because the next lines index the list. Exactly one alert also means that the
        // reason is told once per command.
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts[0].messageText, QStringLiteral("No browser page was found"));
        EXPECT_EQ(alerts[0].informativeText, test.reason);
        // Copying without a page fails as well and leaves it to the caller to react.
        EXPECT_FALSE(action->writeToPasteboard(QVPasteboard::generalPasteboard(), {QVPasteboardTypeString}));
    }
}

TEST_F(CurrentBrowserPage, TheFrontWindowsPageComesFirst)
{
    // Leaves the title empty, as the choice below is checked by address alone.
    const auto accessible = [](const char *address, qint64 process, bool active) {
        return QVAccessibleBrowserPage{QString::fromLatin1(address), QString(), process, active};
    };
    // Carries no process identifier, unlike the pages from the accessibility tree, so Firefox's
    // page cannot be matched with the front process.
    const QVZRBrowserPage firefox{QStringLiteral("https://firefox.example/"), QString()};
    // The cases go down the order of preference. In the first, the active window of process 20
    // beats the front process 10. In the third, no window is active and process 30 owns none of
    // them, so Firefox's page is taken although process 10 shows one.
    const struct
    {
        const char *name;
        Action::Sources sources;
        QString page;
    } cases[] = {
        {"the active window", {{accessible("https://one/", 10, false), accessible("https://two/", 20, true)}, firefox, 10},
         QStringLiteral("https://two/")},
        {"the front application's window", {{accessible("https://one/", 10, false), accessible("https://two/", 20, false)}, firefox, 20},
         QStringLiteral("https://two/")},
        {"Firefox when no window is in front", {{accessible("https://one/", 10, false)}, firefox, 30},
         firefox.urlString},
        {"else the first window", {{accessible("https://one/", 10, false), accessible("https://two/", 20, false)}, std::nullopt, 0},
         QStringLiteral("https://one/")},
        {"none", {{}, std::nullopt, 20}, QString()},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        const std::optional<QVZRBrowserPage> page = Action::chosenPage(test.sources);
        EXPECT_EQ(page ? page->urlString : QString(), test.page);
    }
}

TEST_F(CurrentBrowserPage, ABrowserOnTheAccessibilityBusTellsItsPage)
{
    FakeAccessibilityTree tree(bus);
    // The launcher is given the private bus's own address, so a single bus plays both the session
    // bus and the accessibility bus.
    FakeAccessibilityBus launcher(bus, bus.address());
    ASSERT_TRUE(tree.isValid() && launcher.isValid());
    using Tree = FakeAccessibilityTree;
    // Elements refer to their children by name, so each string in a children list has to be the
    // name under which that child is set below.
    tree.setElement(QStringLiteral("root"), {.role = Tree::kRoleApplication, .children = {QStringLiteral("chromium")}});
    tree.setElement(QStringLiteral("chromium"),
                    {.role = Tree::kRoleApplication, .children = {QStringLiteral("chromium/window")}});
    tree.setElement(QStringLiteral("chromium/window"),
                    {.role = Tree::kRoleFrame, .children = {QStringLiteral("chromium/page")}});
    tree.setElement(QStringLiteral("chromium/page"),
                    {.role = Tree::kRoleDocumentWeb,
                     .name = QStringLiteral("Example Domain"),
                     .documentAttributes = {{QStringLiteral("URI"), QStringLiteral("https://example.com/")}}});
    // Firefox runs as well, but the Chromium window is the front one.
    writeSessionFile(mozillaLZ4(sessionJSON({{{{{QStringLiteral("https://example.org/firefox")}}}}}, 1)));
    // The tree's elements belong to this process, so naming it as the front one makes the Chromium
    // window the front application's. No element is marked active here; the process alone decides
    // against Firefox.
    Action::setFrontProcessProviderForTesting([] { return qint64(QCoreApplication::applicationPid()); });
    QCoreApplication::processEvents();
    const std::shared_ptr<QVZRItem> page = action->currentPageItem();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->URL().toString(), QStringLiteral("https://example.com/"));
    EXPECT_EQ(page->displayName(), QStringLiteral("Example Domain"));
}

} // namespace

} // namespace zinnor
