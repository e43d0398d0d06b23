/*
 * Tells emoji from text, edits skin-tone modifiers in UTF-16 strings and builds painter callbacks
 * that draw a character as an icon. Detection ends in isEmojiSequence(), and the string helpers
 * cut their text to its first user-perceived character before asking it. Both drawing-handler
 * functions return lambdas holding their own copies of the strings, so they can run after the
 * caller's are gone. The emoji handler looks up its font at each drawing, while the character
 * handler settles the font name once, when built, and searches only for the size while drawing.
 */
#include "QVEmoji.h"

#include "QVAppKitLogging.h"
#include "QVFont.h"
#include "QVGraphicsContext.h"
#include "QVStringExtensions.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <atomic>
#include <cmath>
#include <unicode/uchar.h>

namespace zinnor {

namespace {

// The modifiers U+1F3FB to U+1F3FF share this high surrogate; only the low one differs with the
// tone.
constexpr char16_t kHighSurrogateOfModifiers = 0xD83C;
constexpr char16_t kEmojiPresentationSelector = 0xFE0F;
constexpr char32_t kTextPresentationSelector = 0xFE0E;
constexpr char32_t kZeroWidthJoiner = 0x200D;
constexpr char32_t kCombiningKeycap = 0x20E3;
// Small icons draw their emoji a little smaller than the rectangle.
constexpr qreal kSmallEmojiRectHeight = 16;
constexpr qreal kSmallEmojiSize = 12;

bool has(char32_t codePoint, UProperty property)
{
    return u_hasBinaryProperty(UChar32(codePoint), property);
}

// Whether Unicode asks for the code points to be shown as one emoji (see the
// header).
bool asksForEmojiPresentation(const QList<uint> &codePoints)
{
    // Comes first because a text selector overrides an emoji default, and because first() below
    // needs at least one element.
    if (codePoints.isEmpty() || codePoints.contains(kTextPresentationSelector))
        return false;
    const char32_t first = codePoints.first();
    if (has(first, UCHAR_EMOJI_PRESENTATION) || has(first, UCHAR_REGIONAL_INDICATOR))
        return true;
    if (!has(first, UCHAR_EMOJI))
        return false;
    // A digit has the emoji property but no emoji default, so it is settled here: "1" alone has
    // nothing to loop over and gives false, "1" U+FE0F U+20E3 gives true at the selector.
    for (qsizetype i = 1; i < codePoints.size(); ++i) {
        const char32_t c = codePoints.at(i);
        if (c == kEmojiPresentationSelector || c == kCombiningKeycap || has(c, UCHAR_EMOJI_MODIFIER))
            return true;
        // U+2764 (heart) is text by default, yet with a joiner after it, as in heart on fire, it
        // leads an emoji.
        if (c == kZeroWidthJoiner && has(first, UCHAR_EXTENDED_PICTOGRAPHIC))
            return true;
    }
    return false;
}

// The bounds of the character's glyphs relative to their origin on the
// baseline: one glyph's own bounds, else those of the text when the font has
// a glyph for each code point; nothing when the font lacks the character.
std::optional<QRectF> characterBounds(const QFont &font, const QString &character)
{
    // Glyph 0 means "no single glyph" and falls through to the test of the separate code points.
    if (const quint32 glyph = glyphForFirstComposedCharacterSequenceInString(font, character))
        return opticalBoundsForGlyph(font, glyph);
    // A letter and a combining mark drawn as two glyphs end up here, measured together as text.
    if (fontHasGlyphsForEveryCharacterInString(font, character))
        return QFontMetricsF(font).tightBoundingRect(character);
    return std::nullopt;
}

bool hasCharacter(const std::optional<QFont> &font, const QString &character)
{
    return font && characterBounds(*font, character).has_value();
}

// The name of the font to draw the character in; null for the system font.
QString fontNameForCharacter(const QString &character, const QString &wanted)
{
    if (!wanted.isNull()) {
        // The 10 here and below is only a probe size: the result is a name, and the drawing
        // handler makes the font again in the size it needs.
        const std::optional<QFont> named = fontWithName(wanted, 10);
        if (!named)
            logMissingFontWithName(wanted);
        else if (hasCharacter(named, character))
            return wanted;
    }
    // A null name is the answer "system font", which the drawing handler tests with isNull().
    if (hasCharacter(systemFontOfSize(10), character))
        return QString();
    if (hasCharacter(fontWithName(QVSymbolFontFamily, 10), character))
        return QVSymbolFontFamily;
    // fontName() spells the font in the form fontWithName() reads back; the drawing handler
    // depends on that.
    if (const std::optional<QFont> found
        = fontOfSizeHavingGlyphForFirstComposedCharacterSequenceInString(10, character))
        return fontName(*found);
    // No font has the character. The handler then tries the system font, gets no bounds and draws
    // no glyph.
    return QString();
}

// The font at a size in pixels of the painter's coordinates.
QFont withPixelSize(QFont font, qreal pixels, const QPainter &painter)
{
    // One point is 1/72 inch, so at 96 dpi 16 pixels become 12 points. The lower limit of 0.5
    // pixels keeps the size above 0, which QFont requires, and 96 stands in when the device is
    // absent or reports no resolution.
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    font.setPointSizeF(std::max<qreal>(pixels, 0.5) * 72.0 / (dpi > 0 ? dpi : 96));
    return font;
}

// Draws text whose line box has its lower edge at `bottom` (a distance
// below the rectangle's top edge, y growing downward).
void drawTextAboveLine(QPainter &painter, const QFont &font, const QString &text, qreal x, qreal bottom)
{
    // Changes the painter's font, so callers wrap the call in save() and restore(). The baseline
    // lies one descent above the lower edge: bottom 20 and descent 4 put it at 16.
    painter.setFont(font);
    const QFontMetricsF metrics(font, painter.device());
    painter.drawText(QPointF(x, bottom - metrics.descent()), text);
}

} // namespace

// Examines the string as a whole and does not check that it is a single character, so callers pass
// the result of firstComposedCharacterSequence(). The property test goes first and spares plain
// text the font look-up.
bool isEmojiSequence(const QString &sequence)
{
    if (!asksForEmojiPresentation(sequence.toUcs4()))
        return false;
    const std::optional<QFont> font = emojiFontOfSize(10);
    return font && fontHasGlyphsForEveryCharacterInString(*font, sequence);
}

QString emojiSkinToneModifierStringForSkinTone(int tone)
{
    if (tone < 1 || tone > 5)
        return QString();
    // Tone 1 gives U+1F3FB, whose low ten bits 0x3FB make the low surrogate 0xDFFB; tone 5 gives
    // 0xDFFF.
    const char32_t modifier = 0x1F3FA + tone;
    const QChar units[2] = {QChar(kHighSurrogateOfModifiers), QChar(char16_t(0xDC00 + (modifier & 0x3FF)))};
    return QString(units, 2);
}

QString emojiSkinToneNameForSkinTone(int tone)
{
    switch (tone) {
    case 1:
        return QStringLiteral("White");
    case 2:
        return QStringLiteral("Light Brown");
    case 3:
        return QStringLiteral("Medium Brown");
    case 4:
        return QStringLiteral("Dark Brown");
    case 5:
        return QStringLiteral("Black");
    default:
        return QString();
    }
}

bool isSingleEmojiCharacter(const QString &string)
{
    if (string.isEmpty())
        return false;
    const QString first = firstComposedCharacterSequence(string);
    // Equal lengths mean that nothing follows the first character.
    return first.size() == string.size() && isEmojiSequence(first);
}

bool isFirstCharacterEmojiCharacter(const QString &string)
{
    return !firstEmojiCharacter(string).isNull();
}

QString firstEmojiCharacter(const QString &string)
{
    if (string.isEmpty())
        return QString();
    const QString first = firstComposedCharacterSequence(string);
    return isEmojiSequence(first) ? first : QString();
}

int emojiSkinTone(const QString &string)
{
    // Looks only at the end of the string: a modifier in the middle of a joined sequence gives 0
    // here, although emojiStringByRemovingSkinTone() finds it.
    for (int tone = 1; tone <= 5; ++tone) {
        if (string.endsWith(emojiSkinToneModifierStringForSkinTone(tone)))
            return tone;
    }
    return 0;
}

QString emojiStringByApplyingSkinTone(const QString &string, int tone)
{
    const QString modifier = emojiSkinToneModifierStringForSkinTone(tone);
    if (modifier.isNull())
        return string;
    // Length of the first code point in UTF-16 units. U+1F44D takes two, so its modifier goes in
    // at 2, the end of the string. An empty string gets 1, which the min() below lowers to 0, and
    // the result is the modifier alone.
    const qsizetype position = !string.isEmpty() && QChar::isHighSurrogate(string.front().unicode()) ? 2 : 1;
    QString result = string;
    // U+261D U+FE0F becomes U+261D and the modifier: the selector's single unit makes way for the
    // modifier's two.
    if (position < result.size() && result[position] == kEmojiPresentationSelector)
        result.replace(position, 1, modifier);
    else
        result.insert(std::min(position, result.size()), modifier);
    return result;
}

QString emojiStringByRemovingSkinTone(const QString &string, int *tone)
{
    for (int candidate = 1; candidate <= 5; ++candidate) {
        const QString modifier = emojiSkinToneModifierStringForSkinTone(candidate);
        // The search goes by tone, not by position: with tones 5 and 2 in one string, tone 2 is
        // removed even if it stands later, and the other stays.
        const qsizetype at = string.indexOf(modifier);
        if (at >= 0) {
            if (tone)
                *tone = candidate;
            return QString(string).remove(at, modifier.size());
        }
    }
    if (tone)
        *tone = 0;
    return string;
}

QString emojiStringByReplacingSkinTone(const QString &string, int tone, int *previousTone)
{
    // Removal has to come first, since applying a tone leaves an existing modifier in place. With
    // tone 0 the result is the plain removal.
    return emojiStringByApplyingSkinTone(emojiStringByRemovingSkinTone(string, previousTone), tone);
}

QVImage::DrawingHandler emojiImageDrawingHandler(const QString &string)
{
    return [string](QPainter &painter, const QRectF &rect) {
        qreal x = rect.x();
        qreal size = kSmallEmojiSize;
        // The height alone selects the case: 16 gives size 12 without any shift, 32 gives size 31.
        if (rect.height() != kSmallEmojiRectHeight) {
            if (isRetina(painter))
                x += 0.5;
            size = rect.height() - 1;
        }
        const std::optional<QFont> font = emojiFontOfSize(size);
        if (!font) {
            // Shared by all handlers and threads; exchange() lets exactly one of them see false
            // and log.
            static std::atomic<bool> logged = false;
            if (!logged.exchange(true))
                qCWarning(lcAppKit, "Unable to load emoji font");
            return false;
        }
        painter.save();
        // Replaces the size given to emojiFontOfSize(), which counted as points, by one that
        // yields pixels on this painter's device.
        const QFont sized = withPixelSize(*font, size, painter);
        const QFontMetricsF metrics(sized, painter.device());
        // The colour emoji font's line box is its glyphs' box: centred in
        // the rectangle, the emoji fills it without being cut.
        const qreal lineHeight = metrics.ascent() + metrics.descent();
        // Half of the spare height stays below the line box: height 32 and line height 30 put its
        // lower edge 1 above the bottom. A taller line box sticks out equally at both ends.
        drawTextAboveLine(painter, sized, string, x, rect.bottom() - (rect.height() - lineHeight) / 2);
        painter.restore();
        return true;
    };
}

QVImage emojiImageWithSize(const QString &string, const QSizeF &size)
{
    return QVImage::imageWithSize(size, false, emojiImageDrawingHandler(string));
}

QVImage::DrawingHandler characterImageDrawingHandlerWithFontName(const QString &string, const QString &fontName,
                                                                 bool bordered)
{
    const QString character = firstComposedCharacterSequence(string);
    if (character.isEmpty() || !fontsAreAvailable())
        return {};
    // Done once per handler, so drawing repeats neither the search through the fonts nor the log
    // entry for a missing name.
    const QString chosen = fontNameForCharacter(character, fontName);
    return [character, chosen, bordered](QPainter &painter, const QRectF &rect) {
        const qreal w = rect.width(), h = rect.height();
        const bool small = w <= 16;
        painter.save();
        painter.translate(rect.topLeft());
        if (bordered) {
            // The half pixel centres the 1-wide stroke on a pixel row instead of across two. A
            // width of 64 gives an inset of 2.5.
            const qreal inset = small ? 0.5 : w / 32 + 0.5;
            QPainterPath frame;
            frame.addRoundedRect(QRectF(0, 0, w, h).adjusted(inset, inset, -inset, -inset), w / 8, w / 8);
            painter.fillPath(frame, QColor::fromRgbF(0, 0, 0, 0.05f));
            painter.strokePath(frame, QPen(QColor::fromRgbF(0, 0, 0, 0.5f), 1));
        }
        // Applies with or without a frame: a width of 64 leaves a margin of 8 and 48 for the
        // character.
        const qreal margin = small ? 0 : w / 8;
        const qreal availableWidth = w - 2 * margin, availableHeight = h - 2 * margin;
        auto fontFor = [&chosen](qreal height) {
            return chosen.isNull() ? systemFontThatFitsHeight(height) : fontWithNameThatFitsHeight(chosen, height);
        };
        qreal trialWidth = availableWidth, trialHeight = availableHeight;
        std::optional<QFont> font;
        QRectF bounds;
        // The height picks the font and its width is then checked. With 48 available, a glyph that
        // is too wide is tried again at 47, 46 and so on. Both trial values shrink before the
        // test, so the loop also ends once either would drop below 10, and the font measured last
        // is kept even if still too wide.
        for (;;) {
            font = fontFor(trialHeight);
            const std::optional<QRectF> drawn = font ? characterBounds(*font, character) : std::nullopt;
            if (!drawn) {
                // Balances the save() above; the frame, if there is one, is already painted, and
                // the result still counts as drawn.
                painter.restore();
                return true;
            }
            bounds = *drawn;
            trialWidth -= 1;
            trialHeight -= 1;
            if (!(trialWidth >= 10 && trialHeight >= 10 && bounds.x() + bounds.width() > availableWidth))
                break;
        }
        // Rounding up keeps the origin on whole pixels: 48 available and a glyph 29.3 wide give
        // (48 - 30) / 2 = 9, plus the margin of 8 makes 17.
        const qreal x = std::ceil((availableWidth - std::ceil(bounds.width())) / 2) + margin;
        const qreal y = std::ceil((availableHeight - std::ceil(bounds.height())) / 2) + margin + (small ? 0.5 : 0);
        painter.setPen(Qt::black);
        // y is the distance of the line box's lower edge above the bottom.
        drawTextAboveLine(painter, *font, character, x, h - y);
        painter.restore();
        return true;
    };
}

QVImage characterImageWithSize(const QString &string, const QSizeF &size, const QString &fontName, bool bordered)
{
    QVImage::DrawingHandler handler = characterImageDrawingHandlerWithFontName(string, fontName, bordered);
    // Tested before the handler is moved into the image; it is empty for an empty string or
    // without fonts.
    if (!handler)
        return QVImage();
    QVImage image = QVImage::scalableImageWithInitialSize(size, false, std::move(handler));
    image.setTemplate(true);
    return image;
}

} // namespace zinnor
