/*
 * Keeps a copy of the X server's keyboard map and the table of grabbed key combinations, and turns
 * the server's key events into hot key signals. reloadKeymap() is the centre: it rebuilds the
 * tables between virtual and X key codes, the layout names and the modifier masks, then moves the
 * grabs to where the new map has them. Events come in through handleEvent(), which matches key
 * presses against the grabs and answers map changes with a queued reload. Requests that wait for
 * an answer can pull events into xcb's queue unnoticed, so the methods that change grabs or layout
 * end with readEventsSoon().
 */
#include "QVX11Keyboard.h"

#include "QVKeyCodes.h"
#include "QVSystemLogging.h"

#include <QGuiApplication>
#include <QPointer>
#include <QThread>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
// The XKB protocol header names a structure field "explicit".
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <array>

namespace zinnor {

namespace {

// The lock modifiers that must not change whether a grabbed combination fires.
constexpr quint16 kCapsLockMask = XCB_MOD_MASK_LOCK;

// Without an application object there is no main thread to compare with, so any thread passes.
bool isMainThread()
{
    return !QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

// Decides once per process. A call before the application object exists gives null and leaves the
// decision open; after that a failed connection is final, and later calls return null without
// another try.
QVX11Keyboard *QVX11Keyboard::shared()
{
    Q_ASSERT(isMainThread());
    // Parented to the application: gone (and null here) once it is destroyed.
    static QPointer<QVX11Keyboard> keyboard;
    static bool decided = false;
    if (decided)
        return keyboard;
    // Before the application object exists the platform is not known yet;
    // decide only once it is.
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return nullptr;
    decided = true;
    // A program without a graphical interface (a QCoreApplication) has no
    // display, whatever DISPLAY says.
    if (!qobject_cast<QGuiApplication *>(application)) {
        qCInfo(lcSystem, "No X11 display: the application has no graphical interface");
        return nullptr;
    }
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        qCInfo(lcSystem) << "No X11 display: the application runs on" << QGuiApplication::platformName();
        return nullptr;
    }
    // The QPointer does not own the keyboard, so the application is made its parent, which deletes
    // it at the end.
    keyboard = connectToDisplay(qEnvironmentVariable("DISPLAY")).release();
    if (keyboard)
        keyboard->setParent(application);
    return keyboard;
}

// An object apart from any keyboard, so listeners can connect to it before a display connection
// exists or when there is none. The signal carries the keyboard it came from.
QVKeyboardAnnouncements &QVX11Keyboard::announcements()
{
    // Lives until the process ends, like every shared service.
    static auto *announcements = new QVKeyboardAnnouncements;
    return *announcements;
}

std::unique_ptr<QVX11Keyboard> QVX11Keyboard::connectToDisplay(const QString &displayName)
{
    std::unique_ptr<QVX11Keyboard> keyboard(new QVX11Keyboard);
    // When set-up stops halfway the object is destroyed here; its destructor copes with a
    // connection, map or context that was not made.
    if (!keyboard->setUp(displayName))
        return nullptr;
    return keyboard;
}

QVX11Keyboard::QVX11Keyboard()
    : QVX11Client(QStringLiteral("global hot keys stop working"))
{ }

QVX11Keyboard::~QVX11Keyboard()
{
    // Runs before the base destructor flushes and closes the connection, so the ungrab requests
    // can still be sent. Grabs that are only recorded, with atServer false, have nothing to
    // release.
    if (connection()) {
        for (const Grab &grab : std::as_const(m_grabs)) {
            if (grab.atServer)
                ungrabAtServer(grab.xKeycode, grab.mask);
        }
    }
    if (m_keymap)
        xkb_keymap_unref(m_keymap);
    if (m_context)
        xkb_context_unref(m_context);
}

// The order matters: the extension must be set up before the device can be asked for, changes are
// subscribed to before the map is read so that none slips in between, and socket reading starts
// only when there is a map for the event handlers to use.
bool QVX11Keyboard::setUp(const QString &displayName)
{
    if (!openConnection(displayName))
        return false;

    uint16_t major = 0, minor = 0;
    uint8_t baseEvent = 0, baseError = 0;
    if (!xkb_x11_setup_xkb_extension(connection(), XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, &major, &minor, &baseEvent, &baseError)) {
        qCWarning(lcSystem) << "The X11 display lacks the keyboard extension (XKB)";
        return false;
    }
    m_xkbFirstEvent = baseEvent;
    m_deviceId = xkb_x11_get_core_keyboard_device_id(connection());
    m_context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    // The device lookup reports failure as -1.
    if (m_deviceId < 0 || !m_context) {
        qCWarning(lcSystem) << "The X11 display has no core keyboard";
        return false;
    }

    // Keyboard map changes and changes of the locked layout.
    const uint16_t events
        = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY | XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
    // Passed twice below, as the parts to change and as their new setting, which switches all of
    // these on.
    const uint16_t mapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP
        | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_VIRTUAL_MODS
        | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    xcb_xkb_select_events_details_t details = {};
    details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    // Only the locked group is followed. Ordinary modifier presses also change the keyboard state
    // and would otherwise each send a notification.
    details.affectState = XCB_XKB_STATE_PART_GROUP_LOCK;
    details.stateDetails = XCB_XKB_STATE_PART_GROUP_LOCK;
    xcb_generic_error_t *error
        = xcb_request_check(connection(),
                            xcb_xkb_select_events_aux_checked(connection(), xcb_xkb_device_spec_t(m_deviceId), events,
                                                              0, 0, mapParts, mapParts, &details));
    // Not fatal: the map read below still serves, but later changes may go unnoticed.
    if (error) {
        qCWarning(lcSystem) << "Cannot follow keyboard changes: X error" << error->error_code;
        std::free(error);
    }

    // Held keys then send presses only, so a repeat is told from a new press.
    const uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    QVX11Reply<xcb_xkb_per_client_flags_reply_t> flags(xcb_xkb_per_client_flags_reply(
        connection(), xcb_xkb_per_client_flags(connection(), XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0), nullptr));
    // Both bits are needed: the server must know the flag and must report it as set for this
    // client.
    m_detectableAutoRepeat = flags && (flags->supported & flag) && (flags->value & flag);
    if (!m_detectableAutoRepeat)
        qCWarning(lcSystem) << "The X11 display cannot mark repeated keys; held hot keys repeat as presses";

    reloadKeymap();
    if (!m_keymap)
        return false;

    startReading();
    return true;
}

// Reads the map afresh and derives everything that depends on it. The modifier masks have to be
// updated before regrabAll(), which computes the wanted grabs from them and from the new key code
// table.
void QVX11Keyboard::reloadKeymap()
{
    // Cleared first, so that a change reported from here on schedules another reload.
    m_reloadPending = false;
    xkb_keymap *keymap
        = xkb_x11_keymap_new_from_device(m_context, connection(), m_deviceId, XKB_KEYMAP_COMPILE_NO_FLAGS);
    // The previous map and its tables stay in use when the new one cannot be read; on the first
    // load m_keymap stays null and setUp() fails.
    if (!keymap) {
        qCWarning(lcSystem) << "Cannot read the keyboard map of the X11 display";
        return;
    }
    if (m_keymap)
        xkb_keymap_unref(m_keymap);
    m_keymap = keymap;

    m_xKeycodes.clear();
    m_keyCodes.clear();
    for (int keyCode = 0; keyCode <= QVKeyCode::maximum; ++keyCode) {
        const char *name = QVKeyCode::xkbKeyName(keyCode);
        if (!name)
            continue;
        const xkb_keycode_t xKeycode = xkb_keymap_key_by_name(m_keymap, name);
        // Key codes in core X events and grabs are one byte wide, so a key beyond 255 could not be
        // grabbed and is treated as absent.
        if (xKeycode == XKB_KEYCODE_INVALID || xKeycode > 255)
            continue;
        m_xKeycodes.insert(keyCode, quint8(xKeycode));
        // Several virtual key codes may name the same physical key. The loop runs upwards, so the
        // lowest one wins and an X key code always translates back to the same virtual code.
        if (!m_keyCodes.contains(quint8(xKeycode)))
            m_keyCodes.insert(quint8(xKeycode), keyCode);
    }
    QVX11Reply<xcb_xkb_get_state_reply_t> state(xcb_xkb_get_state_reply(
        connection(), xcb_xkb_get_state(connection(), xcb_xkb_device_spec_t(m_deviceId)), nullptr));
    if (state)
        m_currentLayout = state->lockedGroup;
    // The new map may have fewer layouts than the old one: with index 2 kept from before and two
    // layouts now, the index falls back to 0.
    if (m_currentLayout >= xkb_keymap_num_layouts(m_keymap))
        m_currentLayout = 0;
    readLayoutNames();
    updateModifierMasks();
    regrabAll();
    readEventsSoon();
}

// Fills the identifiers that layouts() prefers to the map's own names. On any failure the list
// stays empty and layouts() uses those names instead.
void QVX11Keyboard::readLayoutNames()
{
    // "_XKB_RULES_NAMES" holds the rules, model, layouts, variants and options
    // that the keyboard map was made from, each ending in a NUL byte.
    m_layoutIdentifiers.clear();
    const char atomName[] = "_XKB_RULES_NAMES";
    QVX11Reply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(connection(), xcb_intern_atom(connection(), 1, sizeof atomName - 1, atomName), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return;
    // The length is counted in units of four bytes, so up to 4096 bytes are read.
    QVX11Reply<xcb_get_property_reply_t> property(xcb_get_property_reply(
        connection(), xcb_get_property(connection(), 0, rootWindow(), atom->atom, XCB_ATOM_STRING, 0, 1024), nullptr));
    if (!property || property->format != 8)
        return;
    const QByteArray value(static_cast<const char *>(xcb_get_property_value(property.get())),
                           xcb_get_property_value_length(property.get()));
    // For "evdev", "pc105", "us,de" and ",nodeadkeys", field 2 gives the layouts "us" and "de" and
    // field 3 the variants "" and "nodeadkeys". The identifiers become "us" and "de(nodeadkeys)".
    const QList<QByteArray> fields = value.split('\0');
    if (fields.size() < 4)
        return;
    const QList<QByteArray> layouts = fields.at(2).split(',');
    const QList<QByteArray> variants = fields.at(3).split(',');
    for (qsizetype i = 0; i < layouts.size(); ++i) {
        QString identifier = QString::fromLatin1(layouts.at(i).trimmed());
        // The variant list may be shorter than the layout list; a missing entry counts as no
        // variant.
        const QByteArray variant = i < variants.size() ? variants.at(i).trimmed() : QByteArray();
        if (!variant.isEmpty())
            identifier += QLatin1Char('(') + QString::fromLatin1(variant) + QLatin1Char(')');
        m_layoutIdentifiers << identifier;
    }
}

// Finds which of the eight real modifiers carry Super, Alt and Num Lock, since X lets each
// keyboard map assign these freely. Shift, Lock and Control have fixed masks and need no search.
void QVX11Keyboard::updateModifierMasks()
{
    // The real modifier that a key is bound to in the server's modifier map.
    QVX11Reply<xcb_get_modifier_mapping_reply_t> mapping(
        xcb_get_modifier_mapping_reply(connection(), xcb_get_modifier_mapping(connection()), nullptr));
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(connection());
    // Takes the first keysym that has a key in the modifier map, so the order of the list is a
    // preference. The fallback serves when the server gave no answer or no listed key is bound.
    auto maskOf = [&](std::initializer_list<xcb_keysym_t> keysyms, quint16 fallback) -> quint16 {
        if (!mapping || !symbols)
            return fallback;
        const xcb_keycode_t *keycodes = xcb_get_modifier_mapping_keycodes(mapping.get());
        const int perModifier = mapping->keycodes_per_modifier;
        for (xcb_keysym_t keysym : keysyms) {
            QVX11Reply<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(symbols, keysym));
            for (const xcb_keycode_t *code = codes.get(); code && *code != XCB_NO_SYMBOL; ++code) {
                for (int modifier = 0; modifier < 8; ++modifier) {
                    for (int i = 0; i < perModifier; ++i) {
                        // The table holds eight rows of perModifier key codes. With four per row,
                        // a Super key at index 24 lies in row 6 and gives 1 << 6, or 0x40, which
                        // is Mod4.
                        if (keycodes[modifier * perModifier + i] == *code)
                            return quint16(1u << modifier);
                    }
                }
            }
        }
        return fallback;
    };
    m_superMask = maskOf({XKB_KEY_Super_L, XKB_KEY_Super_R}, XCB_MOD_MASK_4);
    m_altMask = maskOf({XKB_KEY_Alt_L, XKB_KEY_Alt_R, XKB_KEY_Meta_L}, XCB_MOD_MASK_1);
    // The fallback 0 means there is no Num Lock modifier; grabAtServer() then meets the same masks
    // twice and skips the repeats.
    m_numLockMask = maskOf({XKB_KEY_Num_Lock}, 0);
    if (symbols)
        xcb_key_symbols_free(symbols);
}

QList<QVX11Keyboard::Layout> QVX11Keyboard::layouts() const
{
    QList<Layout> result;
    const xkb_layout_index_t count = xkb_keymap_num_layouts(m_keymap);
    for (xkb_layout_index_t i = 0; i < count; ++i) {
        const char *name = xkb_keymap_layout_get_name(m_keymap, i);
        Layout layout;
        layout.name = name ? QString::fromUtf8(name) : QString();
        layout.identifier
            = i < xkb_layout_index_t(m_layoutIdentifiers.size()) ? m_layoutIdentifiers.at(qsizetype(i)) : layout.name;
        result << layout;
    }
    return result;
}

// Asks the server to lock the layout but leaves m_currentLayout alone: that follows from the state
// notification, which also announces the change. An index outside the map is refused before
// anything is sent.
bool QVX11Keyboard::lockLayout(quint32 index)
{
    if (index >= xkb_keymap_num_layouts(m_keymap))
        return false;
    xcb_generic_error_t *error
        = xcb_request_check(connection(),
                            xcb_xkb_latch_lock_state_checked(connection(), xcb_xkb_device_spec_t(m_deviceId), 0, 0, 1,
                                                             uint8_t(index), 0, 0, 0));
    // Waiting for the check may already have queued the state notification, which the socket
    // notifier would then not report.
    readEventsSoon();
    if (error) {
        std::free(error);
        return false;
    }
    return true;
}

quint8 QVX11Keyboard::xKeycodeForKeyCode(int keyCode) const
{
    return m_xKeycodes.value(keyCode, 0);
}

int QVX11Keyboard::keyCodeForXKeycode(quint8 xKeycode) const
{
    return m_keyCodes.value(xKeycode, -1);
}

// Translates stored modifiers and a virtual key code into what X grabs. When the key is missing
// from the map it answers false and leaves the mask unwritten.
bool QVX11Keyboard::xCombination(int keyCode, int modifiers, quint8 *xKeycode, quint16 *mask) const
{
    *xKeycode = xKeycodeForKeyCode(keyCode);
    // Zero can mean "absent" because X key codes start at 8.
    if (!*xKeycode)
        return false;
    quint16 x = 0;
    if (modifiers & QVStoredModifier::command)
        x |= m_superMask;
    if (modifiers & QVStoredModifier::shift)
        x |= XCB_MOD_MASK_SHIFT;
    if (modifiers & QVStoredModifier::option)
        x |= m_altMask;
    if (modifiers & QVStoredModifier::control)
        x |= XCB_MOD_MASK_CONTROL;
    *mask = x;
    return true;
}

// Asks the server rather than tracking events, because this client receives key events only around
// its own grabs. Without an answer it reports no modifiers.
int QVX11Keyboard::currentModifiers()
{
    QVX11Reply<xcb_xkb_get_state_reply_t> state(xcb_xkb_get_state_reply(
        connection(), xcb_xkb_get_state(connection(), xcb_xkb_device_spec_t(m_deviceId)), nullptr));
    return state ? modifiersForState(state->mods) : 0;
}

// Maps each character to a key, and whether Shift is needed, that types it in the server's present
// layout and lock state. The caller can exclude X key codes that must not be used. Empty when no
// state object can be made.
QHash<char32_t, QVX11Keyboard::TypingKey> QVX11Keyboard::typingKeys(const QSet<quint8> &excluded)
{
    QHash<char32_t, TypingKey> keys;
    QVX11Reply<xcb_xkb_get_state_reply_t> server(xcb_xkb_get_state_reply(
        connection(), xcb_xkb_get_state(connection(), xcb_xkb_device_spec_t(m_deviceId)), nullptr));
    xkb_state *state = xkb_state_new(m_keymap);
    if (!state)
        return keys;
    // The server's modifier masks are the real modifiers, which come first
    // among xkbcommon's modifiers of a map read from the server.
    const xkb_mod_mask_t locked = server ? server->lockedMods : 0;
    const xkb_layout_index_t layout = server ? server->lockedGroup : m_currentLayout;
    const xkb_mod_index_t shiftIndex = xkb_keymap_mod_get_index(m_keymap, XKB_MOD_NAME_SHIFT);
    // The bounds keep each key code within 8 to 255, so the casts to quint8 below lose nothing.
    const xkb_keycode_t first = std::max<xkb_keycode_t>(xkb_keymap_min_keycode(m_keymap), 8);
    const xkb_keycode_t last = std::min<xkb_keycode_t>(xkb_keymap_max_keycode(m_keymap), 255);
    // The unshifted pass comes first and the first key found is kept, so Shift is used only for
    // characters that need it. On a US map "1" is found without Shift and "!" with it.
    for (const bool shift : {false, true}) {
        if (shift && shiftIndex == XKB_MOD_INVALID)
            break;
        // Locked modifiers count as well: with Caps Lock on, a US map yields "A" in the unshifted
        // pass.
        xkb_state_update_mask(state, shift ? xkb_mod_mask_t(1) << shiftIndex : 0, 0, locked, 0, 0, layout);
        for (xkb_keycode_t key = first; key <= last; ++key) {
            if (excluded.contains(quint8(key)))
                continue;
            const char32_t character = xkb_state_key_get_utf32(state, key);
            if (character && !keys.contains(character))
                keys.insert(character, {quint8(key), shift});
        }
    }
    xkb_state_unref(state);
    return keys;
}

double QVX11Keyboard::repeatDelay()
{
    QVX11Reply<xcb_xkb_get_controls_reply_t> controls(xcb_xkb_get_controls_reply(
        connection(), xcb_xkb_get_controls(connection(), xcb_xkb_device_spec_t(m_deviceId)), nullptr));
    // The server counts in milliseconds, so 660 becomes 0.66 seconds. Half a second stands in for
    // a missing or zero value.
    return controls && controls->repeatDelay > 0 ? controls->repeatDelay / 1000.0 : 0.5;
}

// The reverse of the mask made by xCombination(). Lock bits are left out, so a press with Caps
// Lock or Num Lock on finds the same entry in m_grabs as one without.
int QVX11Keyboard::modifiersForState(quint16 state) const
{
    int modifiers = 0;
    if (state & m_superMask)
        modifiers |= QVStoredModifier::command;
    if (state & XCB_MOD_MASK_SHIFT)
        modifiers |= QVStoredModifier::shift;
    if (state & m_altMask)
        modifiers |= QVStoredModifier::option;
    if (state & XCB_MOD_MASK_CONTROL)
        modifiers |= QVStoredModifier::control;
    return modifiers;
}

// Grabs the combination in every lock state or not at all. The requests are sent together and
// checked afterwards, so the waiting does not grow with each one. xError may be null.
QVX11Keyboard::GrabResult QVX11Keyboard::grabAtServer(quint8 xKeycode, quint16 mask, int *xError)
{
    // One grab for each state of the lock keys, so that Num Lock or Caps Lock
    // being on does not keep the hot key from firing.
    const std::array<quint16, 4> locks = {0, kCapsLockMask, m_numLockMask, quint16(kCapsLockMask | m_numLockMask)};
    QList<xcb_void_cookie_t> cookies;
    QSet<quint16> masks;
    for (quint16 lock : locks) {
        // With Super as 0x40, Caps Lock 0x02 and Num Lock 0x10 the masks are 0x40, 0x42, 0x50 and
        // 0x52. A mask that comes up twice is requested only once.
        const quint16 full = mask | lock;
        if (masks.contains(full))
            continue;
        masks.insert(full);
        cookies << xcb_grab_key_checked(connection(), 0, rootWindow(), full, xKeycode, XCB_GRAB_MODE_ASYNC,
                                        XCB_GRAB_MODE_ASYNC);
    }
    GrabResult result = GrabResult::grabbed;
    for (const xcb_void_cookie_t &cookie : cookies) {
        if (xcb_generic_error_t *error = xcb_request_check(connection(), cookie)) {
            const GrabResult failure = error->error_code == XCB_ACCESS ? GrabResult::taken : GrabResult::failed;
            // The first error is kept unless a later one says that another client holds the key:
            // "taken" outranks "failed", and xError follows the result returned.
            if (result == GrabResult::grabbed || failure == GrabResult::taken) {
                result = failure;
                if (xError)
                    *xError = error->error_code;
            }
            std::free(error);
        }
    }
    // Releases the masks that did succeed. Ungrabbing one that this client does not hold has no
    // effect in X.
    if (result != GrabResult::grabbed)
        ungrabAtServer(xKeycode, mask);
    readEventsSoon();
    return result;
}

void QVX11Keyboard::ungrabAtServer(quint8 xKeycode, quint16 mask)
{
    const std::array<quint16, 4> locks = {0, kCapsLockMask, m_numLockMask, quint16(kCapsLockMask | m_numLockMask)};
    for (quint16 lock : locks)
        xcb_ungrab_key(connection(), xKeycode, rootWindow(), mask | lock);
    xcb_flush(connection());
}

// Records a combination and grabs it at once unless grabs are suspended. While suspended it
// answers "grabbed" without asking the server, and the real attempt comes in regrabAll(). A failed
// grab leaves no entry, and a combination already recorded here counts as taken.
QVX11Keyboard::GrabResult QVX11Keyboard::grabKey(int keyCode, int modifiers, int *xError)
{
    const quint64 key = combination(keyCode, modifiers);
    if (m_grabs.contains(key))
        return GrabResult::taken;
    Grab grab;
    if (!xCombination(keyCode, modifiers, &grab.xKeycode, &grab.mask))
        return GrabResult::noSuchKey;
    if (!m_suspended) {
        const GrabResult result = grabAtServer(grab.xKeycode, grab.mask, xError);
        if (result != GrabResult::grabbed)
            return result;
        grab.atServer = true;
    }
    m_grabs.insert(key, grab);
    return GrabResult::grabbed;
}

void QVX11Keyboard::ungrabKey(int keyCode, int modifiers)
{
    const auto it = m_grabs.constFind(combination(keyCode, modifiers));
    if (it == m_grabs.cend())
        return;
    if (it->atServer)
        ungrabAtServer(it->xKeycode, it->mask);
    m_grabs.erase(it);
}

bool QVX11Keyboard::isGrabbedByAnotherClient(int keyCode, int modifiers)
{
    // A combination of our own must be answered before the trial below, which would succeed and
    // then release the grab that is in use.
    if (m_grabs.contains(combination(keyCode, modifiers)))
        return false;
    quint8 xKeycode = 0;
    quint16 mask = 0;
    if (!xCombination(keyCode, modifiers, &xKeycode, &mask))
        return false;
    // Trying the grab is the only way X tells whether another client has it.
    const GrabResult result = grabAtServer(xKeycode, mask);
    if (result == GrabResult::grabbed)
        ungrabAtServer(xKeycode, mask);
    return result == GrabResult::taken;
}

// Suspending releases the keys at the server but keeps the entries, so resuming can restore them
// through regrabAll(). Repeating the present setting does nothing.
void QVX11Keyboard::setGrabsSuspended(bool suspended)
{
    if (suspended == m_suspended)
        return;
    m_suspended = suspended;
    if (suspended) {
        for (Grab &grab : m_grabs) {
            if (grab.atServer)
                ungrabAtServer(grab.xKeycode, grab.mask);
            grab.atServer = false;
        }
    } else {
        regrabAll();
    }
}

void QVX11Keyboard::regrabAll()
{
    // After a change of the keyboard map a key code or a modifier may lie
    // elsewhere: grab every combination as the new map has it.
    for (auto it = m_grabs.begin(); it != m_grabs.end(); ++it) {
        // The table key holds the key code in the upper 32 bits and the modifiers in the lower:
        // 0x0000000900000100 gives key code 9 and modifiers 0x100.
        const int keyCode = int(it.key() >> 32);
        const int modifiers = int(it.key() & 0xffffffff);
        Grab wanted;
        const bool onKeyboard = xCombination(keyCode, modifiers, &wanted.xKeycode, &wanted.mask);
        if (it->atServer && onKeyboard && it->xKeycode == wanted.xKeycode && it->mask == wanted.mask)
            continue;
        if (it->atServer)
            ungrabAtServer(it->xKeycode, it->mask);
        it->atServer = false;
        // The entry stays in the table although nothing is grabbed, so a later map or the end of
        // the suspension brings it back.
        if (!onKeyboard || m_suspended)
            continue;
        it->xKeycode = wanted.xKeycode;
        it->mask = wanted.mask;
        if (grabAtServer(wanted.xKeycode, wanted.mask) == GrabResult::grabbed)
            it->atServer = true;
        else
            qCWarning(lcSystem) << "Cannot grab key code" << keyCode << "with modifiers" << modifiers
                                << "again: another client has it";
    }
}

void QVX11Keyboard::handleEvent(const void *generic)
{
    const auto *event = static_cast<const xcb_generic_event_t *>(generic);
    // The top bit only marks events sent by another client; without it the type can be compared.
    const quint8 type = event->response_type & 0x7f;
    switch (type) {
    case XCB_KEY_PRESS: {
        const auto *press = reinterpret_cast<const xcb_key_press_event_t *>(event);
        m_lastEventTime = press->time;
        const int keyCode = keyCodeForXKeycode(press->detail);
        // A press of a key already held is a repeat. It is reported without looking at the grabs,
        // since the modifiers may have changed since the first press.
        if (m_pressedKeys.contains(press->detail)) {
            emit hotKeyPressed(keyCode, modifiersForState(press->state), true);
            return;
        }
        const int modifiers = modifiersForState(press->state);
        if (keyCode < 0 || !m_grabs.contains(combination(keyCode, modifiers)))
            return; // another key pressed while a grabbed one is held
        m_pressedKeys.insert(press->detail);
        emit hotKeyPressed(keyCode, modifiers, false);
        return;
    }
    case XCB_KEY_RELEASE: {
        const auto *release = reinterpret_cast<const xcb_key_release_event_t *>(event);
        m_lastEventTime = release->time;
        // Matched by the key alone, because the user may let go of the modifiers first. Releases
        // of keys that did not start a hot key are ignored.
        if (m_pressedKeys.remove(release->detail))
            emit hotKeyReleased(keyCodeForXKeycode(release->detail));
        return;
    }
    case XCB_MAPPING_NOTIFY:
        scheduleKeymapReload();
        return;
    case 0: {
        const auto *error = reinterpret_cast<const xcb_generic_error_t *>(event);
        qCWarning(lcSystem) << "X error" << error->error_code << "for request" << error->major_code;
        return;
    }
    default:
        break;
    }
    if (type != m_xkbFirstEvent)
        return;
    // All XKB events share the first event number; the second byte tells them apart.
    const quint8 xkbType = reinterpret_cast<const quint8 *>(event)[1];
    if (xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkbType == XCB_XKB_MAP_NOTIFY) {
        scheduleKeymapReload();
    } else if (xkbType == XCB_XKB_STATE_NOTIFY) {
        const auto *state = reinterpret_cast<const xcb_xkb_state_notify_event_t *>(event);
        // Only a real change is announced; a notification of the layout already in use passes
        // silently.
        if (state->lockedGroup != m_currentLayout) {
            m_currentLayout = state->lockedGroup;
            layoutDidChange();
        }
    }
}

// The reload is queued so that it runs after readEvents() has drained the queue. Notifications
// found in the same pass therefore share one reload.
void QVX11Keyboard::scheduleKeymapReload()
{
    // Loading a layout sends several notifications in a row: read the map once.
    if (m_reloadPending)
        return;
    m_reloadPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            reloadKeymap();
            // Announced after every reload, even when the layout index is the same, because the
            // keys may now type other characters.
            layoutDidChange();
        },
        Qt::QueuedConnection);
}

// Tells both those connected to this keyboard and those listening for any keyboard.
void QVX11Keyboard::layoutDidChange()
{
    emit keyboardLayoutChanged();
    emit announcements().selectedInputSourceDidChange(this);
}

// The symbol the key gives in the current layout with no modifier held. A key with no symbol
// there, or with several at once, gives NoSymbol.
quint32 QVX11Keyboard::firstLevelSymbol(quint8 xKeycode) const
{
    const xkb_keysym_t *symbols = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(m_keymap, xKeycode, m_currentLayout, 0, &symbols);
    return count == 1 ? symbols[0] : xkb_keysym_t(XKB_KEY_NoSymbol);
}

} // namespace zinnor

#include "moc_QVX11Keyboard.cpp"
