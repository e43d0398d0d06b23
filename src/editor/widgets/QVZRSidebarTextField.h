// A text field inside a row of a list (the sidebar's names): it takes the
// keyboard focus only in a selected row, so the Tab key passes it by and the
// click on an unselected row selects the row instead of starting to edit.
// Outside a list it behaves as any field. Main thread only.
#pragma once

#include <QLineEdit>

class QAbstractItemView;

namespace zinnor {

class QVZRSidebarTextField : public QLineEdit
{
    Q_OBJECT
public:
    explicit QVZRSidebarTextField(QWidget *parent = nullptr);

    // Whether the field would take the focus now: never for the Tab key,
    // and inside a list only while its row is selected.
    bool acceptsFirstResponder(Qt::FocusReason reason) const;
    // The list the field lies in (its nearest ancestor of that kind), and the
    // row it lies in there (-1 outside a list).
    QAbstractItemView *enclosingItemView() const;
    int enclosingRow() const;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

} // namespace zinnor
