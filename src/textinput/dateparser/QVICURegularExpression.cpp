/*
 * Runs ICU regular expressions over QString text. A pattern from compile is handed to
 * captureComponents or replacingMatches, which build a matcher of their own per call, and a null
 * pattern from a failed compile is accepted there as "no result" or "text unchanged". ICU reads
 * the QString's UTF-16 buffer in place, so its match offsets index the QString directly. The
 * attempt counter and the set of logged patterns are the state shared between calls.
 */
#include "QVICURegularExpression.h"

#include "QVDateParserLogging.h"

#include <QMutex>
#include <QSet>
#include <atomic>
#include <unicode/utypes.h>

namespace zinnor {

namespace {

std::atomic<quint64> compilations{0};

// Logs a pattern's failure the first time only: tables are rebuilt whenever
// the locales change, and one line per bad pattern is enough.
void logCompileFailure(const QString &pattern, UErrorCode error, const UParseError &parseError)
{
    static QMutex mutex;
    static QSet<QString> logged;
    {
        // Held only for the set; the message is formatted and written after the lock is released.
        QMutexLocker locker(&mutex);
        if (logged.contains(pattern))
            return;
        logged.insert(pattern);
    }
    qCWarning(lcDateParser, "Error creating regular expression: %s",
              qUtf8Printable(QStringLiteral("%1 at offset %2 of the pattern \"%3\"")
                                 .arg(QString::fromLatin1(u_errorName(error)))
                                 .arg(parseError.offset)
                                 .arg(pattern)));
}

} // namespace

namespace QVICURegularExpression {

std::unique_ptr<const icu::RegexPattern> compile(const QString &pattern)
{
    // Counted before compiling, so failed patterns count too.
    ++compilations;
    UErrorCode error = U_ZERO_ERROR;
    UParseError parseError{};
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(aliasing(pattern), 0, parseError, error));
    if (U_FAILURE(error) || !compiled) {
        logCompileFailure(pattern, error, parseError);
        return nullptr;
    }
    return compiled;
}

quint64 compilationCount()
{
    return compilations.load();
}

// Borrows the string's buffer without copying: the string must outlive the result and stay
// unmodified meanwhile.
icu::UnicodeString aliasing(const QString &string)
{
    return icu::UnicodeString(false, reinterpret_cast<const UChar *>(string.utf16()), int32_t(string.size()));
}

std::optional<QStringList> captureComponents(const QString &string, const icu::RegexPattern *pattern)
{
    if (!pattern)
        return std::nullopt;
    UErrorCode error = U_ZERO_ERROR;
    // A named local because the matcher keeps referring to this object while it searches.
    const icu::UnicodeString text = aliasing(string);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(text, error));
    if (U_FAILURE(error) || !matcher)
        return std::nullopt;
    QStringList components;
    const int32_t groups = matcher->groupCount();
    while (matcher->find(error) && U_SUCCESS(error)) {
        // Each match appends groups + 1 entries to one flat list, group 0 being the whole match:
        // with two groups, the second match starts at index 3. Without a match the list is empty,
        // not nullopt.
        for (int32_t group = 0; group <= groups; ++group) {
            const int32_t start = matcher->start(group, error);
            const int32_t end = matcher->end(group, error);
            // A group that took no part in the match starts at -1; its empty entry keeps later
            // groups in position.
            if (U_FAILURE(error) || start < 0)
                components.append(QStringLiteral(""));
            else
                components.append(string.mid(start, end - start));
        }
    }
    return components;
}

QString replacingMatches(const QString &string, const icu::RegexPattern *pattern, const QString &replacement)
{
    if (!pattern)
        return string;
    UErrorCode error = U_ZERO_ERROR;
    const icu::UnicodeString text = aliasing(string);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(text, error));
    if (U_FAILURE(error) || !matcher)
        return string;
    QString result;
    qsizetype previousEnd = 0;
    while (matcher->find(error) && U_SUCCESS(error)) {
        const int32_t start = matcher->start(error);
        const int32_t end = matcher->end(error);
        result += QStringView(string).mid(previousEnd, start - previousEnd);
        // Inserted literally, so "$1" is not expanded.
        result += replacement;
        previousEnd = end;
    }
    // An error midway discards the partly built result.
    if (U_FAILURE(error))
        return string;
    result += QStringView(string).mid(previousEnd);
    return result;
}

QString escapedLiteral(const QString &text)
{
    QString escaped;
    // Goes by code points, so a surrogate pair becomes one escape: "." gives \x{2e}, U+1F600 gives
    // \x{1f600}.
    for (const char32_t codePoint : text.toUcs4()) {
        if (QChar::isLetterOrNumber(codePoint) || QChar::isMark(codePoint))
            escaped += QString::fromUcs4(&codePoint, 1);
        else
            escaped += QStringLiteral("\\x{%1}").arg(quint32(codePoint), 0, 16);
    }
    return escaped;
}

} // namespace QVICURegularExpression

} // namespace zinnor
