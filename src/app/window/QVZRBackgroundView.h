// The main window's background: the window's rounded shape in the theme's
// background colour with an optional inner shadow, the gradient strip behind
// the input area, the separator lines under it while the result list is open,
// and a focus frame while something is dragged over the window. The input
// area and the open result list are its children (QVZRWindow).
//
// The drawing is made once into a cached image and ordinary redraws copy it;
// a change of size, colour, corners, drag state, pixel ratio or theme drops
// the cache. While the window is being resized it draws directly (and leaves
// out the inner shadow while the list is open). It also gives the window the
// shape to mask itself with where no compositing manager draws translucent
// windows, and names the cursors of the resize handles. Main thread only.
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QWidget>

namespace zinnor {

class QVZRWindow;

class QVZRBackgroundView : public QWidget
{
    Q_OBJECT
public:
    // The cursors of the resize handles: a window at its minimum width can
    // only grow, so its handles point outward.
    enum class ResizeCursor { LeftRight, ResizeLeft, ResizeRight };

    explicit QVZRBackgroundView(QVZRWindow *window);

    // Corner bits: 1 top-left, 2 top-right, 4 bottom-left, 8 bottom-right.
    unsigned roundedCornerOptions() const { return m_roundedCornerOptions; }
    void setRoundedCornerOptions(unsigned options);
    // A colour in place of the theme's (the window manager's background
    // command); invalid: the theme's.
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);

    bool isDraggingDestination() const { return m_isDraggingDestination; }
    void setDraggingDestination(bool destination);
    void becomeDraggingDestination() { setDraggingDestination(true); }
    void resignDraggingDestination() { setDraggingDestination(false); }

    // Drops the window manager's colour and the cache.
    void themeDidChange();

    ResizeCursor resizeCursorForEdge(bool leftEdge) const;
    static QCursor cursor(ResizeCursor cursor);

    // The window's shape in the view's coordinates.
    QPainterPath shapePath() const;

    // Draws everything into the painter (the view's bounds); without high
    // quality the inner shadow is left out.
    void drawWithHighQuality(QPainter &painter, bool highQuality);
    // The cached image, null until drawn or after a change.
    const QImage &cachedImage() const { return m_cachedImage; }
    void invalidateCachedImage() { m_cachedImage = QImage(); }
    // Makes the image now when there is none: the window's first show
    // should not wait for its blurred inner shadow.
    void prepareCachedImage();
    // How often the drawing ran (into the cache or directly).
    quint64 drawingCount() const { return m_drawingCount; }

    // Signalled when the shape changed (corners, size).
    Q_SIGNAL void shapeDidChange();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void updateCachedImage();

    QVZRWindow *m_window;
    bool m_isDraggingDestination = false;
    QImage m_cachedImage;
    unsigned m_roundedCornerOptions = 15;
    QColor m_backgroundColor;
    quint64 m_drawingCount = 0;
};

} // namespace zinnor
