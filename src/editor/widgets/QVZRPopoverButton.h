// The filter's button: a flat title with a small image beside it that opens
// a popover below itself. A click opens the popover and a second click
// closes it; pressing, dragging into the popover and releasing over a choice
// takes that choice, through the popover's hold on the mouse (no loop of its
// own). The button is highlighted while its popover is shown and sends no
// click of its own. QVZRPopoverButtonCell draws it: centred title and image
// with paddings around them. Main thread only.
#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QPointer>

#include "QVZRPopupPopover.h"

namespace zinnor {

class QVZRPopoverButtonCell
{
public:
    // Null: the title keeps the palette's colour.
    QColor foregroundColor() const { return m_foregroundColor; }
    void setForegroundColor(const QColor &color) { m_foregroundColor = color; }
    double horizontalPadding() const { return m_horizontalPadding; }
    void setHorizontalPadding(double padding) { m_horizontalPadding = padding; }
    double verticalPadding() const { return m_verticalPadding; }
    void setVerticalPadding(double padding) { m_verticalPadding = padding; }
    double textToImageSpacing() const { return m_textToImageSpacing; }
    void setTextToImageSpacing(double spacing) { m_textToImageSpacing = spacing; }

    // The size of title and image alone, and that size with the paddings:
    // 2 × the horizontal padding wider, the title's height + 2 × the
    // vertical padding tall.
    QSizeF inheritedCellSize(const QString &title, const QFont &font, const QImage &image) const;
    QSizeF cellSize(const QString &title, const QFont &font, const QImage &image) const;
    // The title's colour: with the highlight the palette's own; else the
    // foreground colour, or black at 0.251 while disabled.
    QColor titleColor(bool enabled, bool highlighted, const QPalette &palette) const;
    // The title and image group's horizontal place in the frame (the frame's
    // own x not added).
    QRectF titleRect(const QRectF &frame, const QString &title, const QFont &font, const QImage &image) const;
    QRectF imageRect(const QRectF &frame, const QString &title, const QFont &font, const QImage &image) const;
    void draw(QPainter *painter, const QRectF &frame, const QString &title, const QFont &font, const QImage &image,
              bool enabled, bool highlighted, const QPalette &palette) const;

private:
    QColor m_foregroundColor;
    double m_horizontalPadding = 0;
    double m_verticalPadding = 0;
    double m_textToImageSpacing = 0;
};

class QVZRPopoverButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit QVZRPopoverButton(QWidget *parent = nullptr);

    QVZRPopoverButtonCell *cell() { return &m_cell; }
    QVZRPopupPopover *popover() const { return m_popover; }
    // Takes the popover (owned from now on) and follows its showing and closing.
    void setPopover(QVZRPopupPopover *popover);
    // The image beside the title.
    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    bool isHighlighted() const { return m_highlighted; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void openOrClose();

    QVZRPopoverButtonCell m_cell;
    QPointer<QVZRPopupPopover> m_popover;
    QImage m_image;
    bool m_highlighted = false;
};

} // namespace zinnor
