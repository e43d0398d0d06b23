// A file with a name given to it rather than its own: made from typed or
// pasted text that names a path, from file URLs with a title and from
// command URLs. It opens, reveals and browses as any path item; its
// pasteboard text is its name.
#pragma once

#include "QVZRPathItem.h"

namespace zinnor {

class QVZRNamedPathItem : public QVZRPathItem
{
public:
    static std::shared_ptr<QVZRNamedPathItem> namedPathItem(const std::shared_ptr<QVZRObject> &parent,
                                                            const QString &path, const QString &name);

    static QString staticClassName() { return QStringLiteral("QVZRNamedPathItem"); }
    QString className() const override { return staticClassName(); }

    QString originalName() const override { return m_name; }
    QString pasteboardString() const override { return m_name; }
    QString subtitleForDisplayContext(const QVZRDisplayContext *context) const override;

private:
    QString m_name;
};

} // namespace zinnor
