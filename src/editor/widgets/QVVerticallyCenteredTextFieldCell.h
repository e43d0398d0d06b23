// A table cell whose text sits in the vertical middle of its row; text taller
// than the row keeps the usual place. Its editor takes the same rectangle,
// without inner margins and on the cell's background. In a view that does
// not wrap its text, a name too long for its cell ends in "…". The editor's
// sidebar names are such cells. Main thread only.
#pragma once

#include <QStyledItemDelegate>

class QLineEdit;

namespace zinnor {

class QVVerticallyCenteredTextFieldCell : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The inherited title rectangle, centred on the measured height of the
    // text laid out (wrapped) in it when that is smaller than the rectangle.
    // Without wrapping, the text is measured as one line.
    static QRect titleRectForBounds(const QRect &bounds, const QRect &inheritedTitleRect, const QString &text,
                                    const QFont &font, bool wraps = true);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

protected:
    // Sets up a field made for editing a cell: no frame or inner margins,
    // and the cell's background behind the text.
    static void setUpFieldEditor(QLineEdit *field, const QStyleOptionViewItem &option, const QModelIndex &index);

private:
    QRect titleRect(const QStyleOptionViewItem &option) const;
};

} // namespace zinnor
