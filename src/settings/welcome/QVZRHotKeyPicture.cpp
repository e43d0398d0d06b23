/*
 * Keeps a list of key names in step with two user settings and paints them as a centred row of
 * caps. A change to either setting rebuilds the list, then asks for a new layout and a repaint.
 * The size hint and the painting use the same measuring helpers, so the drawn row matches the
 * space requested. The helpers measure the text afresh on each call, so no cached size can go
 * stale.
 */
#include "QVZRHotKeyPicture.h"

#include "QVUserDefaults.h"
#include "QVZRHotkey.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <cmath>

namespace zinnor {

namespace {

// The picture's measures, in points.
constexpr double CapFontScale = 1.25;
constexpr double CapRadius = 7;
constexpr double CapPadding = 12; // around a cap's name
constexpr double CapDepth = 3; // the cap's side, seen below its face
constexpr double PlusSpacing = 8; // either side of the "+"
constexpr double Margin = 2;

const QString Plus = QStringLiteral("+");

} // namespace

QVZRHotKeyPicture::QVZRHotKeyPicture(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("hotKeyPicture"));
    // With a fixed policy a layout holds the widget to its size hint, so a change to the names
    // must be followed by updateGeometry().
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    for (const QString &key : {QStringLiteral("ZinnorHotKey"), QStringLiteral("ZinnorHotKeyEnabled")})
        QVUserDefaults::standardUserDefaults().observe(key, this, [this] { followHotKey(); });
    followHotKey();
}

void QVZRHotKeyPicture::followHotKey()
{
    const bool enabled = QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("ZinnorHotKeyEnabled"));
    m_keyNames = enabled ? QVZRHotkey::zinnorHotKey().displayNameParts() : QStringList();
    setAccessibleName(m_keyNames.join(Plus));
    updateGeometry();
    update();
}

QFont QVZRHotKeyPicture::capFont() const
{
    QFont result = font();
    result.setPointSizeF(result.pointSizeF() * CapFontScale);
    return result;
}

double QVZRHotKeyPicture::capHeight() const
{
    return std::ceil(QFontMetricsF(capFont()).height()) + 2 * CapPadding;
}

double QVZRHotKeyPicture::capWidth(const QString &name) const
{
    // Short names get a square cap: at a cap height of 44, a name 10 wide needs only 34 and gets
    // 44, while one 50 wide gets 74.
    return std::max(capHeight(), std::ceil(QFontMetricsF(capFont()).horizontalAdvance(name)) + 2 * CapPadding);
}

double QVZRHotKeyPicture::plusWidth() const
{
    return std::ceil(QFontMetricsF(capFont()).horizontalAdvance(Plus)) + 2 * PlusSpacing;
}

double QVZRHotKeyPicture::capsWidth() const
{
    // Must come first: with no names the count of plus signs below would be -1.
    if (m_keyNames.isEmpty())
        return capHeight();
    // Three caps of 44 with a plus width of 26 give 2 * 26 + 3 * 44 = 184.
    double width = plusWidth() * double(m_keyNames.size() - 1);
    for (const QString &name : m_keyNames)
        width += capWidth(name);
    return width;
}

QSize QVZRHotKeyPicture::sizeHint() const
{
    return QSize(int(std::ceil(capsWidth() + 2 * Margin)), int(std::ceil(capHeight() + CapDepth + 2 * Margin)));
}

void QVZRHotKeyPicture::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

void QVZRHotKeyPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(capFont());
    const double height = capHeight();
    // A whole number here lets the half-point offsets of the faces put their thin outlines on
    // pixel centres at normal scale.
    double x = std::floor((width() - capsWidth()) / 2);
    const double top = Margin;

    // No hot key: the place of one, empty.
    if (m_keyNames.isEmpty()) {
        QPen dashed(QColor(160, 160, 160), 1.5, Qt::DashLine);
        painter.setPen(dashed);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(x + 1, top + 1, height - 2, height - 2), CapRadius, CapRadius);
        return;
    }

    for (qsizetype i = 0; i < m_keyNames.size(); ++i) {
        if (i > 0) {
            painter.setPen(QColor(119, 119, 119));
            painter.drawText(QRectF(x, top, plusWidth(), height), Qt::AlignCenter, Plus);
            x += plusWidth();
        }
        const double width = capWidth(m_keyNames[i]);
        const QRectF face(x + 0.5, top + 0.5, width - 1, height - 1);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(178, 178, 178));
        // The side is the face's shape moved down by 3 and painted first; the face then covers all
        // but its lower rim.
        painter.drawRoundedRect(face.translated(0, CapDepth), CapRadius, CapRadius);
        QLinearGradient shade(face.topLeft(), face.bottomLeft());
        shade.setColorAt(0, Qt::white);
        shade.setColorAt(1, QColor(236, 236, 236));
        painter.setPen(QColor(165, 165, 165));
        painter.setBrush(shade);
        painter.drawRoundedRect(face, CapRadius, CapRadius);
        painter.setPen(QColor(51, 51, 51));
        painter.drawText(face, Qt::AlignCenter, m_keyNames[i]);
        x += width;
    }
}

} // namespace zinnor

#include "moc_QVZRHotKeyPicture.cpp"
