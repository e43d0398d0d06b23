// How a result row draws an item's title: the part to emphasize and the
// sizes to use. Items whose titles carry emphasis (matched characters,
// calculator results) implement QVZRItemListTitleEmphasis; the result list's
// row cell asks it, with the options zeroed, and draws every other item's
// title plainly. Main thread.
#pragma once

#include "QVRange.h"

#include <QString>

namespace zinnor {

class QVZRDisplayContext;

struct QVZRItemListTitleOptions
{
    // Part of the title drawn emphasized; length 0 means none.
    QVRange emphasizedRange;
    // The emphasized part uses the increased title size.
    bool emphasisUsesIncreasedFontSize = false;
    // With a non-empty emphasized range, the whole title uses the decreased size.
    bool usesDecreasedFontSize = false;
};

class QVZRItemListTitleEmphasis
{
public:
    virtual ~QVZRItemListTitleEmphasis() = default;
    // The title for the list, filling the options.
    virtual QString itemListTitleForDisplayContext(const QVZRDisplayContext *context,
                                                   QVZRItemListTitleOptions *options) const = 0;
};

} // namespace zinnor
