// A container that sets the size of its window: the update window swaps its
// announcement, download and error views with makeMainViewOfWindow(), and
// folds its release notes away with makeSubviewCollapsed(). The window
// keeps its top edge (and, when the view changes, its horizontal centre);
// the view fills the window's content and follows its size. The minimum
// size travels with the view to the window.
//
// Views that the window held before are taken out of it, not deleted: the
// window's controller keeps the views it swaps. Main thread only.
#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

class QPropertyAnimation;

namespace zinnor {

class QVWindowResizingView : public QWidget
{
    Q_OBJECT
public:
    explicit QVWindowResizingView(QWidget *parent = nullptr);

    QSize minSize() const { return m_minSize; }
    // Stores the size; a smaller frame grows to it at once.
    void setMinSize(const QSize &size);

    // Makes the view the window's only content, the window sized to hold it
    // about its top centre, with the view's minimum size and no maximum.
    void makeMainViewOfWindow(QWidget *window, bool animate);
    // Hides (collapse) or shows a subview and shrinks or grows the window
    // (or, outside a window, the view) by its height, keeping the top edge.
    void makeSubviewCollapsed(QWidget *subview, bool collapse);

    // The length of the window's frame animations, in milliseconds.
    static constexpr int animationDuration = 200;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setWindowGeometry(QWidget *window, const QRect &geometry, bool animate);

    QSize m_minSize;
    QPointer<QWidget> m_window;
    QPointer<QPropertyAnimation> m_animation;
};

} // namespace zinnor
