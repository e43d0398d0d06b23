#include "QVBackgroundClipboard.h"
#include "QVCacheManager.h"
#include "QVInterApplicationServices.h"
#include "QVKeySynthesizer.h"
#include "QVModalAlert.h"
#include "QVPasteboard.h"
#include "QVUserDefaults.h"
#include "QVZRClipboardClock.h"
#include "QVZRClipboardHistoryItem.h"
#include "QVZRClipboardHistoryStore.h"
#include "QVZRReriZazerRequirementsController.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <ostream>
#include <unistd.h>

namespace zinnor {

namespace {

// Delayed cache saves run when the test says so.
class ManualCacheClock : public QVCacheManager::Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    Timer schedule(double seconds, std::function<void()> function) override
    {
        m_pending.insert(++m_last, {seconds, std::move(function)});
        return m_last;
    }
    void cancel(Timer timer) override { m_pending.remove(timer); }
    // Runs what is due within the seconds.
    void advance(double seconds)
    {
        const auto pending = m_pending;
        for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
            if (it->first <= seconds && m_pending.remove(it.key()))
                it->second();
        }
    }
    qsizetype pendingCount() const { return m_pending.size(); }

private:
    Timer m_last = 0;
    QMap<Timer, std::pair<double, std::function<void()>>> m_pending;
};

const QStringList StoreKeys{
    QStringLiteral("ClipboardHistoryCapacity"),     QStringLiteral("ClipboardHistoryEnabled"),
    QStringLiteral("ReriZazerEnabled"),             QStringLiteral("PersistentClipboardHistory"),
    QStringLiteral("ClipboardHistoryIgnoreApplications"), QStringLiteral("ClipboardHistoryIgnoreApplicationsEnabled"),
    QStringLiteral("ClipboardHistoryPreferPlainText"), QStringLiteral("ClipboardHistoryMaxDataSize"),
    QStringLiteral("DebugLogClipboardHistory"),     QStringLiteral("ClipboardHistoryKeptAside"),
};

// The alerts shown without blocking while it lives; each waits for the test
// to answer it.
class NonBlockingAlerts
{
public:
    NonBlockingAlerts()
    {
        m_previous = QVSetNonBlockingAlertPresenter([this](const QVAlertRequest &request, QVAlertCompletion completion) {
            alerts.append(request);
            m_completions.append(std::move(completion));
        });
    }
    ~NonBlockingAlerts() { QVSetNonBlockingAlertPresenter(m_previous); }
    void answer(int buttonIndex)
    {
        ASSERT_FALSE(m_completions.isEmpty()) << "no alert waits for an answer";
        if (const QVAlertCompletion completion = m_completions.takeFirst())
            completion(buttonIndex);
    }
    QList<QVAlertRequest> alerts;

private:
    QVNonBlockingAlertPresenter m_previous;
    QList<QVAlertCompletion> m_completions;
};

// Runs the calls posted to the event loop so far.
void runCallsPosted()
{
    bool reached = false;
    QTimer::singleShot(0, [&reached] { reached = true; });
    EXPECT_TRUE(QVTest::waitUntil([&reached] { return reached; }));
}

// The history files set aside in the cache folder.
QStringList setAsideFiles()
{
    return QDir(QVCacheManager::cacheFolderPath())
        .entryList({QStringLiteral("ClipboardHistory.cache-disabled-*")}, QDir::Files | QDir::Hidden, QDir::Name);
}

class ClipboardHistoryStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const QString &key : StoreKeys)
            defaults().removeObjectForKey(key);
        m_cacheClock = std::make_shared<ManualCacheClock>();
        QVCacheManager::relaunchForTesting(m_cacheClock);
        QVCacheManager::removeCacheNamed(QVZRClipboardHistoryStore::cacheName());
        for (const QString &file : setAsideFiles())
            QFile::remove(QVCacheManager::cacheFolderPath() + u'/' + file);
        m_now = 800000000;
        QVZRSetClipboardClockForTesting([this] { return QVTimestamp(m_now); });
        QVZRReriZazerRequirementsController::setAlertPresenterForTesting([] { });
        // Something on the clipboard before the store starts.
        copy(QStringLiteral("before"));
        store();
    }
    void TearDown() override
    {
        m_store.reset();
        QVZRSetClipboardClockForTesting(nullptr);
        QVZRReriZazerRequirementsController::setAlertPresenterForTesting(nullptr);
        QVCacheManager::relaunchForTesting();
    }

    static QVUserDefaults &defaults() { return QVUserDefaults::standardUserDefaults(); }

    QVZRClipboardHistoryStore &store()
    {
        if (!m_store) {
            QVZRClipboardHistoryStore::Environment environment;
            environment.originator = [this](const QVProcessPtr &) { return m_originator; };
            environment.frontProcess = [] { return QVProcessPtr(); };
            environment.modifiers = [this] { return m_modifiers; };
            environment.triggerPaste = [this] { ++m_pastes; };
            environment.playMergeSound = [this] { ++m_sounds; };
            environment.installsHooks = false;
            m_store = std::make_unique<QVZRClipboardHistoryStore>(environment);
        }
        return *m_store;
    }
    void restart()
    {
        m_store.reset();
        store();
    }

    static void copy(const QString &text, const QList<std::pair<QString, QByteArray>> &extra = {})
    {
        QVPasteboard &general = QVPasteboard::generalPasteboard();
        general.clearContents();
        general.setData(text.toUtf8(), QVPasteboardTypeString);
        for (const auto &[type, data] : extra)
            general.setData(data, type);
    }
    void copyAndCheck(const QString &text, const QList<std::pair<QString, QByteArray>> &extra = {})
    {
        copy(text, extra);
        store().checkPasteboard();
    }
    QStringList texts() const
    {
        QStringList texts;
        for (const auto &item : m_store->items())
            texts.append(item->pasteboardString());
        return texts;
    }
    static QString cachePath() { return QVCacheManager::cacheFolderPath() + QStringLiteral("/ClipboardHistory.cache"); }
    QByteArray cacheFile() const { return QFileInfo::exists(cachePath()) ? QVTest::readFile(cachePath()) : QByteArray(); }

    std::unique_ptr<QVZRClipboardHistoryStore> m_store;
    std::shared_ptr<ManualCacheClock> m_cacheClock;
    QVZRClipboardOriginator m_originator{QStringLiteral("Editor"), QStringLiteral("org.example.Editor")};
    Qt::KeyboardModifiers m_modifiers = Qt::NoModifier;
    double m_now = 0;
    int m_pastes = 0;
    int m_sounds = 0;
};

} // namespace

TEST_F(ClipboardHistoryStore, ContentPresentAtEnablingIsNotRecorded)
{
    store().checkPasteboard();
    EXPECT_TRUE(store().items().isEmpty());
    copyAndCheck(QStringLiteral("after"));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("after")});
}

// The history wakes for a change of the clipboard, not on a timer: nothing
// repeats while the clipboard stays as it is, and a copy is still recorded.
TEST_F(ClipboardHistoryStore, LooksAtTheClipboardOnlyWhenItChanges)
{
    const auto repeatingTimers = [this] {
        const QList<QTimer *> timers = store().findChildren<QTimer *>();
        return std::count_if(timers.cbegin(), timers.cend(),
                             [](const QTimer *timer) { return timer->isActive() && !timer->isSingleShot(); });
    };
    EXPECT_EQ(repeatingTimers(), 0);
    copy(QStringLiteral("copied elsewhere"));
    ASSERT_TRUE(QVTest::waitUntil([this] { return texts() == QStringList{QStringLiteral("copied elsewhere")}; }));
    EXPECT_EQ(repeatingTimers(), 0);
}

TEST_F(ClipboardHistoryStore, RepeatedContentMovesToTheFront)
{
    copyAndCheck(QStringLiteral("a"));
    copyAndCheck(QStringLiteral("b"));
    m_now += 10;
    copyAndCheck(QStringLiteral("a"));
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(store().entries().last()->timestamp(), QVTimestamp(m_now));
}

TEST_F(ClipboardHistoryStore, RestoredEntryKeepsItsObjectWithANewTimestamp)
{
    copyAndCheck(QStringLiteral("a"));
    copyAndCheck(QStringLiteral("b"));
    const auto original = store().entries().first();
    m_now += 30;
    original->restoreGeneralPasteboardWithTypes({});
    store().checkPasteboard();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(store().entries().last(), original);
    EXPECT_EQ(original->timestamp(), QVTimestamp(m_now));
}

TEST_F(ClipboardHistoryStore, Capacity)
{
    defaults().setInteger(3, QStringLiteral("ClipboardHistoryCapacity"));
    for (const char *text : {"1", "2", "3", "4"})
        copyAndCheck(QString::fromLatin1(text));
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("2")}));

    defaults().setInteger(0, QStringLiteral("ClipboardHistoryCapacity"));
    EXPECT_TRUE(store().items().isEmpty());
    copyAndCheck(QStringLiteral("5"));
    EXPECT_TRUE(store().items().isEmpty());

    // Two days: entries over 48 hours old go at the next addition.
    defaults().setInteger(-2, QStringLiteral("ClipboardHistoryCapacity"));
    copyAndCheck(QStringLiteral("old"));
    m_now += 47 * 3600;
    copyAndCheck(QStringLiteral("newer"));
    EXPECT_EQ(store().items().size(), 2);
    m_now += 2 * 3600;
    copyAndCheck(QStringLiteral("newest"));
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("newest"), QStringLiteral("newer")}));
}

TEST_F(ClipboardHistoryStore, SecretsAreNeverRecordedNorStored)
{
    const QList<std::pair<QString, QByteArray>> markers[] = {
        {{QStringLiteral("x-kde-passwordManagerHint"), "secret"}},
        {{QVPasteboardTypeTransient, ""}},
        {{QVZRClipboardHistoryItem::markerType(), "ignore"}},
    };
    for (const auto &extra : markers)
        copyAndCheck(QStringLiteral("hunter2"), extra);
    m_originator = {QStringLiteral("KeePassXC"), QStringLiteral("org.keepassxc.KeePassXC")};
    copyAndCheck(QStringLiteral("hunter2"));
    EXPECT_TRUE(store().items().isEmpty());

    m_originator = {QStringLiteral("Editor"), QStringLiteral("org.example.Editor")};
    copyAndCheck(QStringLiteral("public"));
    m_cacheClock->advance(QVCacheManager::SaveDelay);
    const QByteArray stored = cacheFile();
    EXPECT_TRUE(stored.contains("public"));
    EXPECT_FALSE(stored.contains("hunter2"));
}

TEST_F(ClipboardHistoryStore, IgnoredApplications)
{
    defaults().setObject(QStringList{QStringLiteral("org.example.Editor")},
                         QStringLiteral("ClipboardHistoryIgnoreApplications"));
    copyAndCheck(QStringLiteral("listed but list off"));
    defaults().setBool(true, QStringLiteral("ClipboardHistoryIgnoreApplicationsEnabled"));
    copyAndCheck(QStringLiteral("ignored"));
    m_originator = {QString(), QString()};
    copyAndCheck(QStringLiteral("nobody"));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("listed but list off")});
}

TEST_F(ClipboardHistoryStore, DebugMessagesNameTheApplication)
{
    defaults().setBool(true, QStringLiteral("DebugLogClipboardHistory"));
    const struct
    {
        QVZRClipboardOriginator originator;
        QString message;
    } cases[] = {
        {{QStringLiteral("Editor"), QStringLiteral("org.example.Editor")},
         QStringLiteral("Clipboard History: Adding data from org.example.Editor")},
        {{QStringLiteral("xclip"), QString()}, QStringLiteral("Clipboard History: Adding data from (null)")},
        {{QStringLiteral("KeePassXC"), QStringLiteral("org.keepassxc.KeePassXC")},
         QStringLiteral("Clipboard History: Ignoring data from: KeePassXC (org.keepassxc.KeePassXC)")},
        {{QString(), QString()}, QStringLiteral("Clipboard History: Ignoring data from: (null) ((null))")},
    };
    int copies = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        m_originator = c.originator;
        QVTest::LogCapture log;
        copyAndCheck(QStringLiteral("copy %1").arg(++copies));
        EXPECT_EQ(log.count(c.message), 1) << qPrintable(log.messages().join(u'\n'));
    }
    defaults().removeObjectForKey(QStringLiteral("DebugLogClipboardHistory"));
}

TEST_F(ClipboardHistoryStore, TheHistorySkipsWhatItWasToldTo)
{
    store().ignoreNextChange();
    copyAndCheck(QStringLiteral("own"));
    copyAndCheck(QStringLiteral("user"));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("user")});
}

// The copy key sent for Zinnor (its selection taken from another application)
// is announced by the class before any store is made; every store made
// later hears it, and a store destroyed hears nothing.
TEST_F(ClipboardHistoryStore, TheHistorySkipsTheCopiesTakenForZinnor)
{
    emit QVInterApplicationServices::announcements().transientDataWillBeWrittenToPasteboard();
    copyAndCheck(QStringLiteral("taken"));
    copyAndCheck(QStringLiteral("user"));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("user")});

    restart();
    emit QVInterApplicationServices::announcements().transientDataWillBeWrittenToPasteboard();
    copyAndCheck(QStringLiteral("taken again"));
    copyAndCheck(QStringLiteral("user again"));
    EXPECT_EQ(texts().first(), QStringLiteral("user again"));
    EXPECT_FALSE(texts().contains(QStringLiteral("taken again")));
}

// On a Wayland desktop whose compositor lets Zinnor watch the clipboard from
// the background, the copies of other programs are sampled from there as on
// X11; without it, only what Zinnor sees while in front, and the settings say so.
TEST_F(ClipboardHistoryStore, OnWaylandCopiesSeenFromTheBackgroundAreRecorded)
{
    defaults().setBool(true, QStringLiteral("DebugLogClipboardHistory"));
    const auto debugOff = qScopeGuard([] { defaults().removeObjectForKey(QStringLiteral("DebugLogClipboardHistory")); });
    QVBackgroundClipboard background;
    const auto select = [&background](const QStringList &types, const QHash<QString, QByteArray> &data) {
        background.takeSelection(types, [data](const QString &type, int fd) {
            const QByteArray bytes = data.value(type);
            return ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
        });
    };
    // What the clipboard holds when watching begins.
    select({QStringLiteral("text/plain")}, {{QStringLiteral("text/plain"), "before"}});
    background.beginWatching();
    m_store.reset();
    QVZRClipboardHistoryStore::Environment environment;
    environment.canSample = false;
    environment.installsHooks = false;
    environment.backgroundClipboard = &background;
    m_store = std::make_unique<QVZRClipboardHistoryStore>(environment);
    EXPECT_TRUE(m_store->limitations().isEmpty());

    QVTest::LogCapture log;
    select({QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("UTF8_STRING")},
           {{QStringLiteral("text/plain;charset=utf-8"), "probe-4711"}});
    ASSERT_TRUE(QVTest::waitUntil([this] { return texts() == QStringList{QStringLiteral("probe-4711")}; }))
        << qPrintable(texts().join(u", "));
    EXPECT_EQ(log.count(QStringLiteral("Clipboard History: Adding data from (null)")), 1)
        << qPrintable(log.messages().join(u'\n'));

    // What the history was told to skip, and a password manager's secret.
    m_store->ignoreNextChange();
    select({QStringLiteral("text/plain")}, {{QStringLiteral("text/plain"), "own"}});
    ASSERT_TRUE(QVTest::waitUntil([&] { return log.count(QStringLiteral("Clipboard History: Ignoring clipboard change")) == 1; }));
    select({QStringLiteral("text/plain"), QStringLiteral("x-kde-passwordManagerHint")},
           {{QStringLiteral("text/plain"), "hunter2"}, {QStringLiteral("x-kde-passwordManagerHint"), "secret"}});
    const auto looks = [&log] {
        const QStringList messages = log.messages();
        return std::count_if(messages.cbegin(), messages.cend(), [](const QString &message) {
            return message.startsWith(QStringLiteral("Clipboard History: Clipboard changeCount did change"));
        });
    };
    ASSERT_TRUE(QVTest::waitUntil([&] { return looks() == 3; })) << qPrintable(log.messages().join(u'\n'));
    select({QStringLiteral("text/plain")}, {{QStringLiteral("text/plain"), "later"}});
    ASSERT_TRUE(QVTest::waitUntil([this] { return texts().size() == 2; })) << qPrintable(texts().join(u", "));
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("later"), QStringLiteral("probe-4711")}));

    // Without a background clipboard the settings tell what is recorded.
    m_store.reset();
    environment.backgroundClipboard = nullptr;
    m_store = std::make_unique<QVZRClipboardHistoryStore>(environment);
    EXPECT_TRUE(m_store->limitations().startsWith(
        QStringLiteral("On this desktop only copies made while Zinnor is in front are recorded")))
        << qPrintable(m_store->limitations());
}

TEST_F(ClipboardHistoryStore, SavedAfterAChangeReadUserAloneAndSurvivesAKill)
{
    copyAndCheck(QStringLiteral("kept"));
    EXPECT_EQ(m_cacheClock->pendingCount(), 1);
    m_cacheClock->advance(QVCacheManager::SaveDelay);
    const QString path = QVCacheManager::cacheFolderPath() + QStringLiteral("/ClipboardHistory.cache");
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QFileInfo(path).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

    // No quit: the next start reads what the delayed save wrote, and reading
    // leaves the file in place.
    restart();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("kept")});
    EXPECT_TRUE(QFileInfo::exists(path));
    restart();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("kept")});
}

// Two starts whose reads of the history did not finish (killed, or the
// power went) set it aside. It cannot be made again: the next start offers
// it back, and restoring puts its entries before the new ones.
TEST_F(ClipboardHistoryStore, HistorySetAsideIsOfferedBackUntilRestoredOrKeptAside)
{
    enum class Answer { Restore, KeepAside, None };
    const struct
    {
        const char *name;
        Answer answer;
        QStringList texts; // newest first, after the answer
        bool fileKept;
        bool offeredAgain;
    } cases[] = {
        {"Restore", Answer::Restore, {"three", "two", "one"}, false, false},
        {"Keep Aside", Answer::KeepAside, {"three"}, true, false},
        {"no answer", Answer::None, {"three"}, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        defaults().removeObjectForKey(QStringLiteral("ClipboardHistoryKeptAside"));
        store().clearHistory();
        copyAndCheck(QStringLiteral("one"));
        copyAndCheck(QStringLiteral("two"));
        store().applicationWillTerminate();
        m_store.reset();
        for (int start = 0; start < 2; ++start) {
            // What a start killed while it read the history leaves behind.
            ASSERT_TRUE(QVTest::writeFile(QVCacheManager::cacheFolderPath() + QStringLiteral("/.lastCacheReadingAttempt"),
                                          cachePath().toUtf8()));
            QVCacheManager::relaunchForTesting(m_cacheClock);
        }
        ASSERT_EQ(setAsideFiles().size(), 1);
        const QString setAside = QVCacheManager::cacheFolderPath() + u'/' + setAsideFiles().front();

        NonBlockingAlerts alerts;
        store();
        EXPECT_TRUE(texts().isEmpty());
        copyAndCheck(QStringLiteral("three"));
        ASSERT_TRUE(QVTest::waitUntil([&] { return alerts.alerts.size() == 1; }));
        EXPECT_TRUE(alerts.alerts[0].informativeText.contains(QFileInfo(setAside).fileName()));
        EXPECT_EQ(alerts.alerts[0].buttonTitles, (QStringList{QStringLiteral("Restore"), QStringLiteral("Keep Aside")}));
        alerts.answer(c.answer == Answer::Restore ? 0 : (c.answer == Answer::KeepAside ? 1 : QVAlertNotShown));
        if (c.answer == Answer::Restore) {
            ASSERT_TRUE(QVTest::waitUntil([&] { return !QFileInfo::exists(setAside); }));
        }
        EXPECT_EQ(texts(), c.texts);
        EXPECT_EQ(QFileInfo::exists(setAside), c.fileKept);

        // What was restored is saved with the rest; what was kept aside
        // stays unread.
        store().applicationWillTerminate();
        restart();
        EXPECT_EQ(texts(), c.texts);
        runCallsPosted();
        EXPECT_EQ(alerts.alerts.size(), c.offeredAgain ? 2 : 1);
        m_store.reset();
        for (const QString &file : setAsideFiles())
            QFile::remove(QVCacheManager::cacheFolderPath() + u'/' + file);
    }
}

TEST_F(ClipboardHistoryStore, SetAsideHistoryThatCannotBeReadStaysAsItIs)
{
    const QString setAside = cachePath() + QStringLiteral("-disabled-2024-03-05-140709");
    ASSERT_TRUE(QVTest::writeFile(setAside, "bplist00 damaged"));
    NonBlockingAlerts alerts;
    restart();
    ASSERT_TRUE(QVTest::waitUntil([&] { return alerts.alerts.size() == 1; }));
    alerts.answer(0); // Restore
    ASSERT_TRUE(QVTest::waitUntil([&] { return alerts.alerts.size() == 2; }));
    EXPECT_TRUE(alerts.alerts[1].informativeText.contains(QStringLiteral("ClipboardHistory.cache-disabled-2024-03-05-140709")));
    EXPECT_EQ(QVTest::readFile(setAside), QByteArray("bplist00 damaged"));
    EXPECT_EQ(setAsideFiles(), QStringList{QStringLiteral("ClipboardHistory.cache-disabled-2024-03-05-140709")});
    EXPECT_TRUE(texts().isEmpty());
    restart();
    runCallsPosted();
    EXPECT_EQ(alerts.alerts.size(), 2) << "not offered again";
}

TEST_F(ClipboardHistoryStore, QuitSavesAndClearingOrSwitchingOffDeletes)
{
    copyAndCheck(QStringLiteral("one"));
    store().applicationWillTerminate();
    EXPECT_EQ(m_cacheClock->pendingCount(), 0);
    restart();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("one")});

    store().clearHistory();
    EXPECT_TRUE(cacheFile().isEmpty());
    copyAndCheck(QStringLiteral("two"));
    defaults().setBool(false, QStringLiteral("ClipboardHistoryEnabled"));
    EXPECT_FALSE(store().isEnabled());
    EXPECT_TRUE(store().items().isEmpty());
    EXPECT_EQ(m_cacheClock->pendingCount(), 0);
    EXPECT_TRUE(cacheFile().isEmpty());

    defaults().setBool(true, QStringLiteral("ClipboardHistoryEnabled"));
    copyAndCheck(QStringLiteral("three"));
    defaults().setBool(false, QStringLiteral("PersistentClipboardHistory"));
    store().applicationWillTerminate();
    restart();
    EXPECT_TRUE(store().items().isEmpty());
}

namespace {

// Two presses of the copy key after a first copy: a second copy that follows
// its press quickly is merged into the entry before it when it copies the same
// selection again, kept apart when it copies another, and not merged when the
// presses come too close together to be a person's.
struct ReriZazerCase
{
    const char *name;
    double copyAfterFirstPress; // seconds from the first press to the copy it makes
    double secondPressAfterCopy; // seconds from that copy to the second press
    QString secondCopy; // what the second press copies
    QStringList history; // newest first
    int mergeSounds;
};

void PrintTo(const ReriZazerCase &c, std::ostream *out)
{
    *out << c.name;
}

class ClipboardHistoryStoreReriZazer : public ClipboardHistoryStore,
                                       public ::testing::WithParamInterface<ReriZazerCase>
{
};

const ReriZazerCase reriZazerCases[] = {
    {"QuickSecondCopyMergesIntoThePreviousEntry", 0.1, 0.2, QStringLiteral("second"),
     {QStringLiteral("first\nsecond")}, 1},
    {"WithAnotherSelectionKeepsBoth", 0.1, 0.2, QStringLiteral("third"),
     {QStringLiteral("third"), QStringLiteral("second"), QStringLiteral("first")}, 0},
    {"IgnoresPressesTooCloseTogether", 0.02, 0.03, QStringLiteral("second"),
     {QStringLiteral("second"), QStringLiteral("first")}, 0},
};

} // namespace

TEST_P(ClipboardHistoryStoreReriZazer, SecondCopyKeyPress)
{
    const ReriZazerCase &c = GetParam();
    copyAndCheck(QStringLiteral("first"));
    m_now += 5;
    store().copyKeyPressed(false);
    m_now += c.copyAfterFirstPress;
    copyAndCheck(QStringLiteral("second"));
    m_now += c.secondPressAfterCopy;
    store().copyKeyPressed(false);
    m_now += 0.1;
    copyAndCheck(c.secondCopy);
    EXPECT_EQ(texts(), c.history);
    EXPECT_EQ(m_sounds, c.mergeSounds);
    if (c.mergeSounds > 0) {
        // The merged text is on the clipboard, and not recorded again.
        EXPECT_EQ(string(QVPasteboard::generalPasteboard()), c.history.first());
        store().checkPasteboard();
        EXPECT_EQ(store().items().size(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Presses, ClipboardHistoryStoreReriZazer, ::testing::ValuesIn(reriZazerCases),
                         [](const ::testing::TestParamInfo<ReriZazerCase> &info) { return info.param.name; });

TEST_F(ClipboardHistoryStore, ReriZazerAfterShiftClick)
{
    copyAndCheck(QStringLiteral("a"));
    m_modifiers = Qt::ShiftModifier;
    store().mouseUp();
    m_now += 1.5;
    copyAndCheck(QStringLiteral("b"));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("a\nb")});
    store().checkPasteboard(); // the merged text it put on the clipboard

    // Too late.
    store().mouseUp();
    m_now += 2.0;
    copyAndCheck(QStringLiteral("c"));
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("c"), QStringLiteral("a\nb")}));

    // A modifier change in between cancels it.
    store().mouseUp();
    store().modifierFlagsChanged();
    copyAndCheck(QStringLiteral("d"));
    EXPECT_EQ(store().items().size(), 3);

    // Shift with another modifier is no Shift-click.
    m_modifiers = Qt::ShiftModifier | Qt::ControlModifier;
    store().mouseUp();
    copyAndCheck(QStringLiteral("e"));
    EXPECT_EQ(store().items().size(), 4);
}

TEST_F(ClipboardHistoryStore, PasteAndRemoveTheNewestEntry)
{
    copyAndCheck(QStringLiteral("a"));
    copyAndCheck(QStringLiteral("b"));
    store().pasteAndRemoveLastItemFromHistory();
    EXPECT_EQ(m_pastes, 1);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("a")});
    EXPECT_EQ(string(QVPasteboard::generalPasteboard()), QStringLiteral("b"));
    store().checkPasteboard(); // its own write is not recorded
    EXPECT_EQ(texts(), QStringList{QStringLiteral("a")});

    store().removeItems(store().items());
    int beeps = 0;
    const auto previous = QVSetBeepHandler([&beeps] { ++beeps; });
    store().pasteAndRemoveLastItemFromHistory();
    QVSetBeepHandler(previous);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(m_pastes, 1);
}

TEST_F(ClipboardHistoryStore, PromoteMovesAnEntryToTheFront)
{
    copyAndCheck(QStringLiteral("a"));
    copyAndCheck(QStringLiteral("b"));
    store().promoteItem(store().items().last());
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

// A stored history loads as it did when each entry was looked for in the
// list read so far and made whole at once: the same entries in the same
// order (duplicates by content, by fingerprint and between an entry with a
// fingerprint and one without), with the same titles, details, items,
// thumbnails, and stored the same way again.
TEST_F(ClipboardHistoryStore, StoredHistoryLoadsTheEntriesAListSearchKeeps)
{
    const auto png = [](QColor color, bool alpha) {
        QImage image(QSize(40, 20), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        image.fill(color);
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return data;
    };
    const auto stored = [](const QList<std::pair<QString, QByteArray>> &types) {
        auto pasteboard = QVPasteboard::temporaryPasteboard();
        for (const auto &[type, data] : types)
            pasteboard->setData(data, type);
        const auto entry = QVZRClipboardHistoryItem::itemWithPasteboard(*pasteboard, QStringLiteral("Editor"));
        return entry ? QVariant(entry->encoded()) : QVariant();
    };
    QList<QVariant> kinds;
    for (int i = 0; i < 12; ++i)
        kinds.append(stored({{QStringLiteral("text/plain"), QStringLiteral("text %1").arg(i % 7).toUtf8()}}));
    kinds.append(stored({{QStringLiteral("text/plain"), "https://example.org/a"}}));
    kinds.append(stored({{QStringLiteral("text/plain"), "   "}}));
    // One picture in two encodings: one fingerprint, two snapshots.
    kinds.append(stored({{QStringLiteral("image/png"), png(Qt::red, false)}}));
    kinds.append(stored({{QStringLiteral("image/png"), png(Qt::red, true)}}));
    kinds.append(stored({{QStringLiteral("image/png"), png(Qt::blue, false)}}));
    kinds.append(stored({{QStringLiteral("text/uri-list"), "file:///tmp/one\r\n"}}));
    kinds.append(stored({{QStringLiteral("text/uri-list"), "file:///tmp/two\r\nfile:///tmp/one\r\n"}}));
    kinds.append(stored({{QStringLiteral("text/rtf"), "{\\rtf1 Bold}"}, {QStringLiteral("text/plain"), "Bold"}}));
    kinds.append(stored({{QStringLiteral("text/rtf"), "{\\rtf1 Bold}"}, {QStringLiteral("text/plain"), "Other"}}));
    // The red picture without its fingerprint: equal by its snapshot.
    QVariantMap bare = kinds.at(14).toMap();
    bare.remove(QStringLiteral("fingerprint"));
    kinds.append(bare);
    // Malformed values are skipped.
    kinds.append(QVariant(42));
    kinds.append(QVariantMap{{QStringLiteral("snapshot"), QVariantList()}});
    for (const QVariant &kind : kinds)
        ASSERT_TRUE(kind.isValid());

    // The one without first: the same picture with its fingerprint meets it
    // next, and the other encoding after that.
    QVariantList history{bare, kinds.at(14)};
    quint32 seed = 7;
    for (int i = 0; i < 400; ++i) {
        seed = seed * 1103515245u + 12345u;
        QVariant value = kinds.at(qsizetype((seed >> 8) % quint32(kinds.size())));
        if (value.typeId() == QMetaType::QVariantMap) {
            QVariantMap map = value.toMap();
            if (map.contains(QStringLiteral("timestamp")))
                map.insert(QStringLiteral("timestamp"), m_now - 400 + i);
            value = map;
        }
        history.append(value);
    }
    ASSERT_TRUE(QVCacheManager::saveCache(history, QVZRClipboardHistoryStore::cacheName()));
    // What the store reads (lists come back as lists of values).
    const QVariantList read
        = QVCacheManager::cacheNamed(QVZRClipboardHistoryStore::cacheName(), QMetaType::QVariantList).toList();
    ASSERT_EQ(read.size(), history.size());
    restart();

    QList<std::shared_ptr<QVZRClipboardHistoryItem>> expected;
    for (const QVariant &value : read) {
        const auto entry = QVZRClipboardHistoryItem::decoded(value);
        if (entry && std::none_of(expected.cbegin(), expected.cend(),
                                  [&entry](const auto &kept) { return kept->isEqual(*entry); }))
            expected.append(entry);
    }
    const auto &loaded = store().entries();
    ASSERT_EQ(loaded.size(), expected.size());
    EXPECT_GE(loaded.size(), 10);
    for (qsizetype i = 0; i < loaded.size(); ++i) {
        const auto &entry = *loaded.at(i);
        const auto &want = *expected.at(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(entry.resourceLocator(), want.resourceLocator());
        EXPECT_EQ(entry.timestamp(), want.timestamp());
        EXPECT_EQ(entry.displayName(), want.displayName());
        EXPECT_EQ(entry.itemListSubtitleForDisplayContext(nullptr, nullptr), want.itemListSubtitleForDisplayContext(nullptr, nullptr));
        EXPECT_EQ(entry.details(), want.details());
        EXPECT_EQ(entry.contentDetails(), want.contentDetails());
        EXPECT_EQ(entry.subtitleForDisplayContext(nullptr), want.subtitleForDisplayContext(nullptr));
        EXPECT_EQ(entry.pasteboardString(), want.pasteboardString());
        EXPECT_EQ(entry.URL(), want.URL());
        EXPECT_EQ(entry.paths(), want.paths());
        EXPECT_EQ(bool(entry.representedItem()), bool(want.representedItem()));
        EXPECT_EQ(entry.image().size(), want.image().size());
        EXPECT_EQ(entry.image(), want.image());
        EXPECT_EQ(entry.encoded(), want.encoded());
    }
}

// The stored history read ahead on a pool thread is what the next store
// takes, without reading the file again, while the file is the one that was
// read; a file written, removed or damaged meanwhile is read again; a
// history that is off or not kept reads nothing ahead.
TEST_F(ClipboardHistoryStore, AHistoryReadAheadIsTakenOnlyWhileItsFileIsTheOneRead)
{
    const auto historyOf = [this](const QStringList &texts) {
        QVariantList history;
        for (const QString &text : texts) {
            auto pasteboard = QVPasteboard::temporaryPasteboard();
            pasteboard->setData(text.toUtf8(), QStringLiteral("text/plain"));
            QVariantMap entry = QVZRClipboardHistoryItem::itemWithPasteboard(*pasteboard, QStringLiteral("Editor"))
                                    ->encoded();
            entry.insert(QStringLiteral("timestamp"), m_now - double(history.size()));
            history.append(entry);
        }
        return history;
    };
    const QVariantList first = historyOf({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("one"),
                                          QStringLiteral("three")});
    const QVariantList second = historyOf({QStringLiteral("four"), QStringLiteral("five")});
    struct Case
    {
        const char *name;
        QString enabledKey; // set to false before the read, when named
        std::function<void()> meanwhile;
        QStringList expected;
        int reads;
    };
    const QList<Case> cases{
        {"unchanged", {}, [] { }, {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}, 1},
        {"written again",
         {},
         [&] { ASSERT_TRUE(QVCacheManager::saveCache(second, QVZRClipboardHistoryStore::cacheName())); },
         {QStringLiteral("four"), QStringLiteral("five")},
         2},
        {"removed", {}, [] { QFile::remove(cachePath()); }, {}, 2},
        {"damaged",
         {},
         [] {
             QFile file(cachePath());
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             file.write("bplist00 and then nothing that decodes");
         },
         {},
         2},
        {"history off", QStringLiteral("ClipboardHistoryEnabled"), [] { }, {}, 0},
        {"not kept", QStringLiteral("PersistentClipboardHistory"), [] { }, {}, 0},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        m_store.reset();
        for (const QString &key : StoreKeys)
            defaults().removeObjectForKey(key);
        ASSERT_TRUE(QVCacheManager::saveCache(first, QVZRClipboardHistoryStore::cacheName()));
        if (!test.enabledKey.isEmpty())
            defaults().setBool(false, test.enabledKey);
        std::atomic<int> reads{0};
        QVCacheManager::setReadHookForTesting([&reads](const QString &path) {
            if (path == cachePath())
                ++reads;
        });
        QVZRClipboardHistoryStore::beginReadingCache();
        // The read ahead has begun (the file it reads is noted before that).
        if (test.reads > 0) {
            ASSERT_TRUE(QVTest::waitUntil([&reads] { return reads.load() > 0; }));
        }
        test.meanwhile();
        store();
        QVCacheManager::setReadHookForTesting(nullptr);
        QStringList loaded;
        for (const auto &entry : store().entries())
            loaded.append(entry->pasteboardString());
        EXPECT_EQ(loaded, test.expected);
        EXPECT_EQ(reads.load(), test.reads);
    }
}

// The launcher's start goes on while the history is read ahead and installs
// it when told the read is done: the store made then takes what was read and
// reads nothing itself. With no read under way the call still comes, in a
// later pass of the event loop.
TEST_F(ClipboardHistoryStore, TheReadAheadTellsWhenItIsDoneAndItsStoreReadsNothingMore)
{
    m_store.reset();
    QVariantList history;
    for (const QString &text : {QStringLiteral("one"), QStringLiteral("two")}) {
        auto pasteboard = QVPasteboard::temporaryPasteboard();
        pasteboard->setData(text.toUtf8(), QStringLiteral("text/plain"));
        QVariantMap entry
            = QVZRClipboardHistoryItem::itemWithPasteboard(*pasteboard, QStringLiteral("Editor"))->encoded();
        entry.insert(QStringLiteral("timestamp"), m_now - double(history.size()));
        history.append(entry);
    }
    ASSERT_TRUE(QVCacheManager::saveCache(history, QVZRClipboardHistoryStore::cacheName()));

    // The read is held in its hook until the test lets it go on.
    std::atomic<int> reads{0};
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    QVCacheManager::setReadHookForTesting([&reads, released](const QString &path) {
        if (path != cachePath())
            return;
        ++reads;
        released.wait();
    });
    QVZRClipboardHistoryStore::beginReadingCache();
    ASSERT_TRUE(QVTest::waitUntil([&reads] { return reads.load() > 0; }));
    QObject context;
    bool told = false;
    QVZRClipboardHistoryStore::whenCacheReadDone(&context, [&told] { told = true; });
    QCoreApplication::processEvents();
    EXPECT_FALSE(told) << "told before the read was done";
    release.set_value();
    ASSERT_TRUE(QVTest::waitUntil([&told] { return told; }));
    store();
    QVCacheManager::setReadHookForTesting(nullptr);
    QStringList loaded;
    for (const auto &entry : store().entries())
        loaded.append(entry->pasteboardString());
    EXPECT_EQ(loaded, (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_EQ(reads.load(), 1);

    // Nothing under way: told in a later pass, not from within the call.
    told = false;
    QVZRClipboardHistoryStore::whenCacheReadDone(&context, [&told] { told = true; });
    EXPECT_FALSE(told);
    EXPECT_TRUE(QVTest::waitUntil([&told] { return told; }));
}

} // namespace zinnor
