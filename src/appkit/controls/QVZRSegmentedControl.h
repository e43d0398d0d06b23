// A row of exclusive segments (checkable buttons in one group): the tab
// control of the index window. Key presses with Control or Command held in
// its window reach its delegate first, as the window's key equivalents do;
// a key the delegate takes goes nowhere else.
// Main thread only.
#pragma once

#include <QButtonGroup>
#include <QWidget>

class QKeyEvent;
class QToolButton;

namespace zinnor {

class QVZRSegmentedControl;

class QVZRSegmentedControlDelegate
{
public:
    virtual ~QVZRSegmentedControlDelegate() = default;
    // True when the delegate handled the key.
    virtual bool segmentedControlPerformKeyEquivalent(QVZRSegmentedControl *control, QKeyEvent *event) = 0;
};

class QVZRSegmentedControl : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int selectedSegment READ selectedSegment WRITE setSelectedSegment NOTIFY selectedSegmentChanged)
public:
    explicit QVZRSegmentedControl(QWidget *parent = nullptr);
    ~QVZRSegmentedControl() override;

    // Sets the number of segments, keeping the labels of those that stay.
    void setSegmentCount(int count);
    int segmentCount() const;
    void setLabel(int segment, const QString &label);
    QString label(int segment) const;
    QToolButton *segmentButton(int segment) const;

    // -1 when none is selected.
    int selectedSegment() const;
    void setSelectedSegment(int segment);

    QVZRSegmentedControlDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVZRSegmentedControlDelegate *delegate) { m_delegate = delegate; }

    // True when the delegate took the key; the control itself takes none.
    bool performKeyEquivalent(QKeyEvent *event);

signals:
    void selectedSegmentChanged(int segment);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QButtonGroup m_group;
    QVZRSegmentedControlDelegate *m_delegate = nullptr;
    bool m_watching = false;
};

} // namespace zinnor
