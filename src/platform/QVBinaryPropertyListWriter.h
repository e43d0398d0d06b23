// The binary property-list writer behind QVPropertyList::toData: it writes
// the format ("bplist00") straight from the QVariant, without building the
// library's node tree first, because the indexing engine's caches hold
// hundreds of thousands of strings and the library's writer spends most of
// a file scan's time on them. QVPropertyList.cpp calls it, and the cache
// manager writes its caches straight to their files through it (the bytes of
// QVKeyedArchive::archivedDataWithRootObject); the library's writer stays
// beside it (QVPropertyList::toBinaryDataThroughLibrary) and the
// tests demand that both give the same values back.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

class QIODevice;

namespace zinnor {

namespace QVBinaryPropertyListWriter {

// The binary property list of the value, or a null array with why it cannot
// be stored (the same reasons, in the same words, as the library path).
QByteArray write(const QVariant &value, QString *why);
// The same bytes written to the device as they are made, in chunks, without
// the whole list in memory; false when the value cannot be stored (why says
// so) or the device fails (why stays null). What was written before a
// failure stays on the device.
bool write(const QVariant &value, QIODevice *device, QString *why);

// Why a string cannot be stored in a property list, or a null string when it
// can: property lists hold no NUL character and no half of a surrogate pair.
// `what` names the string in the message.
QString unstorableString(const QString &text, const QString &what);

// Why a UID cannot be stored (it is larger than four bytes), or a null string.
QString unstorableUID(quint64 uid);

// Why a date cannot be stored, or a null string; otherwise the whole seconds
// and the microseconds since 1 January 2001 that the format stores (for XML,
// whole seconds only).
QString storableDate(const QDateTime &date, bool wholeSeconds, qint64 *seconds, qint64 *microseconds);

} // namespace QVBinaryPropertyListWriter

} // namespace zinnor
