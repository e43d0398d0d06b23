// A button inside the input area whose clicks belong to the input area: a
// press goes on to the containing view, which decides what the click does,
// and the button does not track it. Assistive technologies may be told
// another object as its parent (customAccessibilityParent()). The input
// area's immediate-action button is one. Main thread only.
#pragma once

#include <QPointer>
#include <QPushButton>

namespace zinnor {

class QVZRCustomAccessibilityButton : public QPushButton
{
    Q_OBJECT
public:
    explicit QVZRCustomAccessibilityButton(QWidget *parent = nullptr);

    QObject *customAccessibilityParent() const { return m_customAccessibilityParent; }
    void setCustomAccessibilityParent(QObject *parent) { m_customAccessibilityParent = parent; }
    // The custom parent; null when none is set.
    QObject *accessibilityParent() const { return m_customAccessibilityParent; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPointer<QObject> m_customAccessibilityParent;
};

} // namespace zinnor
