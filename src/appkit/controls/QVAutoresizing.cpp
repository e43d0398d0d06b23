/*
 * Fits a control to its contents and works out where its frame goes at the new size. The anchoring
 * mask is stored on the widget as a dynamic property, so the functions here keep no state between
 * calls. A caller measures with QVGetInitialFrame(), changes the text, then passes both rectangles
 * to QVAutoresizeWithInitialFrame(). The transformer factories wrap a change in a closure for the
 * row relayout.
 */
#include "QVAutoresizing.h"

#include "QVAutoresizingButton.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVariant>
#include <QWidget>
#include <cmath>

namespace zinnor {

namespace {

const char *const MaskProperty = "qvAutoresizingMask";

} // namespace

void QVSetAutoresizingMask(QWidget *widget, int mask)
{
    widget->setProperty(MaskProperty, mask);
}

int QVAutoresizingMask(const QWidget *widget)
{
    return widget->property(MaskProperty).toInt();
}

bool QVAnswersSizeToFit(const QWidget *widget)
{
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QComboBox *>(widget)
        || qobject_cast<const QLabel *>(widget) || qobject_cast<const QLineEdit *>(widget)
        || qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QAbstractSlider *>(widget);
}

void QVSizeToFit(QWidget *widget)
{
    const QSize hint = widget->sizeHint();
    if (hint.isValid())
        widget->resize(hint);
}

QVViewTransformer QVButtonTitleTransformer(QAbstractButton *button, const QString &title)
{
    // The title is copied into the closure but the button is held as a bare pointer, so the button
    // must outlive the transformer.
    return [button, title](QWidget *view) {
        if (view != button)
            return;
        // A title set while the row is laid out again takes the button's plain path.
        if (auto *autoresizing = qobject_cast<QVAutoresizingButton *>(button))
            autoresizing->setTitle(title);
        else
            button->setText(title);
    };
}

QVViewTransformer QVLocalizationTransformer(const QVTextLookup &lookup)
{
    return [lookup](QWidget *view) { QVLocalizeObjectTree(view, lookup); };
}

void QVGetInitialFrame(QWidget *widget, QRect *initial, QRect *optimal)
{
    *initial = widget->geometry();
    QVSizeToFit(widget);
    *optimal = widget->geometry();
}

void QVAutoresizeWithInitialFrame(QWidget *widget, const QRect &initial, const QRect &optimal)
{
    const int mask = QVAutoresizingMask(widget);
    QVSizeToFit(widget);
    QRect frame = widget->geometry();
    frame.setHeight(initial.height());
    // A button laid out wider than its text needed keeps the extra width;
    // one laid out narrower gets its fitting width.
    const int extra = initial.width() - optimal.width();
    // Laid out 100 wide with a fitting width of 80, a control has 20 to spare; if the new text
    // fits in 110, it becomes 130 wide.
    if (extra > 0)
        frame.setWidth(frame.width() + extra);
    // Both margins are tested first, or a centred widget would be anchored to the right. Growing
    // from 100 to 130 moves a centred widget 15 to the left and a right-anchored one 30.
    if ((mask & QVViewFlexibleLeftMargin) && (mask & QVViewFlexibleRightMargin))
        frame.moveLeft(frame.x() + int(std::lround((initial.width() - frame.width()) * 0.5)));
    else if (mask & QVViewFlexibleLeftMargin)
        frame.moveLeft(initial.x() + initial.width() - frame.width());
    widget->setGeometry(frame);
}

} // namespace zinnor
