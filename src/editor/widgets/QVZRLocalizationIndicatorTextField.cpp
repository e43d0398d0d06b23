/*
 * Draws the localization marker over the right end of a line edit and shows its tool tip. The
 * marker is in effect while it is switched on and the field is enabled or focused, so a change of
 * any of these runs updateLook(), which sets the text margin and background. Painting then draws
 * the image and registers the tool tip area, which event() tests when a tool tip is requested.
 */
#include "QVZRLocalizationIndicatorTextField.h"

#include "QVZROrvelleLocations.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace zinnor {

// Starts at 1 because a tag of 0 means that no tool tip is registered.
int QVZRLocalizationIndicatorTextField::s_nextToolTipTag = 1;

QVZRLocalizationIndicatorTextField::QVZRLocalizationIndicatorTextField(QWidget *parent)
    : QLineEdit(parent)
{
    updateLook();
}

QImage QVZRLocalizationIndicatorTextField::indicatorImage()
{
    // Loaded or drawn once, at the first call, and shared by all fields from then on.
    static const QImage image = [] {
        QImage loaded = QVZROrvelleImage(QStringLiteral("localization"));
        if (!loaded.isNull())
            return loaded;
        // Without the editor's bundle: a small blue globe-like dot.
        QImage drawn(12, 12, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(52, 144, 250));
        painter.drawEllipse(QRectF(1, 1, 10, 10));
        return drawn;
    }();
    return image;
}

QString QVZRLocalizationIndicatorTextField::toolTipText() const
{
    return QVZROrvelleLocalizedString(QStringLiteral("Localizable property"));
}

bool QVZRLocalizationIndicatorTextField::showsIndicatorInEffect() const
{
    return m_cell.showsIndicatorInEffect(isEnabled(), hasFocus());
}

void QVZRLocalizationIndicatorTextField::setShowsLocalizationIndicator(bool shows)
{
    m_cell.setShowsLocalizationIndicator(shows);
    updateLook();
}

void QVZRLocalizationIndicatorTextField::updateLook()
{
    const bool inEffect = showsIndicatorInEffect();
    // The text (and the editing) keeps clear of the image.
    setTextMargins(0, 0, inEffect ? 16 : 0, 0);
    QPalette palette = this->palette();
    const QColor background = inEffect ? QColor(247, 251, 255) : QColor(Qt::white);
    // Setting the palette only when the colour differs spares the field needless style changes, as
    // this runs at each focus change.
    if (palette.color(QPalette::Base) != background) {
        palette.setColor(QPalette::Base, background);
        setPalette(palette);
    }
    if (!inEffect) {
        // Dropping the tag empties toolTipRect() at once, and lets the next paint with the marker
        // register a new area.
        m_cell.setToolTipTag(0);
        m_toolTipRect = QRect();
    }
    update();
}

void QVZRLocalizationIndicatorTextField::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    if (!showsIndicatorInEffect()) {
        m_cell.setToolTipTag(0);
        m_toolTipRect = QRect();
        return;
    }
    const QImage image = indicatorImage();
    const QSize size = image.deviceIndependentSize().toSize();
    // For a field 200 wide and an image 12 wide, x is 199 + 1 - 12 - 2 = 186. The text ends 16
    // before the right end, at 184, so the two do not meet.
    const QRect imageRect = QVZRLocalizationIndicatorTextFieldCell::imageRect(rect(), size);
    QPainter painter(this);
    painter.drawImage(imageRect, image);
    // One tool tip at a time over the image.
    if (m_cell.toolTipTag() == 0) {
        m_cell.setToolTipTag(s_nextToolTipTag++);
        m_toolTipRect = imageRect;
        ++m_registrations;
    }
}

bool QVZRLocalizationIndicatorTextField::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (toolTipRect().contains(help->pos())) {
            // The area passed along makes Qt hide the tip once the pointer leaves the image.
            QToolTip::showText(help->globalPos(), toolTipText(), this, toolTipRect());
            return true;
        }
    }
    return QLineEdit::event(event);
}

void QVZRLocalizationIndicatorTextField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    updateLook();
}

void QVZRLocalizationIndicatorTextField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A disabled field that was showing the marker only through its focus loses it here.
    updateLook();
}

void QVZRLocalizationIndicatorTextField::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        updateLook();
}

} // namespace zinnor

#include "moc_QVZRLocalizationIndicatorTextField.cpp"
