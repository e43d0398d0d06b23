// One piece of the input area's title line (the title, the separator, the
// subtitle or the action name): a string with its font, an optional baseline
// offset, and a horizontal origin. Its frame has the string's width and the
// font's height and sits centred on the view by the font's cap height. The
// input area lays the pieces out once and draws them with the colours and
// shadows of the moment added. Main thread only.
#pragma once

#include "QVShadow.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <optional>

class QPainter;
class QWidget;

namespace zinnor {

class QVZRTitleComponent
{
public:
    // What a component is drawn with, on top of its own font.
    struct Attributes
    {
        QColor foregroundColor;
        std::optional<QVShadow> shadow;
        std::optional<double> baselineOffset; // points up
    };

    // An empty string for a null one; the view is kept weakly.
    QVZRTitleComponent(const QString &string, const QFont &font, QWidget *parentView,
                       std::optional<double> baselineOffset = std::nullopt);

    const QString &string() const { return m_string; }
    const QFont &font() const { return m_font; }
    std::optional<double> baselineOffset() const { return m_baselineOffset; }
    double originX() const { return m_originX; }
    void setOriginX(double x) { m_originX = x; }

    // In the view's coordinates (y downward): x = the origin, the string's
    // width, the font's ascent plus descent high, its top placed so that the
    // font's cap height is centred on the view's height (whole points).
    QRectF componentFrame() const;
    // Draws the string with the attributes added in the component's frame.
    void drawWithAdditionalAttributes(QPainter &painter, const Attributes &attributes) const;

private:
    QString m_string;
    QFont m_font;
    QPointer<QWidget> m_parentView;
    std::optional<double> m_baselineOffset;
    double m_originX = 0;
};

} // namespace zinnor
