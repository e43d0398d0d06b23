// A radio button drawn flat as a dot (off, or mixed) or a ring (on), in grey,
// with nothing else of the button: the page dots of the welcome window.
// QVFlatRadioButtonCell draws; QVFlatRadioButton is the widget. Main thread
// only.
#pragma once

#include <QRadioButton>

namespace zinnor {

class QVFlatRadioButtonCell
{
public:
    static QColor color(bool enabled);
    // On: a 12-point ring around the frame's centre; any other state
    // (Qt::Unchecked, Qt::PartiallyChecked): a 10-point dot.
    static void drawWithFrame(QPainter &painter, const QRectF &frame, Qt::CheckState state, bool enabled);
};

class QVFlatRadioButton : public QRadioButton
{
    Q_OBJECT
public:
    explicit QVFlatRadioButton(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace zinnor
