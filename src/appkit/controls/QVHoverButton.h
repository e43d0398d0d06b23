// A flat push button on a light rounded background that shows a thin grey
// rim while the pointer is over it and draws its image and title dimmed
// until it is hovered or pressed. The cell (QVHoverButtonCell) does the
// drawing and keeps the hover state; the button follows the pointer (enter
// and leave events arrive whether or not its window is active) and keeps the
// cell informed. Windows built in code place it. Main thread only.
#pragma once

#include <QPushButton>
#include <memory>

namespace zinnor {

class QVHoverButtonCell
{
public:
    // The grey of the rim while hovered, and of a dimmed title.
    static constexpr int hoverRimGrey = 210;
    static constexpr int dimmedTitleGrey = 128;
    static constexpr int pressedBackgroundGrey = 239;
    static constexpr qreal cornerRadius = 3;

    virtual ~QVHoverButtonCell() = default;

    bool isHovered() const { return m_hovered; }
    void setHovered(bool hovered) { m_hovered = hovered; }
    // Points added to the x origin of the image and of the title.
    qreal imageOriginOffset() const { return m_imageOriginOffset; }
    void setImageOriginOffset(qreal offset) { m_imageOriginOffset = offset; }
    qreal titleOriginOffset() const { return m_titleOriginOffset; }
    void setTitleOriginOffset(qreal offset) { m_titleOriginOffset = offset; }

    // Where the button's image and title go in the frame: image and title
    // side by side (4 points apart), centred together, each moved right by
    // its offset.
    QRectF imageRectForBounds(const QRectF &frame, const QPushButton &button) const;
    QRectF titleRectForBounds(const QRectF &frame, const QPushButton &button) const;

    // Draws the whole button: rim, background, image and title.
    virtual void drawWithFrame(QPainter &painter, const QRectF &frame, const QPushButton &button) const;

private:
    bool m_hovered = false;
    qreal m_imageOriginOffset = 0;
    qreal m_titleOriginOffset = 0;
};

class QVHoverButton : public QPushButton
{
    Q_OBJECT
public:
    explicit QVHoverButton(const QString &title = QString(), QWidget *parent = nullptr);
    ~QVHoverButton() override;

    QVHoverButtonCell &cell() { return *m_cell; }
    const QVHoverButtonCell &cell() const { return *m_cell; }
    // Replaces the cell (a subclass that draws differently); null is ignored.
    void setCell(std::unique_ptr<QVHoverButtonCell> cell);

    QSize sizeHint() const override;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::unique_ptr<QVHoverButtonCell> m_cell;
};

} // namespace zinnor
