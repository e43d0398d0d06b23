// The features page: one row per feature (its count, its name, a bar of the
// count against the largest), ordered by count with the highest at the top.
// When the numbers change, rows count up, their bars grow and they slide to
// their new places; each row takes the next colour of the gradient. The view
// grows in height with its rows; the page scrolls it.
#pragma once

#include "ZRStatisticsContentView.h"
#include "ZRStatisticsData.h"

#include <QList>
#include <QPointF>
#include <optional>

namespace zinnor {

class ZRStatisticsFeaturesItemLayer;

// Asked when the user wants help on a feature.
class ZRStatisticsContentFeatureListDelegate
{
public:
    virtual ~ZRStatisticsContentFeatureListDelegate() = default;
    virtual void clickedHelpButtonForFeatureWithKey(const QString &featureKey) = 0;
};

class ZRStatisticsContentFeatureListView : public ZRStatisticsContentView
{
    Q_OBJECT
public:
    // The update data: display name (not localized) to entry.
    using Data = QMap<QString, ZRStatisticsData::FeatureEntry>;

    struct FeatureLine
    {
        QString displayName;
        QString key;
        quint64 count = 0;
        ZRStatisticsFeaturesItemLayer *layer = nullptr;
        QRectF descriptionFrame;
        std::optional<QPointF> position; // the design's y-up coordinates
    };

    explicit ZRStatisticsContentFeatureListView(QWidget *parent = nullptr);

    // Takes Data (as a QVariant of it).
    void updateViewWithData(const QVariant &data, bool animate) override;
    void updateFeatures(const Data &data, bool animate);
    void performPendingAnimations(bool animate, bool persistent) override;
    void removeTemporarilyFinalVisualAppearance() override;

    // The top n rows with their gaps in the view (y down), when there are more
    // than n rows; else empty.
    QRectF rectForNumberOfFeatures(int n) const;
    // The rows, the lowest first.
    const QList<FeatureLine> &featureLines() const { return m_lines; }
    // The height the rows need; the view keeps it as its fixed height.
    double contentHeight() const;

    ZRStatisticsContentFeatureListDelegate *delegate() const { return m_delegate; }
    void setDelegate(ZRStatisticsContentFeatureListDelegate *delegate) { m_delegate = delegate; }

signals:
    void contentHeightChanged(double height);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // A y-up point of the design in the scene's y-down coordinates.
    QPointF scenePoint(const QPointF &designPoint) const;
    void placeLines();

    QList<FeatureLine> m_lines;
    ZRStatisticsContentFeatureListDelegate *m_delegate = nullptr;
};

} // namespace zinnor

Q_DECLARE_METATYPE(zinnor::ZRStatisticsContentFeatureListView::Data)
