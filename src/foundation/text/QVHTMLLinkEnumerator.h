// Walks the links ("a" tags with attributes) of an HTML file, such as a
// browser's exported bookmark file: each step gives the plain text of the
// next link, and attributes() the attributes of its tag ("href", "add_date",
// ...). Used by the HTML-bookmark scanner.
#pragma once

#include "QVHTMLScanner.h"

#include <QString>
#include <QStringConverter>
#include <QVariantMap>

namespace zinnor {

class QVHTMLLinkEnumerator
{
public:
    // The largest file read: exported bookmark files of many thousands of
    // links stay far below it.
    static constexpr qint64 MaximumFileSize = 256 * 1024 * 1024;

    // Reads the file decoded with the encoding; a file that cannot be read
    // (also one that is no regular file or is larger than MaximumFileSize) or
    // decoded gives an enumerator that yields nothing.
    explicit QVHTMLLinkEnumerator(const QString &path, QStringConverter::Encoding encoding = QStringConverter::Utf8);

    // The text of the next link (trimmed, without markup, references
    // decoded), or a null string at the end.
    QString nextObject();
    // The attributes of the link last returned, names in lower case.
    QVariantMap attributes() const;

private:
    QVHTMLScanner m_scanner;
    QString m_currentTag;
};

} // namespace zinnor
