// The field at the end of the Scripts tab in which the user names a new
// script: a label showing "New script…" whose click area is its text alone.
// A single click on the text starts editing once the double-click interval
// has passed with the pointer still where it clicked (a click that was the
// start of a drag or of a double click does not); a double click starts it
// at once; clicks beside the text and right clicks go to the view behind it,
// whose menu then opens. Editing shows a line edit over the text with the
// text selected; Return or leaving it ends editing with the typed text,
// Escape with the text as it was. The window controller makes the script.
// Main thread only.
#pragma once

#include "QVLabelTextField.h"

#include <QPoint>

class QLineEdit;
class QTimer;

namespace zinnor {

class QVZRNewScriptTextField : public QVLabelTextField
{
    Q_OBJECT
public:
    explicit QVZRNewScriptTextField(const QString &text = QString(), QWidget *parent = nullptr);

    // The rectangle of the text, in the field's coordinates: the only place
    // the field takes clicks.
    QRect textRect() const;
    // Starts editing with the whole text selected and the keyboard focus.
    void selectText();
    bool isEditing() const;
    // The line edit while editing (null otherwise).
    QLineEdit *fieldEditor() const;
    // A single click waits for the double-click interval.
    bool hasPendingEditing() const;

signals:
    void editingStarted();
    // Editing ended with this text (the field shows it until it is set again).
    void editingFinished(const QString &text);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void delayedEditing();
    void endEditing(bool keepTyped);

    QTimer *m_pending = nullptr;
    // The first click's place in the window.
    QPoint m_clickInWindow;
    QLineEdit *m_editor = nullptr;
    bool m_ending = false;
};

} // namespace zinnor
