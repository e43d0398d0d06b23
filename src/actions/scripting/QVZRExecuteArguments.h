// The argument vector of an "execute" command URL. Links and scripts write
// the program's arguments as one text ("arguments") in the way a shell
// reads words, and one more word ("argument") that is always a single
// argument. No shell runs: the text is split into words here, and only the
// quoting a user writes to keep spaces in a word is understood — single
// quotes, double quotes and backslashes. Anything else a shell would act on
// (variables, command substitution, globs, redirections, operators,
// comments, a leading "~") is refused rather than passed on as a literal the
// writer did not mean.
//
// Pure functions, any thread.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace zinnor {

// The words of the text, or nothing when it holds an unbalanced quote, a
// trailing backslash or a character a shell would give a meaning (outside
// single quotes: $ and ` anywhere; outside any quotes: ; & | < > ( ) * ? [ ]
// { } and line breaks, and # or ~ at the start of a word).
std::optional<QStringList> QVZRSplitExecuteArguments(const QString &text);

// The argument vector of an execute request: the words of "arguments" (when
// not empty) followed by "argument" (when not empty) as one word; nothing
// when "arguments" is refused.
std::optional<QStringList> QVZRExecuteArgumentVector(const QString &arguments, const QString &argument);

} // namespace zinnor
