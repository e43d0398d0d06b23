// The input area's side of text input: attaching and detaching the handler,
// and making, placing and styling its field.
#include "QVZRInputAreaView.h"
#include "QVZRTextInputHandler.h"
#include "QVZRTextInputTextField.h"
#include "QVZRTheme.h"

#include <cmath>

namespace {

// The field keeps at least this share of a 600-point-wide view and grows
// toward it more slowly beyond (150 at 600, 120 at 400, 180 at 900).
double minimumFieldWidth(double viewWidth)
{
    return (1 - 1 / (viewWidth / 600 + 1)) * 300;
}

} // namespace

void QVZRInputAreaView::setTextInputHandler(std::shared_ptr<QVZRTextInputHandler> handler)
{
    if (handler && !m_textInputHandler) {
        m_didInvalidateTextInputHandler = false;
        m_textInputHandler = std::move(handler);
        m_textInputTextField = new QVZRTextInputTextField(this);
        updateTextInputField();
        m_textInputTextField->show();
        m_textInputHandler->beginTextInputInTextField(m_textInputTextField);
        m_textInputTextField->setFocus(Qt::OtherFocusReason);
        invalidateLayoutOfTitleComponents();
    } else if (!handler && m_textInputHandler) {
        invalidateTextInputHandler();
        m_textInputHandler.reset();
        const bool hadFocus = m_textInputTextField && m_textInputTextField->hasFocus();
        delete m_textInputTextField.data();
        m_textInputTextField = nullptr;
        if (hadFocus)
            setFocus(Qt::OtherFocusReason);
        invalidateLayoutOfTitleComponents();
    }
    updateZinnorMenuButtonVisibility();
}

void QVZRInputAreaView::invalidateTextInputHandler()
{
    if (!m_textInputHandler || m_didInvalidateTextInputHandler)
        return;
    m_textInputHandler->endTextInput();
    m_didInvalidateTextInputHandler = true;
}

QRectF QVZRInputAreaView::textInputTextFieldFrame() const
{
    const QRectF b = rect();
    const QMarginsF e = m_theme ? m_theme->edgeInsetsForKey(QStringLiteral("textInputEdgeInsets")) : QMarginsF();
    const double L = m_theme ? titleOriginX(*m_theme) : 0;
    double x = L + e.left();
    double w = b.width() - L - e.left() - e.right();
    const double h = b.height() - e.top() - e.bottom();
    // Counted from the bottom, as the insets are.
    const double bottomUp = std::floor((e.top() + e.bottom()) * 0.5);
    if (m_theme && (m_showsAutoActivationIndication || m_showsInstantSendIndication))
        w -= m_theme->sizeForKey(QStringLiteral("inputAreaKeyCapImageSize")).width()
            + m_theme->numberForKey(QStringLiteral("inputAreaKeyCapImagePaddingRight"));
    const double m = minimumFieldWidth(b.width());
    if (w < m) {
        // It grows to the left, over the icon if need be.
        x += w - m;
        w = m;
    }
    return QRectF(x, b.height() - bottomUp - h, w, h);
}

void QVZRInputAreaView::updateTextInputField()
{
    if (!m_textInputTextField)
        return;
    m_textInputTextField->setGeometry(textInputTextFieldFrame().toAlignedRect());
    if (m_theme)
        m_textInputTextField->applyTheme(*m_theme);
}
