// The flat tab control of the editor window: no bezel and no background, the
// labels centred in their segments, the selected one in the accent colour
// over a 2 px accent bar, the others in mid grey. Main thread only.
#pragma once

#include <QTabBar>

namespace zinnor {

class QVZRComponentEditorSegmentedCell : public QTabBar
{
    Q_OBJECT
public:
    explicit QVZRComponentEditorSegmentedCell(QWidget *parent = nullptr);

    // The title area of a segment's frame, the label's centred place in it,
    // and the bar of a selected segment.
    static QRect titleRectForSegmentFrame(const QRect &frame);
    static QRect labelRect(const QRect &frame, const QSize &labelSize);
    static QRect selectionBarRect(const QRect &frame);
    static QColor labelColor(bool selected);

protected:
    void paintEvent(QPaintEvent *event) override;
    QSize tabSizeHint(int index) const override;
};

} // namespace zinnor
