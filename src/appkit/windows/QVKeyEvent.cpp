/*
 * Turns a QKeyEvent into a QVKeyEvent value and maps Qt keys to virtual key codes. fromQKeyEvent()
 * first sorts out keys that only change the modifiers, then takes the characters from the helpers
 * of QVEventExtensions.h and adds the code found in the table here and the time. keyDown() builds
 * a press from given characters alone, so its key code and time keep their defaults, -1 and 0.
 */
#include "QVKeyEvent.h"

#include "QVEventExtensions.h"

#include <QKeyEvent>

namespace zinnor {

namespace {

// Keys that only change the held modifiers.
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

// Qt keys to the virtual key codes of a US keyboard (letters by their
// upper-case key).
struct KeyCodeEntry
{
    int qtKey;
    int keyCode;
};

// Searched by qtKey alone, so the order of the rows does not matter while no Qt key appears twice.
// Two keys may share a code: Tab and Backtab both give 48, since Qt reports Shift-Tab as Backtab.
// Return (36) and Enter (76) stay apart.
constexpr KeyCodeEntry usKeyCodes[] = {
    {Qt::Key_A, 0},          {Qt::Key_S, 1},          {Qt::Key_D, 2},
    {Qt::Key_F, 3},          {Qt::Key_H, 4},          {Qt::Key_G, 5},
    {Qt::Key_Z, 6},          {Qt::Key_X, 7},          {Qt::Key_C, 8},
    {Qt::Key_V, 9},          {Qt::Key_B, 11},         {Qt::Key_Q, 12},
    {Qt::Key_W, 13},         {Qt::Key_E, 14},         {Qt::Key_R, 15},
    {Qt::Key_Y, 16},         {Qt::Key_T, 17},         {Qt::Key_1, 18},
    {Qt::Key_2, 19},         {Qt::Key_3, 20},         {Qt::Key_4, 21},
    {Qt::Key_6, 22},         {Qt::Key_5, 23},         {Qt::Key_Equal, 24},
    {Qt::Key_9, 25},         {Qt::Key_7, 26},         {Qt::Key_Minus, 27},
    {Qt::Key_8, 28},         {Qt::Key_0, 29},         {Qt::Key_BracketRight, 30},
    {Qt::Key_O, 31},         {Qt::Key_U, 32},         {Qt::Key_BracketLeft, 33},
    {Qt::Key_I, 34},         {Qt::Key_P, 35},         {Qt::Key_Return, 36},
    {Qt::Key_L, 37},         {Qt::Key_J, 38},         {Qt::Key_Apostrophe, 39},
    {Qt::Key_K, 40},         {Qt::Key_Semicolon, 41}, {Qt::Key_Backslash, 42},
    {Qt::Key_Comma, 43},     {Qt::Key_Slash, 44},     {Qt::Key_N, 45},
    {Qt::Key_M, 46},         {Qt::Key_Period, 47},    {Qt::Key_Tab, 48},
    {Qt::Key_Backtab, 48},   {Qt::Key_Space, 49},     {Qt::Key_QuoteLeft, 50},
    {Qt::Key_Backspace, 51}, {Qt::Key_Escape, 53},    {Qt::Key_Enter, 76},
    {Qt::Key_Home, 115},     {Qt::Key_PageUp, 116},   {Qt::Key_Delete, 117},
    {Qt::Key_End, 119},      {Qt::Key_PageDown, 121}, {Qt::Key_Left, 123},
    {Qt::Key_Right, 124},    {Qt::Key_Down, 125},     {Qt::Key_Up, 126},
};

} // namespace

int QVKeyEvent::keyCodeForQtKey(int qtKey)
{
    for (const KeyCodeEntry &entry : usKeyCodes) {
        if (entry.qtKey == qtKey)
            return entry.keyCode;
    }
    // Not 0, which is the code of the A key.
    return -1;
}

QVKeyEvent QVKeyEvent::keyDown(const QString &characters, quint64 modifierFlags, bool isARepeat,
                               const QString &charactersIgnoringModifiers)
{
    // Tests for null, not for empty: keyDown("a") gives "a" for both strings, while an empty but
    // non-null second string stays empty.
    return QVKeyEvent(Type::KeyDown, characters,
                      charactersIgnoringModifiers.isNull() ? characters : charactersIgnoringModifiers, modifierFlags,
                      isARepeat);
}

QVKeyEvent QVKeyEvent::fromQKeyEvent(const QKeyEvent &event)
{
    const quint64 flags = QVEventModifierFlagsFromQtModifiers(event.modifiers());
    // Press and release of a modifier key both end here, before the key code and time are set: the
    // value keeps -1 and 0.
    if (isModifierKey(event.key()))
        return QVKeyEvent(Type::FlagsChanged, QString(), QString(), flags, false);
    const Type type = event.type() == QEvent::KeyRelease ? Type::KeyUp : Type::KeyDown;
    QVKeyEvent value(type, zinnor::charactersOfKey(event), zinnor::charactersIgnoringModifiers(event), flags,
                     event.isAutoRepeat());
    value.setKeyCode(keyCodeForQtKey(event.key()));
    // Keeps the low 32 bits: 4294967297 becomes 1.
    value.setTimestamp(quint32(event.timestamp()));
    return value;
}

} // namespace zinnor
