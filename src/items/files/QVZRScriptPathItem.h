// The item of a loose script file in an action folder (a script or an
// executable with a "#!" line): the action scanner makes it with the actions
// rule as parent. It is named after the file without its extension, shows
// the action icon and belongs to no application, so it is never listed among
// an application's related actions.
#pragma once

#include "QVZRPathItem.h"

namespace zinnor {

class QVZRScriptPathItem : public QVZRPathItem
{
public:
    // A script item of the path and file type. A side file of the script's
    // name with the extension ".plist" (an old way of describing scripts) is
    // logged once per path while the program runs; it is not read.
    static std::shared_ptr<QVZRScriptPathItem> scriptPathItem(const std::shared_ptr<QVZRObject> &parent,
                                                              const QString &path, const QString &type);

    static QString staticClassName() { return QStringLiteral("QVZRScriptPathItem"); }
    QString className() const override { return staticClassName(); }

    // The file name without its extension.
    QString originalName() const override;
    // The action image "ActionTemplate".
    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;
    // The actions rule's item when the item belongs to that rule, else the
    // path item's parent.
    std::shared_ptr<QVZRItem> parentItem() const override;

    // As an action: no associated application, no precedence among an
    // application's actions.
    QString associatedApplication() const { return QString(); }
    qint64 associatedApplicationSortPrecedence() const { return 0; }
};

} // namespace zinnor
