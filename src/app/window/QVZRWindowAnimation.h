// The main window's fade and slide: a model that steps the window's opacity
// toward a target and its vertical position toward a target, one tick at a
// time. A 20 ms timer drives it while something moves; tests call tick()
// themselves. The window is its host: the model reads and sets the window's
// position through it and tells it when a fade reached 0.
//
// Fading in adds 0.35 per tick and fading out takes 0.15 (3 ticks in from 0,
// 7 out from 1). A slide moves 15 % of the remaining distance while more than
// 48 points remain, then the increment, in whole points; it ends at the
// target, or when the window did not move although it was asked to. Main
// thread only.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace zinnor {

class QVZRWindowAnimation : public QObject
{
    Q_OBJECT
public:
    static constexpr int tickInterval = 20; // ms
    static constexpr double fadeInStep = 0.35;
    static constexpr double fadeOutStep = 0.15;

    class Host
    {
    public:
        virtual ~Host() = default;
        // Applies the opacity to the window.
        virtual void applyAnimationOpacity(double opacity) = 0;
        // The window's top edge, and moving it (x unchanged); answers where
        // it ended up.
        virtual double animationY() const = 0;
        virtual double setAnimationY(double y) = 0;
        // The part of the window's height inside its screen's visible area,
        // 0 to 1.
        virtual double visibleFractionOfWindow() const = 0;
        // A fade reached 0.
        virtual void fadeDidReachZero() = 0;
    };

    explicit QVZRWindowAnimation(Host &host, QObject *parent = nullptr);

    double opacity() const { return m_opacity; }
    // Sets the opacity now and stops a running fade.
    void setOpacity(double opacity);
    // Sets the target; without animation at once, else the fade runs.
    void setOpacity(double opacity, bool animate);
    bool isFading() const { return m_fading; }

    // Slides to the target y; a running slide takes the new target.
    void slideTo(double y, double increment, bool opacityFollowsVisiblePart, std::function<void()> completion);
    bool isSliding() const { return m_sliding; }
    double slideTargetY() const { return m_slideTarget; }
    // The window was placed elsewhere while sliding: that is the new target.
    void retargetSlide(double y) { m_slideTarget = y; }
    void stopSlide();

    // One step of whatever runs.
    void tick();
    bool isRunning() const { return m_fading || m_sliding; }

private:
    void tickFade();
    void tickSlide();
    void updateTimer();

    Host &m_host;
    QTimer m_timer;
    double m_opacity = 1.0;
    double m_opacityTarget = 1.0;
    bool m_fading = false;
    bool m_sliding = false;
    double m_slideTarget = 0;
    double m_slideIncrement = 0;
    bool m_opacityFollowsVisiblePart = false;
    std::function<void()> m_slideCompletion;
};

} // namespace zinnor
