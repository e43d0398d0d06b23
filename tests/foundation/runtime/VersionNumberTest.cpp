/*
 * Pins down how version strings are parsed, printed, compared, hashed and turned into one integer,
 * major * 1,000,000 + minor * 1,000 + bugfix. Many cases sit at the edges: text that is no number,
 * minor parts of 1000, and major parts whose integer form needs more than 64 bits. Several tests
 * make their versions through one small parsing helper.
 */
#include "QVVersionNumber.h"

#include "QtPrinters.h"

#include <QSet>
#include <QSysInfo>
#include <gtest/gtest.h>
#include <limits>

namespace zinnor {

namespace {

// Uses EXPECT_TRUE because the ASSERT macros return without a value and cannot stand in a function
// that returns one. A failed parse marks the test as failed and goes on with a default version.
QVVersionNumber parsed(const char *text)
{
    const auto version = QVVersionNumber::versionNumberWithVersionString(QString::fromUtf8(text));
    EXPECT_TRUE(version) << text;
    return version.value_or(QVVersionNumber());
}

} // namespace

TEST(VersionNumber, ReadsOneToThreeParts)
{
    // The leading number of a part counts and a part without one reads as 0: "2.0b3" gives 2 and
    // 0, "1..2" gives 1, 0, 2. Printing drops a bugfix of 0 but keeps the minor part.
    const struct
    {
        const char *text;
        quint64 major, minor, bugfix;
        const char *printed;
    } cases[] = {
        {"10.15", 10, 15, 0, "10.15"}, {"1.2.0", 1, 2, 0, "1.2"},
        {"1.2.1", 1, 2, 1, "1.2.1"},   {"2.0b3", 2, 0, 0, "2.0"},
        {"", 0, 0, 0, "0.0"},          {"7", 7, 0, 0, "7.0"},
        {"a.b", 0, 0, 0, "0.0"},       {" 3. +4.5x", 3, 4, 5, "3.4.5"},
        {"1..2", 1, 0, 2, "1.0.2"},    {"-1.2", 0, 2, 0, "0.2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QVVersionNumber version = parsed(c.text);
        EXPECT_EQ(version.major(), c.major);
        EXPECT_EQ(version.minor(), c.minor);
        EXPECT_EQ(version.bugfix(), c.bugfix);
        EXPECT_EQ(version.versionString(), QString::fromUtf8(c.printed));
    }
}

TEST(VersionNumber, RejectsFourPartsAndNoString)
{
    EXPECT_FALSE(QVVersionNumber::versionNumberWithVersionString(QStringLiteral("1.2.3.4")));
    // A null string is refused, whereas the empty string in the cases above reads as 0.0.
    EXPECT_FALSE(QVVersionNumber::versionNumberWithVersionString(QString()));
}

TEST(VersionNumber, ComparesNumericallyByTheIntegerForm)
{
    // As text "10.9" would sort after "10.10"; as integers 10009000 is below 10010000.
    EXPECT_EQ(parsed("10.9").compare(parsed("10.10")), -1);
    EXPECT_EQ(parsed("10.10").compare(parsed("10.9")), 1);
    EXPECT_EQ(parsed("1.2").compare(parsed("1.2.0")), 0);
    EXPECT_EQ(parsed("1.2"), parsed("1.2.0"));

    // Parts of 1000 and more fold: the same in order, yet not equal.
    EXPECT_EQ(parsed("1.1000").compare(parsed("1.0")), 0);
    // A minor part of 1000 counts as 0 here: 1 * 1,000,000 + 0 * 1,000 + 0.
    EXPECT_EQ(parsed("1.1000").versionInteger(), 1000000u);
    EXPECT_NE(parsed("1.1000"), parsed("1.0"));
}

TEST(VersionNumber, HugeMajorPartsCompareAboveSmallerVersions)
{
    // 18446744073710 * 1,000,000 no longer fits the integer form.
    const struct
    {
        const char *smaller;
        const char *larger;
    } cases[] = {
        {"1.0", "18446744073710"},
        {"18446744073709.999.999", "18446744073710"},
        {"18446744073710", "18446744073711"},
        {"18446744073710.1", "18446744073710.2"},
        {"18446744073710.1.5", "18446744073710.1.6"},
        {"18446744073710", "99999999999999999999999"},
    };
    // In the second pair both integer forms would stop at the 64-bit maximum, so the integers
    // alone could not order them.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.larger);
        EXPECT_EQ(parsed(c.smaller).compare(parsed(c.larger)), -1) << c.smaller;
        EXPECT_EQ(parsed(c.larger).compare(parsed(c.smaller)), 1) << c.smaller;
        EXPECT_EQ(QVVersionNumber::compareVersionString(c.larger, c.smaller), 1);
    }
    // Minor and bugfix still fold, however large the major part.
    EXPECT_EQ(parsed("18446744073710.1000").compare(parsed("18446744073710.0")), 0);
}

TEST(VersionNumber, IntegerFormStopsAtItsLargestValue)
{
    constexpr quint64 largest = std::numeric_limits<quint64>::max();
    // 18446744073709 * 1,000,000 + 551 * 1,000 + 615 is exactly 2^64 - 1. One more bugfix would
    // wrap round to 0 if the sum were not capped.
    EXPECT_EQ(QVVersionNumber(18446744073709, 551, 615).versionInteger(), largest);
    EXPECT_EQ(QVVersionNumber(18446744073709, 551, 614).versionInteger(), largest - 1);
    EXPECT_EQ(QVVersionNumber(18446744073709, 551, 616).versionInteger(), largest);
    EXPECT_EQ(QVVersionNumber(18446744073709, 552, 0).versionInteger(), largest);
    EXPECT_EQ(parsed("18446744073710").versionInteger(), largest);
    EXPECT_EQ(parsed("99999999999999999999999").versionInteger(), largest);
}

TEST(VersionNumber, ConvertsToAndFromTheIntegerForm)
{
    const QVVersionNumber version = QVVersionNumber::versionNumberWithVersionInteger(10015007);
    EXPECT_EQ(version, QVVersionNumber(10, 15, 7));
    EXPECT_EQ(QVVersionNumber(10, 15, 7).versionInteger(), 10015007u);
    EXPECT_EQ(version.description(), QStringLiteral("10.15.7"));
}

TEST(VersionNumber, ComparesVersionStringsThatMayNotParse)
{
    EXPECT_EQ(QVVersionNumber::compareVersionString(QStringLiteral("10.9"), QStringLiteral("10.10")), -1);
    // The two sides are not treated alike. An unparsable first string gives 0 even against "9",
    // while an unparsable second one ranks as 0.0.0. A result of 0 therefore does not prove that
    // the versions are equal.
    EXPECT_EQ(QVVersionNumber::compareVersionString(QStringLiteral("1.2.3.4"), QStringLiteral("9")), 0);
    EXPECT_EQ(QVVersionNumber::compareVersionString(QStringLiteral("1.2"), QStringLiteral("1.2.3.4")), 1);
    EXPECT_EQ(QVVersionNumber::compareVersionString(QStringLiteral("0.0.0"), QStringLiteral("1.2.3.4")), 0);
}

TEST(VersionNumber, EqualVersionsHashAlike)
{
    // The set drops the second 1.2 only if its hash agrees with its equality.
    const QSet<QVVersionNumber> versions{parsed("1.2"), parsed("1.2.0"), parsed("1.3")};
    EXPECT_EQ(versions.size(), 2);
}

TEST(VersionNumber, SystemVersionComesFromTheKernel)
{
    const QVVersionNumber system = QVVersionNumber::currentSystemVersion();
    EXPECT_GT(system.major(), 0u);
    // Only the start is compared, since the kernel's text goes on after major and minor.
    EXPECT_TRUE(QSysInfo::kernelVersion().startsWith(QStringLiteral("%1.%2").arg(system.major()).arg(system.minor())));
}

} // namespace zinnor
