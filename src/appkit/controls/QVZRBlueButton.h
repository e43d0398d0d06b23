// The blue push button of the welcome and update windows: a rounded face
// with light and dark inner edges and a faint border, and a white centred
// title in one fixed font whatever font, colour or alignment the window gave
// it. QVZRBlueButtonCell does the drawing; QVZRBlueButton is the widget.
// Main thread only.
#pragma once

#include <QPushButton>

namespace zinnor {

class QVZRBlueButtonCell
{
public:
    static constexpr qreal cornerRadius = 6;

    // The face colour: grey when disabled (pressed or not), darker blue while
    // pressed, else blue.
    static QColor faceColor(bool enabled, bool highlighted);
    // The bezel: white behind, the rounded face, its inner edges, the border.
    static void drawBezelWithFrame(QPainter &painter, const QRectF &frame, bool enabled, bool highlighted);
    // The title restyled: the fixed font, white, centred, one point lower;
    // without font smoothing on high-resolution devices. Returns where it is
    // drawn.
    static QRectF drawTitle(QPainter &painter, const QString &title, const QRectF &frame);
    // The title's font ("AvenirNext-Medium" at 15 points, else the system
    // font of that size).
    static QFont titleFont();
};

class QVZRBlueButton : public QPushButton
{
    Q_OBJECT
public:
    explicit QVZRBlueButton(const QString &title = QString(), QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace zinnor
