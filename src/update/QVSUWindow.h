// The update window: a top-level window that, when it opened on its own
// (a background check), refuses clicks and key presses with a beep for its
// first two seconds, so that typing meant for another window does not
// answer it; the first click also lowers it from the floating level.
#pragma once

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <optional>

namespace zinnor {

class QVSUWindow : public QWidget
{
    Q_OBJECT
public:
    explicit QVSUWindow(QWidget *parent = nullptr);
    ~QVSUWindow() override;

    // Refuses clicks and keys into the window until the time.
    void refuseInputUntil(const QDateTime &until) { m_refuseUntil = until; }
    std::optional<QDateTime> refusesInputUntil() const { return m_refuseUntil; }
    bool isFloating() const { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }
    void setFloating(bool floating);

    // What a refused event sounds like (tests count them).
    static void setBeeper(std::function<void()> beeper);

signals:
    void resized();
    void closing();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    std::optional<QDateTime> m_refuseUntil;
};

} // namespace zinnor
