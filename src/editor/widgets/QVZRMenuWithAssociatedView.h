// A context menu that remembers the view it was opened for, so that the
// command chosen in it finds its object (the script of a section of the
// Scripts tab). The view is not owned. Main thread only.
#pragma once

#include <QMenu>
#include <QPointer>

namespace zinnor {

class QVZRMenuWithAssociatedView : public QMenu
{
    Q_OBJECT
public:
    using QMenu::QMenu;
    QWidget *associatedView() const { return m_view; }
    void setAssociatedView(QWidget *view) { m_view = view; }

private:
    QPointer<QWidget> m_view;
};

} // namespace zinnor
