/*
 * Splits text into lines with one primitive: lineBoundsAtPosition() finds the line around an
 * offset. The enumerator, the count and the range walk each call it again at the end it last
 * returned, which lies past the terminator, so every step moves forward. The enumerator also keeps
 * the last content end, which tells whether a terminator closed that line.
 */
#include "QVLineEnumerator.h"

namespace zinnor {

namespace {

bool isLineTerminator(QChar c)
{
    const char16_t unit = c.unicode();
    return unit == u'\n' || unit == u'\r' || unit == 0x0085 || unit == 0x2028 || unit == 0x2029;
}

} // namespace

QVLineBounds lineBoundsAtPosition(QStringView text, qsizetype position)
{
    const qsizetype length = text.size();
    position = qBound<qsizetype>(0, position, length);

    // Back to the start of the line; a position between the two units of a
    // CR LF belongs to the line that the pair ends.
    qsizetype start = position;
    // In "ab\r\ncd" position 3 is the line feed; without this step the carriage return before it
    // would stop the search at once. With it the result is start 0, contentsEnd 2, end 4.
    if (start > 0 && start < length && text[start] == u'\n' && text[start - 1] == u'\r')
        --start;
    while (start > 0 && !isLineTerminator(text[start - 1]))
        --start;

    qsizetype contentsEnd = start;
    while (contentsEnd < length && !isLineTerminator(text[contentsEnd]))
        ++contentsEnd;
    qsizetype end = contentsEnd;
    if (end < length) {
        if (text[end] == u'\r' && end + 1 < length && text[end + 1] == u'\n')
            end += 2;
        else
            end += 1;
    }
    return {start, end, contentsEnd};
}

QVLineEnumerator::QVLineEnumerator(QString string, unsigned options)
    : m_string(std::move(string))
    , m_includeTrailingEmptyLine(options & IncludeTrailingEmptyLine)
{ }

std::optional<QString> QVLineEnumerator::nextObject()
{
    const qsizetype length = m_string.size();
    // With the option, "a\n" gives "a" (contentsEnd 1, end 2), then an empty line that sets both
    // to 2 and so ends the enumeration. An empty text gives nothing either way.
    if (m_end >= length && !(m_includeTrailingEmptyLine && m_contentsEnd < m_end))
        return std::nullopt;
    const QVLineBounds line = lineBoundsAtPosition(m_string, m_end);
    m_end = line.end;
    m_contentsEnd = line.contentsEnd;
    return m_string.mid(line.start, line.contentsEnd - line.start);
}

QVLineEnumerator lineEnumerator(const QString &string, unsigned options)
{
    return QVLineEnumerator(string, options);
}

qsizetype numberOfLines(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype position = 0; position < text.size(); position = lineBoundsAtPosition(text, position).end)
        ++count;
    return count;
}

void enumerateLineContentRanges(QStringView text, const std::function<void(QVRange, bool &)> &block)
{
    bool stop = false;
    // The line for which the block sets stop is the last one visited.
    for (qsizetype position = 0; position < text.size() && !stop;) {
        const QVLineBounds line = lineBoundsAtPosition(text, position);
        block(QVRange{line.start, line.contentsEnd - line.start}, stop);
        position = line.end;
    }
}

} // namespace zinnor
