// One candidate reading of the date parser's input: a result type, the parts
// it expects in order (times, dates, durations, the range symbol), and for
// each part the record of what matched it. The parser advances readings one
// part at a time and copies a reading where a part can be read in several
// ways; the result building reads the finished records.
#pragma once

#include "QVDateParserTypes.h"
#include "QVRange.h"

#include <QList>
#include <QString>
#include <optional>

namespace zinnor {

struct QVDateParserExpression;

// What matched one part of a reading. Only the state kind is set until the
// part has matched.
struct QVDateParserStateRecord
{
    QVDateParserState state = QVDateParserStateTime;
    // The type code of the match (a time, date or duration type, or the
    // duration-symbol type).
    std::optional<quint32> details;
    // Location and length in the normalized input, leading white space included.
    std::optional<QVRange> range;
    std::optional<float> probability;
    // The table entry that matched; none for a duration symbol. Owned by the
    // locale's expression set, which outlives every reading of a parse.
    const QVDateParserExpression *expression = nullptr;
    // Time parts only: whether the text itself fixed the clock (a suffix or a
    // 24-hour form).
    std::optional<bool> timeSuffixSet;
};

// What a recognizer found at a position: one way of reading the next part.
struct QVDateParserMatch
{
    quint32 type = 0;
    QVRange range;
    float probability = 1.0f;
    const QVDateParserExpression *expression = nullptr;
    std::optional<bool> timeSuffixSet;
};

class QVDateParserParsingStatus
{
public:
    // One record per state kind holding only its kind; progress 0.
    QVDateParserParsingStatus(int resultType, const QList<QVDateParserState> &states, const QString &locale,
                              quint32 preferredDateFormat, const QString &dateComponentDelimiter);

    qsizetype numberOfStates() const { return m_states.size(); }
    bool hasCompleted() const { return m_currentState >= m_states.size(); }
    // The index of the next part to match.
    qsizetype currentStateIndex() const { return m_currentState; }
    // Progress + 1, unless already complete.
    void incrementProgressStatus();
    // The record of the next part to match; asked only while not complete.
    const QVDateParserStateRecord &currentState() const;
    // The record at the index, or the last record for an index at or beyond
    // the end (so "record 2" of a two-part reading is its second record).
    const QVDateParserStateRecord &statusForStateIndex(qsizetype index) const;

    // On the current record, while not complete: the match's type, range and
    // probability, and its expression when one is given.
    void updateCurrentStateWithDetails(quint32 details, QVRange range, float probability,
                                       const QVDateParserExpression *expression);
    // On the current record, while not complete: the time-suffix flag
    // (nothing removes it).
    void updateCurrentStateWithTimeSuffixSet(std::optional<bool> timeSuffixSet);

    // Where the next part starts: 0 at progress 0, else the end of the range of
    // the record before the current one (0 when it has none).
    qsizetype currentLocationInString() const;
    // False when any record's time-suffix flag is false; records without the
    // flag do not count.
    bool isTimeSuffixSet() const;

    int resultType() const { return m_resultType; }
    const QString &locale() const { return m_locale; }
    const QString &dateComponentDelimiter() const { return m_dateComponentDelimiter; }
    quint32 dateFormat() const { return m_dateFormat; }

    // Debugging text: the locale, the result type and one line per record,
    // with the matched text of the input when one is given.
    QString description() const { return descriptionForInputString(QString()); }
    QString descriptionForInputString(const QString &input) const;

    // The name of a result type ("QVDateResultType_TimeOnly"); empty beyond 0–11.
    static QString nameOfResultType(int resultType);

private:
    // A value copy is a deep copy: copies share no record.
    QList<QVDateParserStateRecord> m_states;
    qsizetype m_currentState = 0;
    int m_resultType = 0;
    QString m_locale;
    QString m_dateComponentDelimiter;
    quint32 m_dateFormat = 0;
};

} // namespace zinnor
