// An image cell that draws template images (shapes whose colour does not
// matter) either in a tint colour, with an optional shadow, or in the colour
// that suits the background they are drawn on: dark shapes on a light
// background, white ones on a dark background. Every image is scaled
// proportionally and centred in the frame. The result list's icons, the
// input area and the theme's icon drawing call it directly;
// QVTemplateImageView draws its image through it. Main thread only.
#pragma once

#include "QVImage.h"
#include "QVShadow.h"

#include <QColor>
#include <QPainter>
#include <QRectF>

class QWidget;

namespace zinnor {

class QVTemplateImageCell
{
public:
    // The background a template image is drawn for.
    enum BackgroundStyle : unsigned {
        AutomaticBackground = 0, // chosen by automaticTemplateImageBackgroundStyle()
        LightBackground = 1,
        DarkBackground = 2,
    };

    QVTemplateImageCell() = default;
    explicit QVTemplateImageCell(const QVImage &image) : m_image(image) { }
    virtual ~QVTemplateImageCell() = default;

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
    // is highlighted with the emphasised selection colour (the view, when
    // given, shows its selection in the desktop's active highlight colour:
    // it is in the active window), else light.
    virtual unsigned automaticTemplateImageBackgroundStyle(const QRectF &frame, const QWidget *view = nullptr) const;
    // The background that a template style stands for: dark for 2, else light.
    static unsigned backgroundStyleForTemplateImageBackgroundStyle(unsigned style)
    {
        return style == DarkBackground ? DarkBackground : LightBackground;
    }

    // Where the image is drawn for the frame: the largest rectangle of the
    // image's proportions centred in the frame (not rounded); the frame itself
    // without an image or when the cell does not scale proportionally.
    QRectF scaledImageDrawingRectForCellFrame(const QRectF &frame) const;
    // The same rule for any image size (a view drawing any image).
    static QRectF scaledRectForImageSize(const QSizeF &imageSize, const QRectF &frame);

    // Draws the image into the frame at the opacity. A template image takes
    // the tint (an invalid or fully transparent colour: no tint), with the
    // shadow only when both tint and shadow colour are visible; other images
    // are drawn as they are. Nothing without an image. The view, when given,
    // decides the automatic background.
    void drawWithFrame(QPainter &painter, const QRectF &frame, const QColor &tintColor = QColor(),
                       const QVShadow *shadow = nullptr, qreal fraction = 1.0, const QWidget *view = nullptr);

private:
    QVImage m_image;
    bool m_highlighted = false;
    bool m_scalesProportionally = true;
    unsigned m_templateImageBackgroundStyle = AutomaticBackground;
    unsigned m_backgroundStyle = LightBackground;
};

} // namespace zinnor
