// The clipboard history on a real (virtual) X11 display, where other programs
// copy: xclip as a user runs it in a terminal, and a Qt text field that
// Control+C is pressed in. No window manager runs unless a test plays one.
// The store samples the clipboard as it does in the program; the tests wait
// for its change signal.
#include "FakeWindowManager.h"
#include "PasteTarget.h"
#include "QVDesktopApplications.h"
#include "QVPasteboard.h"
#include "QVProcess.h"
#include "QVUserDefaults.h"
#include "QVZRClipboardHistoryItem.h"
#include "QVZRClipboardHistoryStore.h"
#include "QVZRItemStore.h"
#include "QVZRPlainItemStore.h"
#include "TestPaths.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

const QStringList ChangedKeys{QStringLiteral("ClipboardHistorySampleInterval"),
                              QStringLiteral("PersistentClipboardHistory"), QStringLiteral("DebugLogClipboardHistory")};

class ClipboardHistoryX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_X11_DISPLAY();
        QVZRItemStore::setSharedStore(std::make_shared<QVZRPlainItemStore>());
        // Sampled often, so the waits are short; nothing is kept between tests.
        defaults().setInteger(20, QStringLiteral("ClipboardHistorySampleInterval"));
        defaults().setBool(false, QStringLiteral("PersistentClipboardHistory"));
        QVZRClipboardHistoryStore::Environment environment = QVZRClipboardHistoryStore::Environment::system();
        // Neither hot keys nor key monitors: the sampling alone finds every copy.
        environment.installsHooks = false;
        m_store = std::make_unique<QVZRClipboardHistoryStore>(environment);
    }
    void TearDown() override
    {
        m_store.reset();
        // Taking the clipboard ends an xclip that still serves it.
        if (X11TestDisplay::isAvailable())
            QGuiApplication::clipboard()->setText(QStringLiteral("end of test"));
        for (const QString &key : ChangedKeys)
            defaults().removeObjectForKey(key);
        QVZRItemStore::setSharedStore(nullptr);
    }

    static QVUserDefaults &defaults() { return QVUserDefaults::standardUserDefaults(); }

    std::shared_ptr<QVZRClipboardHistoryItem> entryWithText(const QString &text) const
    {
        for (const auto &entry : m_store->entries()) {
            if (entry->pasteboardString() == text)
                return entry;
        }
        return nullptr;
    }

    // The entry of the text once the store has recorded it; null when it
    // does not within the time.
    std::shared_ptr<QVZRClipboardHistoryItem> waitForEntry(const QString &text) const
    {
        QSignalSpy changes(m_store.get(), &QVZRClipboardHistoryStore::itemsChanged);
        const QDeadlineTimer deadline(15000);
        std::shared_ptr<QVZRClipboardHistoryItem> entry = entryWithText(text);
        while (!entry && !deadline.hasExpired()) {
            changes.wait(int(std::max<qint64>(deadline.remainingTime(), 1)));
            entry = entryWithText(text);
        }
        return entry;
    }

    // As a user runs it: printf 'TEXT' | xclip -selection clipboard. xclip
    // forks away to serve the clipboard, and the command returns at once.
    static bool copyWithXclip(const QString &text)
    {
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard")});
        if (!xclip.waitForStarted(10000))
            return false;
        xclip.write(text.toUtf8());
        xclip.closeWriteChannel();
        return xclip.waitForFinished(10000) && xclip.exitStatus() == QProcess::NormalExit && xclip.exitCode() == 0;
    }

    // Control+C in the text field, which holds the keyboard focus.
    static bool pressCopyKey()
    {
        return X11TestDisplay::run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+c")}) == 0;
    }

    std::unique_ptr<QVZRClipboardHistoryStore> m_store;
};

// Another program that runs while a test lasts, for a window to be owned by.
class SleepingProgram
{
public:
    SleepingProgram() { m_process.start(QStringLiteral("sleep"), {QStringLiteral("60")}); }
    ~SleepingProgram()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    bool waitForStarted() { return m_process.waitForStarted(10000); }
    pid_t pid() const { return pid_t(m_process.processId()); }

private:
    QProcess m_process;
};

} // namespace

TEST_F(ClipboardHistoryX11, RecordsWhatXclipCopies)
{
    ASSERT_TRUE(copyWithXclip(QStringLiteral("zeta clip"))) << "xclip did not run (scripts/install-deps installs it)";
    const auto entry = waitForEntry(QStringLiteral("zeta clip"));
    ASSERT_TRUE(entry) << "the copy made with xclip was not recorded";
    // The process that took the clipboard has gone (xclip serves it from a
    // forked copy of itself): no program to name, and no stray separator.
    EXPECT_EQ(entry->originator(), QString());
    EXPECT_EQ(entry->itemListLabeledExtraDetailsForDisplayContext(nullptr, nullptr), QStringLiteral("9 characters"));

    ASSERT_TRUE(copyWithXclip(QStringLiteral("second clip")));
    ASSERT_TRUE(waitForEntry(QStringLiteral("second clip")));
    QStringList texts;
    for (const auto &item : m_store->items())
        texts.append(item->pasteboardString());
    EXPECT_EQ(texts, (QStringList{QStringLiteral("second clip"), QStringLiteral("zeta clip")}));
}

TEST_F(ClipboardHistoryX11, NamesTheProgramACopyCameFromWithAndWithoutWindowManager)
{
    SleepingProgram other;
    ASSERT_TRUE(other.waitForStarted());
    enum class Desktop { NoWindowManager, PropertiesWithoutWindowManager, WindowManager };
    const struct
    {
        const char *label;
        Desktop desktop;
        bool copiesWithXclip;
    } cases[] = {
        // The X server names the process that owns the clipboard.
        {"Control+C, no window manager, no _NET_ACTIVE_WINDOW", Desktop::NoWindowManager, false},
        // Root properties that no running window manager vouches for are stale.
        {"Control+C, _NET_ACTIVE_WINDOW naming another program without a window manager",
         Desktop::PropertiesWithoutWindowManager, false},
        // The copy counts as made in the application in front, as xclip run
        // in a terminal counts as the terminal's.
        {"xclip while a window manager names the text field's program in front", Desktop::WindowManager, true},
    };
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const QString text = QStringLiteral("copied in round %1").arg(++round);
        PasteTarget field(text);
        ASSERT_TRUE(field.waitUntilReady());
        // Made after the field's window is mapped: it would wait for the manager.
        FakeWindowManager windowManager;
        if (c.desktop == Desktop::PropertiesWithoutWindowManager)
            windowManager.activate(windowManager.addClient(other.pid()));
        if (c.desktop == Desktop::WindowManager) {
            windowManager.announce();
            windowManager.activate(windowManager.addClient(field.processId()));
        }
        ASSERT_TRUE(c.copiesWithXclip ? copyWithXclip(text) : pressCopyKey());
        const auto entry = waitForEntry(text);
        ASSERT_TRUE(entry) << "the copy was not recorded";
        EXPECT_EQ(entry->originator(), QStringLiteral("zinnor_paste_target"));
    }
}

TEST_F(ClipboardHistoryX11, APasswordManagersCopyStaysOutWhicheverApplicationIsInFront)
{
    // The text field's program is installed as a password manager.
    const QString entryPath
        = QVTest::homePath() + QStringLiteral("/.local/share/applications/org.keepassxc.KeePassXC.desktop");
    ASSERT_TRUE(QVTest::writeFile(entryPath,
                                  QStringLiteral("[Desktop Entry]\nType=Application\nName=KeePassXC\n"
                                                 "Exec=\"%1\"\n")
                                      .arg(QVTest::pasteTargetProgram())
                                      .toUtf8()));
    QVDesktopApplications::invalidateCache();
    SleepingProgram other;
    ASSERT_TRUE(other.waitForStarted());
    {
        PasteTarget passwordManager(QStringLiteral("hunter2"));
        ASSERT_TRUE(passwordManager.waitUntilReady());
        FakeWindowManager windowManager;
        windowManager.announce();
        windowManager.activate(windowManager.addClient(other.pid()));

        QVPasteboard &general = QVPasteboard::generalPasteboard();
        QSignalSpy clipboardChanges(&general, &QVPasteboard::changed);
        defaults().setBool(true, QStringLiteral("DebugLogClipboardHistory"));
        QVTest::LogCapture log;
        ASSERT_TRUE(pressCopyKey());
        ASSERT_TRUE(clipboardChanges.wait(15000)) << "the copy did not reach the clipboard";
        // Whether or not the timer has looked already, this change has been looked at.
        m_store->checkPasteboard();
        EXPECT_FALSE(entryWithText(QStringLiteral("hunter2"))) << "a password manager's copy was recorded";
        EXPECT_EQ(
            log.count(QStringLiteral("Clipboard History: Ignoring data from: KeePassXC (org.keepassxc.KeePassXC)")), 1)
            << qPrintable(log.messages().join(u'\n'));
    }
    QFile::remove(entryPath);
    QVDesktopApplications::invalidateCache();

    ASSERT_TRUE(copyWithXclip(QStringLiteral("after the password")));
    ASSERT_TRUE(waitForEntry(QStringLiteral("after the password")));
    EXPECT_FALSE(entryWithText(QStringLiteral("hunter2")));
}

} // namespace zinnor
