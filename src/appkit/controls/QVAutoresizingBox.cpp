/*
 * Rearranges a row of child widgets by arithmetic on their frames. A relayout runs a transformer
 * on the children, adds up the growth from both ends of the row inwards and lets the stretching
 * children absorb it. A resize moves or widens children by the change in the box's width since the
 * last recorded size. That size is first recorded when a child arrives, so the box needs its
 * intended size before it gets children.
 */
#include "QVAutoresizingBox.h"

#include "QVLocalization.h"

#include <QAbstractButton>
#include <QChildEvent>
#include <QResizeEvent>
#include <algorithm>

namespace zinnor {

namespace {

// Changes and refits one child, moved by the shift; returns how much wider it became.
int transformAndFit(QWidget *view, const QVViewTransformer &transformer, int shift)
{
    if (!QVAnswersSizeToFit(view)) {
        transformer(view);
        return 0;
    }
    const int mask = QVAutoresizingMask(view);
    const QRect before = view->geometry();
    // The old text has to be measured before the transformer runs, since the slack is the old
    // width less this fitting width.
    QVSizeToFit(view);
    const QRect fittingBefore = view->geometry();
    transformer(view);
    QVSizeToFit(view);
    const QRect fittingAfter = view->geometry();
    // The child keeps the slack it had over its fitting width.
    const int width = before.width() - fittingBefore.width() + fittingAfter.width();
    // A right-anchored child at 200 that grows from 100 to 130 starts at 170, so its right edge
    // stays at 300 before the shift is added.
    const int x = (mask & QVViewFlexibleLeftMargin) ? before.x() + before.width() - width : fittingAfter.x();
    view->setGeometry(x + shift, fittingAfter.y(), width, before.height());
    return width - before.width();
}

} // namespace

QVAutoresizingBox::QVAutoresizingBox(QWidget *parent)
    : QWidget(parent)
{ }

void QVAutoresizingBox::localizeWithTable(const QString &table, const std::shared_ptr<QVBundle> &bundle)
{
    localize([table, bundle](const QString &text) { return QVLocalizedStringFromTableInBundle(text, table, bundle); });
}

void QVAutoresizingBox::localize(const QVTextLookup &lookup)
{
    transformAndAutoresizeChildren(QVLocalizationTransformer(lookup));
}

void QVAutoresizingBox::setTitleOfButton(const QString &title, QAbstractButton *button)
{
    transformAndAutoresizeChildren(QVButtonTitleTransformer(button, title));
}

void QVAutoresizingBox::transformAndAutoresizeChildren(const QVViewTransformer &transformer)
{
    QList<QWidget *> left;
    QList<QWidget *> right;
    QList<QWidget *> stretching;
    const QList<QWidget *> children = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (child->isWindow())
            continue;
        const int mask = QVAutoresizingMask(child);
        if (mask & QVViewFlexibleLeftMargin)
            right.append(child);
        else if (mask & QVViewFlexibleWidth)
            stretching.append(child);
        else
            left.append(child);
    }
    // Children come in the order they were added, which need not be their order on screen; the
    // shifts add up correctly only from the edge inwards.
    const auto byX = [](const QWidget *a, const QWidget *b) { return a->x() < b->x(); };
    std::stable_sort(left.begin(), left.end(), byX);
    std::stable_sort(right.begin(), right.end(), byX);

    int leftShift = 0;
    for (QWidget *view : left)
        leftShift += transformAndFit(view, transformer, leftShift);
    // Growth on the right pushes to the left, so this shift runs negative: after a growth of 20
    // the next child moves by -20.
    int rightShift = 0;
    for (auto it = right.rbegin(); it != right.rend(); ++it)
        rightShift -= transformAndFit(*it, transformer, rightShift);
    for (QWidget *view : stretching) {
        transformer(view);
        const QRect frame = view->geometry();
        // With 30 grown on the left and 20 on the right the shifts are 30 and -20, so the child
        // moves right by 30 and loses 50 of its width.
        view->setGeometry(frame.x() + leftShift, frame.y(), frame.width() - (leftShift - rightShift), frame.height());
    }
    updateGeometry();
}

QSize QVAutoresizingBox::sizeHint() const
{
    int right = 0;
    int bottom = 0;
    for (const QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // isVisibleTo() asks whether the child would show along with the box, so children count
        // even before the window is shown.
        if (child->isWindow() || !child->isVisibleTo(this))
            continue;
        right = std::max(right, child->geometry().right() + 1);
        bottom = std::max(bottom, child->geometry().bottom() + 1);
    }
    return {std::max(right, m_placedWidth), bottom};
}

QSize QVAutoresizingBox::minimumSizeHint() const
{
    return {m_placedWidth, sizeHint().height()};
}

void QVAutoresizingBox::childEvent(QChildEvent *event)
{
    if (event->added() && !m_arrangedSize.isValid()) {
        m_arrangedSize = size();
        m_placedWidth = width();
    }
    QWidget::childEvent(event);
}

void QVAutoresizingBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_arrangedSize.isValid())
        return;
    // The step is measured from the last recorded size: going from 400 to 460 moves a
    // right-anchored child by 60 and a centred one by 30.
    const int dx = width() - m_arrangedSize.width();
    m_arrangedSize = size();
    if (dx == 0)
        return;
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow())
            continue;
        const int mask = QVAutoresizingMask(child);
        QRect frame = child->geometry();
        if ((mask & QVViewFlexibleLeftMargin) && (mask & QVViewFlexibleRightMargin))
            frame.translate(dx / 2, 0);
        else if (mask & QVViewFlexibleLeftMargin)
            frame.translate(dx, 0);
        else if (mask & QVViewFlexibleWidth)
            frame.setWidth(frame.width() + dx);
        else
            continue;
        child->setGeometry(frame);
    }
}

} // namespace zinnor

#include "moc_QVAutoresizingBox.cpp"
