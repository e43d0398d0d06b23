/*
 * Fits a text, with or without a title above it, into a maximum size and paints it with the line
 * breaks found while fitting. Setting a text prepares its fonts, shrinks or wraps it as needed,
 * stores the result and answers the size the view needs; giving the view that size is left to the
 * caller. Painting lays the stored text out again with the stored breaks, so resizing the view
 * does not rewrap it. Measuring and painting share one layout function, which keeps their lines
 * alike.
 */
#include "QVZRLargeTypeView.h"

#include "QVFont.h"
#include "QVTextTruncation.h"
#include "QVUserDefaults.h"

#include <QFontInfo>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace zinnor {

namespace {

// The sizes at which plain text starts and below which a too-wide text is
// not shrunk, when the user defaults have none.
constexpr qreal defaultMaximumFontSize = 160;
constexpr qreal defaultMinimumFontSize = 60;
constexpr qreal plainTextPadding = 10;
constexpr qreal attributedTextPadding = 25;
// A line width no text reaches: lines break only at newlines.
constexpr qreal unlimitedWidth = 1e7;

// The fallback is used only when nothing is stored under the key; a stored 0 is taken as it is.
qreal sizeDefault(const QString &key, qreal fallback)
{
    const QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    return defaults.objectForKey(key).isValid() ? defaults.doubleForKey(key) : fallback;
}

// The text as the layout reads it: newlines become line separators, one unit
// each, so that the runs keep their positions.
QString layoutString(const QString &string)
{
    QString text = string;
    for (QChar &c : text)
        if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator)
            c = QChar::LineSeparator;
    return text;
}

QFont drawingFont(QFont font)
{
    // Scaled sizes keep their proportions only with unhinted outlines.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QFont baseFontOf(const QVZRStyledText &text)
{
    return text.runs().isEmpty() ? QFont() : drawingFont(text.runs().first().font);
}

QList<QTextLayout::FormatRange> formatsOf(const QVZRStyledText &text, bool smoothing)
{
    QList<QTextLayout::FormatRange> formats;
    for (const QVZRStyledText::Run &run : text.runs()) {
        QTextLayout::FormatRange range;
        range.start = int(run.start);
        range.length = int(run.length);
        QFont font = drawingFont(run.font);
        // Subpixel smoothing can leave coloured fringes on a translucent background such as this
        // view's, so painting turns it off.
        if (!smoothing)
            font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoSubpixelAntialias));
        // All font properties are set in the format, so nothing of the layout's base font mixes
        // into a run.
        range.format.setFont(font, QTextCharFormat::FontPropertiesAll);
        range.format.setForeground(run.color);
        formats.append(range);
    }
    return formats;
}

// How the lines of a text break: at a width (at words, else anywhere), at
// given positions, or (neither) only at its newlines.
struct LineBreaking
{
    std::optional<qreal> width;
    // Where each line begins, the first included; when there are any, layOut() ignores the width.
    QList<qsizetype> lineStarts;
};

// Lays the text out; answers the size of its lines.
QSizeF layOut(QTextLayout &layout, const QVZRStyledText &text, const LineBreaking &breaking, bool smoothing = true)
{
    layout.setText(layoutString(text.text()));
    layout.setFont(baseFontOf(text));
    layout.setFormats(formatsOf(text, smoothing));
    QTextOption option;
    if (!breaking.lineStarts.isEmpty())
        option.setWrapMode(QTextOption::WrapAnywhere);
    else
        option.setWrapMode(breaking.width ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    qreal widest = 0;
    int index = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine(), ++index) {
        line.setLeadingIncluded(true);
        if (!breaking.lineStarts.isEmpty()) {
            // A line runs up to the next recorded start, the last one to the end of the text:
            // starts 0, 12 and 20 in a text of 26 units ask for 12, 8 and 6 columns. At least one
            // column is asked for, so the layout moves forward.
            const qsizetype end = index + 1 < breaking.lineStarts.size() ? breaking.lineStarts.at(index + 1)
                                                                         : text.text().size();
            line.setNumColumns(int(qMax<qsizetype>(1, end - line.textStart())), unlimitedWidth);
        } else {
            line.setLineWidth(breaking.width ? qMax<qreal>(0, *breaking.width) : unlimitedWidth);
        }
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = qMax(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return {widest, y};
}

QList<qsizetype> lineStartsOf(const QVZRStyledText &text, const LineBreaking &breaking)
{
    QList<qsizetype> starts;
    if (text.isEmpty())
        return starts;
    QTextLayout layout;
    layOut(layout, text, breaking);
    for (int i = 0; i < layout.lineCount(); ++i)
        starts.append(layout.lineAt(i).textStart());
    return starts;
}

// Every font of the text at factor times its size.
void scaleFonts(QVZRStyledText &text, qreal factor)
{
    // Walks a copy, because setFont() changes the runs of the text. Each range matches a whole
    // run, so no run is split.
    const QList<QVZRStyledText::Run> runs = text.runs();
    for (const QVZRStyledText::Run &run : runs)
        text.setFont(run.start, run.length,
                     QVZRLargeTypeView::fontWithPixelSize(run.font,
                                                          QVZRLargeTypeView::pixelSizeOfFont(run.font) * factor));
}

void replaceFontsByRoundedVariants(QVZRStyledText &text)
{
    const QList<QVZRStyledText::Run> runs = text.runs();
    for (const QVZRStyledText::Run &run : runs)
        text.setFont(run.start, run.length, roundedFont(run.font));
}

QFont largeTypeFont(const QString &fontName, qreal size)
{
    if (!fontName.isNull())
        return QVZRLargeTypeView::fontWithPixelSize(safeFontWithName(fontName, size), size);
    return QVZRLargeTypeView::fontWithPixelSize(systemFontOfSize(size, QFont::Bold), size);
}

} // namespace

QVZRLargeTypeView::QVZRLargeTypeView(QWidget *parent)
    : QWidget(parent)
{
    // The panel takes the keys: Tab must close it too, not move the focus.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleDescription(QString());
}

// A font set in points has no pixel size of its own (QFont answers -1), so QFontInfo converts it;
// 0 means that neither size is set.
qreal QVZRLargeTypeView::pixelSizeOfFont(const QFont &font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    if (font.pointSizeF() > 0)
        return QFontInfo(font).pixelSize();
    return 0;
}

// QFont takes whole pixels only, so 106.67 becomes 106. The tiny addition keeps a product such as
// 79.9999999 at 80, and the lower bound of 1 is there because QFont does not accept 0.
QFont QVZRLargeTypeView::fontWithPixelSize(QFont font, qreal size)
{
    // Rounded down: a text shrunk to fit a width stays within it.
    font.setPixelSize(qMax(1, int(std::floor(size + 1e-6))));
    return font;
}

QString QVZRLargeTypeView::string() const
{
    if (!m_titleRange)
        return m_attributedString.text();
    return m_attributedString.text().mid(m_titleRange->end());
}

QString QVZRLargeTypeView::title() const
{
    if (!m_titleRange || m_titleRange->length < 1)
        return QString();
    return m_attributedString.text().mid(m_titleRange->location, m_titleRange->length - 1);
}

QSizeF QVZRLargeTypeView::naturalSize(const QVZRStyledText &text)
{
    // An empty text gives a default QSizeF, whose sides are -1, so fitting neither wraps nor
    // shrinks it.
    if (text.isEmpty())
        return {};
    QTextLayout layout;
    return layOut(layout, text, {});
}

QSizeF QVZRLargeTypeView::boundingSize(const QVZRStyledText &text, qreal width)
{
    if (text.isEmpty())
        return {};
    QTextLayout layout;
    return layOut(layout, text, {width, {}});
}

QSizeF QVZRLargeTypeView::setString(const QString &text, const QString &title, const QString &fontName,
                                    const QSizeF &maxSize)
{
    const qreal size = sizeDefault(QStringLiteral("LargeTypeMaximumFontSize"), defaultMaximumFontSize);
    const QString body = text.trimmed();
    const QString heading = title.isNull() ? QString() : title.trimmed();
    QString whole = body;
    std::optional<QVRange> titleRange;
    if (!heading.isEmpty()) {
        whole = heading + u'\n' + body;
        // The range takes in the newline after the heading: with "Sum" above "42" it covers 0 to
        // 4, title() drops its last character and string() starts at 4.
        titleRange = QVRange{0, heading.size() + 1};
    }

    QVZRStyledText styled(whole, largeTypeFont(fontName, size), Qt::white);
    if (titleRange)
        styled.setFont(titleRange->location, titleRange->length, largeTypeFont(fontName, size * 0.5));
    replaceFontsByRoundedVariants(styled);

    const qreal naturalWidth = naturalSize(styled).width();
    if (naturalWidth > maxSize.width() && naturalWidth > 0) {
        const qreal minimum = sizeDefault(QStringLiteral("LargeTypeMinimumFontSize"), defaultMinimumFontSize);
        // At size 160, a text 2000 wide with 1000 allowed goes to 80, its title from 80 to 40. One
        // 4000 wide would need 40 but stops at the minimum of 60, so it is still too wide and gets
        // wrapped in fitAttributedString().
        const qreal newSize = qMax(minimum, size * maxSize.width() / naturalWidth);
        scaleFonts(styled, newSize / size);
    }
    return fitAttributedString(styled, titleRange, plainTextPadding, maxSize);
}

QSizeF QVZRLargeTypeView::setAttributedString(const QVZRStyledText &text, const QSizeF &maxSize)
{
    QVZRStyledText styled = text;
    replaceFontsByRoundedVariants(styled);
    return fitAttributedString(styled, std::nullopt, attributedTextPadding, maxSize);
}

// Wraps first, then shrinks if the text is too tall, by no more than half. The text is changed in
// place, and the view's state is set only at the end, from the final fonts and breaks.
QSizeF QVZRLargeTypeView::fitAttributedString(QVZRStyledText &text, std::optional<QVRange> titleRange,
                                              qreal verticalPadding, const QSizeF &maxSize)
{
    std::optional<qreal> wrapWidth;
    QList<qsizetype> lineStarts;
    QSizeF size = naturalSize(text);
    if (size.width() > maxSize.width()) {
        wrapWidth = maxSize.width();
        size = boundingSize(text, maxSize.width());
    }
    if (size.height() > maxSize.height() && size.height() > 0) {
        // With 600 allowed, a height of 800 gives 0.75, while 2000 gives 0.5 instead of 0.3.
        const qreal factor = qMax(0.5, maxSize.height() / size.height());
        // The lines keep the breaks they had before the text shrank.
        if (wrapWidth)
            lineStarts = lineStartsOf(text, {wrapWidth, {}});
        scaleFonts(text, factor);
        size = naturalSize(text);
        // Shrunk lines fill about the factor times the old width. With 1000 allowed and a factor
        // of 0.75, a text still wider than 750 on its natural lines keeps the recorded breaks; a
        // narrower one, which rounding down the fonts can produce, needs no wrapping any more.
        if (wrapWidth && size.width() > factor * maxSize.width()) {
            QTextLayout layout;
            size = layOut(layout, text, {std::nullopt, lineStarts});
        } else {
            wrapWidth.reset();
            lineStarts.clear();
        }
        // Still too tall at half the size, wrapped or not: the view stops at
        // the maximum height and drawing cuts off the lines below it.
        size.setHeight(qMin(size.height(), maxSize.height()));
    }
    m_verticalPadding = verticalPadding;
    m_titleRange = titleRange;
    m_attributedString = text;
    m_wrapWidth = wrapWidth;
    m_lineStarts = lineStarts;
    // Has to follow the assignments above, since string() reads the stored text and title range.
    setAccessibleName(string());
    update();
    // The padding comes on top of the maximum height: plain text that fills 600 asks for 620.
    // Rounding up keeps a fraction of a pixel from being lost.
    return {std::ceil(size.width()), std::ceil(size.height() + 2 * verticalPadding)};
}

// Lists every line of the layout, including those that painting leaves out below the ellipsis.
QList<qsizetype> QVZRLargeTypeView::drawnLineStarts() const
{
    return lineStartsOf(m_attributedString, {m_wrapWidth, m_lineStarts});
}

void QVZRLargeTypeView::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    if (m_attributedString.isEmpty())
        return;
    QPainter painter(this);
    const QRectF frame = QRectF(rect()).adjusted(0, m_verticalPadding, 0, -m_verticalPadding);
    QTextLayout layout;
    // Uses the stored width and breaks, not the widget's present width.
    layOut(layout, m_attributedString, {m_wrapWidth, m_lineStarts}, false);
    painter.setClipRect(frame);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        // Looks one line ahead, with half a pixel of tolerance for rounding. In a frame 600 high
        // with lines of 190, the third ends at 570 and the fourth would end at 760, so the third
        // is the last one drawn.
        const bool nextFits = i + 1 < layout.lineCount()
                              && layout.lineAt(i + 1).position().y() + layout.lineAt(i + 1).height()
                                     <= frame.height() + 0.5;
        if (i + 1 < layout.lineCount() && !nextFits) {
            // The last line that fits ends in an ellipsis for what is left out.
            const qsizetype start = line.textStart();
            const QVZRStyledText::Run *run = m_attributedString.runAt(start);
            QFont font = run ? drawingFont(run->font) : baseFontOf(m_attributedString);
            font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoSubpixelAntialias));
            // Takes all the text from this line's start, not just the line, so that there is
            // something to cut and the ellipsis appears; line breaks become spaces because it is
            // drawn as one line.
            const QString rest = layoutString(m_attributedString.text().mid(start)).replace(QChar::LineSeparator, u' ');
            painter.setFont(font);
            painter.setPen(run ? run->color : QColor(Qt::white));
            painter.drawText(QPointF(frame.left(), frame.top() + line.position().y() + line.ascent()),
                             truncatedString(rest, Qt::ElideRight, frame.width(), font));
            break;
        }
        line.draw(&painter, frame.topLeft());
    }
}

} // namespace zinnor

#include "moc_QVZRLargeTypeView.cpp"
