// A pop-up button whose title may be right-aligned: the usual title area
// ends too close to the arrow for right-aligned text, so that area is made 4
// narrower then; left-aligned and centred titles keep it as it is. Main
// thread only.
#pragma once

#include <QComboBox>

namespace zinnor {

class QVZRCorrectlyRightAlignedPopUpButtonCell : public QComboBox
{
    Q_OBJECT
public:
    explicit QVZRCorrectlyRightAlignedPopUpButtonCell(QWidget *parent = nullptr);

    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    // The title area for the inherited one.
    static QRect titleRectForBounds(const QRect &inheritedTitleRect, Qt::Alignment alignment);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::Alignment m_alignment = Qt::AlignLeft;
};

} // namespace zinnor
