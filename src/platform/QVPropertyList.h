// Property lists: the file format of settings, caches, bundles' Info.plist and
// many other applications' data. Converts between XML or binary property-list
// bytes and QVariant, and reads and writes files atomically.
//
// Value mapping (both directions):
//   string  <-> QString              integer <-> qint64 (also accepts int, uint, quint64 on writing;
//                                                unsigned integers above the qint64 range read as double)
//   real    <-> double               boolean <-> bool
//   date    <-> QDateTime (UTC; stored as seconds since 2001-01-01: milliseconds
//               in binary files, whole seconds in XML; dates from 1933 to 2069
//               can be written, any date can be read)
//   data    <-> QByteArray           array   <-> QVariantList (QStringList accepted on writing)
//   dict    <-> QVariantMap          UID (keyed archives) -> QVPropertyListUID
// Writing a value of any other type (or a null QVariant) fails with an error, as
// do strings holding NUL characters or unpaired surrogates and unsigned
// integers above the qint64 range.
// Reading XML, a dictionary whose only key is "CF$UID" (an integer) is a UID;
// text in an encoding other than UTF-8 is read in the encoding it declares.
#pragma once

#include "QVAtomicFile.h"
#include "QVError.h"

#include <QByteArray>
#include <QMetaType>
#include <QVariant>

namespace zinnor {

// The UID type that keyed archives use to refer to their objects.
struct QVPropertyListUID
{
    quint64 value = 0;
    bool operator==(const QVPropertyListUID &other) const = default;
};

namespace QVPropertyList {

enum class Format { XML, Binary };

// Codes of QVPropertyListErrorDomain. A missing or unreadable file and a failed
// write are reported in QVFileErrorDomain instead.
enum ErrorCode : qint64 {
    ReadCorruptError = 3840, // the bytes are not a (complete) property list
    WriteInvalidError = 3852, // the value holds something a property list cannot store
};

// Parses XML or binary property-list bytes (detected from the content).
// On malformed input returns a null QVariant and sets an error in
// QVPropertyListErrorDomain; never a partly read value. So does a binary
// property list whose shared objects would expand to far more values or
// bytes than the file holds, and one holding a string with a NUL character
// (which would otherwise read as the part before the NUL).
QVariant fromData(const QByteArray &data, QVError *error = nullptr, Format *detectedFormat = nullptr);

// The deepest nesting of arrays and dictionaries the text reader follows:
// real property lists nest a few levels; the bound keeps hostile text from
// exhausting the stack.
constexpr int MaximumTextNestingDepth = 512;

// Parses the old-style text form (QVPropertyListText.cpp): dictionaries
// "{ key = value; }", arrays "( a, b )", quoted and unquoted strings, data
// "<0fbd 7a>", comments; at the top level also the "key = value;" pairs of a
// strings file. Every scalar is a string. Text after the value, a
// malformed value or nesting deeper than MaximumTextNestingDepth gives a
// null QVariant and a ReadCorruptError saying where (line and column).
QVariant fromOldStyleText(const QByteArray &data, QVError *error = nullptr);

// Serializes a value; returns an empty array and sets an error when the value
// holds something a property list cannot store. In XML, characters that XML
// cannot hold are written as they are, as other property-list writers do;
// fromData reads them back.
QByteArray toData(const QVariant &value, Format format, QVError *error = nullptr);
// The binary form as libplist writes it. toData writes binary property lists
// itself, many times faster for large caches; this stays for the tests and
// fuzz targets that demand the same values back from both.
QByteArray toBinaryDataThroughLibrary(const QVariant &value, QVError *error = nullptr);
// Reads as fromData, with libplist for every binary property list. fromData
// reads the plain ones itself in one walk; this stays for the tests and fuzz
// targets that demand the same values from both.
QVariant fromDataThroughLibrary(const QByteArray &data, QVError *error = nullptr);

// The largest file readFile reads: settings, Info.plist files and other
// applications' property lists stay far below it.
constexpr qint64 MaximumFileSize = 64 * 1024 * 1024;

// Reads a whole file; a missing, unreadable or malformed file gives a null
// QVariant and an error, and the file is left untouched. Only regular files
// of at most MaximumFileSize bytes are read (QVReadRegularFile).
QVariant readFile(const QString &path, QVError *error = nullptr, Format *detectedFormat = nullptr);

// Writes a file atomically (QVWriteFileAtomically: write to a temporary file,
// then rename), so neither a crash nor a full disk ever leaves a cut file in
// place of the old one. Creates missing parent folders. With
// QVFileAccess::OwnerOnly the file is the user's alone (0600). A value
// holding characters that XML cannot hold (control characters other than tab,
// line feed and carriage return; U+FFFE, U+FFFF) is written in the binary
// format even when XML is asked for, so that the file always reads back.
bool writeFile(const QString &path, const QVariant &value, Format format, QVError *error = nullptr,
               QVFileAccess access = QVFileAccess::Default);

} // namespace QVPropertyList

} // namespace zinnor

Q_DECLARE_METATYPE(zinnor::QVPropertyListUID)
