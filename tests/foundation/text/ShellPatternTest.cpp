/*
 * Checks matchesShellPattern against a table of expected results, against a simple reference
 * matcher on random input, and on a pattern with many stars. The table runs through naiveMatch as
 * well, so the reference has to earn its role on the same rows. A match has to cover the whole
 * string, and patterns may hold stars, question marks, bracket classes and backslash escapes.
 */
#include "QVShellPattern.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// The plain definition of the same matching, backtracking over every
// position of every star, to check the matcher's early give-up against.
bool naiveMatch(QStringView s, QStringView p)
{
    // The pattern has to use up the whole string: "ab" does not match "abc", because "c" is left
    // over here.
    if (p.isEmpty())
        return s.isEmpty();
    if (p[0] == u'*') {
        // The bound is inclusive, so a star can take nothing or all of the rest. Every further
        // star multiplies the positions tried, which is why this matcher suits short input only.
        for (qsizetype i = 0; i <= s.size(); ++i) {
            if (naiveMatch(s.mid(i), p.mid(1)))
                return true;
        }
        return false;
    }
    // This has to come after the star case, since a star also matches an empty string; from here
    // on s[0] can be read.
    if (s.isEmpty())
        return false;
    qsizetype consumed = 1;
    bool unitMatches = false;
    if (p[0] == u'?') {
        unitMatches = true;
    } else if (p[0] == u'\\') {
        // A backslash at the very end has nothing to escape and stands for itself.
        const QChar literal = p.size() > 1 ? p[1] : p[0];
        unitMatches = s[0] == literal;
        consumed = p.size() > 1 ? 2 : 1;
    } else if (p[0] == u'[') {
        qsizetype i = 1;
        const bool negated = i < p.size() && p[i] == u'^';
        if (negated)
            ++i;
        bool found = false;
        // A closing bracket in first place is a member of the class, so "[]a]" holds "]" and "a".
        // Without a later closing bracket the loop ends with i at the pattern's end, and the class
        // takes everything up to there.
        for (bool first = true; i < p.size(); first = false) {
            if (p[i] == u']' && !first) {
                ++i;
                break;
            }
            // A hyphen makes a range only with a member after it; in "[a-]" the next unit closes
            // the class, so the hyphen is an ordinary member.
            if (i + 2 < p.size() && p[i + 1] == u'-' && p[i + 2] != u']') {
                found = found || (s[0] >= p[i] && s[0] <= p[i + 2]);
                i += 3;
            } else {
                found = found || s[0] == p[i];
                ++i;
            }
        }
        unitMatches = found != negated;
        consumed = i;
    } else {
        unitMatches = s[0] == p[0];
    }
    return unitMatches && naiveMatch(s.mid(1), p.mid(consumed));
}

} // namespace

TEST(ShellPattern, MatchingTable)
{
    const struct
    {
        // Rows give the pattern first, while both matchers take the string first.
        const char16_t *pattern;
        const char16_t *string;
        bool matches;
    } cases[] = {
        {u"*.txt", u"notes.txt", true},
        {u"*.txt", u"notes.TXT", false},
        {u"*.txt", u".txt", true},
        {u"*.txt", u"notes.txt.bak", false},
        {u"*", u"", true},
        {u"*", u"a/b", true},
        {u"a*b", u"a/x/b", true},
        {u"**b", u"ab", true},
        {u"a*", u"a", true},
        {u"a*b*c", u"axxbyyc", true},
        {u"a*b*c", u"axxbyy", false},
        {u"?", u"", false},
        {u"?", u"x", true},
        {u"??", u"x", false},
        {u"a?c", u"abc", true},
        {u"[^a-c]*", u"apple", false},
        {u"[^a-c]*", u"cherry", false},
        {u"[^a-c]*", u"date", true},
        {u"[a-c]x", u"bx", true},
        {u"[]]", u"]", true},
        {u"[]a]", u"a", true},
        {u"[^]]", u"]", false},
        {u"[-a]", u"-", true},
        {u"[a-]", u"-", true},
        {u"[a-]", u"b", false},
        {u"[ab", u"b", true}, // an unclosed class runs to the end
        {u"[ab", u"[", false},
        {u"\\*", u"*", true},
        {u"\\*", u"x", false},
        {u"a\\?", u"a?", true},
        {u"a\\", u"a\\", true},
        {u"", u"", true},
        {u"", u"a", false},
        {u"abc", u"ab", false},
        {u"ab", u"abc", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(matchesShellPattern(c.string, c.pattern), c.matches)
            << QString::fromUtf16(c.pattern).toStdString() << " / " << QString::fromUtf16(c.string).toStdString();
        EXPECT_EQ(naiveMatch(c.string, c.pattern), c.matches) << QString::fromUtf16(c.pattern).toStdString();
    }
}

TEST(ShellPattern, EarlyGiveUpAgreesWithPlainBacktracking)
{
    // The fixed seed repeats the same sequence on every run, so a mismatch can be reproduced.
    QRandomGenerator random(20240501);
    // Few distinct units, most of them special in patterns, make matches and odd bracket forms
    // frequent. The short lengths below keep the backtracking affordable.
    const QString patternUnits = QStringLiteral("ab*?[]^-\\");
    const QString stringUnits = QStringLiteral("ab-]^");
    const auto randomText = [&](const QString &units, int maxLength) {
        QString text;
        // bounded() excludes its limit; the added one lets maxLength itself occur, and 0 gives
        // empty texts.
        const int length = int(random.bounded(maxLength + 1));
        for (int i = 0; i < length; ++i)
            text.append(units.at(random.bounded(int(units.size()))));
        return text;
    };
    for (int i = 0; i < 20000; ++i) {
        const QString pattern = randomText(patternUnits, 7);
        const QString string = randomText(stringUnits, 8);
        ASSERT_EQ(matchesShellPattern(string, pattern), naiveMatch(string, pattern))
            << pattern.toStdString() << " / " << string.toStdString();
    }
}

TEST(ShellPattern, ManyStarsDoNotBlowUp)
{
    // The string has no "b", so the match has to fail, and plain backtracking would first try the
    // ways to place ten "a" among 200. naiveMatch is left out here for that reason.
    const QString pattern = QStringLiteral("*a*a*a*a*a*a*a*a*a*a*b");
    const QString string(200, u'a');
    EXPECT_FALSE(matchesShellPattern(string, pattern));
}

} // namespace zinnor
