/*
 * The first helper shifts siblings by their set positions, which suits parents without a layout,
 * and the second climbs the parent chain.
 */
#include "QVViewHierarchy.h"

#include <QSplitter>
#include <QWidget>

namespace zinnor {

int QVRemoveFromParentClosingVerticalGap(QWidget *widget)
{
    const QRect removed = widget->geometry();
    if (QWidget *parent = widget->parentWidget()) {
        for (QWidget *sibling : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (sibling == widget || sibling->isWindow())
                continue;
            // A row at y 40 and 20 high pulls up siblings from y 60 on; one starting at y 59 stays
            // put.
            if (sibling->y() >= removed.y() + removed.height())
                sibling->move(sibling->x(), sibling->y() - removed.height());
        }
    }
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
    return removed.height();
}

QSplitter *QVEnclosingSplitView(const QWidget *widget)
{
    for (QWidget *above = widget->parentWidget(); above; above = above->parentWidget()) {
        if (auto *splitter = qobject_cast<QSplitter *>(above))
            return splitter;
    }
    return nullptr;
}

} // namespace zinnor
