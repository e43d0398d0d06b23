// The image cell with which the result list's rows draw item icons: the
// theme drawing (QVZRThemeDrawing) sets its image and the row's selection
// before each icon and lets it draw into the icon's frame. One cell is shared
// by every row (sharedCell()).
//
// It draws as any template image cell does, except that in the result list a
// selected row counts as a dark background whatever colour the theme gives
// the selection. Main thread only.
#pragma once

#include "QVTemplateImageCell.h"

namespace zinnor {

class QVZRItemListImageCell : public QVTemplateImageCell
{
public:
    // The cell the rows' icons are drawn with.
    static QVZRItemListImageCell &sharedCell();

    // Dark while the cell is highlighted (the row is selected), else light.
    unsigned automaticTemplateImageBackgroundStyle(const QRectF &frame, const QWidget *view = nullptr) const override;
};

} // namespace zinnor
