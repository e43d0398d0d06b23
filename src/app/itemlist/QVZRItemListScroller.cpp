/*
 * Replaces the scroll bar's metrics, geometry and drawing and leaves other controls to a base
 * style. Geometry is computed here for the groove, the knob and the two page areas, so the areas
 * the mouse hits tile the full length of the bar. Drawing starts from that same knob rectangle and
 * narrows it to the theme's width. The bar's width comes from the first main window's theme, while
 * the colour and the knob come from the theme of the window that holds the bar.
 */
#include "QVZRItemListScroller.h"

#include "QVBezierPath.h"
#include "QVZRTheme.h"
#include "QVZRWindow.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionSlider>
#include <cmath>
#include <typeinfo>

namespace zinnor {

// Naming the style makes the proxy create its own base instance. Passing the application's style
// object itself would hand its ownership to this proxy.
QVZRItemListScroller::QVZRItemListScroller()
    : QProxyStyle(QApplication::style() ? QApplication::style()->name() : QString())
{
}

bool QVZRItemListScroller::isCompatibleWithOverlayScrollers() const
{
    // Compares the exact dynamic type, so a subclass answers false without overriding anything; a
    // qobject_cast would accept it.
    return typeid(*this) == typeid(QVZRItemListScroller);
}

namespace {

// The theme of the widget's main window, else of the first main window.
QVZRTheme *themeForWidget(const QWidget *widget)
{
    if (const auto *window = qobject_cast<const QVZRWindow *>(widget ? widget->window() : nullptr))
        return window->theme().get();
    return QVZRItemListScroller::mainWindowTheme();
}

} // namespace

QVZRTheme *QVZRItemListScroller::mainWindowTheme()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<QVZRWindow *>(widget))
            return window->theme().get();
    return nullptr;
}

int QVZRItemListScroller::scrollerWidth(const QStyleOption *option, const QWidget *widget) const
{
    Q_UNUSED(widget)
    if (QVZRTheme *theme = mainWindowTheme())
        return int(std::lround(2 * theme->itemListScrollerPadding() + theme->itemListScrollerWidth()));
    return QProxyStyle::pixelMetric(PM_ScrollBarExtent, option, widget);
}

// A base knob at x 0, 11 wide, with width 7 and padding 2 gives x = 0 + 11 - 7 - 2 = 2, leaving 2
// free on the right.
QRectF QVZRItemListScroller::knobRect(const QRectF &baseKnob, qreal width, qreal padding)
{
    return {baseKnob.x() + baseKnob.width() - width - padding, baseKnob.y(), width, baseKnob.height()};
}

qreal QVZRItemListScroller::knobCornerRadius(qreal knobWidth)
{
    // A knob 7 wide gets the radius 4.
    return std::ceil(knobWidth / 2);
}

int QVZRItemListScroller::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    if (metric == PM_ScrollBarExtent)
        return scrollerWidth(option, widget);
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int QVZRItemListScroller::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                                    QStyleHintReturn *returnData) const
{
    if (hint == SH_ScrollBar_Transient)
        return isCompatibleWithOverlayScrollers() ? 1 : 0;
    if (hint == SH_ScrollBar_ContextMenu)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QRect QVZRItemListScroller::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                                           SubControl subControl, const QWidget *widget) const
{
    if (control != CC_ScrollBar)
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (!slider)
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    const QRect bounds = slider->rect;
    const bool vertical = slider->orientation == Qt::Vertical;
    const int length = vertical ? bounds.height() : bounds.width();
    switch (subControl) {
    // An empty rectangle gives the arrow buttons no area to hit, and the groove below can take the
    // whole bar.
    case SC_ScrollBarAddLine:
    case SC_ScrollBarSubLine:
        // No arrows.
        return {};
    case SC_ScrollBarGroove:
        return bounds;
    case SC_ScrollBarSlider:
    case SC_ScrollBarAddPage:
    case SC_ScrollBarSubPage: {
        const int range = slider->maximum - slider->minimum;
        // A knob is at least 20 long so that it can be grabbed; on a shorter bar the minimum drops
        // to the bar's length, which keeps the bounds of qBound in order.
        const int minimumKnob = qMin(length, 20);
        // The knob's share of the bar is the page's share of the content: length 200, range 300
        // and page 100 give 200 * 100 / 400 = 50. The product is taken in 64 bits because long
        // lists could overflow an int.
        int knob = range + slider->pageStep > 0
            ? int(qint64(length) * slider->pageStep / (qint64(range) + slider->pageStep))
            : length;
        knob = qBound(minimumKnob, knob, length);
        // The knob travels over the length it does not cover itself. In the example above that is
        // 150, so slider position 150 of 300 puts it at 75.
        const int position = sliderPositionFromValue(slider->minimum, slider->maximum, slider->sliderPosition,
                                                     length - knob, slider->upsideDown);
        QRect rect;
        if (subControl == SC_ScrollBarSlider)
            rect = vertical ? QRect(bounds.x(), bounds.y() + position, bounds.width(), knob)
                            : QRect(bounds.x() + position, bounds.y(), knob, bounds.height());
        else if (subControl == SC_ScrollBarSubPage)
            rect = vertical ? QRect(bounds.x(), bounds.y(), bounds.width(), position)
                            : QRect(bounds.x(), bounds.y(), position, bounds.height());
        else
            rect = vertical ? QRect(bounds.x(), bounds.y() + position + knob, bounds.width(),
                                    length - position - knob)
                            : QRect(bounds.x() + position + knob, bounds.y(), length - position - knob,
                                    bounds.height());
        // Mirrors a horizontal bar in right-to-left layouts; vertical parts span the full width
        // and stay where they are.
        return visualRect(slider->direction, bounds, rect);
    }
    default:
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    }
}

void QVZRItemListScroller::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                              QPainter *painter, const QWidget *widget) const
{
    if (control != CC_ScrollBar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // No track: only the knob, and only when there is something to scroll.
    const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option);
    QVZRTheme *theme = themeForWidget(widget);
    if (!slider || !theme || slider->maximum <= slider->minimum)
        return;
    // Asking subControlRect keeps the drawn knob at the same place along the bar as the area that
    // reacts to the mouse.
    const QRectF base = subControlRect(CC_ScrollBar, option, SC_ScrollBarSlider, widget);
    const qreal width = theme->itemListScrollerWidth();
    const QRectF knob = knobRect(base, width, theme->itemListScrollerPadding());
    const qreal radius = knobCornerRadius(knob.width());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(bezierPathWithRoundedRect(knob, radius), theme->itemListScrollerColor());
    painter->restore();
}

} // namespace zinnor

#include "moc_QVZRItemListScroller.cpp"
