// A URL typed without its scheme ("site/page"): it opens the completed URL
// (https:// in front) but copies as the text that was typed. Made by
// QVZRItemFactories::itemWithURLFragment() for typed and pasted text.
#pragma once

#include "QVZRURLItem.h"

namespace zinnor {

class QVZRURLFragmentItem : public QVZRURLItem
{
public:
    using QVZRURLItem::QVZRURLItem;

    static QString staticClassName() { return QStringLiteral("QVZRURLFragmentItem"); }
    QString className() const override { return staticClassName(); }
    // The fragment as it was typed.
    QString pasteboardString() const override { return originalName(); }
};

} // namespace zinnor
