// A self-resizing button whose natural width is 8 points larger than its
// title needs: buttons of the settings window with short titles. Main thread
// only.
#pragma once

#include "QVAutoresizingButton.h"

namespace zinnor {

class QVZRPaddedButton : public QVAutoresizingButton
{
    Q_OBJECT
public:
    static constexpr int padding = 8;
    using QVAutoresizingButton::QVAutoresizingButton;

    QSize sizeHint() const override
    {
        const QSize size = QVAutoresizingButton::sizeHint();
        return {size.width() + padding, size.height()};
    }
};

} // namespace zinnor
