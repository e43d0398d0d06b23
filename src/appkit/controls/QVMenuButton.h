// A button of the settings windows that runs its action on a quick click
// and pops up its menu when held for half a second or dragged 3 points:
// the "+" and gear buttons below the rule lists. A button without an
// action (nothing connected to clicked) shows its menu at once, and so does
// performClick(). The menu opens at the edge preferredEdge names: below
// (minY), above (maxY), else from the top-right corner (maxX, the default).
// The delegate may change or withhold the menu just before it shows.
// Assistive technology's press shows the menu, as performClick() does.
// Main thread only.
#pragma once

#include <QPointer>
#include <QPushButton>

class QMenu;

namespace zinnor {

class QVContextualMenuDelegate;

class QVMenuButton : public QPushButton
{
    Q_OBJECT
public:
    enum Edge { minXEdge = 0, minYEdge = 1, maxXEdge = 2, maxYEdge = 3 };

    explicit QVMenuButton(QWidget *parent = nullptr);
    explicit QVMenuButton(const QString &title, QWidget *parent = nullptr);

    QMenu *contextMenu() const { return m_menu; }
    void setContextMenu(QMenu *menu) { m_menu = menu; }
    QVContextualMenuDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVContextualMenuDelegate *delegate) { m_delegate = delegate; }
    int preferredEdge() const { return m_preferredEdge; }
    void setPreferredEdge(int edge) { m_preferredEdge = edge; }

    // The menu for an event (null: the keyboard or code asked): the
    // button's menu, through the delegate.
    QMenu *menuForEvent(QEvent *event);
    // Pops the menu up at the preferred edge; whether there was one.
    bool popUpMenu(QEvent *event);
    // Where the menu's top-left corner goes, in the button's coordinates.
    QPoint menuLocation(QMenu *menu) const;
    // The press without a mouse: the menu, when the button is enabled.
    void performClick();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool hasAction() const;

    QPointer<QMenu> m_menu;
    QVContextualMenuDelegate *m_delegate = nullptr;
    int m_preferredEdge = maxXEdge;
};

} // namespace zinnor
