#include "QVHotKeyTextField.h"

#include "QVHotKeyCenter.h"
#include "QVHotKeyFormatter.h"
#include "QVHotKeyTextFieldDelegate.h"
#include "QVLocalization.h"
#include "QVSystemAlert.h"
#include "QVSystemLogging.h"
#include "QVSystemSettings.h"
#include "QVUserDefaults.h"
#include "QVX11Keyboard.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>

namespace zinnor {

namespace {

// The narrowest field, and the room beside the display name.
constexpr int MinimumFieldWidth = 100;
constexpr int DisplayNameMargin = 30;

bool isModifierOrLockKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

} // namespace

QVHotKeyTextField::QVHotKeyTextField(QWidget *parent)
    : QLineEdit(parent)
{
    // The text is the formatter's; nothing typed, pasted or dropped changes it.
    setReadOnly(true);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setAcceptDrops(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    setFocusPolicy(Qt::StrongFocus);
    connect(&QVX11Keyboard::announcements(), &QVKeyboardAnnouncements::selectedInputSourceDidChange, this, [this] {
        if (m_boundDefaults)
            setObjectValue(m_boundDefaults->stringForKey(m_boundKey));
        else
            setObjectValue(m_objectValue);
    });
}

QVHotKeyTextField::~QVHotKeyTextField()
{
    // Hot keys suspended by this field must not stay suspended after it.
    if (m_overrideRegisteredHotKeys)
        QVHotKeyCenter::setHotKeysEnabled(true);
}

void QVHotKeyTextField::setObjectValue(const QString &value)
{
    m_objectValue = value;
    setText(QVHotKeyFormatter::stringForObjectValue(value));
    updateGeometry();
    update();
}

void QVHotKeyTextField::bindValue(QVUserDefaults &defaults, const QString &key)
{
    unbindValue();
    m_boundDefaults = &defaults;
    m_boundKey = key;
    m_bindingConnection = defaults.observe(key, this, [this] {
        if (m_boundDefaults)
            setObjectValue(m_boundDefaults->stringForKey(m_boundKey));
    });
    setObjectValue(defaults.stringForKey(key));
}

void QVHotKeyTextField::unbindValue()
{
    disconnect(m_bindingConnection);
    m_boundDefaults = nullptr;
    m_boundKey.clear();
}

void QVHotKeyTextField::setDrawsWithoutFontSmoothing(bool withoutSmoothing)
{
    m_withoutFontSmoothing = withoutSmoothing;
    updateFontSmoothing();
}

void QVHotKeyTextField::updateFontSmoothing()
{
    const QFont::StyleStrategy strategy
        = m_withoutFontSmoothing && devicePixelRatioF() > 1 ? QFont::NoSubpixelAntialias : QFont::PreferDefault;
    if (font().styleStrategy() == strategy)
        return;
    QFont changed = font();
    changed.setStyleStrategy(strategy);
    setFont(changed);
}

QSize QVHotKeyTextField::sizeHint() const
{
    const int width = std::max(MinimumFieldWidth, fontMetrics().horizontalAdvance(text()) + DisplayNameMargin);
    return {width, QLineEdit::sizeHint().height()};
}

QSize QVHotKeyTextField::minimumSizeHint() const
{
    return {MinimumFieldWidth, QLineEdit::minimumSizeHint().height()};
}

bool QVHotKeyTextField::event(QEvent *event)
{
    if (m_recording) {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Claims every key, so no shortcut of the application takes it.
            event->accept();
            return true;
        case QEvent::KeyPress:
            // Before QWidget's own Tab handling, which would move the focus
            // on Command-Tab too.
            handleKeyDown(static_cast<QKeyEvent *>(event));
            return true;
        case QEvent::KeyRelease:
            return true;
        default:
            break;
        }
    }
    // Leaving the window ends recording.
    if (event->type() == QEvent::ParentAboutToChange)
        endEditing();
    const bool handled = QLineEdit::event(event);
    // A window moved to a screen of another density.
    if (event->type() == QEvent::ScreenChangeInternal)
        updateFontSmoothing();
    return handled;
}

void QVHotKeyTextField::focusInEvent(QFocusEvent *event)
{
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
        QLineEdit::focusInEvent(event);
        beginRecording();
        return;
    default:
        // The window opening (or coming back) or a program handing over the
        // focus: the field refuses it, and the window has no focused widget.
        clearFocus();
        return;
    }
}

void QVHotKeyTextField::focusOutEvent(QFocusEvent *event)
{
    const bool wasRecording = m_recording;
    endRecording();
    QLineEdit::focusOutEvent(event);
    // A window that stops being active ends recording for good: the field
    // does not get the focus back when the window does.
    if (wasRecording && event->reason() == Qt::ActiveWindowFocusReason)
        clearFocus();
}

void QVHotKeyTextField::mousePressEvent(QMouseEvent *event)
{
    // The click has given the focus already; there is no text to select.
    event->accept();
}

void QVHotKeyTextField::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void QVHotKeyTextField::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void QVHotKeyTextField::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void QVHotKeyTextField::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
}

void QVHotKeyTextField::showEvent(QShowEvent *event)
{
    QLineEdit::showEvent(event);
    updateFontSmoothing();
}

void QVHotKeyTextField::beginRecording()
{
    m_recording = true;
    m_shortcut.reset();
    const quint64 recording = ++m_recordingNumber;
    QTimer::singleShot(0, this, [this, recording] { suspendHotKeysIfAsked(recording); });
}

void QVHotKeyTextField::suspendHotKeysIfAsked(quint64 recording)
{
    // A recording that ended before this turn suspends nothing: nothing
    // would resume the hot keys afterwards.
    if (!m_recording || recording != m_recordingNumber)
        return;
    m_overrideRegisteredHotKeys = m_delegate && m_delegate->hotKeyTextFieldShouldOverrideRegisteredHotKeys(*this);
    if (!m_overrideRegisteredHotKeys)
        return;
    QVHotKeyCenter::setHotKeysEnabled(false);
    grabKeyboard();
    m_grabbedKeyboard = true;
}

void QVHotKeyTextField::endRecording()
{
    if (!m_recording)
        return;
    m_recording = false;
    ++m_recordingNumber;
    if (m_grabbedKeyboard) {
        releaseKeyboard();
        m_grabbedKeyboard = false;
    }
    if (m_overrideRegisteredHotKeys) {
        QVHotKeyCenter::setHotKeysEnabled(true);
        m_overrideRegisteredHotKeys = false;
    }
    if (!m_shortcut)
        return;
    const QString value = m_shortcut->stringRepresentation();
    setObjectValue(value);
    if (m_boundDefaults)
        m_boundDefaults->setString(value, m_boundKey);
    emit objectValueChanged(value);
}

void QVHotKeyTextField::endEditing()
{
    if (hasFocus())
        clearFocus();
    endRecording();
}

void QVHotKeyTextField::handleKeyDown(QKeyEvent *event)
{
    event->accept();
    m_shortcut.reset();
    if (isModifierOrLockKey(event->key()))
        return;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (!(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        switch (event->key()) {
        case Qt::Key_Enter:
        case Qt::Key_Return:
        case Qt::Key_Escape:
            endEditing();
            return;
        case Qt::Key_Tab:
            if (modifiers & Qt::ShiftModifier)
                focusPreviousChild();
            else
                focusNextChild();
            return;
        case Qt::Key_Backtab:
            focusPreviousChild();
            return;
        default:
            break;
        }
    }

    const QVKeyboardShortcut shortcut = QVKeyboardShortcut::shortcutWithEvent(*event);
    if (m_overrideRegisteredHotKeys && shortcut.isConflictingWithSystemShortcut()
        && (!m_delegate || m_delegate->hotKeyTextFieldShouldRunConflictAlertForShortcut(*this, shortcut))) {
        QTimer::singleShot(0, this, [this] { runShortcutConflictAlert(window()); });
    }

    bool playAlertSound = true;
    const bool accepted = m_delegate
        ? m_delegate->hotKeyTextFieldIsValidHotKeyShortcut(*this, shortcut, &playAlertSound)
        : shortcut.isValidHotKeyShortcut();
    if (accepted) {
        m_shortcut = shortcut;
        endEditing();
    } else if (playAlertSound) {
        QApplication::beep();
    }
}

void QVHotKeyTextField::runShortcutConflictAlert(QWidget *window)
{
    QVSystemAlert *alert = QVSystemAlert::alertWithContent(
                               QVLocalizedAlert(QStringLiteral("shortcutConflictAlert"), localizationTable()))
                               .release();
    alert->beginSheetModalForWindow(window, [alert](int response) {
        alert->deleteLater();
        if (response != QVAlertSecondButtonReturn)
            return;
        QVError error;
        if (!QVOpenSystemSettingsPane(QVSystemSettings::keyboard(QVSystemSettings::KeyboardAnchor::shortcuts), &error))
            qCWarning(lcSystem, "Could not open the keyboard shortcut settings: %s", qUtf8Printable(error.toString()));
    });
}

} // namespace zinnor

#include "moc_QVHotKeyTextField.cpp"
