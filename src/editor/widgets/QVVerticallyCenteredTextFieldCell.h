// A table cell whose text sits in the vertical middle of its row; text taller
// than the row keeps the usual place. Its editor takes the same rectangle,
// without inner margins and on the cell's background. Main thread only.
#pragma once

#include <QStyledItemDelegate>

class QVVerticallyCenteredTextFieldCell : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The inherited title rectangle, centred on the measured height of the
    // text laid out (wrapped) in it when that is smaller than the rectangle.
    static QRect titleRectForBounds(const QRect &bounds, const QRect &inheritedTitleRect, const QString &text,
                                    const QFont &font);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

private:
    QRect titleRect(const QStyleOptionViewItem &option) const;
};
