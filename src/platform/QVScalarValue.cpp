/*
 * Reads bools, integers and doubles out of loosely typed variants and strings, with a fallback of
 * false, 0 or 0.0 in place of an error. The string readers scan the characters themselves and stop
 * at the first one that doesn't fit. The scalar readers hand a QString to the matching string
 * reader and fold other values through normalizedNumber, so that they deal with three number forms
 * and an invalid variant rather than every numeric type. No state is kept between calls.
 */
#include "QVScalarValue.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

namespace zinnor {

namespace {

// Bool is not listed: the callers test it separately, which lets normalizedNumber keep it a bool.
bool isIntegerType(int id)
{
    switch (id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloatingType(int id)
{
    return id == QMetaType::Double || id == QMetaType::Float;
}

bool isUnsignedType(int id)
{
    return id == QMetaType::UInt || id == QMetaType::ULongLong || id == QMetaType::ULong || id == QMetaType::UShort
        || id == QMetaType::UChar;
}

// Returns the text's size when it is empty or all blank, so callers must check the index before
// they use it.
qsizetype skipLeadingSpace(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    return i;
}

// QChar::isDigit would also accept digits of other scripts, for which subtracting u'0' in
// stringIntegerValue gives no digit value.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Casting a double outside the range of qint64 is undefined in C++, so the range is settled before
// the cast. NaN needs its own test because it fails both comparisons and would reach the cast.
qint64 saturatingInteger(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 is exactly representable; anything at or beyond it saturates.
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    // The comparison is strict because -2^63 itself fits.
    if (value < -limit)
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}

} // namespace

bool isNumberValue(const QVariant &value)
{
    const int id = value.metaType().id();
    return id == QMetaType::Bool || isIntegerType(id) || isFloatingType(id);
}

bool isScalarValue(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QString || isNumberValue(value);
}

QVariant normalizedNumber(const QVariant &value)
{
    const int id = value.metaType().id();
    if (id == QMetaType::Bool)
        return QVariant(value.toBool());
    if (isFloatingType(id))
        return QVariant(value.toDouble());
    if (isIntegerType(id)) {
        if (isUnsignedType(id)) {
            const quint64 number = value.toULongLong();
            // 9223372036854775807 still stays an integer; 18446744073709551615 becomes a double
            // near 1.8e19, which scalarIntegerValue then saturates.
            if (number > quint64(std::numeric_limits<qint64>::max()))
                return QVariant(double(number));
            return QVariant(qint64(number));
        }
        return QVariant(qint64(value.toLongLong()));
    }
    return QVariant();
}

// "-0012" passes the sign and the zeros and is true at "1"; "0.5" stops at the point and is false,
// although the number 0.5 is true in scalarBoolValue.
bool stringBoolValue(QStringView text)
{
    qsizetype i = skipLeadingSpace(text);
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    while (i < text.size() && text[i] == u'0')
        ++i;
    if (i >= text.size())
        return false;
    const QChar c = text[i];
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

qint64 stringIntegerValue(QStringView text)
{
    qsizetype i = skipLeadingSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Accumulate as a negative number so that the minimum fits.
    qint64 value = 0;
    constexpr qint64 minimum = std::numeric_limits<qint64>::min();
    bool overflow = false;
    for (; i < text.size() && isAsciiDigit(text[i]); ++i) {
        const int digit = text[i].unicode() - u'0';
        if (overflow)
            continue;
        // Tests whether value * 10 - digit would pass the minimum, without computing it. Division
        // rounds toward zero: for digit 8 the bound is -922337203685477580, for digit 9 it is
        // -922337203685477579. So a value of -922337203685477580 can take an 8, which gives
        // exactly the minimum, but not a 9.
        if (value < (minimum + digit) / 10) {
            overflow = true;
            continue;
        }
        value = value * 10 - digit;
    }
    if (overflow)
        return negative ? minimum : std::numeric_limits<qint64>::max();
    if (negative)
        return value;
    // "9223372036854775808" without a minus reaches the minimum with no overflow noted, but its
    // negation doesn't fit.
    return value == minimum ? std::numeric_limits<qint64>::max() : -value;
}

int stringIntValue(QStringView text)
{
    return int(
        std::clamp<qint64>(stringIntegerValue(text), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

double stringDoubleValue(QStringView text)
{
    const qsizetype start = skipLeadingSpace(text);
    qsizetype i = start;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    // Counts digits on both sides of the point, so one on either side is enough; "-." has none and
    // gives 0.0.
    qsizetype digits = 0;
    for (; i < text.size() && isAsciiDigit(text[i]); ++i)
        ++digits;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        for (; i < text.size() && isAsciiDigit(text[i]); ++i)
            ++digits;
    }
    if (digits == 0)
        return 0.0;
    qsizetype end = i;
    // An exponent counts only when digits follow it ("1e" reads as 1).
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        // Looks ahead with a second index, so "2e+x" leaves the end before the "e" and reads as 2.
        qsizetype j = i + 1;
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        if (j < text.size() && isAsciiDigit(text[j])) {
            while (j < text.size() && isAsciiDigit(text[j]))
                ++j;
            end = j;
        }
    }
    QString number = text.mid(start, end - start).toString();
    if (number.startsWith(u'+'))
        number.remove(0, 1);
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    if (ok)
        return value;
    // Out of range: the C locale refuses it; saturate as strtod does.
    const bool negative = number.startsWith(u'-');
    const bool tiny = number.contains(QLatin1String("e-"), Qt::CaseInsensitive);
    if (tiny)
        return negative ? -0.0 : 0.0;
    return negative ? -HUGE_VAL : HUGE_VAL;
}

bool scalarBoolValue(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QString)
        return stringBoolValue(value.toString());
    if (!isNumberValue(value))
        return false;
    const QVariant number = normalizedNumber(value);
    if (number.metaType().id() == QMetaType::Double)
        return number.toDouble() != 0.0;
    return number.toLongLong() != 0;
}

qint64 scalarIntegerValue(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QString)
        return stringIntegerValue(value.toString());
    const QVariant number = normalizedNumber(value);
    switch (number.metaType().id()) {
    case QMetaType::Bool:
        return number.toBool() ? 1 : 0;
    case QMetaType::LongLong:
        return number.toLongLong();
    case QMetaType::Double:
        return saturatingInteger(number.toDouble());
    default:
        return 0;
    }
}

int scalarIntValue(const QVariant &value)
{
    // Narrowing wraps, as a C cast of the integer would.
    if (value.metaType().id() == QMetaType::QString)
        return stringIntValue(value.toString());
    // The number 3000000000 becomes -1294967296 here, while the string "3000000000" is clamped to
    // 2147483647 by stringIntValue.
    return int(scalarIntegerValue(value));
}

quint64 scalarUnsignedIntegerValue(const QVariant &value)
{
    // Types of 64 unsigned bits are read directly: through normalizedNumber their upper half would
    // become a double and saturate at the qint64 maximum. The rest goes through qint64, so -1
    // wraps to 18446744073709551615.
    const int id = value.metaType().id();
    if (id == QMetaType::ULongLong || id == QMetaType::ULong)
        return value.toULongLong();
    return quint64(scalarIntegerValue(value));
}

double scalarDoubleValue(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QString)
        return stringDoubleValue(value.toString());
    const QVariant number = normalizedNumber(value);
    switch (number.metaType().id()) {
    case QMetaType::Bool:
        return number.toBool() ? 1.0 : 0.0;
    case QMetaType::LongLong:
        // Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
        return double(number.toLongLong());
    case QMetaType::Double:
        return number.toDouble();
    default:
        return 0.0;
    }
}

} // namespace zinnor
