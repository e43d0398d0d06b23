#include "QVZRTextInputTextField.h"

#include "QVZRTheme.h"

#include <QKeyEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionFrame>

namespace {

// Hides the platform's insertion point while the theme draws its own.
class CursorStyle : public QProxyStyle
{
public:
    bool customCursor = false;

    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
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
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
    m_cursorStyle = new CursorStyle;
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
    setFont(theme.fontForKey(QStringLiteral("textInputFont")));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, theme.colorForKey(QStringLiteral("textInputTextColor")).color());
    palette.setColor(QPalette::PlaceholderText, theme.colorForKey(QStringLiteral("textInputPlaceholderTextColor")).color());
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
    m_style.cursorThickness = theme.numberForKey(QStringLiteral("textInputCursorThickness"));
    m_style.cursorRoundness = theme.numberForKey(QStringLiteral("textInputCursorRoundness"));
    m_style.cursorColor = theme.colorForKey(QStringLiteral("textInputCursorColor")).color();
    m_style.placeholderColor = theme.colorForKey(QStringLiteral("textInputPlaceholderTextColor")).color();
    m_style.smoothFonts = theme.boolForKey(QStringLiteral("textInputShouldSmoothFonts"));
    static_cast<CursorStyle *>(m_cursorStyle)->customCursor = m_style.cursorThickness != 0;
    update();
}

QRectF QVZRTextInputTextField::insertionPointRect() const
{
    if (m_style.cursorThickness == 0 || hasSelectedText() || !hasFocus())
        return {};
    const QRect platform = cursorRect();
    const QRectF bar(platform.center().x(), platform.top(), 1, platform.height());
    return QVZRTextInputFieldEditor::customInsertionPointRect(bar, m_style.cursorThickness, devicePixelRatioF());
}

void QVZRTextInputTextField::paintEvent(QPaintEvent *event)
{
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
        event->ignore();
        return;
    }
    QVSingleLineTextField::keyPressEvent(event);
}
