// Which file types are text, images, sounds or movies, and the text of a
// file. Type collections and folder items expand their pseudo types with
// these sets; the matcher's item kinds, the launch sequence, the file content
// search and the append-to-file handler use the tests and the readers. File
// types are those of QVFileType.h: lower-case extensions and quoted
// four-character codes, compared exactly.
//
// The sets come from the MIME database: the text set holds the extensions of
// plain text, HTML and RTF (and "rtfd"), the types the text reader
// understands; the image and sound sets the extensions of every "image/…"
// and "audio/…" type. The plain-text and movie sets start from the bundle
// resources "PlainTextFileTypes.plist" and "MovieFileTypes.plist".
//
// Main thread; the sets are built once and kept for the process.
#pragma once

#include <QSet>
#include <QString>
#include <QStringConverter>
#include <QStringList>
#include <QVariantList>

namespace zinnor {

// Adds types to the plain-text set (the user's "PlainTextFileTypes.plist" of
// the support folder, at launch). Non-string elements are skipped.
void QVRegisterPlainTextFileTypes(const QVariantList &fileTypes);
void QVRegisterPlainTextFileTypes(const QStringList &fileTypes);

// In the plain-text set, or a type whose MIME type is a kind of "text/plain"
// (then added to the set). A quoted four-character code ("'TEXT'") is looked
// up as a type code, anything else as an extension.
bool QVIsPlainTextFileType(const QString &fileType);
// "rtf" and "'RTF '", and "rtfd" when that counts.
bool QVIsRTFFileType(const QString &fileType, bool includeRTFD);
// "html", "htm" and "shtml".
bool QVIsHTMLFileType(const QString &fileType);
// Plain text, RTF or RTFD, HTML, or in the text set.
bool QVIsTextFileType(const QString &fileType);

// The largest document whose text is read: far beyond any text a person
// searches or pastes, and a bound on the memory a stray huge file can take.
constexpr qint64 QVTextFileMaximumSize = 256 * 1024 * 1024;

// The file's text: decoded as the byte-order mark says, else as UTF-8 when it
// is valid UTF-8 without NUL characters, else as Latin-1 (this system's
// fallback for bytes of unknown encoding; it decodes any bytes). The encoding
// used goes to the out-location when one is given. A null string when the
// file cannot be read: also when it is no regular file (a FIFO, a device) or
// larger than QVTextFileMaximumSize.
QString QVReadTextFile(const QString &path, QStringConverter::Encoding *usedEncoding = nullptr);

// The plain text of a file of the type (its extension in lower case when the
// type is null): HTML without markup and with its character references
// decoded (null when the bytes are not UTF-8), RTF and RTFD documents
// through the RTF reader, other plain text through QVReadTextFile; a null
// string for anything else, and for what QVReadTextFile does not read.
QString QVTextContentOfFile(const QString &path, const QString &fileType = QString());

const QSet<QString> &QVTextFileTypes();
const QSet<QString> &QVImageFileTypes();
const QSet<QString> &QVSoundFileTypes();
const QSet<QString> &QVMovieFileTypes();

} // namespace zinnor
