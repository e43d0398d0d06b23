// A layer that draws a text in a rectangle of its own over a nearly opaque
// white fill: the statistics window's row labels, whose rectangle and
// position grow and move with their bars (0.6 s, ease in and out). A label
// can take a temporary rectangle and position while the pointer hovers and
// go back to the saved ones afterwards. Main thread only.
#pragma once

#include "QVLayer.h"

#include <QFont>
#include <optional>

namespace zinnor {

class QVCAWidthGrowingTextLayer : public QVLayer
{
    Q_OBJECT
    Q_PROPERTY(QString string READ string WRITE setString)
    Q_PROPERTY(QRectF textRect READ textRect WRITE setTextRect)
    Q_PROPERTY(QFont font READ font WRITE setFont)
    Q_PROPERTY(int alignmentMode READ alignmentMode WRITE setAlignmentMode)
    Q_PROPERTY(int lineBreakMode READ lineBreakMode WRITE setLineBreakMode)
    Q_PROPERTY(QColor foregroundColor READ foregroundColor WRITE setForegroundColor)
public:
    // How a text wider than its rectangle is broken or cut.
    enum LineBreakMode {
        WordWrapping = 0,
        CharWrapping = 1,
        Clipping = 2,
        TruncatingHead = 3,
        TruncatingTail = 4,
        TruncatingMiddle = 5,
    };
    // The standard animation of the rectangle and the position.
    static constexpr int animationDuration = 600;

    explicit QVCAWidthGrowingTextLayer(QGraphicsItem *parent = nullptr);

    QString string() const { return valueForKey(QStringLiteral("string")).toString(); }
    void setString(const QString &string) { setValueForKey(QStringLiteral("string"), string); }
    QRectF textRect() const { return valueForKey(QStringLiteral("textRect")).toRectF(); }
    void setTextRect(const QRectF &rect) { setValueForKey(QStringLiteral("textRect"), rect); }
    // The text attributes; an invalid value (a null colour, a null font
    // variant, a negative mode) is ignored.
    QFont font() const { return valueForKey(QStringLiteral("font")).value<QFont>(); }
    void setFont(const QFont &font) { setValueForKey(QStringLiteral("font"), font); }
    int alignmentMode() const { return valueForKey(QStringLiteral("alignmentMode")).toInt(); }
    void setAlignmentMode(int alignment);
    int lineBreakMode() const { return valueForKey(QStringLiteral("lineBreakMode")).toInt(); }
    void setLineBreakMode(int mode);
    QColor foregroundColor() const { return valueForKey(QStringLiteral("foregroundColor")).value<QColor>(); }
    void setForegroundColor(const QColor &color);

    // The layer's place in its parent; while it moves, pos() runs toward it.
    QPointF position() const { return m_position; }
    void setPosition(const QPointF &position);

    // The size of the text in the font.
    QSizeF size() const;

    // Sets the rectangle, after animating to it from the current one when
    // asked to.
    void setTextRect(const QRectF &rect, bool animate);
    // Sets the position, after animating to it when asked to.
    void setPosition(const QPointF &position, bool animate);
    // Saves the current rectangle and position (replacing what was saved) and
    // sets these without animation.
    void setTemporaryTextRect(const QRectF &rect, const QPointF &position);
    // Sets the saved rectangle and position again without animation and
    // forgets them; nothing without saved values.
    void removeTemporaryValues();
    bool hasTemporaryValues() const { return m_temporary.has_value(); }

    bool needsDisplayForKey(const QString &key) const override;
    QVariant defaultValueForKey(const QString &key) const override;
    void drawInContext(QPainter &painter) override;

private:
    struct Saved
    {
        QRectF textRect;
        QPointF position;
    };
    QPointF m_position;
    std::optional<Saved> m_temporary;
    class QVariantAnimation *m_positionAnimation = nullptr;
};

} // namespace zinnor
