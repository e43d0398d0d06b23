// A line of text in runs of font and colour, as the result list's rows build
// their titles, subtitles and extra details (and the drag image its title):
// measured without drawing, drawn into a rectangle with a paragraph style
// (where a text too wide is cut, and its alignment) and an optional shadow.
// Main thread only.
#pragma once

#include "QVShadow.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

namespace zinnor {

struct QVZRParagraphStyle
{
    Qt::TextElideMode truncation = Qt::ElideMiddle;
    Qt::Alignment alignment = Qt::AlignLeft;

    // The three styles of the rows, made once and shared by every row and
    // the drag image.
    static const QVZRParagraphStyle &middleTruncating();
    static const QVZRParagraphStyle &tailTruncating();
    static const QVZRParagraphStyle &headTruncating();
};

class QVZRStyledText
{
public:
    struct Run
    {
        qsizetype start = 0;
        qsizetype length = 0;
        QFont font;
        QColor color;
    };

    QVZRStyledText() = default;
    // One run over the whole text.
    QVZRStyledText(const QString &text, const QFont &font, const QColor &color);

    const QString &text() const { return m_text; }
    const QList<Run> &runs() const { return m_runs; }
    bool isEmpty() const { return m_text.isEmpty(); }

    // Appends text in its own run.
    void append(const QString &text, const QFont &font, const QColor &color);
    // Sets the font (or colour) of a range, splitting runs as needed.
    void setFont(qsizetype start, qsizetype length, const QFont &font);
    void setColor(qsizetype start, qsizetype length, const QColor &color);
    // The font and colour at a position.
    const Run *runAt(qsizetype position) const;
    // Replaces every line break by "↩" (one character each, so runs stay).
    void replaceLineBreaks();

    // The width of the widest line and the height of all lines.
    QSizeF size() const;
    // Draws into the rectangle: one line per line of text, each cut to the
    // rectangle's width by the style, with the shadow beneath when given.
    void draw(QPainter &painter, const QRectF &rect, const QVZRParagraphStyle &style,
              const std::optional<QVShadow> &shadow = std::nullopt) const;

private:
    void split(qsizetype position);
    QList<QVZRStyledText> lines() const;
    qreal lineWidth() const;
    qreal lineHeight() const;
    void drawLine(QPainter &painter, const QPointF &baselineOrigin, qreal width, const QVZRParagraphStyle &style,
                  const QColor *override) const;

    QString m_text;
    QList<Run> m_runs;
};

} // namespace zinnor
