// Label and value lines for information panels (the index window's
// inspector, the update window's details): each label right-aligned against
// a common edge and followed by a colon, its value starting 6 points after
// that edge, wrapped lines of a value aligned with the values. Main thread
// only (fonts).
#pragma once

#include <QFont>
#include <QHash>
#include <QPair>
#include <QString>
#include <QUrl>
#include <memory>

class QTextDocument;

namespace zinnor {

// The lines, in the order given, of the labels whose value is not empty; a
// label's link (when it has one) is set on its value. A label that is empty
// shows without a colon.
std::unique_ptr<QTextDocument> labeledValues(const QFont &labelFont, const QFont &valueFont,
                                             const QList<QPair<QString, QString>> &values,
                                             const QHash<QString, QUrl> &links = {});

} // namespace zinnor
