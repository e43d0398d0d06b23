/*
 * Types key combinations and text into the focused application with XTEST events on Qt's own X11
 * connection, and finds out which window has the focus. typeText has planTyping turn the whole
 * text into strokes first and sends nothing unless that succeeds. Characters that the layout lacks
 * borrow unused key codes; m_spareSymbols records what these hold until the delayed
 * releaseSpareKeys blanks them again. The free functions at the end build on shared(), which is
 * null where XTEST cannot be used.
 */
#include "QVKeySynthesizer.h"

#include "QVDelayedCall.h"
#include "QVKeyCodes.h"
#include "QVSystemLogging.h"
#include "QVX11Keyboard.h"
#include "QVXcbConnection.h"

#include <QChar>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>
#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <vector>

namespace zinnor {

namespace {

// How long spare key codes keep the symbols of a typed text (seconds): the
// receiving application reads the changed keyboard map when it handles the
// keys, which a busy one may do well after they were sent.
constexpr double kSpareKeyHoldSeconds = 1.0;
// How long typing waits for the user to let go of a modifier key that is
// still held, and how often it looks (milliseconds).
constexpr int kModifierReleaseWaitMs = 2000;
constexpr int kModifierPollMs = 10;

// Empty until setModifierWaitObserver fills it; typeText tests it before calling.
std::function<void()> &modifierWaitObserver()
{
    static std::function<void()> observer;
    return observer;
}
// Window trees are shallow; a deeper walk is a broken answer.
constexpr int kMaximumWindowDepth = 64;

// Whether the character can be typed at all: control characters (line
// breaks, tabs) would become key presses of another meaning, and a lone
// surrogate is no character.
bool isTypableCharacter(uint character)
{
    return character <= 0x10ffff && !QChar::isSurrogate(character)
        && QChar::category(character) != QChar::Other_Control;
}

// The connection is borrowed from Qt and must not be closed by the caller. Null on platforms other
// than xcb.
xcb_connection_t *applicationConnection()
{
    // qGuiApp casts whatever application object there is: a command-line
    // program's QCoreApplication has no display connection to give.
    auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!application || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

std::function<void()> &beepHandler()
{
    static std::function<void()> handler;
    return handler;
}

} // namespace

QVKeySynthesizer::QVKeySynthesizer(xcb_connection_t *connection)
    : m_connection(connection)
{ }

QVKeySynthesizer *QVKeySynthesizer::shared()
{
    // Two variables, because null is also a final answer. Without a QGuiApplication the null is
    // not recorded and a later call tries again; after that the decision, a missing XTEST
    // included, stands for the life of the process and the warning is logged only once.
    static QVKeySynthesizer *synthesizer = nullptr;
    static bool decided = false;
    if (decided)
        return synthesizer;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return nullptr;
    decided = true;
    xcb_connection_t *connection = applicationConnection();
    if (!connection)
        return nullptr;
    // The reply belongs to xcb's cache for the connection and must not be freed, unlike the
    // replies wrapped in QVXcbTakeReply elsewhere.
    const xcb_query_extension_reply_t *xtest = xcb_get_extension_data(connection, &xcb_test_id);
    if (!xtest || !xtest->present) {
        qCWarning(lcSystem, "The X11 display has no XTEST extension: keys cannot be typed into other applications");
        return nullptr;
    }
    synthesizer = new QVKeySynthesizer(connection);
    return synthesizer;
}

// Looks up the key and its modifiers before sending the first event, so false means that nothing
// was typed. True means that the events were sent, not that an application has handled them.
bool QVKeySynthesizer::postKeyPress(int keyCode, Qt::KeyboardModifiers modifiers)
{
    QVX11Keyboard *keyboard = QVX11Keyboard::shared();
    if (!keyboard || xcb_connection_has_error(m_connection))
        return false;
    const quint8 key = keyboard->xKeycodeForKeyCode(keyCode);
    if (!key)
        return false;
    std::vector<quint8> held;
    const std::pair<Qt::KeyboardModifier, int> modifierKeys[] = {
        {Qt::ControlModifier, QVKeyCode::Control},
        {Qt::AltModifier, QVKeyCode::Option},
        {Qt::ShiftModifier, QVKeyCode::Shift},
        {Qt::MetaModifier, QVKeyCode::Command},
    };
    for (const auto &[modifier, virtualKey] : modifierKeys) {
        if (!(modifiers & modifier))
            continue;
        const quint8 modifierKey = keyboard->xKeycodeForKeyCode(virtualKey);
        // Going on without the modifier would type something else: Control+V would become a plain
        // "v" in the user's document.
        if (!modifierKey)
            return false;
        held.push_back(modifierKey);
    }
    // XCB_CURRENT_TIME as the time of a fake event asks the server for no delay. The releases run
    // backwards, so the modifiers enclose the key.
    for (const quint8 modifierKey : held)
        xcb_test_fake_input(m_connection, XCB_KEY_PRESS, modifierKey, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(m_connection, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, *it, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(m_connection);
    return true;
}

// Works out the strokes for the text without changing the keyboard map or m_spareSymbols, which is
// why canTypeText can call it as a mere question. One character that cannot be typed fails the
// whole text; an empty text gives an empty plan, which counts as success.
std::optional<QVKeySynthesizer::TypingPlan> QVKeySynthesizer::planTyping(const QString &text)
{
    QVX11Keyboard *keyboard = QVX11Keyboard::shared();
    if (!keyboard || xcb_connection_has_error(m_connection))
        return std::nullopt;
    // UCS-4 joins surrogate pairs, so an emoji outside the basic plane is one character and one
    // stroke.
    const QList<uint> characters = text.toUcs4();
    if (!std::all_of(characters.begin(), characters.end(), isTypableCharacter))
        return std::nullopt;
    // m_spareKeycodes holds the key codes borrowed so far, including those already blanked, since
    // releaseSpareKeys does not take them out.
    const QHash<char32_t, QVX11Keyboard::TypingKey> keys = keyboard->typingKeys(m_spareKeycodes);
    const bool needsSpareKeys
        = std::any_of(characters.begin(), characters.end(), [&](uint character) { return !keys.contains(character); });

    // The spare key codes free now: no symbol in the core map, no modifier,
    // and not holding a symbol of an earlier text.
    QList<quint8> freeKeycodes;
    if (needsSpareKeys) {
        const xcb_setup_t *setup = xcb_get_setup(m_connection);
        // X11 key codes start at 8. With the usual range of 8 to 255 the count is 248, which still
        // fits the request's 8-bit field.
        const int first = std::max<int>(setup->min_keycode, 8);
        const int count = setup->max_keycode - first + 1;
        const xcb_get_keyboard_mapping_cookie_t mappingCookie
            = xcb_get_keyboard_mapping(m_connection, xcb_keycode_t(first), quint8(count));
        // Both requests go out before either reply is awaited, which saves a round trip.
        const xcb_get_modifier_mapping_cookie_t modifierCookie = xcb_get_modifier_mapping(m_connection);
        const auto mapping = QVXcbTakeReply(xcb_get_keyboard_mapping_reply(m_connection, mappingCookie, nullptr));
        const auto modifiers = QVXcbTakeReply(xcb_get_modifier_mapping_reply(m_connection, modifierCookie, nullptr));
        if (!mapping || !modifiers)
            return std::nullopt;
        const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
        const int perKeycode = mapping->keysyms_per_keycode;
        // Guards the pointer arithmetic below: 248 key codes with 7 symbols each need 1736 entries
        // in the reply.
        if (xcb_get_keyboard_mapping_keysyms_length(mapping.get()) < count * perKeycode)
            return std::nullopt;
        const xcb_keycode_t *modifierKeys = xcb_get_modifier_mapping_keycodes(modifiers.get());
        const int modifierKeyCount = xcb_get_modifier_mapping_keycodes_length(modifiers.get());
        for (int i = 0; i < count; ++i) {
            const quint8 keycode = quint8(first + i);
            const xcb_keysym_t *keySymbols = symbols + i * perKeycode;
            // A key code can be in the modifier map without having a symbol; typing a character on
            // it would press that modifier too.
            if (m_spareSymbols.contains(keycode)
                || std::any_of(keySymbols, keySymbols + perKeycode,
                               [](xcb_keysym_t symbol) { return symbol != XCB_NO_SYMBOL; })
                || std::find(modifierKeys, modifierKeys + modifierKeyCount, keycode) != modifierKeys + modifierKeyCount)
                continue;
            freeKeycodes.append(keycode);
        }
    }

    TypingPlan plan;
    // The reverse of m_spareSymbols, so that a symbol still held from an earlier text is used
    // again instead of taking another key code.
    QHash<quint32, quint8> spareKeyForSymbol;
    for (auto it = m_spareSymbols.cbegin(); it != m_spareSymbols.cend(); ++it)
        spareKeyForSymbol.insert(it.value(), it.key());
    for (const uint character : characters) {
        if (const auto key = keys.constFind(character); key != keys.cend()) {
            plan.strokes.append({key->xKeycode, key->shift});
            continue;
        }
        // Characters without a keysym name of their own get 0x1000000 plus the code point: U+1F600
        // becomes 0x101F600.
        const quint32 symbol = xkb_utf32_to_keysym(character);
        if (symbol == XKB_KEY_NoSymbol)
            return std::nullopt;
        // value() gives 0 for a symbol without a key, which cannot be mistaken for a key code
        // because those start at 8.
        quint8 keycode = spareKeyForSymbol.value(symbol);
        if (!keycode) {
            if (freeKeycodes.isEmpty())
                return std::nullopt;
            keycode = freeKeycodes.takeFirst();
            // Entered at once, so that the same emoji twice in a text takes one spare key code and
            // two strokes.
            spareKeyForSymbol.insert(symbol, keycode);
            plan.newSymbols.insert(keycode, symbol);
        }
        // No Shift is needed, as typeText puts the symbol on both levels of a spare key.
        plan.strokes.append({keycode, false});
    }
    return plan;
}

// The answer holds for this moment only: the layout and the free key codes can change, so typeText
// plans anew. When a character needs a spare key, the call waits for replies from the X server.
bool QVKeySynthesizer::canTypeText(const QString &text)
{
    return planTyping(text).has_value();
}

void QVKeySynthesizer::setModifierWaitObserver(std::function<void()> observer)
{
    modifierWaitObserver() = std::move(observer);
}

// Waits for the modifiers, plans, assigns the spare keys, sends the strokes and schedules the
// spare keys' release, in that order. The returns of false all come before the first request that
// changes or types something, so the caller can fall back to another way without text appearing
// twice.
bool QVKeySynthesizer::typeText(const QString &text)
{
    QVX11Keyboard *keyboard = QVX11Keyboard::shared();
    if (!keyboard)
        return false;
    // A modifier still held (the Shift of Shift+Return, the Super of a hot
    // key) would turn the keys into capitals or shortcuts. The wait blocks,
    // so that keys sent after the text (a snippet's arrow keys) still come
    // after it.
    const QDeadlineTimer deadline(kModifierReleaseWaitMs);
    // Called at most once for a text, on the calling thread and before it blocks.
    if (keyboard->currentModifiers() && modifierWaitObserver())
        modifierWaitObserver()();
    // Looks about every 10 ms for up to 2 seconds; after the deadline typing goes ahead even if a
    // modifier is still held.
    while (keyboard->currentModifiers() && !deadline.hasExpired())
        QThread::msleep(kModifierPollMs);
    // Planned after the wait, so that the plan rests on the keyboard map as it is when the keys
    // are sent.
    const std::optional<TypingPlan> plan = planTyping(text);
    if (!plan)
        return false;
    const quint8 shiftKey = keyboard->xKeycodeForKeyCode(QVKeyCode::Shift);
    // A missing Shift key matters only if a stroke uses it; other texts can still be typed.
    if (!shiftKey && std::any_of(plan->strokes.begin(), plan->strokes.end(), [](const Stroke &s) { return s.shift; }))
        return false;

    if (!plan->newSymbols.isEmpty()) {
        // One request for each run of neighbouring key codes; each gets its
        // symbol on both levels, so that Shift or Caps Lock changes nothing.
        QList<quint8> keycodes = plan->newSymbols.keys();
        // The hash gives its keys in no particular order, and runs can only be found in sorted
        // ones. Codes 93, 97 and 98 become two requests: one for 93 with two symbols, one for 97
        // and 98 with four.
        std::sort(keycodes.begin(), keycodes.end());
        for (qsizetype start = 0; start < keycodes.size();) {
            qsizetype end = start + 1;
            while (end < keycodes.size() && keycodes[end] == keycodes[end - 1] + 1)
                ++end;
            std::vector<xcb_keysym_t> symbols;
            for (qsizetype i = start; i < end; ++i) {
                const quint32 symbol = plan->newSymbols.value(keycodes[i]);
                symbols.insert(symbols.end(), {symbol, symbol});
                // The two records differ in how long they last: m_spareSymbols is what the keys
                // hold now, m_spareKeycodes also remembers them after their release.
                m_spareSymbols.insert(keycodes[i], symbol);
                m_spareKeycodes.insert(keycodes[i]);
            }
            // Has to come before the strokes: the server handles one connection's requests in
            // order, so the symbols are in place when the key events are made.
            xcb_change_keyboard_mapping(m_connection, quint8(end - start), keycodes[start], 2, symbols.data());
            start = end;
        }
    }
    // Shift is pressed and released within its own stroke and never carried over to the next: "Ab"
    // gives Shift down, A down, A up, Shift up, B down, B up.
    for (const Stroke &stroke : plan->strokes) {
        if (stroke.shift)
            xcb_test_fake_input(m_connection, XCB_KEY_PRESS, shiftKey, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(m_connection, XCB_KEY_PRESS, stroke.xKeycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, stroke.xKeycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        if (stroke.shift)
            xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, shiftKey, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    xcb_flush(m_connection);

    // Tests what is held, not what this plan added, so a text that only reuses held symbols
    // schedules the release again as well.
    if (!m_spareSymbols.isEmpty()) {
        if (!m_spareRelease) {
            // Made on first need and kept, so that the aboutToQuit connection is also made only
            // once.
            m_spareRelease = new QVDelayedCall(QCoreApplication::instance());
            // A spare key must not keep an emoji once the program has gone.
            QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, m_spareRelease,
                             [this] { m_spareRelease->fireNow(); });
        }
        m_spareRelease->schedule(kSpareKeyHoldSeconds, [this] { releaseSpareKeys(); });
    }
    return true;
}

// Gives the borrowed key codes back by blanking them. m_spareKeycodes stays as it is, so
// planTyping goes on naming these codes to typingKeys.
void QVKeySynthesizer::releaseSpareKeys()
{
    if (xcb_connection_has_error(m_connection))
        return;
    // Two entries, matching the two levels that typeText wrote; with both empty, the key code
    // passes planTyping's test for a free one again.
    const xcb_keysym_t none[2] = {XCB_NO_SYMBOL, XCB_NO_SYMBOL};
    for (auto it = m_spareSymbols.cbegin(); it != m_spareSymbols.cend(); ++it)
        xcb_change_keyboard_mapping(m_connection, 1, it.key(), 2, none);
    m_spareSymbols.clear();
    xcb_flush(m_connection);
}

namespace {

// Atoms looked up once by keyboardFocusWindow; XCB_ATOM_NONE means not known yet.
struct FocusAtoms
{
    xcb_atom_t pid = XCB_ATOM_NONE;
    xcb_atom_t activeWindow = XCB_ATOM_NONE;
};

// The window's WM_CLASS parts and _NET_WM_PID; nothing when it has no
// WM_CLASS (a frame of the window manager, a child of a client).
std::optional<QVKeySynthesizer::FocusWindow> clientWindow(xcb_connection_t *connection, xcb_window_t window,
                                                          const FocusAtoms &atoms)
{
    // The length counts 32-bit units, so 256 allows 1024 bytes of class names. Both properties are
    // requested before the first reply is awaited.
    const xcb_get_property_cookie_t classCookie
        = xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256);
    const xcb_get_property_cookie_t pidCookie
        = xcb_get_property(connection, 0, window, atoms.pid, XCB_ATOM_CARDINAL, 0, 1);
    const auto classReply = QVXcbTakeReply(xcb_get_property_reply(connection, classCookie, nullptr));
    const auto pidReply = QVXcbTakeReply(xcb_get_property_reply(connection, pidCookie, nullptr));
    // Only the class decides whether the window counts as a client; a missing process identifier
    // merely leaves that field at its default.
    if (!classReply || classReply->type == XCB_ATOM_NONE || classReply->format != 8)
        return std::nullopt;
    QVKeySynthesizer::FocusWindow found;
    found.window = window;
    // Two strings, each ending with a null character.
    const QByteArray value(static_cast<const char *>(xcb_get_property_value(classReply.get())),
                           xcb_get_property_value_length(classReply.get()));
    // "editor\0Editor\0" splits into "editor", "Editor" and an empty part. value() gives an empty
    // array for a part that is not there, so a malformed property needs no bounds check.
    const QList<QByteArray> parts = value.split('\0');
    found.instanceName = QString::fromLocal8Bit(parts.value(0));
    found.className = QString::fromLocal8Bit(parts.value(1));
    // The length is in bytes, and at least 4 must be there before the 32-bit number is read.
    if (pidReply && pidReply->type == XCB_ATOM_CARDINAL && pidReply->format == 32
        && xcb_get_property_value_length(pidReply.get()) >= 4)
        found.processIdentifier = pid_t(*static_cast<const quint32 *>(xcb_get_property_value(pidReply.get())));
    return found;
}

} // namespace

// Tries three sources in turn: the focus window and its ancestors, the windows under the pointer,
// then the window manager's active window. Each step blocks on replies from the server. A window
// may vanish between two requests; its missing reply ends that search and the next source gets its
// turn.
std::optional<QVKeySynthesizer::FocusWindow> QVKeySynthesizer::keyboardFocusWindow()
{
    if (xcb_connection_has_error(m_connection))
        return std::nullopt;
    static FocusAtoms atoms;
    if (atoms.pid == XCB_ATOM_NONE)
        QVXcbInternAtoms(m_connection, {{&atoms.pid, "_NET_WM_PID"}, {&atoms.activeWindow, "_NET_ACTIVE_WINDOW"}});
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    const auto focus
        = QVXcbTakeReply(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    if (!focus)
        return std::nullopt;

    // The focus window or the nearest of its ancestors that is a client.
    if (focus->focus != XCB_WINDOW_NONE && focus->focus != XCB_INPUT_FOCUS_POINTER_ROOT) {
        xcb_window_t window = focus->focus;
        // Toolkits may focus an inner window without WM_CLASS, hence the climb through the
        // parents. It stops below the root, which belongs to no application.
        for (int depth = 0; depth < kMaximumWindowDepth && window != XCB_WINDOW_NONE && window != root; ++depth) {
            if (std::optional<FocusWindow> found = clientWindow(m_connection, window, atoms))
                return found;
            const auto tree
                = QVXcbTakeReply(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
            if (!tree)
                break;
            window = tree->parent;
        }
    }
    // The focus follows the pointer: the outermost client under it.
    if (focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus->focus == root) {
        // Reached only when the focus itself is the root or follows the pointer. A climb that
        // found no client goes straight on to the active window, since the pointer may be over
        // another application.
        xcb_window_t window = root;
        for (int depth = 0; depth < kMaximumWindowDepth; ++depth) {
            const auto pointer = QVXcbTakeReply(
                xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, window), nullptr));
            if (!pointer || !pointer->same_screen || pointer->child == XCB_WINDOW_NONE)
                break;
            // Goes down one level at a time, often through a window manager's frame first; the
            // first window with a WM_CLASS wins, so inner windows are not looked at.
            window = pointer->child;
            if (std::optional<FocusWindow> found = clientWindow(m_connection, window, atoms))
                return found;
        }
    }
    // The window manager's record of the active window.
    if (atoms.activeWindow != XCB_ATOM_NONE) {
        const auto active = QVXcbTakeReply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, root, atoms.activeWindow, XCB_ATOM_WINDOW, 0, 1), nullptr));
        if (active && active->type == XCB_ATOM_WINDOW && active->format == 32
            && xcb_get_property_value_length(active.get()) >= 4) {
            const xcb_window_t window = *static_cast<const xcb_window_t *>(xcb_get_property_value(active.get()));
            if (window != XCB_WINDOW_NONE)
                return clientWindow(m_connection, window, atoms);
        }
    }
    return std::nullopt;
}

void QVKeySynthesizer::bell()
{
    // The volume is relative to the keyboard's base volume, so 0 rings at that volume and is not
    // silence. The request has no reply to wait for, hence the flush.
    xcb_bell(m_connection, 0);
    xcb_flush(m_connection);
}

// True when XTEST typing can be used. The first call may do the setup in shared(), and a false
// given before the QGuiApplication exists can turn true later.
bool QVIsAccessibilityTrusted()
{
    return QVKeySynthesizer::shared() != nullptr;
}

// A handler that is set replaces the X11 bell entirely. With neither a handler nor a synthesizer,
// nothing sounds.
void QVBeep()
{
    if (const std::function<void()> &handler = beepHandler()) {
        handler();
        return;
    }
    if (QVKeySynthesizer *synthesizer = QVKeySynthesizer::shared())
        synthesizer->bell();
}

// Hands back the earlier handler so that the caller can restore it later; setting an empty one
// brings the X11 bell back.
std::function<void()> QVSetBeepHandler(std::function<void()> handler)
{
    std::function<void()> previous = std::move(beepHandler());
    beepHandler() = std::move(handler);
    return previous;
}

} // namespace zinnor
