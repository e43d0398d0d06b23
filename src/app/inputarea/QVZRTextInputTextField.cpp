/*
 * Paints a themed line edit in layers: background and ring, then the text or placeholder, then the
 * insertion point. applyTheme copies the insertion point's look into m_style and the colours into
 * the palette, while the insets, ring and background are read from the theme again when needed.
 * The text margins depend on both the insets and the space kept for the spinner, so changes to
 * either end in updateTextMargins. The platform's caret is suppressed through a proxy style under
 * the same thickness test that lets the field draw its own, so the two do not appear together.
 */
#include "QVZRTextInputTextField.h"

#include "QVBezierPath.h"
#include "QVZRProgressSpinner.h"
#include "QVZRTheme.h"

#include <QKeyEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionFrame>
#include <cmath>

namespace zinnor {

namespace {

// Hides the platform's insertion point while the theme draws its own.
class CursorStyle : public QProxyStyle
{
public:
    bool customCursor = false;

    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        // A zero width makes the line edit's own caret invisible while the rest of the style's
        // metrics stay as they were.
        if (metric == PM_TextCursorWidth && customCursor)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

QVZRTextInputTextField::QVZRTextInputTextField(QWidget *parent)
    : QVSingleLineTextField(parent)
{
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette palette = this->palette();
    // A line edit fills its contents with the Base colour; transparent lets the background painted
    // earlier in paintEvent show through.
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
    m_cursorStyle = new CursorStyle;
    // setStyle does not take ownership, so the field becomes the style's parent and deletes it.
    m_cursorStyle->setParent(this);
    setStyle(m_cursorStyle);
    // The theme's insertion point is wider than the platform's, whose
    // redraws would leave parts of it behind.
    connect(this, &QLineEdit::cursorPositionChanged, this, qOverload<>(&QWidget::update));
    connect(this, &QLineEdit::selectionChanged, this, qOverload<>(&QWidget::update));
}

QVZRTextInputTextField::~QVZRTextInputTextField() = default;

void QVZRTextInputTextField::applyTheme(QVZRTheme &theme)
{
    // Held through a QPointer, so it turns null if the theme is destroyed; the other methods test
    // it and fall back to zero insets or no background.
    m_theme = &theme;
    setFont(theme.fontForKey(QStringLiteral("textInputFont")));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, theme.colorForKey(QStringLiteral("textInputTextColor")).color());
    palette.setColor(QPalette::PlaceholderText, theme.colorForKey(QStringLiteral("textInputPlaceholderTextColor")).color());
    palette.setColor(QPalette::Base, Qt::transparent);
    // Selections in the theme's colours, in the active and inactive groups
    // alike: the field is edited while its window is key.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, theme.textInputSelectedTextBackgroundColor().color());
        palette.setColor(group, QPalette::HighlightedText, theme.textInputSelectedTextColor().color());
    }
    setPalette(palette);
    if (m_progressIndicator) {
        m_progressIndicator->setColor(theme.textInputTextColor().color());
        m_progressIndicatorWidthAndPadding = m_progressIndicator->width() + theme.textInputProgressIndicatorPadding();
        updateProgressIndicatorFrame();
    }
    // Must follow the spinner's block above, which may have changed the width kept free at the
    // right.
    updateTextMargins();
    m_style.cursorThickness = theme.numberForKey(QStringLiteral("textInputCursorThickness"));
    m_style.cursorRoundness = theme.numberForKey(QStringLiteral("textInputCursorRoundness"));
    m_style.cursorColor = theme.colorForKey(QStringLiteral("textInputCursorColor")).color();
    m_style.placeholderColor = theme.colorForKey(QStringLiteral("textInputPlaceholderTextColor")).color();
    m_style.smoothFonts = theme.boolForKey(QStringLiteral("textInputShouldSmoothFonts"));
    // The cast holds because the constructor stores a CursorStyle here and nothing reassigns it.
    static_cast<CursorStyle *>(m_cursorStyle)->customCursor = m_style.cursorThickness != 0;
    update();
}

QRectF QVZRTextInputTextField::insertionPointRect() const
{
    // The empty rectangle returned here makes paintEvent skip the insertion point.
    if (m_style.cursorThickness == 0 || hasSelectedText() || !hasFocus())
        return {};
    const QRect platform = cursorRect();
    // The platform's rectangle is wider than the caret itself, so a bar one point wide is taken at
    // its centre. With centre 40, top 5, height 18, thickness 3 and ratio 1 the result is 3 × 18
    // at (40, 5).
    const QRectF bar(platform.center().x(), platform.top(), 1, platform.height());
    return QVZRTextInputFieldEditor::customInsertionPointRect(bar, m_style.cursorThickness, devicePixelRatioF());
}

QVZRTheme *QVZRTextInputTextField::theme() const
{
    return m_theme.data();
}

QMarginsF QVZRTextInputTextField::fieldEditorEdgeInsets() const
{
    // Stored as top, left, bottom, right.
    return m_theme ? m_theme->textInputFieldEditorEdgeInsets() : QMarginsF();
}

void QVZRTextInputTextField::updateTextMargins()
{
    // The text's rectangle moves down by the theme's bottom inset and ends
    // its top inset short of the field's bottom (themes were drawn so).
    const QMarginsF insets = fieldEditorEdgeInsets();
    const auto whole = [](qreal value) { return int(std::lround(value)); };
    // With insets left 4, top 3, right 5, bottom 6 and 20 points kept for the spinner, the margins
    // are left 4, top 6, right 25, bottom 3.
    setTextMargins(whole(insets.left()), whole(insets.bottom()),
                   whole(insets.right() + m_progressIndicatorWidthAndPadding), whole(insets.top()));
}

void QVZRTextInputTextField::setHasProgressIndicator(bool hasIndicator)
{
    if (!hasIndicator) {
        delete m_progressIndicator;
        m_progressIndicator = nullptr;
        // Reset with the spinner, or the next one could not be started:
        // setProgressIndicatorAnimationRunning returns early when the value is unchanged.
        m_progressIndicatorAnimationRunning = false;
    } else if (!m_progressIndicator) {
        m_progressIndicator = new QVZRProgressSpinner(this);
        if (m_theme)
            m_progressIndicator->setColor(m_theme->textInputTextColor().color());
        updateProgressIndicatorFrame();
    }
    const qreal padding = m_theme ? m_theme->textInputProgressIndicatorPadding() : 0;
    // Read after updateProgressIndicatorFrame has sized a new spinner; before that its width would
    // be the widget's default.
    m_progressIndicatorWidthAndPadding = (m_progressIndicator ? m_progressIndicator->width() : 0) + padding;
    updateTextMargins();
    update();
}

void QVZRTextInputTextField::setProgressIndicatorAnimationRunning(bool running)
{
    if (running == m_progressIndicatorAnimationRunning)
        return;
    m_progressIndicatorAnimationRunning = running;
    if (!m_progressIndicator)
        return;
    if (running)
        m_progressIndicator->startAnimation();
    else
        m_progressIndicator->stopAnimation();
}

void QVZRTextInputTextField::updateProgressIndicatorFrame()
{
    if (!m_progressIndicator)
        return;
    // The control size has to be set before sizeToFit, and the size read only after both, since
    // the position below depends on it.
    m_progressIndicator->setControlSize(height() < 32 ? QVZRProgressSpinner::Mini : QVZRProgressSpinner::Small);
    m_progressIndicator->sizeToFit();
    const qreal inset = m_theme ? m_theme->textInputProgressIndicatorInset() : 0;
    const QSize size = m_progressIndicator->size();
    // Right-aligned and centred vertically: in a field 300 wide and 28 high, a 10 × 10 spinner
    // with inset 6 goes to (284, 9).
    m_progressIndicator->move(int(std::lround(width() - size.width() - inset)),
                              int(std::lround((height() - size.height()) * 0.5)));
}

void QVZRTextInputTextField::resizeEvent(QResizeEvent *event)
{
    QVSingleLineTextField::resizeEvent(event);
    updateProgressIndicatorFrame();
}

void QVZRTextInputTextField::drawBackground(QPainter &painter)
{
    if (!m_theme)
        return;
    const qreal lineWidth = m_theme->textInputFocusRingLineWidth();
    const QRectF frame = rect();
    // A stroke is centred on its path, so insetting by half the line width keeps the ring inside
    // the widget: a 3 point line is inset 1.5.
    const QRectF ring = frame.adjusted(lineWidth * 0.5, lineWidth * 0.5, -lineWidth * 0.5, -lineWidth * 0.5);
    const QPainterPath path = bezierPathWithRoundedRect(ring, m_theme->textInputCornerRadius());
    const QColor ringColor =
        (hasFocus() ? m_theme->textInputFocusRingColor() : m_theme->textInputInactiveFocusRingColor()).color();
    drawWithFillColor(painter, path, m_theme->textInputBackgroundColor().color(), ringColor, frame, lineWidth);
}

void QVZRTextInputTextField::paintEvent(QPaintEvent *event)
{
    {
        // The block ends this painter before another is opened, as a widget can have only one
        // active painter at a time.
        QPainter painter(this);
        drawBackground(painter);
    }
    // Marked text is input still being composed and is not yet part of text(), so it must be
    // tested separately or the placeholder would cover it. With thickness 0 the base class paints
    // the empty field as well.
    if (text().isEmpty() && !hasMarkedText() && m_style.cursorThickness != 0) {
        // Only the placeholder: no selection and no background of the text.
        QPainter painter(this);
        QStyleOptionFrame option;
        initStyleOption(&option);
        const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
        QVZRTextInputFieldEditor::drawPlaceholder(
            painter, QPointF(contents.x() + 2, contents.y() + (contents.height() - fontMetrics().height()) / 2),
            placeholderText(), font(), m_style);
    } else {
        QVSingleLineTextField::paintEvent(event);
    }
    // Comes last so that the bar lies over the text.
    const QRectF cursor = insertionPointRect();
    if (!cursor.isEmpty()) {
        QPainter painter(this);
        QVZRTextInputFieldEditor::drawInsertionPoint(painter, cursor, m_style);
    }
}

void QVZRTextInputTextField::keyPressEvent(QKeyEvent *event)
{
    // Command (Super) with a character is a command, never typed text; the
    // window's controller had it first.
    if ((event->modifiers() & Qt::MetaModifier) && !event->text().isEmpty() && !event->matches(QKeySequence::SelectAll)
        && !event->matches(QKeySequence::Copy) && !event->matches(QKeySequence::Cut)
        && !event->matches(QKeySequence::Paste) && !event->matches(QKeySequence::Undo)
        && !event->matches(QKeySequence::Redo)) {
        // An ignored key event goes on to the parent widget. Bare modifier presses have no text
        // and, like the standard editing shortcuts excepted above, still reach the field.
        event->ignore();
        return;
    }
    QVSingleLineTextField::keyPressEvent(event);
}

} // namespace zinnor

#include "moc_QVZRTextInputTextField.cpp"
