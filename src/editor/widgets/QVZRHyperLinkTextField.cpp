/*
 * Turns a read-only, frameless line edit into a link. Enter and leave events switch the hover
 * state, which applyLook() shows as an underline. The mouse handlers accept their events without
 * calling QLineEdit, so no text gets selected, and a left press emits clicked().
 */
#include "QVZRHyperLinkTextField.h"

#include "QVZREditorColors.h"

#include <QMouseEvent>

namespace zinnor {

QVZRHyperLinkTextField::QVZRHyperLinkTextField(QWidget *parent)
    : QLineEdit(parent)
{
    setReadOnly(true);
    setFrame(false);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
    applyLook();
}

void QVZRHyperLinkTextField::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    applyLook();
}

void QVZRHyperLinkTextField::applyLook()
{
    // Starts from the current palette, so the transparent base set in the constructor is kept.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, QVZREditorAccentColor());
    setPalette(palette);
    QFont font = this->font();
    font.setUnderline(m_hovered);
    setFont(font);
    update();
}

void QVZRHyperLinkTextField::enterEvent(QEnterEvent *event)
{
    QLineEdit::enterEvent(event);
    setHovered(true);
}

void QVZRHyperLinkTextField::leaveEvent(QEvent *event)
{
    QLineEdit::leaveEvent(event);
    setHovered(false);
}

void QVZRHyperLinkTextField::mousePressEvent(QMouseEvent *event)
{
    // No selecting, no waiting for the release.
    event->accept();
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

void QVZRHyperLinkTextField::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void QVZRHyperLinkTextField::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

// Qt sends a double click in place of the second press, so passing it on makes two quick clicks
// emit clicked() twice.
void QVZRHyperLinkTextField::mouseDoubleClickEvent(QMouseEvent *event)
{
    mousePressEvent(event);
}

} // namespace zinnor

#include "moc_QVZRHyperLinkTextField.cpp"
