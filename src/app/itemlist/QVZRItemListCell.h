// Draws one row of the result list: the staged-item tint and the selection
// highlight, the item's icon, its title with emphasis, its subtitle after the
// title or on a second line, tag colours, labelled extra details,
// right-aligned extra details and the arrow of items that can be browsed
// into. The same layout routine, run without a painter, only measures: the
// table asks it for the title's rectangle to tell a drag of the row from a
// drag selection. The table (QVZRItemListTableView) uses it as its delegate;
// geometry and colours come from the table's theme. Main thread only.
#pragma once

#include "QVZRItem.h"
#include "QVZRStyledText.h"

#include <QRectF>
#include <QStyledItemDelegate>
#include <memory>

namespace zinnor {

class QVZRItemListTableView;

class QVZRItemListCell : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit QVZRItemListCell(QVZRItemListTableView *table);

    // What one pass of the layout placed.
    struct Layout
    {
        QVZRStyledText title;
        QVZRStyledText subtitle; // empty when none is shown
        QRectF titleRect;
        QRectF subtitleRect;
        QRectF iconRect;
        QRectF extraDetailsRect; // empty when none
        bool tagsShown = false;
        bool labeledExtraDetailsShown = false;
    };

    // Draws the row of the item into the frame.
    void drawWithFrame(QPainter &painter, const QRectF &frame, const std::shared_ptr<QVZRItem> &item,
                       bool highlighted) const;
    // The rectangle of the title text, cut to the wider of title and
    // subtitle; measured without drawing.
    QRectF titleRectForFrame(const QRectF &frame, const std::shared_ptr<QVZRItem> &item, bool highlighted) const;
    // Lays out (and, with a painter, draws) the row.
    Layout layout(QPainter *painter, const QRectF &frame, const std::shared_ptr<QVZRItem> &item,
                  bool highlighted) const;

    // The width of extra details of natural width `details` next to a title
    // of width `title`, with padding g and V points available: they give
    // way to the title down to 32 points as the truncatability t goes from 0
    // to 1, and never below 0.
    static qreal extraDetailsWidth(qreal title, qreal padding, qreal details, qreal available, qreal truncatability);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QVZRItemListTableView *m_table;
};

} // namespace zinnor
