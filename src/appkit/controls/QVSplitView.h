// A split view whose divider a window may drag from its own mouse-down (the
// index window's rule list drags its right edge): the delegate limits and
// snaps the width, and the view reports live resizing, which it ends and
// starts again while the pointer rests for 0.3 s, so that views drawn
// simply during the drag draw fully then. Main thread only.
#pragma once

#include <QSplitter>
#include <QTimer>

class QMouseEvent;

namespace zinnor {

class QVSplitView;

class QVSplitViewDelegate
{
public:
    virtual ~QVSplitViewDelegate() = default;
    // The smallest and largest width of subview index, and the width it
    // snaps to, given the proposed value; the defaults keep it.
    virtual qreal constrainMinCoordinate(QVSplitView *, qreal proposed, int index)
    {
        (void)index;
        return proposed;
    }
    virtual qreal constrainMaxCoordinate(QVSplitView *, qreal proposed, int index)
    {
        (void)index;
        return proposed;
    }
    virtual qreal constrainSplitPosition(QVSplitView *, qreal proposed, int index)
    {
        (void)index;
        return proposed;
    }
};

class QVSplitView : public QSplitter
{
    Q_OBJECT
public:
    explicit QVSplitView(QWidget *parent = nullptr);

    QVSplitViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVSplitViewDelegate *delegate) { m_delegate = delegate; }
    bool inLiveResize() const { return m_liveResize; }

    // Drags the right edge of subview index from the press until the left
    // button is released: the width follows the pointer within the
    // delegate's limits; the next subview gives up what it gains. Runs a
    // nested event loop that takes the window's moves and the release.
    void resizeSubviewAtIndex(int index, const QMouseEvent &mouseDown);

    // How long the pointer rests before the view draws fully, in ms.
    static constexpr int restInterval = 300;

signals:
    void liveResizeChanged(bool inLiveResize);

private:
    void setLiveResize(bool on);
    void setSubviewWidth(int index, int width);

    QVSplitViewDelegate *m_delegate = nullptr;
    bool m_liveResize = false;
    QTimer m_flush;
};

} // namespace zinnor
