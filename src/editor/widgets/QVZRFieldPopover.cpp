/*
 * Builds a frameless bubble that wraps its message at 260 pixels and places itself against an
 * anchor widget. Changes of the text or the extra control end in updateSize(), which fits the
 * window to its layout and, while it is visible, calls reposition() to move it. The style chooses
 * colours and margins. The anchor is held weakly, so once it is deleted the bubble stays where it
 * was.
 */
#include "QVZRFieldPopover.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace zinnor {

namespace {

// The width the message wraps at.
constexpr int kTextWidth = 260;
// The gap between the bubble and its anchor.
constexpr int kGap = 4;

} // namespace

QVZRFieldPopover::QVZRFieldPopover(Style style, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , m_style(style)
{
    // Showing the bubble must not activate it, or the field being edited would lose the keyboard
    // focus.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    m_layout = new QVBoxLayout(this);
    m_label = new QLabel;
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_label->setTextInteractionFlags(Qt::NoTextInteraction);
    m_label->setFixedWidth(kTextWidth);
    QPalette palette = m_label->palette();
    if (m_style == Style::Error) {
        // White text in the system font of 13 pixels, inset 8 by 12.
        QFont font = m_label->font();
        font.setPixelSize(13);
        m_label->setFont(font);
        palette.setColor(QPalette::WindowText, Qt::white);
        m_layout->setContentsMargins(8, 12, 8, 12);
    } else {
        // The text's width plus 20 by its height plus 40.
        palette.setColor(QPalette::WindowText, palette.color(QPalette::ToolTipText));
        m_layout->setContentsMargins(10, 20, 10, 20);
    }
    m_label->setPalette(palette);
    m_layout->addWidget(m_label);
}

QString QVZRFieldPopover::text() const
{
    return m_label->text();
}

void QVZRFieldPopover::setText(const QString &text)
{
    m_label->setText(text);
    updateSize();
}

void QVZRFieldPopover::setExtraControl(QWidget *control)
{
    if (m_extra)
        m_layout->removeWidget(m_extra);
    m_extra = control;
    if (control)
        m_layout->addWidget(control, 0, Qt::AlignHCenter);
    updateSize();
}

void QVZRFieldPopover::setExtraControlVisible(bool visible)
{
    if (!m_extra)
        return;
    m_extra->setVisible(visible);
    // With the control the bubble is the control's width around the text.
    if (m_style == Style::Info)
        m_layout->setContentsMargins(10, visible ? 10 : 20, 10, visible ? 10 : 20);
    updateSize();
}

bool QVZRFieldPopover::isExtraControlVisible() const
{
    // isHidden() reads the control's own state, so the answer also holds while the bubble is not
    // on screen; isVisible() would be false then.
    return m_extra && !m_extra->isHidden();
}

void QVZRFieldPopover::updateSize()
{
    // The layout is recomputed first, so that the size hint counts the new text, margins or
    // control.
    m_layout->activate();
    resize(m_layout->sizeHint());
    if (isVisible())
        reposition();
}

void QVZRFieldPopover::showRelativeTo(QWidget *anchor)
{
    m_anchor = anchor;
    updateSize();
    // updateSize() moves only a visible bubble, so the first showing needs this call; it comes
    // after the sizing because the origin depends on the height.
    reposition();
    show();
    raise();
}

void QVZRFieldPopover::reposition()
{
    if (!m_anchor)
        return;
    const QRect anchor(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size());
    const QSize size = sizeHint().expandedTo(this->size());
    QPoint origin(anchor.center().x() - size.width() / 2, anchor.top() - kGap - size.height());
    const QScreen *screen = m_anchor->screen() ? m_anchor->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect available = screen->availableGeometry();
        // With an anchor at y 100, 22 high, and a bubble 60 high, y is 100 - 4 - 60 = 36. If the
        // available area starts at 40, the bubble goes below instead, at 121 + 1 + 4 = 126.
        if (origin.y() < available.top())
            origin.setY(anchor.bottom() + 1 + kGap);
        // The inner max keeps the upper bound from falling under the lower one, which std::clamp
        // forbids; a bubble wider than the screen starts at its left edge.
        origin.setX(
            std::clamp(origin.x(), available.left(), std::max(available.left(), available.right() + 1 - size.width())));
    }
    move(origin);
}

void QVZRFieldPopover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor fill = m_style == Style::Error ? QColor(196, 43, 28) : palette().color(QPalette::ToolTipBase);
    painter.fillRect(rect(), fill);
    painter.setPen(m_style == Style::Error ? fill.darker(130) : palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void QVZRFieldPopover::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Emitted at any hide, whether the user or the program caused it.
    emit closed();
}

} // namespace zinnor

#include "moc_QVZRFieldPopover.cpp"
