// The powers page: one ring per power in a row, each the larger the greater
// its share, with its percentage inside and its name below; the most used
// power sits in the middle and the others alternate left and right in order
// of falling usage. The rings grow from their smallest size when the page is
// first shown; the ring under the pointer swells.
#pragma once

#include "ZRStatisticsContentView.h"

#include <QList>
#include <QPointF>

namespace zinnor {

class QVCAWidthGrowingTextLayer;
class ZRStatisticsPowerItemLayer;

class ZRStatisticsContentPowersView : public ZRStatisticsContentView
{
    Q_OBJECT
public:
    // The data: power names and usages, in a fixed order.
    using Data = QList<std::pair<QString, quint64>>;

    struct Power
    {
        QString displayName;
        quint64 usage = 0;
        quint64 normalizedUsage = 0;
        ZRStatisticsPowerItemLayer *item = nullptr;
        QVCAWidthGrowingTextLayer *nameLayer = nullptr;
        int index = 0;
        QPointF position;
    };

    explicit ZRStatisticsContentPowersView(QWidget *parent = nullptr);

    void updateViewWithData(const QVariant &data, bool animate) override;
    void updatePowers(const Data &data, bool animate);
    void performPendingAnimations(bool animate, bool persistent) override;
    void temporarilyReflectFinalVisualAppearance() override;
    void removeTemporarilyFinalVisualAppearance() override;

    const QList<Power> &powers() const { return m_powers; }
    // The powers from left to right.
    QList<const Power *> powersInDisplayOrder() const;
    int hoveredItemIndex() const { return m_hoveredItemIndex; }
    // The band of the view (y down) that the largest ring covers.
    QRectF minimumRectEnclosingAllPowers() const;
    // Hover for a pointer in the view's coordinates.
    void hoverAt(const QPoint &pointer);

protected:
    void viewContentDidBecomeVisible() override;
    void viewContentDidBecomeInvisible() override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // The window's or the application's activation: losing it ends the
    // hover, regaining it hovers the ring the pointer now rests on.
    void changeEvent(QEvent *event) override;

private:
    QList<Power *> powersOrderedByUsage();
    void calculatePositions(bool zeroUsage);
    void fitNames();
    void placeName(Power &power, double width, bool animate, bool persistent);
    void endHover();
    void activationDidChange(bool active);

    // The names' size, made smaller (down to the minimum) when a word would
    // not fit its column; the gap between a ring's square and its name.
    static constexpr double NameFontSize = 16;
    static constexpr double MinimumNameFontSize = 9;
    static constexpr double NameSpacing = 6;

    QList<Power> m_powers;
    int m_hoveredItemIndex = -1;
};

} // namespace zinnor

Q_DECLARE_METATYPE(zinnor::ZRStatisticsContentPowersView::Data)
