/*
 * Checks how version strings are read, ordered and taken from the installed bundle. Reading gives
 * major, minor, patch and pre-release numbers, with zeros for what cannot be read. Ordering works
 * on these numbers and not on the text; a pre-release of 0 means a release, which comes after its
 * betas. The two tables feed parameterised suites, one test for each entry.
 */
#include "QVBundle.h"
#include "QVPropertyList.h"
#include "QVSUVersion.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace zinnor {

namespace {

struct Reading
{
    const char *string;
    QVSUVersion::Parts parts;
};

class VersionReading : public testing::TestWithParam<Reading>
{ };

TEST_P(VersionReading, ReadsFourNumbers)
{
    const Reading &reading = GetParam();
    const QVSUVersion::Parts parts = QVSUVersion::parse(QString::fromUtf8(reading.string));
    EXPECT_EQ(parts.major, reading.parts.major);
    EXPECT_EQ(parts.minor, reading.parts.minor);
    EXPECT_EQ(parts.patch, reading.parts.patch);
    EXPECT_EQ(parts.preRelease, reading.parts.preRelease);
}

// Digits must follow "b" or "beta" directly: "6.1b3" gives 3, "6.1.2 beta 4" and "6.1.2b" give 0.
// Reading stops at the first part that is no number, so "6.x" is 6.0.0, and a fourth number is
// dropped. A "v" is accepted before the third number but not at the start. Too large a number
// becomes 2147483647, the highest 32-bit int.
INSTANTIATE_TEST_SUITE_P(UpdateVersion, VersionReading,
                         testing::Values(Reading{"6.1.2", {6, 1, 2, 0}}, Reading{"6.1", {6, 1, 0, 0}},
                                         Reading{"6123", {6123, 0, 0, 0}}, Reading{"6.1b3", {6, 1, 0, 3}},
                                         Reading{"6.1.2 beta4", {6, 1, 2, 4}}, Reading{"6.1.2 B4", {6, 1, 2, 4}},
                                         Reading{"6.1.2 BeTa12", {6, 1, 2, 12}},
                                         Reading{"6.1.2 beta 4", {6, 1, 2, 0}}, Reading{"6.1.2b", {6, 1, 2, 0}},
                                         Reading{"6.x", {6, 0, 0, 0}}, Reading{"6.1.b3", {6, 1, 0, 0}},
                                         Reading{"6.1.2.9", {6, 1, 2, 0}}, Reading{"v6.1", {0, 0, 0, 0}},
                                         Reading{"", {0, 0, 0, 0}}, Reading{"0.1.v10000", {0, 1, 10000, 0}},
                                         Reading{"0.1.v", {0, 1, 0, 0}},
                                         Reading{"99999999999.1", {2147483647, 1, 0, 0}}));

TEST(UpdateVersion, OverlongStringReadsAsZero)
{
    // 3 + 508 = 511 characters is one too many; the 510 below still fit. The limit counts the
    // trailing spaces too.
    const QString tooLong = QStringLiteral("6.1") + QString(508, u' ');
    EXPECT_EQ(QVSUVersion::parse(tooLong), QVSUVersion::Parts{});
    const QString fits = QStringLiteral("6.1") + QString(507, u' ');
    EXPECT_EQ(QVSUVersion::parse(fits), (QVSUVersion::Parts{6, 1, 0, 0}));
}

struct Order
{
    const char *older;
    const char *newer;
};

class VersionOrder : public testing::TestWithParam<Order>
{ };

TEST_P(VersionOrder, OrdersBothWays)
{
    const QVSUVersion older(QString::fromUtf8(GetParam().older));
    const QVSUVersion newer(QString::fromUtf8(GetParam().newer));
    // Both directions are asked, so a comparison that is right only one way round fails. The
    // results are exactly -1 and 1.
    EXPECT_EQ(older.compareVersion(newer), -1);
    EXPECT_EQ(newer.compareVersion(older), 1);
}

// Numbers decide, so b2 comes before b10 and 6.9 before 6.10. The pre-release counts only when the
// first three are equal: 6.1.1b1 follows 6.1 because patch 1 is above 0. "abc" reads as zeros and
// so precedes 0.0.1.
INSTANTIATE_TEST_SUITE_P(UpdateVersion, VersionOrder,
                         testing::Values(Order{"6.1b2", "6.1b10"}, Order{"6.1b10", "6.1"}, Order{"6.1", "6.1.1b1"},
                                         Order{"6.1.9", "6.2b1"}, Order{"0.1.v10000", "0.1.v10001"},
                                         Order{"0.1.v10000", "0.1.10001"}, Order{"abc", "0.0.1"},
                                         Order{"6.9", "6.10"}));

TEST(UpdateVersion, SameVersions)
{
    // Missing parts equal 0, the spelling of the beta does not matter, and neither does the "v"
    // before a build number.
    for (const auto &[first, second] : {std::pair{"6.1", "6.1.0"}, std::pair{"6.1.2 beta 4", "6.1.2"},
                                        std::pair{"6.1b3", "6.1 beta3"}, std::pair{"0.1.v10000", "0.1.10000"}}) {
        SCOPED_TRACE(std::string(first) + " / " + second);
        EXPECT_EQ(QVSUVersion(QString::fromUtf8(first)).compareVersion(QVSUVersion(QString::fromUtf8(second))), 0);
    }
}

TEST(UpdateVersion, DescriptionAndMissingNumber)
{
    // The first argument is the number that is compared, the second the one shown to people;
    // without the second, the number stands alone.
    EXPECT_EQ(QVSUVersion(QStringLiteral("6123"), QStringLiteral("6.1")).description(), QStringLiteral("6.1 (6123)"));
    EXPECT_EQ(QVSUVersion(QStringLiteral("6.1")).description(), QStringLiteral("6.1"));
    // The constructor throws on a null string, while versionWithVersionNumber() returns an empty
    // optional.
    EXPECT_THROW((void)QVSUVersion{QString()}, std::invalid_argument);
    EXPECT_FALSE(QVSUVersion::versionWithVersionNumber(QString()));
    ASSERT_TRUE(QVSUVersion::versionWithVersionNumber(QStringLiteral("1.2")));
}

TEST(UpdateVersion, InstalledVersionIsTheBuildsBundleVersion)
{
    // The build's own Info.plist: "<major>.<minor>.v<build>" orders by the build number.
    const std::optional<QVSUVersion> installed = QVSUVersion::installedVersion();
    ASSERT_TRUE(installed);
    ASSERT_TRUE(installed->versionNumber().contains(QLatin1String(".v")));
    // The build number is read as the patch, so "0.1.v10000" gives 10000, the lowest value
    // accepted here.
    EXPECT_GE(QVSUVersion::parse(installed->versionNumber()).patch, 10000);
}

TEST(UpdateVersion, InfoPlistWithoutAVersionHasNoInstalledVersion)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The version is absent with only the short version present, empty, or of the wrong type. Each
    // has to give an empty optional, and the short version must not step in.
    const struct
    {
        const char *what;
        QVariantMap info;
    } cases[] = {
        {"no key", {{QStringLiteral("CFBundleShortVersionString"), QStringLiteral("0.2")}}},
        {"empty", {{QStringLiteral("CFBundleVersion"), QString()}}},
        {"not a string", {{QStringLiteral("CFBundleVersion"), QVariantList{}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QVPropertyList::writeFile(folder.filePath(QStringLiteral("Info.plist")), c.info, QVPropertyList::Format::XML));
        // Each round overwrites the same file, so a new bundle is made to read it.
        QVBundle::setResourceBundle(std::make_shared<QVBundle>(folder.path(), true));
        EXPECT_FALSE(QVSUVersion::installedVersion());
    }
    // The resource bundle is shared by the process, and its folder is deleted when this test ends;
    // other tests ask for the installed version too.
    QVBundle::setResourceBundle(nullptr);
}

} // namespace

} // namespace zinnor
