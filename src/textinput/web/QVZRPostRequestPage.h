// Search templates that send their query by HTTP POST ("post-https://host/
// path?name=value&…"): the template is read into a form, and the form is
// written as a small page that submits itself when the browser opens it.
//
// Names, values and the form's address are HTML-escaped in the page, so a
// typed query cannot add markup or script to it. The page is a file of the
// user's alone (0600, a name of its own) in a folder of the user's alone
// (0700) below $XDG_RUNTIME_DIR; the pages are removed when the program
// starts and quits. Main thread.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace zinnor {

struct QVZRPostRequest
{
    QString actionURL;
    // In the order of the query.
    QList<QPair<QString, QString>> fields;
};

// The form of a filled template: nothing unless it begins with "post-" and
// holds "?". The query is split at "&"; a piece with "=" is a field (the
// name before the first "=" as it stands, the value after it with "+" as a
// space and percent escapes decoded); pieces without "=" are skipped.
std::optional<QVZRPostRequest> QVZRPostRequestFromURLString(const QString &urlString);

// The page that submits the form (UTF-8).
QByteArray QVZRPostRequestPage(const QVZRPostRequest &request);

// The text with &, <, >, " and ' as character references.
QString QVZRHTMLEscaped(const QString &text);

// Writes the page into the private folder: its path, or a null string when
// it could not be written.
QString QVZRWritePostRequestPage(const QByteArray &page);
// The folder of the pages.
QString QVZRPostRequestPagesFolder();
// Removes the pages written before.
void QVZRRemovePostRequestPages();

} // namespace zinnor
