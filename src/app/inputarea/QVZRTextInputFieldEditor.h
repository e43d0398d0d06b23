// The drawing of the main window's text input field: the placeholder in the
// theme's colour while the field is empty, and an insertion point shaped by
// the theme ("textInputCursorThickness" wide, its corners rounded by
// "textInputCursorRoundness" × thickness / 2, in "textInputCursorColor",
// drawn without blinking). A thickness of 0 leaves the insertion point to
// the platform. QVZRTextInputTextField draws through it. Main thread only.
#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace zinnor {

class QVZRTextInputFieldEditor
{
public:
    struct Style
    {
        double cursorThickness = 0;
        double cursorRoundness = 0;
        QColor cursorColor;
        QColor placeholderColor;
        bool smoothFonts = true;
    };

    // The insertion point's rectangle for the platform's one: aligned outward
    // to the device pixels, then the thickness wide with its top on a whole
    // point; the rectangle itself for thickness 0.
    static QRectF customInsertionPointRect(const QRectF &rect, double thickness, double devicePixelRatio);
    // The rectangle to redraw for one the platform asks: an insertion point
    // (1 point wide once aligned) grows to the custom one.
    static QRectF redisplayRect(const QRectF &rect, double thickness, double devicePixelRatio);
    // The corner radius of the insertion point.
    static double cursorRadius(const Style &style) { return style.cursorThickness * style.cursorRoundness * 0.5; }
    // Fills the custom insertion point (for either blink state).
    static void drawInsertionPoint(QPainter &painter, const QRectF &rect, const Style &style);
    // The placeholder at the point (its top left), in the field's font.
    static void drawPlaceholder(QPainter &painter, const QPointF &origin, const QString &placeholder, const QFont &font,
                                const Style &style);
};

} // namespace zinnor
