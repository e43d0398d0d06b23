// JSON text of property-list values that reports values JSON cannot hold as
// an error instead of writing them some other way: script output is
// written with it.
#pragma once

#include "QVError.h"

#include <QByteArray>
#include <QVariant>

namespace zinnor {

// The error domain of the errors below.
inline const QString QVCocoaErrorDomain = QStringLiteral("NSCocoaErrorDomain");
// The code of "the value cannot be written as JSON".
inline constexpr qint64 QVJSONWriteErrorCode = 3840;

enum QVJSONWritingOption : unsigned {
    QVJSONWritingPrettyPrinted = 1,
    QVJSONWritingSortedKeys = 2, // keys are always written sorted; accepted for callers that ask
    QVJSONWritingFragmentsAllowed = 4, // a string, number, boolean or null may stand at the top
};

// The JSON text of a list or map of strings, numbers, booleans, nulls
// (QVariant holding nullptr), lists and maps. Anything else (a date, data, a
// non-finite number, or a scalar at the top without the fragments option)
// gives a null result and an error of QVCocoaErrorDomain with code 3840 that
// names what could not be written.
QByteArray safeDataWithJSONObject(const QVariant &object, unsigned options, QVError *error = nullptr);

} // namespace zinnor
