// The text field of the main window's text input mode: a single-line field
// in the theme's font and colours, whose placeholder and insertion point
// QVZRTextInputFieldEditor draws. It paints the theme's rounded background
// and focus ring behind the text (nothing visible with the base theme), keeps
// the theme's editor insets around the text, selects in the theme's colours,
// and can show a small spinner at its right end while an asynchronous text
// input handler works (the text then stops short of it). The input area
// makes one for each attached text input handler, which edits through it.
// Main thread only.
#pragma once

#include "QVSingleLineTextField.h"
#include "QVZRTextInputFieldEditor.h"

#include <QMarginsF>
#include <QPointer>
#include <memory>

class QProxyStyle;

namespace zinnor {

class QVZRProgressSpinner;
class QVZRTheme;

class QVZRTextInputTextField : public QVSingleLineTextField
{
    Q_OBJECT
public:
    explicit QVZRTextInputTextField(QWidget *parent = nullptr);
    ~QVZRTextInputTextField() override;

    // Font, colours and the insertion point from the theme.
    void applyTheme(QVZRTheme &theme);
    void themeDidChange(QVZRTheme &theme) { applyTheme(theme); }
    // The theme last applied; null before.
    QVZRTheme *theme() const;

    // The spinner: made when asked for (an existing one is kept), dropped
    // when no longer wanted; it turns only while running.
    bool hasProgressIndicator() const { return m_progressIndicator != nullptr; }
    void setHasProgressIndicator(bool hasIndicator) override;
    bool isProgressIndicatorAnimationRunning() const { return m_progressIndicatorAnimationRunning; }
    void setProgressIndicatorAnimationRunning(bool running) override;
    QVZRProgressSpinner *progressIndicator() const { return m_progressIndicator; }
    // The width kept free for the spinner at the right of the text: its
    // width and the theme's padding.
    qreal progressIndicatorWidthAndPadding() const { return m_progressIndicatorWidthAndPadding; }
    // The theme's insets around the text (top, left, bottom, right); none
    // without a theme.
    QMarginsF fieldEditorEdgeInsets() const;
    const QVZRTextInputFieldEditor::Style &editorStyle() const { return m_style; }
    // The insertion point as drawn now (empty while there is a selection or
    // no focus).
    QRectF insertionPointRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateProgressIndicatorFrame();
    void updateTextMargins();
    // The theme's rounded background and ring, the ring in the focused or the
    // unfocused colour.
    void drawBackground(QPainter &painter);

    QVZRTextInputFieldEditor::Style m_style;
    QPointer<QVZRTheme> m_theme;
    QVZRProgressSpinner *m_progressIndicator = nullptr;
    bool m_progressIndicatorAnimationRunning = false;
    qreal m_progressIndicatorWidthAndPadding = 0;
    QProxyStyle *m_cursorStyle = nullptr;
};

} // namespace zinnor
