// Calendar input typed or pasted into the field: any text, read with the
// default locales, is parsed without fault and in bounded time.
#include "FuzzSupport.h"
#include "QVDateParser.h"

#include <QDateTime>
#include <QString>

namespace zinnor {

namespace {

// Inputs beyond this are cut: the parser itself gives no result above
// QVDateParser::kMaximumInputLength, and a slightly longer cut still reaches
// that path.
constexpr size_t kMaximumFuzzInputBytes = 4 * QVDateParser::kMaximumInputLength + 16;

const QVDateParser &fuzzedParser()
{
    // A fixed today keeps every run reproducible; the parser is shared, which
    // parses may do.
    static const QVDateParser parser(std::nullopt, QDateTime(QDate(2024, 6, 12), QTime(10, 0), Qt::UTC));
    return parser;
}

} // namespace

int fuzzDateParser(const uint8_t *data, size_t size)
{
    const QString text
        = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(std::min(size, kMaximumFuzzInputBytes)));
    const QVDateParser &parser = fuzzedParser();
    const QList<QVDateParserResult> results = parser.parseFromString(text);
    const bool valid = parser.stringBeginsWithValidDateOrTimeSequence(text);
    // Both questions walk the same readings: a result means a valid sequence.
    QVFuzz::check(results.isEmpty() || valid, "a text with results begins with a valid sequence");
    return 0;
}

} // namespace zinnor
