#include "QVCharacterIcons.h"

#include "QVAppKitLogging.h"
#include "QVStringExtensions.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>
#include <QtMath>

#include <optional>
#include <unicode/uchar.h>

namespace {

// Stand-in for the symbol font that covers what the system font lacks.
const QString kSymbolFontFamily = QStringLiteral("DejaVu Sans");
// Colour emoji fonts, the one installed with the program first.
const QStringList kEmojiFontFamilies = {QStringLiteral("Noto Color Emoji"), QStringLiteral("Apple Color Emoji"),
                                        QStringLiteral("Twemoji"), QStringLiteral("JoyPixels")};
constexpr char32_t kEmojiVariationSelector = 0xFE0F;
constexpr char32_t kZeroWidthJoiner = 0x200D;
constexpr char32_t kCombiningKeycap = 0x20E3;

QMutex logMutex;

void logMissingFontOnce(const QString &family)
{
    static QSet<QString> logged;
    QMutexLocker locker(&logMutex);
    if (logged.contains(family))
        return;
    logged.insert(family);
    qCWarning(lcAppKit, "Unable to load font with name \"%s\", reverting to system font", qUtf8Printable(family));
}

QList<char32_t> codePoints(const QString &string)
{
    QList<char32_t> points;
    for (const char32_t point : string.toUcs4())
        points.append(point);
    return points;
}

bool has(char32_t point, UProperty property)
{
    return u_hasBinaryProperty(UChar32(point), property);
}

// The family that the text system uses for the first glyph of the text in
// the font (fallback included); a null string when no font draws it.
QString familyShowing(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun &run : layout.glyphRuns()) {
        const QList<quint32> glyphs = run.glyphIndexes();
        if (!glyphs.isEmpty() && glyphs.first() != 0)
            return run.rawFont().familyName();
    }
    return QString();
}

QFont fontOfFamily(const QString &family, qreal pixelSize)
{
    QFont font = family.isNull() ? QFont() : QFont(family);
    font.setPixelSize(qMax(1, int(pixelSize)));
    return font;
}

// The largest font of the family (the system font for a null family) whose
// line height fits the height; nothing when not even one pixel fits.
std::optional<QFont> fontThatFitsHeight(const QString &family, qreal height)
{
    for (int size = int(std::floor(height)); size >= 1; --size) {
        QFont font = fontOfFamily(family, size);
        const QFontMetricsF metrics(font);
        if (metrics.ascent() + metrics.descent() <= height)
            return font;
    }
    return std::nullopt;
}

// The family that draws the character: see characterIcon().
QString familyForCharacter(const QString &character, const QString &requested)
{
    if (!requested.isNull()) {
        if (QFontDatabase::hasFamily(requested))
            return requested;
        logMissingFontOnce(requested);
        return QString();
    }
    QFont probe = fontOfFamily(QString(), 10);
    const QString shown = familyShowing(character, probe);
    if (shown.isNull() || shown == QFontInfo(probe).family())
        return QString();
    if (familyShowing(character, fontOfFamily(kSymbolFontFamily, 10)) == kSymbolFontFamily)
        return kSymbolFontFamily;
    return shown;
}

// Fonts exist only in a process with a GUI application.
bool fontsAvailable()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

QImage blankRepresentation(int side, int scale)
{
    QImage image(side * scale, side * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    return image;
}

// Draws the glyph icon into a square of the given side in points.
void drawCharacter(QPainter &painter, qreal side, const QString &character, const QString &family, bool bordered)
{
    const qreal w = side;
    const qreal h = side;
    if (bordered) {
        const qreal inset = w <= 16 ? 0.5 : w / 32 + 0.5;
        const QRectF rect = QRectF(0, 0, w, h).adjusted(inset, inset, -inset, -inset);
        QPainterPath path;
        path.addRoundedRect(rect, w / 8, w / 8);
        painter.fillPath(path, QColor(0, 0, 0, qRound(0.05 * 255)));
        painter.setPen(QPen(QColor(0, 0, 0, qRound(0.5 * 255)), 1));
        painter.drawPath(path);
    }
    const qreal margin = w <= 16 ? 0 : w / 8;
    const qreal availableWidth = w - 2 * margin;
    const qreal availableHeight = h - 2 * margin;

    // The largest font whose glyph fits the width, down to 10 points.
    qreal trialWidth = availableWidth;
    qreal trialHeight = availableHeight;
    std::optional<QFont> font;
    QRectF bounds;
    for (;;) {
        const std::optional<QFont> trial = fontThatFitsHeight(family, trialHeight);
        if (!trial)
            break;
        if (familyShowing(character, *trial).isNull())
            return;
        font = trial;
        bounds = QFontMetricsF(*font).tightBoundingRect(character);
        trialWidth -= 1;
        trialHeight -= 1;
        if (!(trialWidth >= 10 && trialHeight >= 10 && bounds.right() > availableWidth))
            break;
    }
    if (!font)
        return;
    const qreal lift = w <= 16 ? 0.5 : 0;
    const qreal left = std::ceil((availableWidth - std::ceil(bounds.width())) / 2) + margin;
    const qreal top = std::ceil((availableHeight - std::ceil(bounds.height())) / 2) + margin - lift;
    painter.setFont(*font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(left - bounds.left(), top - bounds.top()), character);
}

} // namespace

namespace QVCharacterIcons {

bool isEmojiSequence(const QString &sequence)
{
    const QList<char32_t> points = codePoints(sequence);
    if (points.isEmpty())
        return false;
    const char32_t first = points.first();
    if (has(first, UCHAR_EMOJI_PRESENTATION) || has(first, UCHAR_REGIONAL_INDICATOR))
        return true;
    if (!has(first, UCHAR_EMOJI))
        return false;
    for (qsizetype i = 1; i < points.size(); ++i) {
        const char32_t point = points.at(i);
        if (point == kEmojiVariationSelector || point == kCombiningKeycap || has(point, UCHAR_EMOJI_MODIFIER))
            return true;
        if (point == kZeroWidthJoiner && has(first, UCHAR_EXTENDED_PICTOGRAPHIC))
            return true;
    }
    return false;
}

QString firstEmojiCharacter(const QString &string)
{
    const QString first = firstComposedCharacterSequence(string);
    return !first.isEmpty() && isEmojiSequence(first) ? first : QString();
}

bool isSingleEmojiCharacter(const QString &string)
{
    const QString first = firstComposedCharacterSequence(string);
    return !first.isEmpty() && first.size() == string.size() && isEmojiSequence(first);
}

QString emojiFontFamily()
{
    if (!fontsAvailable())
        return QString();
    static const QString family = [] {
        for (const QString &candidate : kEmojiFontFamilies) {
            if (QFontDatabase::hasFamily(candidate))
                return candidate;
        }
        qCWarning(lcAppKit, "Unable to load emoji font");
        return QString();
    }();
    return family;
}

QVIconImage emojiIcon(const QString &string)
{
    const QString family = emojiFontFamily();
    if (family.isNull() || string.isEmpty())
        return QVIconImage();
    const int side = QVIconImage::SmallIconSide;
    QList<QImage> representations;
    for (const int scale : {1, 2}) {
        QImage image = blankRepresentation(side, scale);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QFont font = fontOfFamily(family, side - 4);
        painter.setFont(font);
        const QRectF bounds = QFontMetricsF(font).tightBoundingRect(string);
        if (bounds.isEmpty()) {
            painter.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, string);
        } else {
            const QPointF origin((side - bounds.width()) / 2 - bounds.left(),
                                 (side - bounds.height()) / 2 - bounds.top());
            painter.drawText(origin, string);
        }
        painter.end();
        representations.append(image);
    }
    return QVIconImage(representations, QSize(side, side), false);
}

QVIconImage characterIcon(const QString &string, const QString &fontFamily, bool bordered)
{
    const QString character = firstComposedCharacterSequence(string);
    if (character.isEmpty() || !fontsAvailable())
        return QVIconImage();
    const QString family = familyForCharacter(character, fontFamily);
    const int side = QVIconImage::SmallIconSide;
    QList<QImage> representations;
    for (const int scale : {1, 2}) {
        QImage image = blankRepresentation(side, scale);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        drawCharacter(painter, side, character, family, bordered);
        painter.end();
        representations.append(image);
    }
    return QVIconImage(representations, QSize(side, side), true);
}

} // namespace QVCharacterIcons
