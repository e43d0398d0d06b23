// The text field of the main window's text input mode: a single-line field
// without frame or background, in the theme's font and colour, whose
// placeholder and insertion point QVZRTextInputFieldEditor draws. The input
// area makes one for each attached text input handler, which edits through
// it. Main thread only.
#pragma once

#include "QVSingleLineTextField.h"
#include "QVZRTextInputFieldEditor.h"

#include <memory>

class QProxyStyle;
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
    const QVZRTextInputFieldEditor::Style &editorStyle() const { return m_style; }
    // The insertion point as drawn now (empty while there is a selection or
    // no focus).
    QRectF insertionPointRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QVZRTextInputFieldEditor::Style m_style;
    QProxyStyle *m_cursorStyle = nullptr;
};
