// Walks the links ("a" tags with attributes) of an HTML file, such as a
// browser's exported bookmark file: each step gives the plain text of the
// next link, and attributes() the attributes of its tag ("href", "add_date",
// ...). Used by the HTML-bookmark scanner.
#pragma once

#include "QVHTMLScanner.h"

#include <QString>
#include <QStringConverter>
#include <QVariantMap>

class QVHTMLLinkEnumerator
{
public:
    // Reads the file decoded with the encoding; a file that cannot be read or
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
