/*
 * Both ways of moving share one scan location that never goes back. Tag search moves it to the end
 * when no complete tag follows, while a failed string search leaves it in place and records the
 * absence, which later searches check first.
 */
#include "QVHTMLScanner.h"

#include <algorithm>

namespace zinnor {

QVHTMLScanner::QVHTMLScanner(const QString &string)
    : m_string(string)
{ }

QVTextRange QVHTMLScanner::nextTagRange()
{
    const qsizetype length = m_string.size();
    if (length - m_location < 2) {
        m_location = length;
        return {};
    }
    const qsizetype open = m_string.indexOf(QLatin1Char('<'), m_location);
    if (open < 0) {
        m_location = length;
        return {};
    }
    // A null character means that the scan is outside quotes; otherwise this holds the quote that
    // must come again before ">" can end the tag.
    QChar quote;
    for (qsizetype i = open + 1; i < length; ++i) {
        const QChar c = m_string.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('>')) {
            m_location = i + 1;
            // In "a<b>c", open is 1 and i is 3, so the range is {1, 3} and the scan goes on at 4.
            return {open, i + 1 - open};
        }
    }
    m_location = length;
    return {};
}

QString QVHTMLScanner::nextTag()
{
    const QVTextRange range = nextTagRange();
    return range.isFound() ? m_string.mid(range.location, range.length) : QString();
}

QString QVHTMLScanner::advanceToString(const QString &string, bool caseInsensitive)
{
    if (m_string.size() - m_location < string.size())
        return QString();
    // The case mode is part of the key, since a string missing with exact case may still occur in
    // another case.
    const auto absence = std::find_if(m_absences.begin(), m_absences.end(), [&](const Absence &known) {
        return known.caseInsensitive == caseInsensitive && known.string == string;
    });
    if (absence != m_absences.end() && absence->from <= m_location)
        return QString();
    const qsizetype found
        = m_string.indexOf(string, m_location, caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    if (found < 0) {
        if (absence != m_absences.end())
            absence->from = m_location;
        else
            m_absences.append({string, caseInsensitive, m_location});
        return QString();
    }
    QString skipped = m_string.mid(m_location, found - m_location);
    // Null is the answer for a string not found, so a match right at the scan location must give
    // an empty, non-null string.
    if (skipped.isNull())
        skipped = QLatin1String("");
    m_location = found + string.size();
    return skipped;
}

} // namespace zinnor
