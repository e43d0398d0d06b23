// The standard transformers that windows' bindings name, registered under
// these names (in this order) before the registry's first look-up:
//
// "QVAbbreviatedPath"   path with the home folder as "~", and back
// "QVEnabledTextColor"  true → the control text colour, else the disabled one
// "QVFilename"          the last path component
// "QVIsZero", "QVIsNotZero", "QVIsOne"        1 when the integer value is
// "QVIsNotOne", "QVIsNotTwo", "QVIsNotThree"  so, else 0
// "QVIsEmpty"           true when the value is empty (below), else false
// "QVIsNotEmpty"        0 when empty, else 1
// "QVIntValue"          the 32-bit integer value, both ways
// "QVPointerString"     the address of the object held, as "0x…"
// "QVEmptyString"       the value, or "" when it is null or of length 0, both ways
//
// Integer values are read the lenient way (QVScalarValue.h): a null value
// reads 0, a string its leading integer. A value is empty when it is a
// collection without elements, a string or data of length 0, or null.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <utility>

namespace zinnor {

class QVValueTransformer;

// The standard set with its names, in order; the registry takes them in
// before anything else is registered or looked up.
QList<std::pair<QString, std::shared_ptr<const QVValueTransformer>>> QVStandardValueTransformers();

// Whether a value is empty in the sense above.
bool QVIsEmptyValue(const QVariant &value);

} // namespace zinnor
