// A URL offered as a live suggestion while the user types; choosing it
// replaces the typed text. Made by the text input handlers.
#pragma once

#include "QVZRURLItem.h"

namespace zinnor {

class QVZRURLSuggestionItem : public QVZRURLItem
{
public:
    using QVZRURLItem::QVZRURLItem;

    static QString staticClassName() { return QStringLiteral("QVZRURLSuggestionItem"); }
    QString className() const override { return staticClassName(); }
    QString iconName(bool highlighted) const override
    {
        Q_UNUSED(highlighted)
        return QStringLiteral("Web/URL");
    }
    bool shouldShowItemListSubtitleForDisplayContext(const QVZRDisplayContext *context) const override
    {
        Q_UNUSED(context)
        return true;
    }
    qint64 textInputSuggestionReplacementBehavior() const override { return 1; }
};

} // namespace zinnor
