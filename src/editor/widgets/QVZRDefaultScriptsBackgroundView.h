// One section of the Scripts tab (the default, suggestions or action-URL
// script): a 72-point header with the script's name, type and buttons over a
// details view with its options. The section hands its double click on the
// header and its context menu to a delegate (the window controller), draws a
// faint rounded highlight while its menu is open, and remembers its expanded
// frame so a collapsed section knows how far to grow again. Main thread only.
#pragma once

#include <QRect>
#include <QWidget>

class QMenu;

namespace zinnor {

class QVZRDefaultScriptsBackgroundView;

class QVZRDefaultScriptsBackgroundViewDelegate
{
public:
    virtual ~QVZRDefaultScriptsBackgroundViewDelegate() = default;
    // A double click on the header strip.
    virtual void doubleActionForView(QVZRDefaultScriptsBackgroundView *) { }
    // The section's context menu (shown and then left to the caller's
    // ownership rules: it is deleted when it closes), or null for none.
    virtual QMenu *menuForView(QVZRDefaultScriptsBackgroundView *) { return nullptr; }
};

class QVZRDefaultScriptsBackgroundView : public QWidget
{
    Q_OBJECT
public:
    // The height of the header strip, and of a collapsed section.
    static constexpr int headerHeight = 72;

    explicit QVZRDefaultScriptsBackgroundView(QWidget *parent = nullptr);

    QVZRDefaultScriptsBackgroundViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVZRDefaultScriptsBackgroundViewDelegate *delegate) { m_delegate = delegate; }
    bool drawsContextualHighlight() const { return m_highlight; }
    void setDrawsContextualHighlight(bool on);
    // The expanded frame, in the parent's coordinates.
    QRect cachedViewFrame() const { return m_cachedFrame; }
    void setCachedViewFrame(const QRect &frame) { m_cachedFrame = frame; }
    void updateCachedViewFrame() { m_cachedFrame = geometry(); }
    // The menu a right click shows (the delegate's), or null.
    QMenu *menu();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QVZRDefaultScriptsBackgroundViewDelegate *m_delegate = nullptr;
    bool m_highlight = false;
    // The press of a double click was seen; its release decides.
    bool m_secondClick = false;
    QRect m_cachedFrame;
};

} // namespace zinnor
