/*
 * Tracks the progress of one reading through its expected parts and renders the reading as
 * debugging text. The constructor lays out one blank record per part, and a single index,
 * m_currentState, says which record the update methods write to. A part's details and suffix flag
 * have to be stored before incrementProgressStatus is called, because that step moves the writers
 * on to the next record. The next part's start is then taken from the range just stored.
 */
#include "QVDateParserParsingStatus.h"

#include <algorithm>
#include <iterator>

namespace zinnor {

namespace {

// Type codes outside the list are shown as plain numbers, so an unexpected code still appears in
// the log text.
QString timeTypeName(quint32 type)
{
    switch (type) {
    case QVDateParserTimeSuffixType12HAM:
        return QStringLiteral("QVDateParserTimeSuffixType12HAM");
    case QVDateParserTimeSuffixType12HPM:
        return QStringLiteral("QVDateParserTimeSuffixType12HPM");
    case QVDateParserTimeSuffixType24H:
        return QStringLiteral("QVDateParserTimeSuffixType24H");
    case QVDateParserTimeSuffixTypeMilitary:
        return QStringLiteral("QVDateParserTimeSuffixTypeMilitary");
    case QVDateParserTimeSuffixType24HOrMilitary:
        return QStringLiteral("24h or military");
    case QVDateParserTimeSuffixTypeNotSet:
        return QStringLiteral("time suffix not set");
    default:
        return QString::number(type);
    }
}

QString stateLabel(QVDateParserState state)
{
    switch (state) {
    case QVDateParserStateTime:
        return QStringLiteral("QVDateParserStateTime ");
    case QVDateParserStateDate:
    case QVDateParserStateTimeRangeShortFormat:
        return QStringLiteral("QVDateParserStateDate ");
    case QVDateParserStateDateRangeShortFormat:
        return QStringLiteral("QVDateParserStateDateRangeShortFormat ");
    case QVDateParserStateDurationSymbol:
        return QStringLiteral("QVDateParserStateDurationSymbol ");
    }
    return QString();
}

// A reading without parts has no record to answer; this stands in for it.
const QVDateParserStateRecord emptyRecord;

} // namespace

QVDateParserParsingStatus::QVDateParserParsingStatus(int resultType, const QList<QVDateParserState> &states,
                                                     const QString &locale, quint32 preferredDateFormat,
                                                     const QString &dateComponentDelimiter)
    : m_resultType(resultType)
    , m_locale(locale)
    , m_dateComponentDelimiter(dateComponentDelimiter)
    , m_dateFormat(preferredDateFormat)
{
    m_states.reserve(states.size());
    for (const QVDateParserState state : states) {
        QVDateParserStateRecord record;
        record.state = state;
        m_states.append(record);
    }
}

void QVDateParserParsingStatus::incrementProgressStatus()
{
    // The index stops at the number of records, which is the completed state, so further calls
    // change nothing.
    if (!hasCompleted())
        ++m_currentState;
}

const QVDateParserStateRecord &QVDateParserParsingStatus::currentState() const
{
    return statusForStateIndex(m_currentState);
}

const QVDateParserStateRecord &QVDateParserParsingStatus::statusForStateIndex(qsizetype index) const
{
    if (m_states.isEmpty())
        return emptyRecord;
    // For two records, index 2 is out of range and gives record 1; a negative index also gives the
    // last record.
    if (index < 0 || index >= m_states.size())
        return m_states.constLast();
    return m_states.at(index);
}

void QVDateParserParsingStatus::updateCurrentStateWithDetails(quint32 details, QVRange range, float probability,
                                                              const QVDateParserExpression *expression)
{
    // A completed index lies one past the last record, so writing there would leave the list.
    if (hasCompleted())
        return;
    // Non-const access detaches the list, so a copied reading that still shares its storage is not
    // changed by this write.
    QVDateParserStateRecord &record = m_states[m_currentState];
    record.details = details;
    record.range = range;
    record.probability = probability;
    // A null expression leaves the record's earlier pointer in place instead of clearing it.
    if (expression)
        record.expression = expression;
}

void QVDateParserParsingStatus::updateCurrentStateWithTimeSuffixSet(std::optional<bool> timeSuffixSet)
{
    if (hasCompleted())
        return;
    m_states[m_currentState].timeSuffixSet = timeSuffixSet;
}

qsizetype QVDateParserParsingStatus::currentLocationInString() const
{
    if (m_currentState == 0)
        return 0;
    // The index is at least 1 here and at most the record count, so the record before it exists
    // even when the reading is complete. If part 0 covered {0, 5}, part 1 starts at 5.
    const QVDateParserStateRecord &previous = m_states.at(m_currentState - 1);
    return previous.range ? previous.range->end() : 0;
}

bool QVDateParserParsingStatus::isTimeSuffixSet() const
{
    // An empty flag counts as no objection, so a reading without time parts, or without records,
    // gives true.
    return std::none_of(m_states.cbegin(), m_states.cend(), [](const QVDateParserStateRecord &record) {
        return record.timeSuffixSet.has_value() && !*record.timeSuffixSet;
    });
}

QString QVDateParserParsingStatus::nameOfResultType(int resultType)
{
    // The position in the array is the numeric result type, so the order must stay in step with
    // those codes: 2 gives QVDateResultType_TimeOnly.
    static const char *const names[] = {
        "QVDateResultType_TimeRangeOnly", "QVDateResultType_DateRangeOnly", "QVDateResultType_TimeOnly",
        "QVDateResultType_TimeTime",      "QVDateResultType_TimeTimeRange", "QVDateResultType_DateOnly",
        "QVDateResultType_DateTime",      "QVDateResultType_DateTimeTime",  "QVDateResultType_DateTimeTimeRange",
        "QVDateResultType_DateDate",      "QVDateResultType_DateDateRange", "QVDateResultType_DateTimeDateTime",
    };
    if (resultType < 0 || resultType >= int(std::size(names)))
        return QString();
    return QString::fromLatin1(names[resultType]);
}

QString QVDateParserParsingStatus::descriptionForInputString(const QString &input) const
{
    QString text = QStringLiteral("\n################### start ###################\n");
    text += QStringLiteral("using locale: %1\n").arg(m_locale);
    text += nameOfResultType(m_resultType) + u'\n';
    for (const QVDateParserStateRecord &record : m_states) {
        text += stateLabel(record.state);
        if (record.range) {
            // A null input, as passed by description(), prints (null); an empty one that is not
            // null prints an empty part.
            const QString part
                = input.isNull() ? QStringLiteral("(null)") : input.mid(record.range->location, record.range->length);
            const QString range = QStringLiteral("{%1, %2}").arg(record.range->location).arg(record.range->length);
            QString details = QStringLiteral("(null)");
            if (record.details)
                details = record.state == QVDateParserStateTime ? timeTypeName(*record.details)
                                                                : QString::number(*record.details);
            // The three texts go in with one arg() call, so a %1 inside the matched input is not
            // taken for a placeholder.
            text += QStringLiteral("part{%1} range{%2} details{%3}").arg(part, range, details);
        } else {
            text += QStringLiteral("no additional information");
        }
        text += u'\n';
    }
    text += QStringLiteral("################### end ###################\n\n");
    return text;
}

} // namespace zinnor
