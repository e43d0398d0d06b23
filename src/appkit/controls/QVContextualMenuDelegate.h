// Lets the owner of a view change the context menu the view is about to
// show: the index window's controller gives the rule list and the menu
// buttons of the settings windows their menus through it.
// Main thread only.
#pragma once

class QEvent;
class QMenu;
class QWidget;

namespace zinnor {

class QVContextualMenuDelegate
{
public:
    virtual ~QVContextualMenuDelegate() = default;
    // The menu to show in place of the proposed one: that one, another menu
    // (which the delegate keeps), or null for none. The default keeps it.
    virtual QMenu *viewWillReturnMenu(QWidget *view, QMenu *menu, QEvent *event)
    {
        (void)view;
        (void)event;
        return menu;
    }
};

} // namespace zinnor
