#include "QVLabeledValues.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace zinnor {

namespace {

// The space between the labels' right edge and the values.
constexpr qreal valueGap = 6;

} // namespace

std::unique_ptr<QTextDocument> labeledValues(const QFont &labelFont, const QFont &valueFont,
                                             const QList<QPair<QString, QString>> &values,
                                             const QHash<QString, QUrl> &links)
{
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentMargin(0);
    const QColor color = QGuiApplication::palette().color(QPalette::Active, QPalette::WindowText);
    QTextCharFormat labelFormat;
    labelFormat.setFont(labelFont);
    labelFormat.setForeground(color);
    QTextCharFormat valueFormat;
    valueFormat.setFont(valueFont);
    valueFormat.setForeground(color);

    const QFontMetricsF labelMetrics(labelFont);
    qreal widest = 0;
    QTextCursor cursor(document.get());
    bool first = true;
    for (const auto &[label, value] : values) {
        if (value.isEmpty())
            continue;
        if (!first)
            cursor.insertBlock();
        first = false;
        const QString shownLabel = label.isEmpty() ? label : label + QLatin1Char(':');
        widest = std::max(widest, labelMetrics.horizontalAdvance(shownLabel));
        cursor.insertText(QLatin1Char('\t') + shownLabel + QLatin1Char('\t'), labelFormat);
        QTextCharFormat format = valueFormat;
        if (const auto link = links.constFind(label); link != links.constEnd()) {
            format.setAnchor(true);
            format.setAnchorHref(link->toString());
        }
        cursor.insertText(value, format);
    }

    // The labels' edge at the widest label, the values 6 points after it;
    // a value's wrapped lines start where its first line does.
    QTextBlockFormat paragraph;
    paragraph.setTabPositions({QTextOption::Tab(widest, QTextOption::RightTab),
                               QTextOption::Tab(widest + valueGap, QTextOption::LeftTab)});
    paragraph.setLeftMargin(widest + valueGap);
    paragraph.setTextIndent(-(widest + valueGap));
    paragraph.setLineHeight(110, QTextBlockFormat::ProportionalHeight);
    paragraph.setBottomMargin(2);
    QTextCursor all(document.get());
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(paragraph);
    return document;
}

} // namespace zinnor
