/*
 * Free functions over UTF-16 text that keep no state between calls, except for the set behind
 * uniqueString() and a constant word list. Range functions clamp what they are given before
 * indexing, and the trimming and growing variants differ only in the character set they pass to
 * rangeByTrimmingCharactersInSet() or expandRange(). Pattern-based splitting and capturing compile
 * through compiledExpression(), so a bad pattern is logged and reported in one way. Several
 * functions that find nothing to change return their argument itself, which shares its data
 * instead of copying it.
 */
#include "QVStringExtensions.h"

#include "QVFoundationLogging.h"
#include "QVHexDigits.h"

#include <QSet>
#include <QTextBoundaryFinder>

namespace zinnor {

namespace {

Qt::CaseSensitivity caseSensitivity(unsigned options)
{
    // Only the case bit is looked at, so the literal and backwards options never alter how units
    // compare.
    return (options & QVCaseInsensitiveSearch) ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

QVRange clampedRange(QStringView string, QVRange range)
{
    const qsizetype start = qBound<qsizetype>(0, range.location, string.size());
    // The lower bound is start, not 0, so the length cannot become negative even for a range
    // wholly outside the text. On five units, {3, 10} becomes {3, 2} and {9, 2} becomes {5, 0}.
    const qsizetype end = qBound<qsizetype>(start, range.end(), string.size());
    return {start, end - start};
}

bool isTitlecaseWordSeparator(QChar unit)
{
    return unit == u' ' || QVCharacterSet::punctuation().contains(unit);
}

bool isApostrophe(QChar unit)
{
    return unit == u'\'' || unit == QChar(0x2019);
}

const QSet<QString> &titlecaseShortWords()
{
    // Built on the first call and shared afterwards. The lookup is case-sensitive, so "The" is not
    // found here, but titlecase() leaves it alone anyway because it does not start with a-z.
    static const QSet<QString> words{
        QStringLiteral("a"),  QStringLiteral("and"),  QStringLiteral("at"), QStringLiteral("for"),
        QStringLiteral("in"), QStringLiteral("of"),   QStringLiteral("on"), QStringLiteral("the"),
        QStringLiteral("to"), QStringLiteral("with"),
    };
    return words;
}

// The common form of both title-case functions.
QString titlecase(const QString &string, bool exceptingPrepositions)
{
    // Shares the argument's data until the first write. Scanning reads the argument while writes
    // go to the result; one unit replaces one unit, so an index means the same place in both.
    QString result = string;
    bool changed = false;
    const qsizetype length = string.size();
    qsizetype index = 0;
    while (index < length) {
        if (isTitlecaseWordSeparator(string.at(index))) {
            ++index;
            continue;
        }
        const qsizetype wordStart = index;
        while (index < length && !isTitlecaseWordSeparator(string.at(index)))
            ++index;
        const qsizetype wordLength = index - wordStart;
        // The index already stands behind the word, so each continue below skips the word without
        // further stepping.
        const bool isLastWord = index == length;

        // "war of the worlds" becomes "War of the Worlds": both short words are neither first nor
        // last.
        if (exceptingPrepositions && wordStart != 0 && !isLastWord
            && titlecaseShortWords().contains(QStringView(string).mid(wordStart, wordLength).toString()))
            continue;
        // Apostrophes separate words, so "don't" arrives here as "don" and "t"; the one-unit word
        // at index 4 follows the apostrophe at 3 and stays. Longer words are not exempt: "o'neil"
        // becomes "O'Neil".
        if (wordLength == 1 && wordStart > 0 && isApostrophe(string.at(wordStart - 1)))
            continue;
        const QChar first = string.at(wordStart);
        if (first >= u'a' && first <= u'z') {
            result[wordStart] = QChar(first.unicode() - u'a' + u'A');
            changed = true;
        }
    }
    return changed ? result : string;
}

QVRange expandRange(QStringView string, QVRange range, const QVCharacterSet &characters)
{
    // Each side grows on its own, so an empty range works as a starting point. With spaces in the
    // set, {3, 0} in "ab  cd" grows to {2, 2}.
    range = clampedRange(string, range);
    qsizetype start = range.location;
    qsizetype end = range.end();
    while (start > 0 && characters.contains(string[start - 1]))
        --start;
    while (end < string.size() && characters.contains(string[end]))
        ++end;
    return {start, end - start};
}

std::optional<QRegularExpression> compiledExpression(const QString &pattern)
{
    QRegularExpression expression(pattern);
    if (!expression.isValid()) {
        qCWarning(lcFoundation, "Error creating regular expression: %s",
                  qUtf8Printable(QStringLiteral("%1 at offset %2 of the pattern \"%3\"")
                                     .arg(expression.errorString())
                                     .arg(expression.patternErrorOffset())
                                     .arg(pattern)));
        return std::nullopt;
    }
    return expression;
}

bool isValidCodePoint(char32_t codePoint)
{
    // Surrogate values are excluded because they are halves of a UTF-16 pair, not characters of
    // their own.
    return codePoint <= 0x10FFFF && !(codePoint >= 0xD800 && codePoint <= 0xDFFF);
}

} // namespace

bool QVIsDigitCharacter(char16_t unit)
{
    return unit >= u'0' && unit <= u'9';
}

bool QVIsLineBreakCharacter(char16_t unit)
{
    return unit == u'\n' || unit == u'\r' || unit == 0x0085;
}

bool QVIsWhitespaceOrLineBreakCharacter(char16_t unit)
{
    return unit == u' ' || unit == u'\t' || QVIsLineBreakCharacter(unit);
}

char16_t firstCharacter(QStringView string)
{
    // The result 0 is ambiguous: a string that begins with U+0000 gives it too. The same holds for
    // lastCharacter().
    return string.isEmpty() ? 0 : string.front().unicode();
}

char16_t lastCharacter(QStringView string)
{
    return string.isEmpty() ? 0 : string.back().unicode();
}

QVRange fullRange(QStringView string)
{
    return {0, string.size()};
}

QString nonEmptyString(const QString &string)
{
    return string.isEmpty() ? QString() : string;
}

bool containsVisibleCharacters(QStringView string)
{
    const QVCharacterSet &visible = QVCharacterSet::visibleCharacters();
    return std::any_of(string.begin(), string.end(), [&visible](QChar unit) { return visible.contains(unit); });
}

QString stringByTrimmingWhitespaceCharacters(const QString &string)
{
    const QVRange range
        = rangeByTrimmingCharactersInSet(string, QVCharacterSet::whitespaceAndNewlines(), fullRange(string));
    if (range.length == string.size())
        return string;
    return string.mid(range.location, range.length);
}

QByteArray characterData(QStringView string)
{
    // This constructor copies the units, so the result may outlive the viewed string.
    return QByteArray(reinterpret_cast<const char *>(string.utf16()), string.size() * qsizetype(sizeof(char16_t)));
}

QByteArray normalizedCharacterData(const QString &string)
{
    return characterData(string.normalized(QString::NormalizationForm_KC));
}

QString firstComposedCharacterSequence(const QString &string)
{
    if (string.isEmpty())
        return QString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, string);
    const qsizetype end = finder.toNextBoundary();
    return string.left(end < 0 ? string.size() : end);
}

qsizetype numberOfComposedCharacterSequences(const QString &string)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, string);
    qsizetype count = 0;
    // The finder starts at position 0 and each call moves to the end of one cluster, until -1
    // after the last. For "ab" the boundaries are 1 and 2, which makes two.
    while (finder.toNextBoundary() >= 0)
        ++count;
    return count;
}

QStringList componentsSeparatedByCharactersInSet(const QString &string, const QVCharacterSet &separators,
                                                 bool excludeEmptyComponents)
{
    QStringList pieces;
    qsizetype position = 0;
    const qsizetype length = string.size();
    while (position < length) {
        qsizetype separator = position;
        while (separator < length && !separators.contains(string.at(separator)))
            ++separator;
        // The rest has no separator behind it and holds at least one unit, so it is appended under
        // either setting.
        if (separator == length) {
            pieces.append(string.mid(position));
            break;
        }
        if (separator > position || !excludeEmptyComponents)
            pieces.append(string.mid(position, separator - position));
        position = separator + 1;
        // A separator in the last place ends the loop, so the empty piece behind it has to be
        // added here. In "a,,b," the position reaches 5, the length, after "b".
        if (position == length && !excludeEmptyComponents)
            pieces.append(QStringLiteral(""));
    }
    return pieces;
}

QString stringByDeletingCharactersInSet(const QString &string, const QVCharacterSet &characters)
{
    QString result;
    result.reserve(string.size());
    for (const QChar unit : string) {
        if (!characters.contains(unit))
            result.append(unit);
    }
    // Equal sizes mean that nothing was removed.
    return result.size() == string.size() ? string : result;
}

QString uniqueString(const QString &string)
{
    // Entries are never removed, so each distinct string passed in stays in memory until the
    // process ends.
    static QSet<QString> interned;
    const auto it = interned.constFind(string);
    if (it != interned.cend())
        return *it;
    interned.insert(string);
    return string;
}

QString titlecaseString(const QString &string)
{
    return titlecase(string, false);
}

QString titlecaseStringExceptingPrepositions(const QString &string)
{
    return titlecase(string, true);
}

std::optional<quint64> unsignedIntegerValueAtIndex(QStringView string, qsizetype index)
{
    // Checking for a first digit up front keeps "no number" apart from a number that is 0. "x042"
    // read at 1 gives 42, at 0 nothing.
    if (index < 0 || index >= string.size() || !QVIsDigitCharacter(string[index].unicode()))
        return std::nullopt;
    quint64 value = 0;
    for (; index < string.size() && QVIsDigitCharacter(string[index].unicode()); ++index)
        value = value * 10 + quint64(string[index].unicode() - u'0');
    return value;
}

quint64 hexIntegerValueAtIndex(QStringView string, qsizetype index)
{
    quint64 value = 0;
    // Reading stops at the first unit that is no hex digit: "1fz" gives 31. A negative index never
    // enters the loop and gives 0.
    for (; index >= 0 && index < string.size(); ++index) {
        const int digit = QVHexDigitValue(string[index]);
        if (digit < 0)
            break;
        value = value * 16 + quint64(digit);
    }
    return value;
}

quint64 hexIntegerValue(QStringView string)
{
    return hexIntegerValueAtIndex(string, 0);
}

QString whitespaceWithWidth(qsizetype width, qsizetype tabWidth)
{
    if (width <= 0)
        return QStringLiteral("");
    // A tab width below 2 gives spaces only, which also keeps 0 out of the division. Width 10 with
    // tab width 4 gives two tabs and two spaces.
    const qsizetype tabs = tabWidth >= 2 ? width / tabWidth : 0;
    const qsizetype spaces = width - tabs * (tabWidth >= 2 ? tabWidth : 0);
    return QString(tabs, u'\t') + QString(spaces, u' ');
}

qsizetype lengthByExpandingTabs(QStringView string, qsizetype tabWidth, QVRange range)
{
    Q_ASSERT(tabWidth >= 1);
    // The assertion is absent from builds without debug checks; this line then still keeps the
    // division below from dividing by zero.
    tabWidth = qMax<qsizetype>(tabWidth, 1);
    range = clampedRange(string, range);
    qsizetype column = 0;
    for (qsizetype index = range.location; index < range.end(); ++index) {
        // A tab moves to the next stop and takes at least one column, even when it stands on a
        // stop: with width 4, column 5 goes to 8 and column 4 also goes to 8.
        if (string[index] == u'\t')
            column = (column / tabWidth + 1) * tabWidth;
        else
            ++column;
    }
    return column;
}

qsizetype lengthByExpandingTabs(QStringView string, qsizetype tabWidth)
{
    return lengthByExpandingTabs(string, tabWidth, fullRange(string));
}

QVRange rangeByTrimmingCharactersInSet(QStringView string, const QVCharacterSet &characters, QVRange range)
{
    range = clampedRange(string, range);
    qsizetype start = range.location;
    qsizetype end = range.end();
    while (start < end && characters.contains(string[start]))
        ++start;
    // When everything was trimmed, the empty range is put at the clamped start, not at the end
    // where the scan stopped.
    if (start == end)
        return {range.location, 0};
    while (end > start && characters.contains(string[end - 1]))
        --end;
    return {start, end - start};
}

QVRange rangeByTrimmingWhitespaceInRange(QStringView string, QVRange range)
{
    return rangeByTrimmingCharactersInSet(string, QVCharacterSet::whitespace(), range);
}

QVRange rangeByTrimmingWhitespaceAndNewlineInRange(QStringView string, QVRange range)
{
    return rangeByTrimmingCharactersInSet(string, QVCharacterSet::whitespaceAndNewlines(), range);
}

QVRange rangeByExpandingWhitespaceInRange(QStringView string, QVRange range)
{
    return expandRange(string, range, QVCharacterSet::whitespace());
}

QVRange rangeByExpandingWhitespaceAndNewlineInRange(QStringView string, QVRange range)
{
    return expandRange(string, range, QVCharacterSet::whitespaceAndNewlines());
}

QVRange rangeOfWhitespaceAtIndex(QStringView string, qsizetype index)
{
    // An empty range grows over white space on either side, so an index right behind a run finds
    // that run too.
    return rangeByExpandingWhitespaceInRange(string, {index, 0});
}

bool isSolelyWhitespaceInRange(QStringView string, QVRange range)
{
    return range.length == 0 || rangeByTrimmingWhitespaceInRange(string, range).length == 0;
}

bool isSolelyWhitespaceOrNewlineInRange(QStringView string, QVRange range)
{
    return range.length == 0 || rangeByTrimmingWhitespaceAndNewlineInRange(string, range).length == 0;
}

qsizetype numberOfOccurrencesOfString(QStringView string, QStringView search, unsigned options)
{
    // An empty search string would match without advancing the position, and the loop below would
    // not end.
    if (search.isEmpty())
        return 0;
    qsizetype count = 0;
    qsizetype from = 0;
    while ((from = string.indexOf(search, from, caseSensitivity(options))) >= 0) {
        ++count;
        // Stepping over the whole match keeps occurrences apart: "aa" is counted once in "aaa".
        from += search.size();
    }
    return count;
}

bool hasSubstring(QStringView string, QStringView substring, qsizetype index, unsigned options)
{
    if (index < 0 || index > string.size())
        return false;
    qsizetype start = index;
    // Backwards, the index is the end of the substring and is not part of it: "bc" in "abcd" is
    // found at index 3, with start 1.
    if (options & QVBackwardsSearch) {
        if (substring.size() > index || index > string.size())
            return false;
        start = index - substring.size();
    } else if (index + substring.size() > string.size()) {
        return false;
    }
    return string.mid(start, substring.size()).compare(substring, caseSensitivity(options)) == 0;
}

bool hasSuffix(QStringView string, QStringView suffix, unsigned options)
{
    return string.size() >= suffix.size() && string.right(suffix.size()).compare(suffix, caseSensitivity(options)) == 0;
}

bool matchesRegularExpression(const QString &string, const QRegularExpression &expression)
{
    // Only the first match counts, with no search for a longer one: the pattern "a|ab" matches
    // just "a" in "ab", so the answer is false.
    const QRegularExpressionMatch match = expression.match(string);
    return match.hasMatch() && match.capturedStart() == 0 && match.capturedLength() == string.size();
}

std::optional<QStringList> componentsSeparatedByRegularExpression(const QString &string, const QString &pattern)
{
    const std::optional<QRegularExpression> expression = compiledExpression(pattern);
    if (!expression)
        return std::nullopt;
    QStringList pieces;
    qsizetype previousEnd = 0;
    QRegularExpressionMatchIterator matches = expression->globalMatch(string);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // Each piece runs from the end of the previous match to the start of this one. Splitting
        // "a1b2" at digits gives "a" and "b"; the last match ends at the text's end, so nothing
        // follows.
        pieces.append(string.mid(previousEnd, match.capturedStart() - previousEnd));
        previousEnd = match.capturedEnd();
    }
    if (previousEnd < string.size())
        pieces.append(string.mid(previousEnd));
    return pieces;
}

std::optional<QStringList> captureComponentsMatchedByRegularExpression(const QString &string, const QString &pattern)
{
    const std::optional<QRegularExpression> expression = compiledExpression(pattern);
    if (!expression)
        return std::nullopt;
    QStringList components;
    QRegularExpressionMatchIterator matches = expression->globalMatch(string);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // Group 0 is the whole match and captureCount() does not include it, hence the "<=". Each
        // match thus adds captureCount() + 1 entries, and callers can step through the flat list
        // by that number. "(a)|(b)" on "b" gives "b", "", "b".
        for (int group = 0; group <= expression->captureCount(); ++group) {
            const QString captured = match.captured(group);
            components.append(captured.isNull() ? QStringLiteral("") : captured);
        }
    }
    return components;
}

QString stringWithUnicodeCodePoint(char32_t codePoint)
{
    return stringWithUnicodeCodePoints({codePoint});
}

QString stringWithUnicodeCodePoints(const QList<char32_t> &codePoints)
{
    // All values are checked before any is converted, so one invalid value gives a null string and
    // not a partial text.
    if (!std::all_of(codePoints.cbegin(), codePoints.cend(), isValidCodePoint))
        return QString();
    return QString::fromUcs4(codePoints.constData(), codePoints.size());
}

bool containsSurrogateCharacters(QStringView string)
{
    return std::any_of(string.begin(), string.end(), [](QChar unit) { return unit.isSurrogate(); });
}

QList<char32_t> unicodeCodePoints(QStringView string)
{
    const QList<uint> units = string.toUcs4();
    return QList<char32_t>(units.cbegin(), units.cend());
}

void enumerateUnicodeCodePoints(QStringView string, const std::function<void(char32_t, qsizetype, bool &)> &block)
{
    // The whole text is converted first, so the index counts code points, not UTF-16 units: in
    // "a", U+1F600, "b" the last has index 2 although its unit stands at 3. The stop flag is read
    // before each further call.
    const QList<char32_t> codePoints = unicodeCodePoints(string);
    bool stop = false;
    for (qsizetype index = 0; index < codePoints.size() && !stop; ++index)
        block(codePoints.at(index), index, stop);
}

QString stringFromFourCharCode(quint32 code)
{
    QString text(4, Qt::Uninitialized);
    // The shifts are 24, 16, 8 and 0, so 0x41424344 gives "ABCD".
    for (int i = 0; i < 4; ++i)
        text[i] = QChar(char16_t((code >> (24 - 8 * i)) & 0xFF));
    return text;
}

quint32 fourCharCode(QStringView string)
{
    if (string.size() != 4)
        return 0;
    quint32 code = 0;
    for (const QChar unit : string) {
        // A larger unit would spill into the byte of the character before it.
        if (unit.unicode() > 0xFF)
            return 0;
        // Reverses stringFromFourCharCode(): "ABCD" gives 0x41424344. Four U+0000 units give 0 as
        // well, the same as a text that does not qualify.
        code = (code << 8) | unit.unicode();
    }
    return code;
}

} // namespace zinnor
