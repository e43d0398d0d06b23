/*
 * Keeps a string as a row of runs, each with one font and colour, and measures and draws it line
 * by line. The runs cover the text from start to end without gaps: text is only ever added through
 * append(), while font and colour changes cut runs in two and restyle the pieces. Measuring and
 * drawing first break the text at its newlines into one-line texts of the same class, so the line
 * helpers below them meet no newline.
 */
#include "QVZRStyledText.h"

#include "QVTextTruncation.h"

#include <QFontMetricsF>

namespace zinnor {

const QVZRParagraphStyle &QVZRParagraphStyle::middleTruncating()
{
    static const QVZRParagraphStyle style{Qt::ElideMiddle, Qt::AlignLeft};
    return style;
}

const QVZRParagraphStyle &QVZRParagraphStyle::tailTruncating()
{
    // Function-local statics are built on the first call and live until the program ends, so
    // callers may keep the reference.
    static const QVZRParagraphStyle style{Qt::ElideRight, Qt::AlignLeft};
    return style;
}

const QVZRParagraphStyle &QVZRParagraphStyle::headTruncating()
{
    // Cutting at the head goes with right alignment: the end of the text is what stays, and it
    // sits at the right edge.
    static const QVZRParagraphStyle style{Qt::ElideLeft, Qt::AlignRight};
    return style;
}

QVZRStyledText::QVZRStyledText(const QString &text, const QFont &font, const QColor &color)
{
    append(text, font, color);
}

void QVZRStyledText::append(const QString &text, const QFont &font, const QColor &color)
{
    // No run of length zero is stored here; only lines() makes one, for a blank line.
    if (text.isEmpty())
        return;
    // The run goes in before the text grows, because its start is the old length: 4 characters
    // added to 3 give a run at 3 of length 4.
    m_runs.append({m_text.size(), text.size(), font, color});
    m_text += text;
}

// Cuts the run that holds the position in two, so that {0, 10} split at 4 becomes {0, 4} and {4,
// 6}. A position on a run's edge or outside the text changes nothing.
void QVZRStyledText::split(qsizetype position)
{
    for (qsizetype i = 0; i < m_runs.size(); ++i) {
        Run &run = m_runs[i];
        if (position > run.start && position < run.start + run.length) {
            Run tail = run;
            // The tail takes its length from the run before that is shortened, and the insertion
            // comes last because it can invalidate the reference.
            tail.start = position;
            tail.length = run.start + run.length - position;
            run.length = position - run.start;
            m_runs.insert(i + 1, tail);
            return;
        }
    }
}

// Cuts at both ends of the range, after which each run lies wholly inside or outside it. In one
// run of 10, start 4 and length 3 leave {0, 4}, {4, 3} and {7, 3}, and only the middle one
// changes. A range past the end is clamped: start 8, length 5 covers 8 to 10.
void QVZRStyledText::setFont(qsizetype start, qsizetype length, const QFont &font)
{
    start = qBound(qsizetype(0), start, m_text.size());
    const qsizetype end = qBound(start, start + length, m_text.size());
    split(start);
    split(end);
    for (Run &run : m_runs)
        if (run.start >= start && run.start + run.length <= end)
            run.font = font;
}

void QVZRStyledText::setColor(qsizetype start, qsizetype length, const QColor &color)
{
    start = qBound(qsizetype(0), start, m_text.size());
    const qsizetype end = qBound(start, start + length, m_text.size());
    split(start);
    split(end);
    for (Run &run : m_runs)
        if (run.start >= start && run.start + run.length <= end)
            run.color = color;
}

// Null for an empty text and for the position just past the last character, so callers must check.
const QVZRStyledText::Run *QVZRStyledText::runAt(qsizetype position) const
{
    for (const Run &run : m_runs)
        if (position >= run.start && position < run.start + run.length)
            return &run;
    return nullptr;
}

void QVZRStyledText::replaceLineBreaks()
{
    // "\r\n" counts as one break; it becomes "↩" and a character that is
    // removed, so runs are rebuilt over the new text.
    QVZRStyledText replaced;
    for (const Run &run : std::as_const(m_runs)) {
        QString part = m_text.mid(run.start, run.length);
        // The pair has to go before the single characters, or it would turn into two arrows. With
        // "a\r\nb" in one run, its length falls from 4 to 3 and append() starts the next run at 3.
        part.replace(QStringLiteral("\r\n"), QStringLiteral("\u21A9"));
        part.replace(u'\n', u'\u21A9');
        part.replace(u'\r', u'\u21A9');
        part.replace(QChar(0x2028), u'\u21A9');
        replaced.append(part, run.font, run.color);
    }
    *this = replaced;
}

// The first part of each run continues the line already open, since only a newline ends a line:
// runs "ab" and "c\nd" give the lines "abc", still in two runs, and "d".
QList<QVZRStyledText> QVZRStyledText::lines() const
{
    QList<QVZRStyledText> lines(1);
    for (const Run &run : m_runs) {
        const QStringList parts = m_text.mid(run.start, run.length).split(u'\n');
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0)
                lines.append(QVZRStyledText());
            lines.last().append(parts.at(i), run.font, run.color);
            if (parts.at(i).isEmpty() && lines.last().m_runs.isEmpty())
                lines.last().m_runs.append({0, 0, run.font, run.color}); // keeps the line's height
        }
    }
    return lines;
}

qreal QVZRStyledText::lineWidth() const
{
    qreal width = 0;
    for (const Run &run : m_runs)
        width += QFontMetricsF(run.font).horizontalAdvance(m_text.mid(run.start, run.length));
    return width;
}

qreal QVZRStyledText::lineHeight() const
{
    qreal height = 0;
    for (const Run &run : m_runs)
        height = qMax(height, QFontMetricsF(run.font).height());
    return height;
}

QSizeF QVZRStyledText::size() const
{
    if (m_text.isEmpty())
        return {};
    QSizeF size;
    for (const QVZRStyledText &line : lines()) {
        size.setWidth(qMax(size.width(), line.lineWidth()));
        size.setHeight(size.height() + line.lineHeight());
    }
    return size;
}

// The origin is the top left of the line, not its baseline. A given override colour replaces that
// of every run, which is how the shadow is drawn.
void QVZRStyledText::drawLine(QPainter &painter, const QPointF &origin, qreal width, const QVZRParagraphStyle &style,
                              const QColor *override) const
{
    if (m_runs.isEmpty())
        return;
    const qreal natural = lineWidth();
    // Runs of different sizes share one baseline, set by the tallest ascent.
    qreal ascent = 0;
    for (const Run &run : m_runs)
        ascent = qMax(ascent, QFontMetricsF(run.font).ascent());
    if (natural > width) {
        // Too wide: the text is cut in the style's place and drawn in the
        // first run's font and colour.
        const Run &first = m_runs.first();
        const QString elided = truncatedString(m_text, style.truncation, width, first.font);
        const qreal elidedWidth = QFontMetricsF(first.font).horizontalAdvance(elided);
        const qreal x = style.alignment & Qt::AlignRight ? origin.x() + width - elidedWidth : origin.x();
        painter.setFont(first.font);
        painter.setPen(override ? *override : first.color);
        painter.drawText(QPointF(x, origin.y() + ascent), elided);
        return;
    }
    qreal x = style.alignment & Qt::AlignRight ? origin.x() + width - natural : origin.x();
    for (const Run &run : m_runs) {
        const QString part = m_text.mid(run.start, run.length);
        painter.setFont(run.font);
        painter.setPen(override ? *override : run.color);
        painter.drawText(QPointF(x, origin.y() + ascent), part);
        // Steps by the same advance that lineWidth() adds up, so a right-aligned line ends at the
        // right edge.
        x += QFontMetricsF(run.font).horizontalAdvance(part);
    }
}

// Only the rectangle's top, left and width count: lines go on below its bottom without being
// clipped.
void QVZRStyledText::draw(QPainter &painter, const QRectF &rect, const QVZRParagraphStyle &style,
                          const std::optional<QVShadow> &shadow) const
{
    if (m_text.isEmpty() || rect.width() <= 0)
        return;
    painter.save();
    qreal y = rect.top();
    for (const QVZRStyledText &line : lines()) {
        // Each line's shadow is drawn before its text, so the text lies on top; a fully
        // transparent shadow is skipped.
        if (shadow && shadow->color.alpha() > 0) {
            const QColor color = shadow->color;
            line.drawLine(painter, QPointF(rect.left(), y) + QPointF(shadow->offset.width(), shadow->offset.height()),
                          rect.width(), style, &color);
        }
        line.drawLine(painter, QPointF(rect.left(), y), rect.width(), style, nullptr);
        y += line.lineHeight();
    }
    painter.restore();
}

} // namespace zinnor
