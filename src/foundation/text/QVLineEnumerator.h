// Lines of a text: an enumerator that yields each line without its
// terminator, the line count, and a walk over the lines' content ranges.
// Script output, snippet files and the INI reader are read with them.
//
// Line terminators: line feed, carriage return, carriage return + line feed
// (one terminator), U+0085, U+2028 and U+2029. A final terminator does not
// start another line unless the enumerator is asked for a trailing empty line.
#pragma once

#include "QVEnumerator.h"
#include "QVRange.h"

#include <QString>
#include <functional>

namespace zinnor {

// The line that contains a position: where it starts, where its content ends
// (before the terminator) and where it ends (after the terminator).
struct QVLineBounds
{
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype contentsEnd = 0;
};
QVLineBounds lineBoundsAtPosition(QStringView text, qsizetype position);

class QVLineEnumerator : public QVEnumerator<QString>
{
public:
    enum Option : unsigned {
        // A text that ends with a terminator yields one empty line more.
        IncludeTrailingEmptyLine = 1,
    };

    // Over no text: yields nothing.
    QVLineEnumerator() = default;
    explicit QVLineEnumerator(QString string, unsigned options = 0);

    std::optional<QString> nextObject() override;

private:
    QString m_string;
    qsizetype m_end = 0; // end of the last line returned, terminator included
    qsizetype m_contentsEnd = 0; // end of the last line's content
    bool m_includeTrailingEmptyLine = false;
};

QVLineEnumerator lineEnumerator(const QString &string, unsigned options = 0);

// 0 for an empty text; a final terminator adds no line ("a\n" has 1 line,
// "a\nb" 2, "\n" 1).
qsizetype numberOfLines(QStringView text);

// Calls the block with the content range (terminator excluded) of each line,
// without making substrings; setting stop ends the walk.
void enumerateLineContentRanges(QStringView text, const std::function<void(QVRange, bool &)> &block);

} // namespace zinnor
