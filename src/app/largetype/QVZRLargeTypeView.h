// The text view of the Large Type panel (QVZRLargeTypeViewerWindow): holds
// the text to show (plain text with an optional title above it, or a styled
// text of the caller's), fits it to the largest size the screen allows and
// draws it in white across the panel's band.
//
// Sizes are logical pixels. Fitting starts plain text at the user default
// "LargeTypeMaximumFontSize"; a line too wide for the screen shrinks, but not
// below "LargeTypeMinimumFontSize", and then wraps at words (anywhere within a
// word that is wider than the line); a text taller than the screen allows
// shrinks once more, to no less than half its size, keeping its line breaks;
// what is still too tall is cut off at the maximum height, its last visible
// line ending in an ellipsis.
// The view is exactly as wide as its text, so the panel centres it on the
// band. Main thread only.
#pragma once

#include "QVRange.h"
#include "QVZRStyledText.h"

#include <QSizeF>
#include <QWidget>
#include <optional>

namespace zinnor {

class QVZRLargeTypeView : public QWidget
{
    Q_OBJECT
public:
    explicit QVZRLargeTypeView(QWidget *parent = nullptr);

    // What is drawn: the title, a newline and the text; or the caller's text.
    const QVZRStyledText &attributedString() const { return m_attributedString; }
    // The title and the newline after it, when there is a title.
    std::optional<QVRange> titleRange() const { return m_titleRange; }
    qreal verticalPadding() const { return m_verticalPadding; }

    // The text without its title.
    QString string() const;
    // The title without its newline; null without a title.
    QString title() const;

    // Builds the text (trimmed; a blank title counts as none), in the named
    // font (null: the bold system font), fits it and answers the size the
    // view needs.
    QSizeF setString(const QString &text, const QString &title, const QString &fontName, const QSizeF &maxSize);
    // The same for a ready styled text, fitted with a wider padding.
    QSizeF setAttributedString(const QVZRStyledText &text, const QSizeF &maxSize);
    // The fitting both share: scales the fonts of the text as described
    // above, keeps it and answers the view's size (rounded up).
    QSizeF fitAttributedString(QVZRStyledText &text, std::optional<QVRange> titleRange, qreal verticalPadding,
                               const QSizeF &maxSize);

    // The size of the text on lines broken only at its newlines, and wrapped
    // to the width.
    static QSizeF naturalSize(const QVZRStyledText &text);
    static QSizeF boundingSize(const QVZRStyledText &text, qreal width);
    // Where the lines start as the view draws them.
    QList<qsizetype> drawnLineStarts() const;

    // A font's size in logical pixels, and the font at another size.
    static qreal pixelSizeOfFont(const QFont &font);
    static QFont fontWithPixelSize(QFont font, qreal size);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVZRStyledText m_attributedString;
    std::optional<QVRange> m_titleRange;
    qreal m_verticalPadding = 0;
    // Where the fitting broke the lines: at a width, at fixed positions (a
    // text shrunk for its height), or only at newlines (neither).
    std::optional<qreal> m_wrapWidth;
    QList<qsizetype> m_lineStarts;
};

} // namespace zinnor
