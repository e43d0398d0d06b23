// The image cell with which the result list's rows draw item icons: the
// theme drawing (QVZRThemeDrawing) sets its image and the row's selection
// before each icon and lets it draw into the icon's frame. One cell is shared
// by every row (sharedCell()).
//
// It draws as a template image cell does: the image scaled proportionally
// and centred in the frame; a template image (a shape whose colour does not
// matter) either in a tint colour, with a shadow, or, without a tint, in the
// colour that suits the background it is drawn on: dark shapes on a light
// background, white ones on a dark background. The background is given, or
// chosen automatically: in the result list a selected row counts as a dark
// background, whatever colour the theme gives the selection. Main thread only.
#pragma once

#include "QVImage.h"
#include "QVShadow.h"

#include <QColor>
#include <QPainter>
#include <QRectF>

class QVZRItemListImageCell
{
public:
    // The background a template image is drawn for.
    enum BackgroundStyle : unsigned {
        AutomaticBackground = 0, // chosen by automaticTemplateImageBackgroundStyle()
        LightBackground = 1,
        DarkBackground = 2,
    };

    QVZRItemListImageCell() = default;
    virtual ~QVZRItemListImageCell() = default;

    // The cell the rows' icons are drawn with.
    static QVZRItemListImageCell &sharedCell();

    const QVImage &image() const { return m_image; }
    void setImage(const QVImage &image) { m_image = image; }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted) { m_highlighted = highlighted; }
    // Scales the image proportionally up or down (the default); otherwise the
    // image fills the frame.
    bool scalesProportionally() const { return m_scalesProportionally; }
    void setScalesProportionally(bool scales) { m_scalesProportionally = scales; }
    unsigned templateImageBackgroundStyle() const { return m_templateImageBackgroundStyle; }
    void setTemplateImageBackgroundStyle(unsigned style) { m_templateImageBackgroundStyle = style; }
    // The background the last template drawing without a tint was made for;
    // kept until the next drawing.
    unsigned backgroundStyle() const { return m_backgroundStyle; }

    // The background chosen when the style is automatic: dark while the cell
    // is highlighted (the row is selected), else light.
    virtual unsigned automaticTemplateImageBackgroundStyle(const QRectF &frame) const;

    // Where the image is drawn for the frame: the largest rectangle of the
    // image's proportions centred in the frame (not rounded); the frame itself
    // without an image or when the cell does not scale proportionally.
    QRectF scaledImageDrawingRectForCellFrame(const QRectF &frame) const;

    // Draws the image into the frame at the opacity. A template image takes
    // the tint (an invalid or fully transparent colour: no tint), with the
    // shadow only when both tint and shadow colour are visible; other images
    // are drawn as they are. Nothing without an image.
    void drawWithFrame(QPainter &painter, const QRectF &frame, const QColor &tintColor = QColor(),
                       const QVShadow *shadow = nullptr, qreal fraction = 1.0);

private:
    QVImage m_image;
    bool m_highlighted = false;
    bool m_scalesProportionally = true;
    unsigned m_templateImageBackgroundStyle = AutomaticBackground;
    unsigned m_backgroundStyle = LightBackground;
};
