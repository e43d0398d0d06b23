// File names as the system stores them (bytes) and as the program handles
// them (QString), converted without loss. Every call that hands a path to the
// system, and every name read back from it, goes through here instead of
// QFile::encodeName/decodeName, which turn the bytes of a name that is not
// UTF-8 into U+FFFD and so name a file that does not exist.
//
// Names are read as UTF-8 whatever the locale says: on Linux a file name is
// bytes, and UTF-8 is what the desktops write. Each byte that is not part of
// a well-formed UTF-8 sequence (an invalid lead or continuation byte, an
// overlong form, an encoded surrogate, a value above U+10FFFF, a truncated
// sequence) becomes the lone surrogate U+DC80 + (byte - 0x80), which no
// well-formed text contains; encoding turns each such surrogate back into its
// byte. So decoding and then encoding gives back every byte string. The other
// way round holds for any string without lone surrogates.
//
// A name with escaped bytes must not be shown or stored as text as it is: a
// lone surrogate is not valid Unicode. Show QVDisplayFileName() of it, and
// store the bytes where they must survive (see QVFileNameNeedsBytes()).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QUrl>

namespace zinnor {

// The name or path for the given bytes (no locale involved).
QString QVDecodeFileName(QByteArrayView bytes);
// The bytes of a name or path made by QVDecodeFileName(), or of any text.
// A lone surrogate that stands for no byte (a high one, or U+DC00–U+DC7F)
// is written as U+FFFD.
QByteArray QVEncodeFileName(QStringView name);

// Whether the text holds escaped bytes, so that it cannot be written as
// UTF-8 text without losing them.
bool QVFileNameNeedsBytes(QStringView name);
// The text to show for a name: each escaped byte shows as U+FFFD.
QString QVDisplayFileName(const QString &name);

// The "file:" URL of an absolute path, its bytes percent-encoded as they are
// (QUrl::fromLocalFile would encode an escaped byte as the UTF-8 of U+FFFD).
QUrl QVFileURLForPath(const QString &path);
// The path of a "file:" URL, its percent-encoded bytes decoded as above; a
// null string for any other URL.
QString QVPathForFileURL(const QUrl &url);

} // namespace zinnor
