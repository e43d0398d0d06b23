// A plain container that keeps a horizontal row of controls in order after
// their texts change: when the window is localized, or when code gives one of
// its buttons a new title (QVDynamicAutoresizingButton does so by itself),
// every child is changed and refitted, and the row is rearranged around what
// each grew (see transformAndAutoresizeChildren()). The settings, index and
// update windows put their rows of buttons in such boxes.
//
// Children are placed by their anchoring (QVSetAutoresizingMask) and their
// geometry; the box has no layout. When the box itself is resized (by the
// layout of the window around it), each child follows its anchoring: right-
// anchored ones move with the right edge, stretching ones widen, centred
// ones keep the centre; the sizes compared are the box's size when its first
// child arrived and after each resize. The box asks for the room its
// children take. Main thread only.
#pragma once

#include "QVAutoresizing.h"

#include <QWidget>
#include <memory>

namespace zinnor {

class QVBundle;

class QVAutoresizingBox : public QWidget, public QVSelfLocalizing
{
    Q_OBJECT
public:
    explicit QVAutoresizingBox(QWidget *parent = nullptr);

    // Translates the children (not the box's own texts) and rearranges the row.
    void localizeWithTable(const QString &table, const std::shared_ptr<QVBundle> &bundle = nullptr);
    void localize(const QVTextLookup &lookup) override;
    // Gives one button of the row a new title and rearranges the row.
    void setTitleOfButton(const QString &title, QAbstractButton *button);

    // The relayout: children with a flexible left margin are anchored to the
    // right, else stretching ones stretch, the rest are anchored to the left.
    // The left ones, from left to right, and the right ones, from right to
    // left, are changed and refitted, each keeping the slack it had over its
    // fitting width and moving by what its neighbours on its side grew;
    // then the stretching ones are changed (not fitted) and give up the
    // width both sides took. A child that cannot fit itself is changed but
    // keeps its frame.
    void transformAndAutoresizeChildren(const QVViewTransformer &transformer);

    // The rectangle from the box's origin to its children's far edges; at
    // least as wide as the box was when its children were placed, and as
    // high as they reach.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void childEvent(QChildEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The size the children are placed for; invalid until the first child.
    QSize m_arrangedSize;
    // The width the box had when its first child arrived.
    int m_placedWidth = 0;
};

} // namespace zinnor
