// What the self-resizing boxes and buttons share: the anchoring of a widget
// in its row, fitting a control to its contents, and the changes a relayout
// applies to each widget of a row (a new title, a translation).
//
// Windows built in code are laid out for their English texts; after a
// translation (or a title set at run time) a control is refitted while
// keeping the slack the layout gave it over its fitting width, and the
// controls beside it move by as much as it grew. The anchoring says which
// edge stays: a widget with a flexible left margin keeps its right edge, a
// stretching one absorbs what both sides grew, both margins flexible keeps
// the centre; anything else keeps its left edge.
#pragma once

#include "QVObjectLocalization.h"

#include <QRect>
#include <QString>
#include <functional>

class QAbstractButton;
class QWidget;

namespace zinnor {

// The anchoring bits of a widget (its "autoresizing mask").
enum QVAutoresizingMaskBit : int {
    QVViewFlexibleLeftMargin = 1,  // anchored to the right
    QVViewFlexibleWidth = 2,       // stretching
    QVViewFlexibleRightMargin = 4, // with a flexible left margin: centred
};

// The mask is kept on the widget (0, anchored to the left, when never set).
void QVSetAutoresizingMask(QWidget *widget, int mask);
int QVAutoresizingMask(const QWidget *widget);

// Whether the widget can fit itself to its contents: controls (buttons,
// combo and spin boxes, labels, line edits, sliders) can; plain widgets and
// containers cannot.
bool QVAnswersSizeToFit(const QWidget *widget);
// Resizes the widget to its size hint, keeping its top-left corner.
void QVSizeToFit(QWidget *widget);

// The change a relayout applies to each widget of a row.
using QVViewTransformer = std::function<void(QWidget *view)>;
// Gives the button the title; every other widget stays as it is.
QVViewTransformer QVButtonTitleTransformer(QAbstractButton *button, const QString &title);
// Localizes each widget (a self-localizing one through its own localize()).
QVViewTransformer QVLocalizationTransformer(const QVTextLookup &lookup);

// The button rule. Before a change the caller notes the frame and the
// fitting frame (the widget stays fitted); after it, the widget is fitted
// again, keeps the height and any slack it had over its fitting width, and
// keeps its left edge, right edge or centre as its anchoring says.
void QVGetInitialFrame(QWidget *widget, QRect *initial, QRect *optimal);
void QVAutoresizeWithInitialFrame(QWidget *widget, const QRect &initial, const QRect &optimal);

} // namespace zinnor
