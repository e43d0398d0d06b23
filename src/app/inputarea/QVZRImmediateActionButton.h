// A button of the input area that acts at once: it sends its action (its
// clicked() signal) when the mouse button goes down, without waiting for the
// release, and never takes the keyboard focus, so the typed abbreviation
// stays where it is. Main thread only.
#pragma once

#include "QVZRCustomAccessibilityButton.h"

namespace zinnor {

class QVZRImmediateActionButton : public QVZRCustomAccessibilityButton
{
    Q_OBJECT
public:
    explicit QVZRImmediateActionButton(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

} // namespace zinnor
