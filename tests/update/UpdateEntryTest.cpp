/*
 * Checks how feed data and single property maps become updates, and how those updates judge
 * compatibility, automatic upgrade and preference. Tests take a complete entry, override a key or
 * two, and pass it either through updatesFromFeedData as serialized property list data or straight
 * to updateWithProperties as a map. The fixture pins the installed version to 6.0 and the system
 * version to 6.1.2 through static overrides, so the expected results do not depend on the machine.
 * A rejected entry shows as a null result, and several tests also count the exact log line that
 * explains it.
 */
#include "QVPropertyList.h"
#include "QVSUUpdate.h"
#include "TestSupport.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// The version goes into both BundleVersion and BundleShortVersionString. The second argument can
// add or replace keys but cannot take one away, so a test that needs a missing key removes it from
// the returned map.
QVariantMap entry(const QString &version, QVariantMap more = {})
{
    QVariantMap properties{
        {QStringLiteral("BundleVersion"), version},
        {QStringLiteral("BundleShortVersionString"), version},
        {QStringLiteral("InstallationObject"), QStringLiteral("zinnor")},
        {QStringLiteral("InstallationMechanism"), QStringLiteral("ReplaceBundle")},
        {QStringLiteral("DownloadURL"), QStringLiteral("https://example.org/zinnor.tar.gz")},
        {QStringLiteral("DownloadPageURL"), QStringLiteral("https://example.org/download")},
    };
    // Inserting an existing key into a QVariantMap replaces its value, so overrides must come
    // after the defaults: passing DownloadPageURL here swaps the plain address for the test's own
    // value.
    for (auto value = more.cbegin(); value != more.cend(); ++value)
        properties.insert(value.key(), value.value());
    return properties;
}

// Pins the installed and the system version for one test.
class UpdateEntry : public testing::Test
{
protected:
    void SetUp() override
    {
        QVSUVersion::setInstalledVersionOverride(QVSUVersion(QStringLiteral("6.0")));
        QVSUVersion::setSystemVersionOverride(QVSUVersion(QStringLiteral("6.1.2")));
    }
    // The overrides outlive the fixture object. GoogleTest also runs this after a failed
    // assertion, so the pinned versions do not reach later tests in the same process.
    void TearDown() override
    {
        QVSUVersion::setInstalledVersionOverride(std::nullopt);
        QVSUVersion::setSystemVersionOverride(std::nullopt);
    }
};

TEST_F(UpdateEntry, FeedRootDictionaryIsOneCandidateAndOtherRootsAreErrors)
{
    QVError error;
    const auto one = QVSUUpdate::updatesFromFeedData(
        QVPropertyList::toData(entry(QStringLiteral("6.2")), QVPropertyList::Format::XML), &error);
    ASSERT_TRUE(one);
    ASSERT_EQ(one->size(), 1u);
    EXPECT_EQ(one->front()->version().versionNumber(), QStringLiteral("6.2"));

    // A string and an integer are both readable property lists, so these roots get past parsing
    // and are refused for their type, with a specific code and message.
    for (const QVariant &root : {QVariant(QStringLiteral("feed")), QVariant(qint64(3))}) {
        // A fresh error for each call keeps the previous round's code from satisfying the checks.
        error = QVError();
        EXPECT_FALSE(QVSUUpdate::updatesFromFeedData(QVPropertyList::toData(root, QVPropertyList::Format::Binary), &error));
        EXPECT_EQ(error.code(), QVSUFeedNotAnArrayError);
        EXPECT_EQ(error.localizedDescription(), QStringLiteral("Received property list is not an array"));
    }
    error = QVError();
    // This input is not a property list at all. Only the presence of an error is checked, not its
    // code.
    EXPECT_FALSE(QVSUUpdate::updatesFromFeedData("<html>not a feed</html>", &error));
    EXPECT_TRUE(error);
}

TEST_F(UpdateEntry, InvalidEntriesAreSkippedOneByOne)
{
    QVariantMap noPage = entry(QStringLiteral("6.3"));
    noPage.remove(QStringLiteral("DownloadPageURL"));
    // Four elements go in and one survives: the string is no dictionary, 6.3 lacks its download
    // page, and 6.4 gives its minimum system version as a number. Only 6.2 is left, and the call
    // as a whole still succeeds.
    const QVariantList feed{QStringLiteral("not a dictionary"), noPage, entry(QStringLiteral("6.2")),
                            entry(QStringLiteral("6.4"), {{QStringLiteral("MinimumSystemVersion"), qint64(7)}})};
    QVTest::LogCapture log;
    const auto updates = QVSUUpdate::updatesFromFeedData(QVPropertyList::toData(feed, QVPropertyList::Format::XML));
    ASSERT_TRUE(updates);
    ASSERT_EQ(updates->size(), 1u);
    EXPECT_EQ(updates->front()->version().versionNumber(), QStringLiteral("6.2"));
    // A count of exactly one ties each message to its one bad entry. The skipped string element
    // has no log check here.
    EXPECT_EQ(log.count(QStringLiteral(
                  "Software Update: Mandatory property DownloadPageURL not found in update description")),
              1);
    EXPECT_EQ(log.count(QStringLiteral("Software Update: Class of property MinimumSystemVersion is NSNumber, not NSString")),
              1);
}

TEST_F(UpdateEntry, NormalizesToTheKnownKeys)
{
    const auto update = QVSUUpdate::updateWithProperties(
        entry(QStringLiteral("6.2"), {{QStringLiteral("Unknown"), QStringLiteral("x")},
                                      {QStringLiteral("ReleaseNotesURL"), QStringLiteral("https://example.org/notes?lang=en")},
                                      {QStringLiteral("ReleaseLifecycle"), QStringLiteral("Beta")}}));
    ASSERT_TRUE(update);
    EXPECT_FALSE(update->properties().contains(QStringLiteral("Unknown")));
    EXPECT_EQ(update->installationMechanism(), QVSUUpdate::InstallationMechanismReplaceBundle);
    // Lifecycles match exactly: "Beta" is a release.
    EXPECT_EQ(update->releaseLifecycle(), QVSUUpdate::ReleaseLifecycleRelease);
    EXPECT_FALSE(update->isPreReleaseVersion());
    // The installed version is a query item of its own; the page's own query stays.
    const QUrlQuery query(update->releaseNotesURL());
    // The address ends up with both lang=en and v=6.0. Reading items through QUrlQuery leaves
    // their order open.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("lang")), QStringLiteral("en"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("v")), QStringLiteral("6.0"));

    // Without release notes the address stays empty instead of becoming a bare query with the
    // version in it.
    const auto noNotes = QVSUUpdate::updateWithProperties(entry(QStringLiteral("6.2")));
    ASSERT_TRUE(noNotes);
    EXPECT_TRUE(noNotes->releaseNotesURL().isEmpty());
}

TEST_F(UpdateEntry, LocalizedDownloadPageNeedsAPreferredLocalization)
{
    // DownloadPageURL may be a dictionary from language to address. No preferred language matches
    // this key, so the entry is rejected with the message for a missing property, not with a type
    // error.
    const QVariantMap unknownLanguage{{QStringLiteral("xx-unknown"), QStringLiteral("https://example.org/xx")}};
    QVTest::LogCapture log;
    EXPECT_FALSE(QVSUUpdate::updateWithProperties(entry(QStringLiteral("6.2"), {{QStringLiteral("DownloadPageURL"), unknownLanguage}})));
    EXPECT_EQ(log.count(QStringLiteral(
                  "Software Update: Mandatory property DownloadPageURL not found in update description")),
              1);

    // A dictionary under a key that is not localizable is a type error.
    EXPECT_FALSE(QVSUUpdate::updateWithProperties(entry(QStringLiteral("6.2"), {{QStringLiteral("DownloadURL"), unknownLanguage}})));
    EXPECT_EQ(log.count(QStringLiteral("Software Update: Class of property DownloadURL is NSDictionary, not NSString")), 1);
}

TEST_F(UpdateEntry, SuppressAutoUpdateValues)
{
    struct Case
    {
        QVariant value;
        std::optional<bool> suppressed; // nullopt: rejected
    };
    // Strings and numbers follow different rules: "yes" suppresses in either case and the number 1
    // does too, but the string "1" does not. A list is rejected along with its whole entry.
    const Case cases[] = {
        {QStringLiteral("yes"), true},     {QStringLiteral("YES"), true},
        {QStringLiteral("1"), false},      {qint64(1), true},
        {false, false},                    {QVariantList{true}, std::nullopt},
    };
    for (const Case &c : cases) {
        // The string "1" and the number 1 print the same trace text, so tell those two rows apart
        // by the expected value in the failure.
        SCOPED_TRACE(c.value.toString().toStdString());
        QVTest::LogCapture log;
        const auto update = QVSUUpdate::updateWithProperties(entry(QStringLiteral("6.2"), {{QStringLiteral("SuppressAutoUpdate"), c.value}}));
        // This must be an assertion: once it holds, a non-null update implies that the expected
        // value is set, so dereferencing it below is valid.
        ASSERT_EQ(bool(update), c.suppressed.has_value());
        if (update) {
            EXPECT_EQ(update->suppressAutoUpdate(), *c.suppressed);
            // Nothing else in the entry blocks an automatic upgrade, so the result is the exact
            // opposite of the suppression flag.
            EXPECT_EQ(update->isAutoUpgradable(), !*c.suppressed);
        } else {
            EXPECT_EQ(log.count(QStringLiteral("Software Update: Class of property SuppressAutoUpdate is NSArray, not NSNumber")), 1);
        }
    }
}

TEST_F(UpdateEntry, SystemVersionLimits)
{
    struct Case
    {
        const char *key;
        const char *version;
        bool compatible;
    };
    // Both limits include their own value. With the system at 6.1.2, a minimum or maximum of 6.1.2
    // fits, while a minimum of 6.1.3 or a maximum of 6.1.1 does not.
    const Case cases[] = {
        {"MinimumSystemVersion", "6.1.2", true}, {"MinimumSystemVersion", "6.1.3", false},
        {"MaximumSystemVersion", "6.1.2", true}, {"MaximumSystemVersion", "6.1.1", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.version);
        const auto update = QVSUUpdate::updateWithProperties(
            entry(QStringLiteral("6.2"), {{QString::fromUtf8(c.key), QString::fromUtf8(c.version)}}));
        // An update outside the limits is still created; the limits affect its answers, not its
        // parsing.
        ASSERT_TRUE(update);
        EXPECT_EQ(update->isCompatibleWithSystemVersion(), c.compatible);
        EXPECT_EQ(update->isAutoUpgradable(), c.compatible);
    }
}

TEST_F(UpdateEntry, MinimumBaseVersionLimitsInPlaceInstallation)
{
    // The base version is compared with the installed 6.0: a minimum of 6.0 is met and 6.0.1 is
    // not. The second update loses only automatic upgrade and stays compatible with the system.
    const auto reachable = QVSUUpdate::updateWithProperties(entry(QStringLiteral("6.2"), {{QStringLiteral("MinimumBaseVersion"), QStringLiteral("6.0")}}));
    const auto tooOld = QVSUUpdate::updateWithProperties(entry(QStringLiteral("6.2"), {{QStringLiteral("MinimumBaseVersion"), QStringLiteral("6.0.1")}}));
    ASSERT_TRUE(reachable && tooOld);
    EXPECT_TRUE(reachable->isAutoUpgradable());
    EXPECT_FALSE(tooOld->isAutoUpgradable());
    EXPECT_TRUE(tooOld->isCompatibleWithSystemVersion());
}

TEST_F(UpdateEntry, PreferenceInEitherFeedOrder)
{
    // Starts from null, which the first candidate beats, and then replaces the choice only when a
    // later one is strictly better. The feed must not be empty, because the result is
    // dereferenced.
    const auto best = [](const std::vector<std::shared_ptr<const QVSUUpdate>> &feed) {
        std::shared_ptr<const QVSUUpdate> chosen;
        for (const auto &update : feed)
            if (update->isBetterThanUpdate(chosen.get()))
                chosen = update;
        return chosen->version().versionNumber();
    };
    const auto u62 = QVSUUpdate::updateWithProperties(entry(QStringLiteral("6.2")));
    const auto u63 = QVSUUpdate::updateWithProperties(entry(QStringLiteral("6.3")));
    const auto u63Suppressed = QVSUUpdate::updateWithProperties(entry(QStringLiteral("6.3"), {{QStringLiteral("SuppressAutoUpdate"), true}}));
    EXPECT_EQ(best({u62, u63}), QStringLiteral("6.3"));
    EXPECT_EQ(best({u63, u62}), QStringLiteral("6.3"));
    // An upgradable 6.2 is preferred to a suppressed 6.3, so the higher version does not decide
    // alone. The swapped order below shows that position does not matter either.
    EXPECT_EQ(best({u62, u63Suppressed}), QStringLiteral("6.2"));
    EXPECT_EQ(best({u63Suppressed, u62}), QStringLiteral("6.2"));
    // Of two equal candidates the first stays.
    const auto u62Again = QVSUUpdate::updateWithProperties(entry(QStringLiteral("6.2.0")));
    // 6.2.0 and 6.2 count as the same version, so the later one does not displace the earlier.
    EXPECT_FALSE(u62Again->isBetterThanUpdate(u62.get()));
    EXPECT_TRUE(u62->isBetterThanUpdate(nullptr));
}

} // namespace

} // namespace zinnor
