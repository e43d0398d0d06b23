// The small views Orvelle's editor window is built from: each hands a
// decision to the window controller or draws the window's light look.
// - QVZRDraggingDelegatingView: hands drag and drop to a delegate and draws
//   a blue drop highlight while a drop it accepts hovers over it;
// - QVGradientBackgroundView: a gradient with top and bottom rules that can
//   also move its window when dragged;
// - QVZRComponentEditorBox: a titled group drawn as its title over a thin
//   rule, without border or fill;
// - QVZREventForwardingScrollView: a scroll area that leaves the wheel to
//   the view around it;
// - QVZRComponentEditorOutlineView: the sidebar, where the click that selects
//   a row does not also start editing inside it;
// - QVLightThemedHeaderView: a flat table header.
// The custom table and the menu that remembers its view are in widgets/.
// The window's coordinates start at the top left, so no view needs to be
// flipped. Main thread only.
#pragma once

#include <QGradientStops>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTableView>
#include <QTreeView>
#include <QWidget>
#include <optional>

#include "QVZRCustomMenuAndDrawingTableView.h"
#include "QVZRMenuWithAssociatedView.h"

class QDragEnterEvent;
class QDragMoveEvent;
class QDragLeaveEvent;
class QDropEvent;

namespace zinnor {

// What a dragging view asks. Each answer is optional: nothing means the
// delegate has no opinion and the view's default holds.
class QVZRDraggingDelegate
{
public:
    virtual ~QVZRDraggingDelegate() = default;
    virtual std::optional<Qt::DropActions> viewDraggingEntered(QWidget *, QDragEnterEvent *) { return std::nullopt; }
    virtual std::optional<Qt::DropActions> viewDraggingUpdated(QWidget *, QDragMoveEvent *) { return std::nullopt; }
    virtual void viewDraggingExited(QWidget *) { }
    virtual std::optional<bool> viewPerformDragOperation(QWidget *, QDropEvent *) { return std::nullopt; }
};

class QVZRDraggingDelegatingView : public QWidget
{
    Q_OBJECT
public:
    explicit QVZRDraggingDelegatingView(QWidget *parent = nullptr);
    QVZRDraggingDelegate *draggingDelegate() const { return m_delegate; }
    void setDraggingDelegate(QVZRDraggingDelegate *delegate) { m_delegate = delegate; }
    bool drawsDraggingHighlight() const { return m_highlight; }
    // Whether a drop the delegate takes is highlighted (the default).
    bool showsDraggingHighlight() const { return m_showsHighlight; }
    void setShowsDraggingHighlight(bool shows) { m_showsHighlight = shows; }
    // Whether the last drop was taken.
    bool lastDropTaken() const { return m_lastDropTaken; }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QVZRDraggingDelegate *m_delegate = nullptr;
    bool m_highlight = false;
    bool m_showsHighlight = true;
    bool m_lastDropTaken = false;
    // What the delegate answered for the drag over the view.
    Qt::DropActions m_acceptedActions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
};

class QVGradientBackgroundView : public QWidget
{
    Q_OBJECT
public:
    explicit QVGradientBackgroundView(QWidget *parent = nullptr);

    const QGradientStops &gradient() const { return m_gradient; }
    void setGradient(const QGradientStops &gradient);
    // Degrees, kept between 0 and 359.
    double gradientAngle() const { return m_angle; }
    void setGradientAngle(double angle);
    QPainter::CompositionMode gradientCompositingOperation() const { return m_composition; }
    void setGradientCompositingOperation(QPainter::CompositionMode mode) { m_composition = mode; }
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color);
    QColor borderShadowColor() const { return m_borderShadowColor; }
    void setBorderShadowColor(const QColor &color);
    double topBorderWidth() const { return m_topBorderWidth; }
    void setTopBorderWidth(double width);
    double bottomBorderWidth() const { return m_bottomBorderWidth; }
    void setBottomBorderWidth(double width);
    bool mouseCanMoveWindow() const { return m_mouseCanMoveWindow; }
    void setMouseCanMoveWindow(bool can) { m_mouseCanMoveWindow = can; }
    // How often a change asked for a repaint (a value equal to the stored one does not).
    int redisplayRequests() const { return m_redisplays; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void redisplay();

    QGradientStops m_gradient;
    double m_angle = 0;
    QPainter::CompositionMode m_composition = QPainter::CompositionMode_SourceOver;
    QColor m_borderColor;
    QColor m_borderShadowColor;
    double m_topBorderWidth = 0;
    double m_bottomBorderWidth = 0;
    bool m_mouseCanMoveWindow = false;
    QPoint m_pressLocation;
    QPoint m_windowOrigin;
    int m_redisplays = 0;
};

class QVZRComponentEditorBox : public QWidget
{
    Q_OBJECT
public:
    explicit QVZRComponentEditorBox(const QString &title = QString(), QWidget *parent = nullptr);
    QString title() const { return m_title; }
    void setTitle(const QString &title);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
};

class QVZREventForwardingScrollView : public QScrollArea
{
    Q_OBJECT
public:
    using QScrollArea::QScrollArea;

protected:
    void wheelEvent(QWheelEvent *event) override;
};

class QVZRComponentEditorOutlineView : public QTreeView
{
    Q_OBJECT
public:
    using QTreeView::QTreeView;

protected:
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private:
    bool m_ignoreNextClickEdit = false;
};

class QVLightThemedHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    explicit QVLightThemedHeaderView(Qt::Orientation orientation = Qt::Horizontal, QWidget *parent = nullptr);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_pressedSection = -1;
};

} // namespace zinnor
