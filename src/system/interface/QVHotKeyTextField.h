// The field in which the user sets a keyboard shortcut: the settings and
// welcome windows use it for their hot-key settings. It shows its value (the
// stored form of a QVKeyboardShortcut) by its display name, and while it has
// the focus the next key combination the user presses becomes its value;
// typed text is never parsed.
//
// Recording: the field takes the focus only from Tab, Shift-Tab or a click
// (never when its window opens, nor when a program gives it the focus), and
// records from then until the focus leaves it. While it records:
// - Escape, Return and Enter without Control, Option or Command end recording
//   and keep the value; Tab and Shift-Tab move the focus on and back. With
//   one of those modifiers they are combinations like any other
//   (Command-Escape and Command-Tab are recorded).
// - Modifier keys alone are no combination; any other key makes the shortcut
//   of the event (QVKeyboardShortcut::shortcutWithEvent). The delegate (or
//   the shortcut's own test) accepts it, which ends recording with it as the
//   new value, or refuses it with a beep (unless the delegate silenced it)
//   and recording goes on.
// - Every key reaches the field: no shortcut or menu of the application
//   takes it.
// - From the event-loop turn after recording begins, when the delegate asks
//   to override the registered hot keys, the application's global hot keys
//   are suspended (QVHotKeyCenter::setHotKeysEnabled) and the field grabs the
//   keyboard, so that the desktop's own shortcuts reach it too; both end
//   with recording. Then a combination that another program has grabbed
//   shows the conflict alert (unless the delegate declines) on the next turn;
//   the combination is still recorded when it is valid.
// Recording also ends when the window stops being active or the field leaves
// its window.
//
// Value: setObjectValue() sets it; a recorded shortcut sets it when
// recording ends and announces it (objectValueChanged). A field bound to a
// user default (bindValue) shows the default's value, follows its changes,
// and writes every recorded shortcut into it. When the keyboard layout
// changes the display name is made again, so a key's name follows the layout.
//
// The conflict alert ("shortcutConflictAlert" of the string table "HotKey")
// is modal for the field's window; its second button opens the desktop's
// keyboard-shortcut settings.
//
// Main thread only, like every widget.
#pragma once

#include "QVKeyboardShortcut.h"

#include <QLineEdit>
#include <QPointer>
#include <optional>

namespace zinnor {

class QVHotKeyTextFieldDelegate;
class QVUserDefaults;

class QVHotKeyTextField : public QLineEdit
{
    Q_OBJECT
public:
    explicit QVHotKeyTextField(QWidget *parent = nullptr);
    ~QVHotKeyTextField() override;

    static QString localizationTable() { return QStringLiteral("HotKey"); }

    // The stored form of the shortcut; shown through QVHotKeyFormatter.
    QString objectValue() const { return m_objectValue; }
    void setObjectValue(const QString &value);

    // Not owned; null for the defaults.
    QVHotKeyTextFieldDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVHotKeyTextFieldDelegate *delegate) { m_delegate = delegate; }

    // Binds the value to a user default (not owned; it must outlive the field).
    void bindValue(QVUserDefaults &defaults, const QString &key);
    void unbindValue();

    // Text drawn without subpixel smoothing on high-density screens, for the
    // windows whose other texts are drawn so.
    bool drawsWithoutFontSmoothing() const { return m_withoutFontSmoothing; }
    void setDrawsWithoutFontSmoothing(bool withoutSmoothing);

    bool isRecording() const { return m_recording; }
    // The shortcut recorded since recording last began; none until one is accepted.
    std::optional<QVKeyboardShortcut> keyboardShortcut() const { return m_shortcut; }
    // Whether the current recording suspended the global hot keys.
    bool overridesRegisteredHotKeys() const { return m_overrideRegisteredHotKeys; }

    // Shows the conflict alert modal for the window (application-modal without one).
    void runShortcutConflictAlert(QWidget *window);

    // At least 100 wide, else the display name's width and 30.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A recorded shortcut became the value.
    void objectValueChanged(const QString &value);

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void beginRecording();
    void suspendHotKeysIfAsked(quint64 recording);
    void endRecording();
    void endEditing();
    void handleKeyDown(QKeyEvent *event);
    void updateFontSmoothing();

    QString m_objectValue;
    QVHotKeyTextFieldDelegate *m_delegate = nullptr;
    QPointer<QVUserDefaults> m_boundDefaults;
    QString m_boundKey;
    QMetaObject::Connection m_bindingConnection;
    bool m_withoutFontSmoothing = false;

    bool m_recording = false;
    // Counts recordings, so a step scheduled for one never acts in another.
    quint64 m_recordingNumber = 0;
    bool m_overrideRegisteredHotKeys = false;
    bool m_grabbedKeyboard = false;
    std::optional<QVKeyboardShortcut> m_shortcut;
};

} // namespace zinnor
