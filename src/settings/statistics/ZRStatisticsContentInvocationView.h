// The activations page's graph view: hosts the graph layer, hands it the
// days (the first data grow from zero once the page is shown) and turns the
// pointer into hover requests.
#pragma once

#include "ZRStatisticsContentView.h"
#include "ZRStatisticsData.h"
#include "ZRStatisticsInvocationLayer.h"

namespace zinnor {

class ZRStatisticsContentInvocationView : public ZRStatisticsContentView
{
    Q_OBJECT
public:
    explicit ZRStatisticsContentInvocationView(QWidget *parent = nullptr);

    // Takes a list of ZRStatisticsData::DayEntry, the newest first.
    void updateViewWithData(const QVariant &data, bool animate) override;
    void updateDays(const QList<ZRStatisticsData::DayEntry> &days, bool animate);
    void performPendingAnimations(bool animate, bool persistent) override;
    void removeTemporarilyFinalVisualAppearance() override;

    ZRStatisticsInvocationLayer *graphLayer() const { return m_layer; }
    quint64 maximumValue() const { return m_maximumValue; }
    // Hover for a pointer in the view's coordinates (y down).
    void hoverAt(const QPoint &pointer);

protected:
    void viewContentDidBecomeVisible() override;
    void viewContentDidBecomeInvisible() override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    ZRStatisticsInvocationLayer *m_layer;
    QList<ZRStatisticsInvocationLayer::Entry> m_data; // oldest first
    quint64 m_maximumValue = 0;
};

} // namespace zinnor

Q_DECLARE_METATYPE(QList<zinnor::ZRStatisticsData::DayEntry>)
