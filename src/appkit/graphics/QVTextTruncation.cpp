#include "QVTextTruncation.h"

#include <QFontMetricsF>
#include <QTextLayout>

namespace zinnor {

namespace {

const QString ellipsis = QStringLiteral("\u2026");

// The width of the text laid out on one line in the font.
qreal lineWidth(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    qreal width = 0;
    if (line.isValid()) {
        line.setLineWidth(1e9);
        width = line.naturalTextWidth();
    }
    layout.endLayout();
    return width;
}

} // namespace

QString truncatedString(const QString &string, Qt::TextElideMode mode, qreal width, const QFont &font)
{
    // What the line shows: the whole string when it fits (or is clipped),
    // else the text engine's cut, the very one a label of that width draws.
    QString shown = string;
    qreal shownWidth = lineWidth(string, font);
    if (shownWidth > width && mode != Qt::ElideNone) {
        shown = QFontMetricsF(font).elidedText(string, mode, width, Qt::TextSingleLine);
        shownWidth = lineWidth(shown, font);
    }
    if (shownWidth <= width || shown.size() >= 3)
        return shown;
    // Too narrow for two characters and the ellipsis.
    return lineWidth(ellipsis, font) <= width ? ellipsis : QString();
}

} // namespace zinnor
