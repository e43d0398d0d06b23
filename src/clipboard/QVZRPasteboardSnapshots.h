// Taking a pasteboard's contents as a snapshot and reading what the
// clipboard history needs of it. A snapshot (QVPasteboard.h) holds each MIME
// type with its data in the pasteboard's order; types whose data is
// byte-identical share one data object, and the size counts it once.
#pragma once

#include "QVPasteboard.h"

#include <functional>

namespace zinnor {

// The snapshot of the types the predicate accepts (all without one) and, when
// asked, the sum of the lengths of its distinct data. A read that takes more
// than 2 s is logged and kept.
QVPasteboardSnapshot QVZRFilteredSnapshot(const QVPasteboard &pasteboard,
                                          const std::function<bool(const QString &mimeType)> &predicate,
                                          quint64 *size = nullptr);
// The sum of the lengths of the snapshot's distinct data.
quint64 QVZRSnapshotSize(const QVPasteboardSnapshot &snapshot);
// The data of a MIME type in the snapshot; a null array when absent.
QByteArray QVZRSnapshotData(const QVPasteboardSnapshot &snapshot, const QString &mimeType);
bool QVZRSnapshotHasType(const QVPasteboardSnapshot &snapshot, const QString &mimeType);
// A new temporary pasteboard holding the snapshot.
std::shared_ptr<QVPasteboard> QVZRPasteboardWithSnapshot(const QVPasteboardSnapshot &snapshot);
// The plain text trimmed of white space, then of surrounding quotes.
QString QVZRTrimmedString(const QVPasteboard &pasteboard);

} // namespace zinnor
