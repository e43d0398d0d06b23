#include "QVShellPattern.h"

// The matcher walks pattern and string together and backtracks only at stars.
// For an inner star it tries the rest of the pattern at each following
// position of the string, first position first. Every pattern element other
// than a star takes exactly one unit, so once a try has run out of string,
// trying the rest at a later position (with even less string left) cannot
// succeed: the try answers "out of string" instead of "no match" and the
// whole search gives up at once. That keeps patterns with several stars from
// taking time exponential in their number.

namespace zinnor {

namespace {

enum class Outcome { Match, NoMatch, OutOfString };

// Parses the class that opens at pattern[open] ("["), tests the unit against
// it and stores the position behind the class.
bool classContains(QStringView pattern, qsizetype open, QChar unit, qsizetype *after)
{
    qsizetype index = open + 1;
    bool negated = false;
    if (index < pattern.size() && pattern[index] == u'^') {
        negated = true;
        ++index;
    }
    bool found = false;
    bool first = true;
    while (index < pattern.size()) {
        const QChar c = pattern[index];
        if (c == u']' && !first) {
            ++index;
            break;
        }
        first = false;
        if (index + 2 < pattern.size() && pattern[index + 1] == u'-' && pattern[index + 2] != u']') {
            if (unit >= c && unit <= pattern[index + 2])
                found = true;
            index += 3;
        } else {
            if (unit == c)
                found = true;
            ++index;
        }
    }
    *after = index;
    return found != negated;
}

Outcome match(QStringView string, qsizetype s, QStringView pattern, qsizetype p)
{
    while (p < pattern.size()) {
        const QChar c = pattern[p];
        if (c == u'*') {
            while (p < pattern.size() && pattern[p] == u'*')
                ++p;
            if (p == pattern.size())
                return Outcome::Match;
            for (; s < string.size(); ++s) {
                const Outcome outcome = match(string, s, pattern, p);
                if (outcome != Outcome::NoMatch)
                    return outcome;
            }
            return Outcome::OutOfString;
        }
        if (s == string.size())
            return Outcome::OutOfString;
        const QChar unit = string[s];
        switch (c.unicode()) {
        case u'?':
            ++p;
            break;
        case u'[': {
            qsizetype after = p;
            if (!classContains(pattern, p, unit, &after))
                return Outcome::NoMatch;
            p = after;
            break;
        }
        case u'\\': {
            // A backslash that ends the pattern stands for itself.
            const QChar literal = p + 1 < pattern.size() ? pattern[p + 1] : c;
            if (unit != literal)
                return Outcome::NoMatch;
            p += p + 1 < pattern.size() ? 2 : 1;
            break;
        }
        default:
            if (unit != c)
                return Outcome::NoMatch;
            ++p;
            break;
        }
        ++s;
    }
    return s == string.size() ? Outcome::Match : Outcome::NoMatch;
}

} // namespace

bool matchesShellPattern(QStringView string, QStringView pattern)
{
    return match(string, 0, pattern, 0) == Outcome::Match;
}

} // namespace zinnor
