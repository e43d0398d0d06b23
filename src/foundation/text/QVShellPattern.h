// Shell-style wildcard matching of a whole string against a pattern, the
// way file-name patterns are written.
#pragma once

#include <QString>

namespace zinnor {

// Whether the whole string matches the pattern, case-sensitively, unit by
// UTF-16 unit:
//   *      any run of units, also an empty one and also "/"
//   ?      exactly one unit
//   [...]  one unit of the class: "^" first negates it, a "]" or "-" first
//          (after a "^") is literal, "a-z" is an inclusive range, a "-"
//          before the closing "]" is literal; an unclosed class runs to the
//          pattern's end
//   \x     the unit x literally
// Any other unit matches itself.
bool matchesShellPattern(QStringView string, QStringView pattern);

} // namespace zinnor
