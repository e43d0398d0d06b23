// A forward scanner over HTML text that finds one tag after the other and
// moves over text up to a given string. It builds no document tree: a tag runs
// from "<" to the first ">" outside quotes, so a ">" inside a quoted attribute
// value does not end it. The plain-text conversion and the link enumerator of
// bookmark files stand on it.
#pragma once

#include "QVTextRange.h"

#include <QList>
#include <QString>

namespace zinnor {

class QVHTMLScanner
{
public:
    explicit QVHTMLScanner(const QString &string);

    // Where the part still to scan starts.
    qsizetype scanLocation() const { return m_location; }

    // The range of the next tag, "<" to ">" inclusive, and the scan moves
    // behind it. Not found when no complete tag follows; the scan is then at
    // the end.
    QVTextRange nextTagRange();
    // The text of nextTagRange(), or a null string.
    QString nextTag();

    // When the string occurs in the rest of the text, returns the text from
    // the scan location up to it and moves the scan behind it; otherwise
    // returns a null string and does not move.
    QString advanceToString(const QString &string, bool caseInsensitive);

private:
    // A string not found from one location is not found from any later one.
    // Remembering that keeps a caller that looks again and again for an end
    // tag that never comes (a script or a link left open) from scanning the
    // rest of the text every time.
    struct Absence
    {
        QString string;
        bool caseInsensitive;
        qsizetype from; // not found from here to the end
    };

    QString m_string;
    qsizetype m_location = 0;
    QList<Absence> m_absences;
};

} // namespace zinnor
