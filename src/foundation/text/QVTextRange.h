// A range of UTF-16 units in a string: where it starts and how long it is.
// A range that was not found has the location -1 and the length 0. The HTML
// scanner and the URL-string helpers report what they find with it.
#pragma once

#include <QtGlobal>

namespace zinnor {

struct QVTextRange
{
    qsizetype location = -1;
    qsizetype length = 0;

    bool isFound() const { return location >= 0; }
    qsizetype end() const { return location + length; }
    bool operator==(const QVTextRange &other) const = default;
};

} // namespace zinnor
