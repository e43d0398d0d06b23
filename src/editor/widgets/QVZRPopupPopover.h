// A popover: a small light panel that opens next to a control and holds one
// content view (the filter's matrix and its details). It is a Qt popup, so it
// takes the mouse while it is open: a press outside closes it, and a press
// that was already down when it opened ends with its release inside it (the
// press-drag-release choice of the filter button). Main thread only.
#pragma once

#include <QFrame>
#include <QPointer>

class QVBoxLayout;

namespace zinnor {

class QVZRPopupPopover : public QFrame
{
    Q_OBJECT
public:
    explicit QVZRPopupPopover(QWidget *parent = nullptr);

    QWidget *contentView() const { return m_content; }
    // Takes the view; the previous one is deleted.
    void setContentView(QWidget *view);
    bool isShown() const { return isVisible(); }
    // Opens beside the rectangle (global coordinates): below it for
    // Qt::BottomEdge, right of it for Qt::RightEdge; kept on the screen.
    void showRelativeToRect(const QRect &globalRect, Qt::Edge preferredEdge);
    // A press on this widget closes the popover without reaching the widget
    // again (the control that opened it: its press would open it anew).
    void setNoReplayWidget(QWidget *widget) { m_noReplay = widget; }

signals:
    void willShow();
    void willClose();
    void didClose();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVBoxLayout *m_layout = nullptr;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_noReplay;
    bool m_closing = false;
};

} // namespace zinnor
