/*
 * Resolves font names against the installed families, fits fonts to a line height, answers glyph
 * questions and turns fonts into strings and back. Most paths end in fontWithName() or
 * systemFontOfSize(), which replace an unusable size by the standard one. fontName() and
 * fontWithName() are a pair: what the first writes the second reads, and both the stored settings
 * and the fitting table's keys build on it. Fitted fonts and logged names sit in static tables,
 * each under its own mutex, and the emoji family is a static decided once.
 */
#include "QVFont.h"

#include "QVAppKitLogging.h"
#include "QVEmoji.h"
#include "QVScalarValue.h"
#include "QVStringExtensions.h"
#include "QVUserDefaults.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QRawFont>
#include <QSet>
#include <QTextLayout>
#include <cmath>
#include <functional>

namespace zinnor {

namespace {

// Fitting searches from the height down by whole points. No line height
// asked for comes near this size; beyond it the search starts here, so a
// huge height cannot make it step for ages.
constexpr qreal kMaximumFittedFontSize = 4096;
// The smallest size tried: a height that even a 1-point font does not fit
// has no fitting font.
constexpr qreal kMinimumFittedFontSize = 1;
// Colour emoji families that stand in for QVEmojiFontFamily, most usual first.
const char *const kOtherEmojiFontFamilies[] = {"Apple Color Emoji", "Twemoji", "JoyPixels"};

// Returns the family in the database's spelling, or an empty string. The first pass must finish
// before the second starts, so that a family matching as written wins over one that matches only
// without its spaces.
QString matchingFamily(const QString &wanted)
{
    const QStringList families = QFontDatabase::families();
    for (const QString &family : families) {
        if (family.compare(wanted, Qt::CaseInsensitive) == 0)
            return family;
    }
    // "DejaVuSans" for "DejaVu Sans", as names without spaces spell it.
    for (const QString &family : families) {
        // Spaces are taken out of the installed name only, so the wanted name must have none at
        // all to match here.
        if (QString(family).remove(u' ').compare(wanted, Qt::CaseInsensitive) == 0)
            return family;
    }
    return QString();
}

// The family's style of that name, in the database's spelling; empty when the
// family has none.
QString matchingStyle(const QString &family, const QString &wanted)
{
    const QStringList styles = QFontDatabase::styles(family);
    for (const QString &candidate : styles) {
        if (candidate.compare(wanted, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return QString();
}

// Zero, negative, infinite and NaN sizes all become the standard size; NaN fails the first
// comparison.
qreal usableSize(qreal size)
{
    return size > 0 && std::isfinite(size) ? size : systemFontSize();
}

using FontMaker = std::function<std::optional<QFont>(qreal)>;

// Steps down from the height until a font made by the callback is low enough. The callback is only
// used during the call, so it may refer to the caller's locals.
std::optional<QFont> fontThatFitsHeight(const FontMaker &make, qreal height)
{
    static QMutex mutex;
    static QHash<QString, QFont> fittedFonts;
    // Written as a negation so that NaN is turned away as well.
    if (!(height > 0) || !std::isfinite(height))
        return std::nullopt;
    // Shows whether the font exists and supplies its resolved name, so "DejaVuSans" and "DejaVu
    // Sans" share one table entry per height.
    const std::optional<QFont> full = make(height);
    if (!full)
        return std::nullopt;
    const QString key = fontName(*full) + QString::asprintf("_%f", height);
    {
        // The lock covers the table only, not the measuring below. Two threads may therefore fit
        // the same font at once; both store the same result.
        const QMutexLocker locker(&mutex);
        if (const auto it = fittedFonts.constFind(key); it != fittedFonts.constEnd())
            return *it;
    }
    // A height of 20.5 tries 20.5, 19.5 and so on down to 1.5. A height below 1 never enters the
    // loop and gives nothing.
    for (qreal size = std::min(height, kMaximumFittedFontSize); size >= kMinimumFittedFontSize; size -= 1) {
        const std::optional<QFont> font = make(size);
        if (!font)
            return std::nullopt;
        const QFontMetricsF metrics(*font);
        // Leading is not counted, only ascent and descent. Just successful fits are stored; a
        // height that nothing fits is searched again at the next call.
        if (metrics.ascent() + metrics.descent() <= height) {
            const QMutexLocker locker(&mutex);
            fittedFonts.insert(key, *font);
            return font;
        }
    }
    return std::nullopt;
}

// Code points that join or select the presentation of others and need no
// glyph of their own.
bool isJoinerOrSelector(char32_t c)
{
    return c == 0x200D || c == 0x20E3 || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0020 && c <= 0xE007F);
}

} // namespace

bool fontsAreAvailable()
{
    // The cast gives null both before an application object exists and for a plain
    // QCoreApplication.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

// Only a style name shows up in the result: a weight set with setWeight() alone does not.
QString fontName(const QFont &font)
{
    const QString style = font.styleName();
    return style.isEmpty() ? font.family() : font.family() + u'-' + style;
}

std::optional<QFont> fontWithName(const QString &name, qreal size)
{
    if (name.isEmpty())
        return std::nullopt;
    // The whole name goes first, so a family that itself contains a dash or a space is not split.
    QString family = matchingFamily(name);
    QString style;
    if (family.isEmpty()) {
        // "Family-Style", as PostScript names spell a face; a style the
        // family lacks leaves its regular face.
        if (const qsizetype dash = name.lastIndexOf(u'-'); dash > 0) {
            // "DejaVuSans-Bold" splits into "DejaVuSans", found as "DejaVu Sans", and the style
            // "Bold".
            family = matchingFamily(name.left(dash));
            if (!family.isEmpty())
                style = matchingStyle(family, name.mid(dash + 1));
        }
    }
    // Unlike the dash form, this one needs the style to exist, or any trailing words would be
    // accepted. "DejaVu Sans Bold Oblique" first tries "DejaVu Sans Bold", which is no family,
    // then "DejaVu Sans" with "Bold Oblique". Stopping at index 0 keeps the next search position
    // from becoming -1, which lastIndexOf() reads as the end of the string.
    if (family.isEmpty()) {
        // "Family Style", as full names spell a face ("DejaVu Sans Mono
        // Bold"): the longest leading words that name a family, and the rest
        // one of its styles.
        for (qsizetype space = name.lastIndexOf(u' '); space > 0; space = name.lastIndexOf(u' ', space - 1)) {
            const QString candidate = matchingFamily(name.left(space).trimmed());
            if (candidate.isEmpty())
                continue;
            style = matchingStyle(candidate, name.mid(space + 1).trimmed());
            if (!style.isEmpty()) {
                family = candidate;
                break;
            }
        }
        if (family.isEmpty())
            return std::nullopt;
    }
    QFont font(family);
    if (!style.isEmpty())
        font.setStyleName(style);
    font.setPointSizeF(usableSize(size));
    return font;
}

QFont safeFontWithName(const QString &name, qreal size)
{
    // Callers that need to know whether the font exists use fontWithName(); here they always get a
    // font.
    if (std::optional<QFont> font = fontWithName(name, size))
        return *font;
    logMissingFontWithName(name);
    return systemFontOfSize(usableSize(size));
}

void logMissingFontWithName(const QString &name)
{
    // One table for all callers, so a name reported for a character icon is not reported again by
    // safeFontWithName().
    static QMutex mutex;
    static QSet<QString> loggedNames;
    if (name.isNull())
        return;
    const QMutexLocker locker(&mutex);
    if (loggedNames.contains(name))
        return;
    loggedNames.insert(name);
    qCWarning(lcAppKit).noquote()
        << QStringLiteral("Unable to load font with name \"%1\", reverting to system font").arg(name);
}

qreal systemFontSize()
{
    const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const qreal size = font.pointSizeF();
    // A font whose size is set in pixels reports -1 points; QFontInfo then gives the size in use.
    return size > 0 ? size : QFontInfo(font).pointSizeF();
}

QFont systemFontOfSize(qreal size, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(usableSize(size));
    // Set even for the default argument, so a weight in the platform's own font setting does not
    // come through.
    font.setWeight(weight);
    return font;
}

QFont monospacedDigitSystemFontOfSize(qreal size, QFont::Weight weight)
{
    return systemFontOfSize(size, weight);
}

std::optional<QFont> systemFontThatFitsHeight(qreal height)
{
    return fontThatFitsHeight([](qreal size) { return std::optional<QFont>(systemFontOfSize(size)); }, height);
}

std::optional<QFont> fontWithNameThatFitsHeight(const QString &name, qreal height)
{
    return fontThatFitsHeight([&name](qreal size) { return fontWithName(name, size); }, height);
}

std::optional<QFont> fontOfSizeHavingGlyphForFirstComposedCharacterSequenceInString(qreal size, const QString &string)
{
    const QString sequence = firstComposedCharacterSequence(string);
    if (sequence.isEmpty())
        return std::nullopt;
    // Asked before the layout, because Qt's fallback may well pick a text font that has a plain
    // symbol for the same code point.
    if (isEmojiSequence(sequence))
        return emojiFontOfSize(size);
    // The layout is never drawn; it makes Qt run its font fallback, and the glyph runs tell which
    // font was chosen.
    QTextLayout layout(sequence, systemFontOfSize(size));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    // Glyph 0 is the missing glyph, and value(0) also gives 0 for a run without glyphs.
    if (runs.isEmpty() || runs.first().glyphIndexes().value(0) == 0)
        return std::nullopt;
    const QRawFont raw = runs.first().rawFont();
    QFont font(raw.familyName());
    // "Book" is what DejaVu calls its regular face. Leaving it out keeps the name down to the
    // family.
    if (!raw.styleName().isEmpty() && raw.styleName().compare(QLatin1String("Book"), Qt::CaseInsensitive) != 0)
        font.setStyleName(raw.styleName());
    font.setPointSizeF(usableSize(size));
    return font;
}

bool fontHasGlyphsForEveryCharacterInString(const QFont &font, const QString &string)
{
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return false;
    // Whole code points rather than UTF-16 units, so a surrogate pair is looked up as one
    // character. An empty string gives true.
    const QList<uint> codePoints = string.toUcs4();
    return std::all_of(codePoints.begin(), codePoints.end(),
                       [&raw](uint c) { return isJoinerOrSelector(c) || raw.supportsCharacter(c); });
}

quint32 glyphForFirstCharacterInString(const QFont &font, const QString &string)
{
    if (string.isEmpty())
        return 0;
    // A character outside the basic plane is represented by its high surrogate alone, which stands
    // for no character.
    return QRawFont::fromFont(font).glyphIndexesForString(QString(string.front())).value(0);
}

quint32 glyphForFirstComposedCharacterSequenceInString(const QFont &font, const QString &string)
{
    const QString sequence = firstComposedCharacterSequence(string);
    if (sequence.isEmpty())
        return 0;
    // One slot per UTF-16 unit, cleared: a surrogate pair the font maps to one
    // glyph leaves its second slot 0.
    QList<quint32> glyphs(sequence.size(), 0);
    // Goes in as the room in the list and comes back as the number of glyphs written.
    int count = int(glyphs.size());
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid() || !raw.glyphIndexesForChars(sequence.constData(), int(sequence.size()), glyphs.data(), &count))
        return 0;
    for (int i = 0; i < count; ++i) {
        if (glyphs[i] == 0)
            return 0;
    }
    // Anything beyond the first slot means several glyphs. U+1F600 fills [g, 0] and returns g; "e"
    // with U+0301 as two glyphs fills both slots and returns 0.
    for (qsizetype i = 1; i < glyphs.size(); ++i) {
        if (glyphs[i] != 0)
            return 0;
    }
    return glyphs[0];
}

QRectF opticalBoundsForGlyph(const QFont &font, quint32 glyph)
{
    return QRawFont::fromFont(font).boundingRect(glyph);
}

QString emojiFontFamily()
{
    // Must stay ahead of the static below: a call made before the application exists would
    // otherwise fix "no emoji font" for the whole process.
    if (!fontsAreAvailable())
        return QString();
    // C++ runs this initialiser once even when several threads arrive together. A font installed
    // later is not noticed.
    static const QString family = [] {
        if (QFontDatabase::hasFamily(QVEmojiFontFamily))
            return QString(QVEmojiFontFamily);
        for (const char *other : kOtherEmojiFontFamilies) {
            if (QFontDatabase::hasFamily(QLatin1String(other)))
                return QString::fromLatin1(other);
        }
        return QString();
    }();
    return family;
}

std::optional<QFont> emojiFontOfSize(qreal size)
{
    const QString family = emojiFontFamily();
    if (family.isNull())
        return std::nullopt;
    QFont font(family);
    font.setPointSizeF(usableSize(size));
    return font;
}

bool isEmojiFont(const QFont &font)
{
    const QString family = emojiFontFamily();
    // The null test matters: QString treats null and empty as equal, so without an emoji family a
    // font with an empty family name would match.
    return !family.isNull() && font.family() == family;
}

QFont roundedFont(const QFont &font)
{
    return font;
}

QFont fontWithWeight(const QFont &font, int weight)
{
    // The 0…15 scale of font managers on the 100…1000 scale of OpenType.
    static constexpr int kWeights[] = {100, 100, 200, 300, 350, 400, 500, 600, 600, 700, 800, 800, 900, 900, 950, 1000};
    const QString family = matchingFamily(font.family());
    if (family.isEmpty())
        return font;
    // Starts from a fresh font instead of a copy, because a style name carried over would make Qt
    // ignore the weight.
    QFont result(family);
    // A QFont holds its size either in points or in pixels and reports -1 for the other, so the
    // one in use is passed on.
    if (font.pointSizeF() > 0)
        result.setPointSizeF(font.pointSizeF());
    else
        result.setPixelSize(font.pixelSize());
    // Weights outside the scale take its ends: 20 counts as 15 and gives 1000, -3 counts as 0 and
    // gives 100. The clamp also keeps the index within the 16 entries.
    result.setWeight(QFont::Weight(kWeights[std::clamp(weight, 0, 15)]));
    return result;
}

QString stringRepresentation(const QFont &font)
{
    // The string form has no unit, so a pixel size is converted to points first.
    const qreal size = font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
    return fontName(font) + u' ' + QString::asprintf("%g", size);
}

QFont fontWithStringRepresentation(const QString &string)
{
    // Family names may contain spaces, hence the last one: "DejaVu Sans-Bold 12.5" gives the name
    // "DejaVu Sans-Bold" and the size 12.5. A size of 0 or less still yields the named font, at
    // the standard size.
    const qsizetype space = string.lastIndexOf(u' ');
    if (space >= 0) {
        const qreal size = stringDoubleValue(QStringView(string).mid(space + 1));
        if (std::optional<QFont> font = fontWithName(string.left(space), size))
            return *font;
    }
    return systemFontOfSize(systemFontSize());
}

QFont fontForKey(const QVUserDefaults &defaults, const QString &key)
{
    return fontWithStringRepresentation(defaults.stringForKey(key));
}

void setFontForKey(QVUserDefaults &defaults, const std::optional<QFont> &font, const QString &key)
{
    // An invalid QVariant is how the null font is passed on to the defaults.
    defaults.setObject(font ? QVariant(stringRepresentation(*font)) : QVariant(), key);
}

} // namespace zinnor
