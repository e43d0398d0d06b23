// Fills the format strings that string tables store, whose placeholders are
// printf's: the alerts built by name expand their texts with it, and any
// caller that formats a localized text with values may.
//
// A placeholder is "%", an optional argument position ("1$", counted from 1),
// flags ("-" left-aligns, "0" pads numbers with zeros, "+" and " " sign
// positive numbers, "#" prefixes hexadecimal and octal), an optional width, an
// optional precision (".6"), a length that is read and ignored (hh, h, l, ll,
// q, L, z, t, j) and the conversion:
//   @      the value's description (QVObjectDescription below)
//   s S    the same (a string argument)
//   d i    a signed integer             u      an unsigned integer
//   x X o  an unsigned integer in hexadecimal or octal
//   f F e E g G  a floating-point number (precision 6 unless given)
//   c C    the character with the number's code
// and "%%" is one "%". Values are converted as QVariant converts them; a
// negative value under "u", "x" or "o" shows its two's complement, in 64 bits
// with a length and in 32 bits without.
//
// Unlike printf, a stored text can never read what is not there: a
// placeholder without an argument (a table with more placeholders than the
// caller passes) produces nothing, and an unknown or incomplete placeholder
// ("%1" of a Qt-style text, "%*d", a "%" at the end) is copied as it stands.
// Positional and sequential placeholders may be mixed; a sequential one takes
// the argument after the previous sequential one.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace zinnor {

QString QVStringWithFormat(const QString &format, const QVariantList &arguments);

// What "%@" shows of a value: a string as itself; a Boolean as "1" or "0";
// a number in its shortest form; a date as "yyyy-MM-dd HH:mm:ss +0000" (UTC);
// a list as "(a, b)" and a map as "{key = value; key = value}" of their
// elements' descriptions; bytes as "<hex>"; a URL as its text; a null
// string or an invalid value as "(null)"; anything else as its string conversion, else
// its type name.
QString QVObjectDescription(const QVariant &value);

} // namespace zinnor
