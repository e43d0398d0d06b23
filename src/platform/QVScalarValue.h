// Numbers and booleans read from property-list scalars: a number value
// (QVariant of bool, an integer type or a floating type) or a string read the
// lenient way stored settings and other applications' files are written
// ("12", " 3.5 apples", "YES", "true"). The typed collection accessors and
// everything that reads loosely typed values use these, so that a string and
// a number holding the same value read alike everywhere.
#pragma once

#include <QString>
#include <QVariant>

namespace zinnor {

// Whether the value is a number: bool, any integer type or a floating type.
bool isNumberValue(const QVariant &value);
// Whether the value is a string or a number.
bool isScalarValue(const QVariant &value);
// A number as one of the three number forms: bool, qint64 or double (an
// unsigned value beyond qint64 becomes a double); a null QVariant otherwise.
QVariant normalizedNumber(const QVariant &value);

// Strings. Leading white space is skipped and trailing text ignored.
// Boolean: true when the text starts (after an optional sign and leading
// zeros) with "Y", "y", "T", "t" or a digit 1-9.
bool stringBoolValue(QStringView text);
// Integer: optional sign and decimal digits, saturating at the type's limits;
// 0 when no digit starts the text.
qint64 stringIntegerValue(QStringView text);
int stringIntValue(QStringView text);
// Floating: optional sign, digits, fraction and exponent in the C locale;
// 0.0 when no number starts the text.
double stringDoubleValue(QStringView text);

// Strings and numbers (see above); false, 0 or 0.0 for anything else.
// Floating values convert to integers toward zero, saturating at the limits.
bool scalarBoolValue(const QVariant &value);
qint64 scalarIntegerValue(const QVariant &value);
int scalarIntValue(const QVariant &value);
quint64 scalarUnsignedIntegerValue(const QVariant &value);
double scalarDoubleValue(const QVariant &value);

} // namespace zinnor
