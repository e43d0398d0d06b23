// The small spinning progress indicator at the right end of the text input
// field: a ring of ticks turning while the text input handler works, hidden
// while it is stopped. Mini (10 × 10) in fields under 32 points high, small
// (16 × 16) otherwise. Main thread only.
#pragma once

#include <QTimer>
#include <QWidget>

namespace zinnor {

class QVZRProgressSpinner : public QWidget
{
    Q_OBJECT
public:
    enum ControlSize { Mini, Small };

    explicit QVZRProgressSpinner(QWidget *parent = nullptr);

    ControlSize controlSize() const { return m_controlSize; }
    void setControlSize(ControlSize size);
    // Resizes the spinner to its control size.
    void sizeToFit();
    QSize sizeHint() const override;

    bool isAnimating() const { return m_timer.isActive(); }
    // Shows the spinner and turns it; stopping hides it.
    void startAnimation();
    void stopAnimation();

    // The colour of the ticks.
    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static constexpr int tickCount = 12;

    ControlSize m_controlSize = Small;
    QColor m_color = QColor(0, 0, 0, 160);
    QTimer m_timer;
    int m_step = 0;
};

} // namespace zinnor
