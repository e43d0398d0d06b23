// An immutable list of strings kept sorted (by UTF-16 units), searched by
// bisection. The HTML scanner keeps its tag names in one and asks whether the
// text at some range of the page is one of them, without cutting the text out.
#pragma once

#include "QVRange.h"

#include <QStringList>

namespace zinnor {

class QVSortedStringArray
{
public:
    QVSortedStringArray() = default;
    explicit QVSortedStringArray(QStringList strings);

    qsizetype count() const { return m_strings.size(); }
    const QString &objectAtIndex(qsizetype index) const { return m_strings.at(index); }
    const QStringList &strings() const { return m_strings; }

    // Whether an element equals the range of the string under the case
    // sensitivity. The elements must be ordered the same way under it for the
    // answer to be exact: with Qt::CaseInsensitive, keep them in one case.
    bool containsString(QStringView string, QVRange range, Qt::CaseSensitivity sensitivity = Qt::CaseSensitive) const;

private:
    QStringList m_strings;
};

} // namespace zinnor
