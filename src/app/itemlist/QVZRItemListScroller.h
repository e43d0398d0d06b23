// The style of the result list's scroll bar: a thin knob in the theme's
// scroller colour, rounded, with no track and no arrows, in a bar as wide as
// twice the theme's scroller padding plus its scroller width. The bar takes
// the theme of the main window (the first QVZRWindow); without one it keeps
// the platform style's width. The list's table view installs it on its
// vertical scroll bar. Main thread only.
#pragma once

#include <QProxyStyle>

namespace zinnor {

class QVZRTheme;

class QVZRItemListScroller : public QProxyStyle
{
    Q_OBJECT
public:
    QVZRItemListScroller();

    // Only this class may be shown as a transient (overlay) scroll bar, not
    // its subclasses.
    virtual bool isCompatibleWithOverlayScrollers() const;

    // The theme of the first main window, or null.
    static QVZRTheme *mainWindowTheme();
    // The bar's width: 2 × padding + width of the main window's theme, else
    // the platform's.
    int scrollerWidth(const QStyleOption *option, const QWidget *widget) const;
    // The knob within the platform's knob rectangle: the theme's width, its
    // right edge the padding inside the base rectangle's, the same height.
    static QRectF knobRect(const QRectF &baseKnob, qreal width, qreal padding);
    // Half the knob's width, rounded up to a whole point.
    static qreal knobCornerRadius(qreal knobWidth);

    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                         const QWidget *widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override;
};

} // namespace zinnor
