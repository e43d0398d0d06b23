// A path item that is not kept in the index: made on the fly by browsing,
// dropped or pasted paths, link targets and search results (the factories
// itemWithPath() and itemWithFile()). It belongs to no rule and never shows
// the alias name the user gave the indexed item of the same path; its
// identifier is the same, so habits recorded for it still apply.
#pragma once

#include "QVZRPathItem.h"

namespace zinnor {

class QVZRTemporaryPathItem : public QVZRPathItem
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRTemporaryPathItem"); }
    QString className() const override { return staticClassName(); }

    // The file name as the file manager shows it; a sync client's folder
    // the name the client is shown by ("Nextcloud (Work)").
    QString originalName() const override;
    QString aliasName() const override { return QString(); }
    // Among its own siblings, the list's enforced subtitle setting.
    bool shouldShowItemListSubtitleForDisplayContext(const QVZRDisplayContext *context) const override;
};

} // namespace zinnor
