/*
 * Checks how the habits store counts window activations and feature uses, prunes old activations,
 * reads stored counts back and names features. A fixture gives each test a store loaded without
 * saved habits, a settable clock and records of the two change signals. The tests drive the store
 * through its public calls; those about stored data write Habits.plist first and load a second
 * store, since the file is read at loading. An activation is counted in two steps: it is armed
 * when the window shows and counted by the next feature use.
 */
#include "QVDelayedCall.h"
#include "QVDesktopApplications.h"
#include "QVPropertyList.h"
#include "QVTimestamp.h"
#include "QVZRApplicationSupport.h"
#include "QVZRHabitsStore.h"
#include "TestSupport.h"

#include <QFile>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

class UsageCounters : public ::testing::Test
{
protected:
    // The tests of one program share a home directory, and a store writes its file there on
    // termination, so both files must go before the store is loaded. Otherwise counts from an
    // earlier test would show up in the next.
    void SetUp() override
    {
        QFile::remove(QVZRApplicationSupportPath(QStringLiteral("Habits.plist")));
        QFile::remove(QVZRApplicationSupportPath(QStringLiteral("CustomShortcuts.plist")));
        store = load();
        // The connections belong to this one store. A test that calls load() again gets a store
        // whose signals reach neither record.
        QObject::connect(store.get(), &QVZRHabitsStore::invocationCountDidChange,
                         [this] { ++invocationNotifications; });
        QObject::connect(store.get(), &QVZRHabitsStore::featureAccessCountDidChange,
                         [this](const QStringList &keys) { featureNotifications.append(keys); });
    }

    std::shared_ptr<QVZRHabitsStore> load()
    {
        // The clock reads the fixture's member at each call instead of a fixed time, so a test
        // moves the store to another day just by assigning now.
        return QVZRHabitsStore::load([this] { return now; });
    }
    // The same unit as the activation times in Habits.plist, so offsets in days can be subtracted
    // directly.
    double nowSeconds() const { return QVTimestamp::fromDateTime(now).secondsSince2001(); }

    // Noon local time, so that a few hours either way stay on the same day.
    QDateTime now = QDateTime(QDate(2026, 5, 4), QTime(12, 0)).toUTC();
    // Declared after now, so that the fixture lets go of the store before the clock it reads is
    // destroyed.
    std::shared_ptr<QVZRHabitsStore> store;
    int invocationNotifications = 0;
    QList<QStringList> featureNotifications;
};

} // namespace

TEST_F(UsageCounters, ShowingTheWindowAloneCountsNoActivation)
{
    // Arms an activation, then shows the window again with no feature used in between: total, days
    // and notifications must all stay empty.
    store->incrementInvocationCountAtNextFeatureAccess();
    store->resetAccessCountIncrementSuspension();
    EXPECT_EQ(store->totalInvocationCount(), 0u);
    EXPECT_TRUE(store->invocationCountsByDay().isEmpty());
    EXPECT_EQ(invocationNotifications, 0);

    // The first feature use after showing counts one activation and the feature.
    store->incrementInvocationCountAtNextFeatureAccess();
    store->incrementAccessCountForFeature(QStringLiteral("Calculator"));
    // The first use has spent the armed activation, so this second one raises the feature to 2 but
    // leaves the activations at 1.
    store->incrementAccessCountForFeature(QStringLiteral("Calculator"));
    EXPECT_EQ(store->totalInvocationCount(), 1u);
    // Arrives without turning the event loop, unlike the notification for feature counts.
    EXPECT_EQ(invocationNotifications, 1);
    EXPECT_EQ(store->accessCountForFeature(QStringLiteral("Calculator")), 2u);
    EXPECT_EQ(store->invocationCountsByDay(), (QMap<QDate, quint64>{{QDate(2026, 5, 4), 1}}));
    EXPECT_TRUE(store->hasChanges());
}

TEST_F(UsageCounters, BrowsingCountsOncePerRun)
{
    for (int i = 0; i < 3; ++i)
        store->incrementAccessCountForFeature(QStringLiteral("Browsing"));
    EXPECT_EQ(store->accessCountForFeature(QStringLiteral("Browsing")), 1u);
    // A different feature ends the run of Browsing. The next Browsing counts again and the one
    // after it doesn't, which makes 1 + 1 = 2.
    store->incrementAccessCountForFeature(QStringLiteral("OpenLocation"));
    store->incrementAccessCountForFeature(QStringLiteral("Browsing"));
    store->incrementAccessCountForFeature(QStringLiteral("Browsing"));
    EXPECT_EQ(store->accessCountForFeature(QStringLiteral("Browsing")), 2u);
    // Another browsing feature counts once in the same run; showing the window ends the run.
    store->incrementAccessCountForFeature(QStringLiteral("InfoBrowsing"));
    store->incrementAccessCountForFeature(QStringLiteral("InfoBrowsing"));
    // Without this call the third InfoBrowsing would still belong to the run and the count would
    // stay at 1.
    store->resetAccessCountIncrementSuspension();
    store->incrementAccessCountForFeature(QStringLiteral("InfoBrowsing"));
    EXPECT_EQ(store->accessCountForFeature(QStringLiteral("InfoBrowsing")), 2u);
    EXPECT_EQ(store->accessCountForFeature(QStringLiteral("OpenLocation")), 1u);
}

TEST_F(UsageCounters, InstantSendIsTheSumOfTextAndPathSends)
{
    for (int i = 0; i < 2; ++i)
        store->incrementAccessCountForFeature(QStringLiteral("InstantSendText"));
    for (int i = 0; i < 3; ++i)
        store->incrementAccessCountForFeature(QStringLiteral("InstantSendPath"));
    // Nothing was counted under InstantSend itself: 2 text sends and 3 path sends give 5. Repeated
    // sends each count, with no run as for Browsing.
    EXPECT_EQ(store->accessCountForFeature(QStringLiteral("InstantSend")), 5u);
}

TEST_F(UsageCounters, ActivationsOlderThanTwentyEightDaysArePruned)
{
    constexpr double day = 86400;
    const double today = nowSeconds();
    // Seen from May 4, the three times fall on April 5, April 6 and May 3. Exactly 28 days old is
    // still kept, so only April 5 goes.
    QVPropertyList::writeFile(QVZRApplicationSupportPath(QStringLiteral("Habits.plist")),
                              QVariantMap{{QStringLiteral("version"), 4},
                                          {QStringLiteral("itemIdentifierVersion"), qint64(4294967303ll)},
                                          {QStringLiteral("totalInvocationCount"), 3},
                                          {QStringLiteral("invocationTimestamps"),
                                           QVariantList{today - 29 * day, today - 28 * day, today - day}}},
                              QVPropertyList::Format::XML);
    store = load();
    const QMap<QDate, quint64> byDay = store->invocationCountsByDay();
    EXPECT_EQ(byDay, (QMap<QDate, quint64>{{QDate(2026, 4, 6), 1}, {QDate(2026, 5, 3), 1}}));
    EXPECT_EQ(store->invocationTimestamps(), (QList<double>{today - 28 * day, today - day}));
    // The total is the stored number, not the length of the list: pruning leaves two times but the
    // total stays 3.
    EXPECT_EQ(store->totalInvocationCount(), 3u);

    // The next day drops the day that left the window; today's first
    // activation counts once.
    now = now.addDays(1);
    // On May 5 the April 6 entry is 29 days old and drops out while the new one comes in. The list
    // therefore stays at two entries as the total goes from 3 to 4.
    store->incrementInvocationCountAtNextFeatureAccess();
    store->incrementAccessCountForFeature(QStringLiteral("Actions"));
    EXPECT_EQ(store->invocationCountsByDay(), (QMap<QDate, quint64>{{QDate(2026, 5, 3), 1}, {QDate(2026, 5, 5), 1}}));
    EXPECT_EQ(store->invocationTimestamps().size(), 2);
    EXPECT_EQ(store->totalInvocationCount(), 4u);
}

// Counts are whole numbers from 0 to the largest a property list holds; a
// stored count outside that range (a damaged or hand-edited file) reads as 0,
// never as a wrapped-around huge count. Reals are cut to whole numbers.
TEST_F(UsageCounters, StoredCountsOutsideTheirRangeReadAsZero)
{
    // Some cases would pass under a plain conversion: -3 and 18446744073709551613 share the same
    // 64 bits, the string would read as 7 and true as 1. The last case is the largest signed
    // 64-bit number and must survive unchanged.
    const struct
    {
        const char *stored; // the value's element in the file
        quint64 count;
    } cases[] = {
        {"<integer>-3</integer>", 0},
        {"<integer>-1</integer>", 0},
        {"<integer>18446744073709551613</integer>", 0},
        {"<real>1e30</real>", 0},
        {"<real>-2.5</real>", 0},
        {"<real>nan</real>", 0},
        {"<string>7</string>", 0},
        {"<true/>", 0},
        {"<integer>0</integer>", 0},
        {"<integer>41</integer>", 41},
        {"<real>2.9</real>", 2},
        {"<integer>9223372036854775807</integer>", 9223372036854775807ull},
    };
    const QString path = QVZRApplicationSupportPath(QStringLiteral("Habits.plist"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        // The tested value stands in two places, as the total and as one feature's count. Emoji
        // beside it is sound and must still read 3, so one bad entry doesn't spoil its neighbours.
        const QByteArray file = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                           "<key>version</key><integer>4</integer>"
                                           "<key>itemIdentifierVersion</key><integer>4294967303</integer>"
                                           "<key>totalInvocationCount</key>")
            + c.stored + "<key>accessCounts</key><dict><key>Calculator</key>" + c.stored
            + "<key>Emoji</key><integer>3</integer></dict></dict></plist>\n";
        {
            // The scope closes the file, which flushes its buffer, before it is read below.
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(out.write(file), file.size());
        }
        // Makes sure the file parses at all; an unreadable file would also give zeros and let the
        // bad cases pass for the wrong reason.
        ASSERT_FALSE(QVPropertyList::readFile(path).toMap().isEmpty());
        store = load();
        EXPECT_EQ(store->totalInvocationCount(), c.count);
        EXPECT_EQ(store->accessCountForFeature(QStringLiteral("Calculator")), c.count);
        EXPECT_EQ(store->accessCountForFeature(QStringLiteral("Emoji")), 3u);

        // Counting goes on from there and is written back as read.
        store->incrementInvocationCountAtNextFeatureAccess();
        store->incrementAccessCountForFeature(QStringLiteral("Emoji"));
        // Writes the file before returning, so it can be read back on the next line.
        store->applicationWillTerminate();
        const QVariantMap written = QVPropertyList::readFile(path).toMap();
        // Counting stops at the largest signed value: 41 becomes 42, but 9223372036854775807 stays
        // as it is. The sum is unsigned, so adding 1 can't overflow before the minimum is taken.
        const quint64 total = std::min<quint64>(c.count + 1, quint64(std::numeric_limits<qint64>::max()));
        EXPECT_EQ(written.value(QStringLiteral("totalInvocationCount")), QVariant(qint64(total)));
        // (An entry that is no number at all is dropped.)
        EXPECT_EQ(
            written.value(QStringLiteral("accessCounts")).toMap().value(QStringLiteral("Calculator")).toLongLong(),
            qint64(c.count));
    }
}

TEST_F(UsageCounters, UsesOfOneTurnPostOneNotification)
{
    const char *keys[] = {"Calculator", "Actions", "Calculator", "Snippets", "Actions",
                          "Calculator", "Emoji",   "Snippets",   "Actions",  "Calculator"};
    for (const char *key : keys)
        store->incrementAccessCountForFeature(QString::fromLatin1(key));
    EXPECT_TRUE(featureNotifications.isEmpty()) << "posted on the next turn of the event loop";
    QVTest::spinEventLoop(10);
    ASSERT_EQ(featureNotifications.size(), 1);
    // Ten uses of four features arrive as one list, each key once and in alphabetical order rather
    // than in order of use.
    EXPECT_EQ(featureNotifications.front(),
              (QStringList{QStringLiteral("Actions"), QStringLiteral("Calculator"), QStringLiteral("Emoji"),
                           QStringLiteral("Snippets")}));
    store->incrementAccessCountForFeature(QStringLiteral("Tags"));
    QVTest::spinEventLoop(10);
    ASSERT_EQ(featureNotifications.size(), 2);
    // Keys already posted are not repeated: the second list holds just the use made since the
    // first.
    EXPECT_EQ(featureNotifications.back(), QStringList{QStringLiteral("Tags")});
}

TEST_F(UsageCounters, FeatureTable)
{
    const QSet<QString> keys = QVZRHabitsStore::featureKeys();
    // Adding or removing a feature has to change this number too.
    EXPECT_EQ(keys.size(), 43);
    EXPECT_FALSE(keys.contains(QStringLiteral("SystemPreferences")));
    EXPECT_TRUE(keys.contains(QStringLiteral("ReriZazer")));
    EXPECT_EQ(QVZRHabitsStore::nonlocalizedDisplayNameOfFeature(QStringLiteral("Staging")),
              QStringLiteral("Multiple Selection"));
    EXPECT_EQ(QVZRHabitsStore::nonlocalizedDisplayNameOfFeature(QStringLiteral("InstantSendPath")),
              QStringLiteral("Instant Send (Files & Folders)"));
    EXPECT_EQ(QVZRHabitsStore::nonlocalizedDisplayNameOfFeature(QStringLiteral("FastUserSwitching")),
              QStringLiteral("Fast User Switching"));
    // An unknown key gives a null string, which isNull() tells apart from a merely empty one.
    EXPECT_TRUE(QVZRHabitsStore::nonlocalizedDisplayNameOfFeature(QStringLiteral("Nothing")).isNull());
}

TEST_F(UsageCounters, RulesNameTheirFeatures)
{
    const QString entry
        = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications/org.example.Tunes.desktop");
    const QString defaults = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list");
    // Set up before the files are written, so that they go even when an ASSERT leaves the test
    // early. The cache is dropped last, or later tests could still find Tunes.
    const auto cleanUp = qScopeGuard([&] {
        QFile::remove(entry);
        QFile::remove(defaults);
        QVDesktopApplications::invalidateCache();
    });
    EXPECT_EQ(QVZRHabitsStore::nonlocalizedDisplayNameOfFeature(QStringLiteral("iCloudDocuments")),
              QStringLiteral("Cloud Folders"));
    // Without a music application, the music library's rule names it.
    QVDesktopApplications::invalidateCache();
    EXPECT_EQ(QVZRHabitsStore::nonlocalizedDisplayNameOfFeature(QStringLiteral("iTunes")),
              QStringLiteral("Music Library"));
    ASSERT_TRUE(QVTest::writeFile(
        entry, "[Desktop Entry]\nType=Application\nName=Tunes\nExec=true %U\nMimeType=audio/x-mpegurl;\n"));
    // The entry declares that Tunes handles the playlist type; this file makes it the default for
    // that type.
    ASSERT_TRUE(QVTest::writeFile(defaults, "[Default Applications]\naudio/x-mpegurl=org.example.Tunes.desktop\n"));
    // Both files must be in place before the cache is dropped, so that the next lookup sees them
    // together.
    QVDesktopApplications::invalidateCache();
    EXPECT_EQ(QVZRHabitsStore::nonlocalizedDisplayNameOfFeature(QStringLiteral("iTunes")), QStringLiteral("Tunes"));
    EXPECT_TRUE(QVZRHabitsStore::featureKeys().contains(QStringLiteral("iTunes")));
    EXPECT_TRUE(QVZRHabitsStore::featureKeys().contains(QStringLiteral("iCloudDocuments")));
}

} // namespace zinnor
