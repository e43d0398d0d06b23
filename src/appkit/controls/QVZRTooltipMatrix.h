// A matrix of small cells (the page dots of the welcome window's tour) that
// shows, while the pointer rests over a cell other than the selected one, a
// rounded bubble with that cell's title just above it. The bubble has one
// size for every cell (the largest title and the insets, in even points),
// fades in and out, glides from cell to cell, and tells its owner when it
// comes up and goes away. It lies over the rest of the window (a child of
// the window, above the matrix), so it may reach beyond the matrix.
// Main thread only.
#pragma once

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <optional>

class QGraphicsOpacityEffect;
class QPropertyAnimation;

namespace zinnor {

class QVZRTooltipBubble;

class QVZRTooltipMatrix : public QWidget
{
    Q_OBJECT
public:
    static constexpr int noColumn = -1;

    explicit QVZRTooltipMatrix(QWidget *parent = nullptr);
    ~QVZRTooltipMatrix() override;

    // The cells, their titles and their layout.
    void setMatrixSize(int rows, int columns);
    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }
    QString cellTitle(int row, int column) const;
    void setCellTitle(int row, int column, const QString &title);
    void setCellSize(const QSize &size);
    QSize cellSize() const { return m_cellSize; }
    void setIntercellSpacing(const QSize &spacing);
    QRect cellRect(int row, int column) const;
    // The cell under a point of the matrix; false between and outside cells.
    bool cellAtPoint(const QPoint &point, int *row, int *column) const;

    int selectedRow() const { return m_selectedRow; }
    int selectedColumn() const { return m_selectedColumn; }
    // Selects the cell and updates the bubble for it (which hides it).
    void selectCellAtRow(int row, int column);

    bool isShowingTooltip() const;
    int currentTooltipCellColumn() const { return m_currentColumn; }
    QString tooltipTitle() const;
    // The bubble's frame in the matrix's coordinates, and its size.
    QRectF tooltipFrame() const;
    QSize tooltipSize() const { return m_bubbleSize; }
    // One device pixel: 0.5 points on a display of scale 2, else 1.
    qreal tooltipBorderWidth() const { return m_borderWidth; }

    QFont tooltipFont() const { return m_tooltipFont.value_or(font()); }
    void setTooltipFont(const QFont &font);
    QColor tooltipTextColor() const;
    void setTooltipTextColor(const QColor &color);
    QColor tooltipBorderColor() const;
    void setTooltipBorderColor(const QColor &color);
    QColor tooltipBackgroundColor() const { return m_backgroundColor.value_or(QColor(Qt::white)); }
    void setTooltipBackgroundColor(const QColor &color);
    // Take effect at the next size computation (a font or title change).
    QMargins tooltipTextInsets() const { return m_insets; }
    void setTooltipTextInsets(const QMargins &insets) { m_insets = insets; }

    void setWillShowTooltipHandler(std::function<void()> handler) { m_willShow = std::move(handler); }
    void setDidHideTooltipHandler(std::function<void()> handler) { m_didHide = std::move(handler); }

    // Recomputes the bubble's size; call after changing titles.
    void noteCellTitlesDidChange();

    QSize sizeHint() const override;

    // The length of the fade and the glide, in milliseconds.
    static constexpr int animationDuration = 250;

signals:
    void cellClicked(int row, int column);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void updateFromPoint(const QPoint &point, bool animate);
    void updateForCell(int row, int column, bool animate);
    void showForColumn(int column, bool animate);
    void hideTooltip(bool animate);
    void placeBubble(int row, int column, bool animate);
    void fadeTo(qreal opacity, bool animate);
    void updateScale();
    void attachBubble();

    int m_rows = 1;
    int m_columns = 0;
    QStringList m_titles;
    QSize m_cellSize{10, 10};
    QSize m_spacing{6, 0};
    int m_selectedRow = 0;
    int m_selectedColumn = 0;
    int m_currentColumn = noColumn;
    qreal m_opacity = 0;
    QSize m_bubbleSize;
    QPointF m_bubbleCentre;
    qreal m_borderWidth = 1.0;
    std::optional<QFont> m_tooltipFont;
    std::optional<QColor> m_textColor;
    std::optional<QColor> m_borderColor;
    std::optional<QColor> m_backgroundColor;
    QMargins m_insets{4, 3, 4, 3};
    std::function<void()> m_willShow;
    std::function<void()> m_didHide;
    QPointer<QVZRTooltipBubble> m_bubble;
    QGraphicsOpacityEffect *m_effect = nullptr;
    QPointer<QPropertyAnimation> m_fade;
    QPointer<QPropertyAnimation> m_glide;
    QPointer<QWindow> m_watchedWindow;
};

} // namespace zinnor
