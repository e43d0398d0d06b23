// Small helpers on a widget's place among its siblings and ancestors, for
// windows that take a row out of a stack of rows or look for the split view
// they sit in.
#pragma once

class QSplitter;
class QWidget;

namespace zinnor {

// Removes the widget from its parent (it is deleted later) and moves every
// sibling that lay below it up by its height, closing the gap; returns that
// height. The parent keeps its size.
int QVRemoveFromParentClosingVerticalGap(QWidget *widget);

// The nearest ancestor (starting with the parent) that is a split view, or null.
QSplitter *QVEnclosingSplitView(const QWidget *widget);

} // namespace zinnor
