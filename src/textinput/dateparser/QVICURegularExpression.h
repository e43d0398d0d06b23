// ICU regular expressions for text that QRegularExpression misreads: ICU's
// "\s", "\d" and "\b" know every script (an ideographic space is white space,
// a CJK character is a word character), and offsets are UTF-16 units, as in
// QString. The date parser compiles its tables with these once per locale and
// reads capture groups through them; the calendar input shares them.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace zinnor {

namespace QVICURegularExpression {

// The compiled pattern (default options, case-sensitive), or null when it does
// not compile; a failing pattern is logged once per process as "Error
// creating regular expression: ...". Compiled patterns are immutable and may
// be shared between threads; each thread makes its own matchers.
std::unique_ptr<const icu::RegexPattern> compile(const QString &pattern);

// How many patterns compile() has compiled in this process, for tests that
// prove that work happens ahead of time.
quint64 compilationCount();

// A read-only ICU string over the QString's UTF-16 units, without copying:
// the QString must outlive it and stay unchanged.
icu::UnicodeString aliasing(const QString &string);

// For each match of the pattern in the whole string, in order: the whole
// match, then each capture group (an empty string for a group that took no
// part), as one flat list. Nothing when the pattern is null.
std::optional<QStringList> captureComponents(const QString &string, const icu::RegexPattern *pattern);

// Every match replaced by the literal replacement text. The string unchanged
// when the pattern is null.
QString replacingMatches(const QString &string, const icu::RegexPattern *pattern, const QString &replacement);

// Escapes the text for use inside a pattern: letters, marks and digits stay,
// every other character becomes "\x{...}", so a name with a dot or a bracket
// matches itself.
QString escapedLiteral(const QString &text);

} // namespace QVICURegularExpression

} // namespace zinnor
