// The choices of the filter's popover: a column of QVZRMatrixButtonCell
// rows, one of them chosen (a checkmark before its title). A row is hovered
// from the pointer's entering and leaving, also while the mouse button is
// still held from the press on the filter button; releasing over a row
// chooses it just as a click does. After a choice no row stays hovered.
// The window controller is the rows' delegate and follows the hover to show
// the details of a choice. Main thread only.
#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QPointer>
#include <QWidget>

class QEvent;
class QVBoxLayout;

namespace zinnor {

class QVZRMatrixButtonCell;

// What a row tells its delegate; both optional.
class QVZRMatrixButtonCellDelegate
{
public:
    virtual ~QVZRMatrixButtonCellDelegate() = default;
    virtual void matrixButtonCellDidMouseEnter(QVZRMatrixButtonCell *, QEvent *) { }
    virtual void matrixButtonCellDidMouseExit(QVZRMatrixButtonCell *, QEvent *) { }
};

class QVZRMatrixButtonCell : public QAbstractButton
{
    Q_OBJECT
public:
    enum ImagePosition { ImageLeft, ImageRight };
    explicit QVZRMatrixButtonCell(const QString &title = QString(), int tag = 0, QWidget *parent = nullptr);

    int tag() const { return m_tag; }
    QVZRMatrixButtonCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVZRMatrixButtonCellDelegate *delegate) { m_delegate = delegate; }
    bool showsRightArrowImage() const { return m_showsRightArrow; }
    void setShowsRightArrowImage(bool shows);
    ImagePosition imagePosition() const { return m_imagePosition; }
    void setImagePosition(ImagePosition position);
    // The hover background; invalid: none. A row is hovered while it has one.
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &color);
    bool isHovered() const { return m_background.isValid(); }

    // The images drawn: the checkmark of a chosen row (white while hovered)
    // and the arrow of a row with details. Null when the editor lacks them.
    static QImage checkmarkImage(bool hovered);
    static QImage rightArrowImage();
    // The title's colour: the selected-item text colour while hovered.
    QColor titleColor() const;
    // Where the checkmark and the title go in a frame.
    QRect imageRectForFrame(const QRect &frame) const;
    QRect titleRectForFrame(const QRect &frame) const;
    QRect rightArrowRectForFrame(const QRect &frame) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_tag = 0;
    QVZRMatrixButtonCellDelegate *m_delegate = nullptr;
    bool m_showsRightArrow = false;
    ImagePosition m_imagePosition = ImageLeft;
    QColor m_background;
};

class QVZRPopoverMatrix : public QWidget
{
    Q_OBJECT
public:
    explicit QVZRPopoverMatrix(QWidget *parent = nullptr);

    QVZRMatrixButtonCell *addCell(const QString &title, int tag);
    QList<QVZRMatrixButtonCell *> cells() const { return m_cells; }
    QVZRMatrixButtonCell *cellWithTag(int tag) const;
    QVZRMatrixButtonCell *selectedCell() const;
    // Chooses the row without sending the action; false when no row has the tag.
    bool selectCellWithTag(int tag);
    // Rows report hovering from now on, while the mouse is dragged too.
    void updateTrackingAreas();

signals:
    // A row was chosen (clicked, or the mouse released over it).
    void action(int tag);

private:
    void cellClicked(QVZRMatrixButtonCell *cell);

    QVBoxLayout *m_layout = nullptr;
    QList<QVZRMatrixButtonCell *> m_cells;
};

} // namespace zinnor
