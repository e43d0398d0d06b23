// The base of the statistics window's three page views: a graphics view of
// layers that defers its animations while its page is hidden, so that the
// first visit to a page shows its numbers growing, and that can show its
// final state for a moment (for the share picture).
#pragma once

#include <QFont>
#include <QGraphicsView>
#include <QVariant>

class QGraphicsScene;

namespace zinnor {

class ZRStatisticsContentView : public QGraphicsView
{
    Q_OBJECT
public:
    explicit ZRStatisticsContentView(QWidget *parent = nullptr);

    bool isContentVisible() const { return m_contentVisible; }
    // Only a change counts: a page now shown performs what is pending.
    void setIsContentVisible(bool visible);
    bool hasPendingAnimations() const { return m_pendingAnimations; }
    void setHasPendingAnimations(bool pending) { m_pendingAnimations = pending; }

    // New data: the base marks animations as pending; subclasses take the
    // data after calling it.
    virtual void updateViewWithData(const QVariant &data, bool animate);
    // Brings the layers to the data, animated or not, for good or as a
    // temporary state; the base clears the pending mark.
    virtual void performPendingAnimations(bool animate, bool persistent);
    // The final state at once, without consuming the pending animations.
    virtual void temporarilyReflectFinalVisualAppearance();
    // Back from the temporary state (nothing in the base).
    virtual void removeTemporarilyFinalVisualAppearance() { }

    // The statistics font at a size; the system font, as the design's family
    // is not installed here (named once with
    // zinnor.settings.statistics.fonts.debug=true).
    static QFont statisticsFont(double pointSize);

    QGraphicsScene *graphicsScene() const { return m_scene; }

protected:
    virtual void viewContentDidBecomeVisible();
    virtual void viewContentDidBecomeInvisible() { }

private:
    QGraphicsScene *m_scene;
    bool m_contentVisible = false;
    bool m_pendingAnimations = false;
};

} // namespace zinnor
