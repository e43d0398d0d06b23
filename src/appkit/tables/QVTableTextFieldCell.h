// Item delegates for the text columns of the settings and index windows:
// - QVTableTextFieldCell draws its text vertically centred in the row, and
//   in the highlighted-text colour on a selected row of the focused view
//   (whatever colour the model gives the text);
// - QVTemplateImageAndTextCell adds a square image at the left (the row's
//   decoration, else the delegate's own image), drawn in the icon's
//   selected mode on such a row, and keeps drawing and editing in the text
//   area right of it;
// - QVInaccessibleImageCell draws only the row's image, centred and scaled
//   to fit, never its text.
// Main thread only.
#pragma once

#include <QIcon>
#include <QStyledItemDelegate>

namespace zinnor {

class QVTableTextFieldCell : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Whether the row is drawn as the selection of the focused view.
    static bool isEmphasized(const QStyleOptionViewItem &option);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

class QVTemplateImageAndTextCell : public QVTableTextFieldCell
{
    Q_OBJECT
public:
    using QVTableTextFieldCell::QVTableTextFieldCell;

    // The image of rows whose model gives none.
    QIcon image() const { return m_image; }
    void setImage(const QIcon &image) { m_image = image; }

    // The square at the left of a cell of that frame (the zero rectangle
    // without an image), and the text area right of it.
    static QRectF imageRectForCellFrame(const QRectF &frame, bool hasImage);
    static QRectF textRectForCellFrame(const QRectF &frame, bool hasImage);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

    // The image a row shows: its decoration, else the delegate's image.
    QIcon imageForIndex(const QModelIndex &index) const;

protected:
    // The text pass draws no decoration: the image has its own square.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QIcon m_image;
};

class QVInaccessibleImageCell : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

} // namespace zinnor
