/*
 * Types keys by sending requests over a private Wayland connection. postKeyPress first asks
 * isAvailable, which runs connect a single time and from then on only looks at the connection's
 * error state. connect finds the interface through the registry, binds it and leaves m_input set
 * only if the compositor accepted it, so m_input alone says whether this way works. Failures end
 * in disconnect, which clears both pointers, and as m_tried stays set there is no second attempt.
 */
#include "QVKWinFakeInput.h"

#include "QVKeyCodes.h"
#include "QVPortalKeys.h"
#include "QVSystemLogging.h"

#include "fake-input-client-protocol.h"

#include <QList>
#include <QtGlobal>

#include <wayland-client.h>

#include <cstring>

namespace zinnor {

namespace {

// Key codes here are the kernel's; Wayland's key states.
constexpr uint32_t kReleased = 0;
constexpr uint32_t kPressed = 1;
// keyboard_key came with this version.
constexpr uint32_t kKeyboardVersion = 4;

// Filled in by global() during the first round trip; a name of 0 stands for an interface that was
// not announced.
struct Found
{
    uint32_t name = 0;
    uint32_t version = 0;
};

void global(void *data, wl_registry *, uint32_t name, const char *interface, uint32_t version)
{
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0)
        *static_cast<Found *>(data) = {name, version};
}

void globalRemove(void *, wl_registry *, uint32_t) { }

// Has static storage because libwayland keeps the pointer to the listener and does not copy it.
const wl_registry_listener registryListener{global, globalRemove};

} // namespace

QVKWinFakeInput &QVKWinFakeInput::shared()
{
    static QVKWinFakeInput *input = new QVKWinFakeInput;
    return *input;
}

bool QVKWinFakeInput::isAvailable()
{
    if (!m_tried) {
        // Set before the attempt, so that a failed one is not repeated at each key press.
        m_tried = true;
        connect();
    }
    if (m_display && wl_display_get_error(m_display) != 0) {
        qCWarning(lcSystem, "The compositor closed the connection that typed keys");
        disconnect();
    }
    return m_input;
}

void QVKWinFakeInput::connect()
{
    // With a null name, wl_display_connect would fall back to "wayland-0" when the variable is
    // missing, so the variable is checked first.
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return;
    m_display = wl_display_connect(nullptr);
    if (!m_display)
        return;
    Found found;
    wl_registry *registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(registry, &registryListener, &found);
    // The round trip returns once the announcements have been handled. Binding a higher version
    // than announced is a protocol error: an announced 3 is passed over, a 5 is bound as 4.
    if (wl_display_roundtrip(m_display) >= 0 && found.name && found.version >= kKeyboardVersion) {
        m_input = static_cast<org_kde_kwin_fake_input *>(
            wl_registry_bind(registry, found.name, &org_kde_kwin_fake_input_interface, kKeyboardVersion));
        org_kde_kwin_fake_input_authenticate(m_input, "Zinnor", "pasting into the application you were in");
    }
    wl_registry_destroy(registry);
    // This second round trip sends the bind and the authentication; a protocol error raised by
    // either shows up here as a negative result.
    if (!m_input || wl_display_roundtrip(m_display) < 0) {
        disconnect();
        return;
    }
    qCDebug(lcSystem, "Keys for other applications go through the compositor's fake input");
}

void QVKWinFakeInput::disconnect()
{
    // The proxy belongs to the display, so it has to go before the display is disconnected.
    if (m_input && m_display && wl_display_get_error(m_display) == 0)
        org_kde_kwin_fake_input_destroy(m_input);
    m_input = nullptr;
    if (m_display)
        wl_display_disconnect(m_display);
    m_display = nullptr;
}

bool QVKWinFakeInput::postKeyPress(int keyCode, Qt::KeyboardModifiers modifiers)
{
    if (!isAvailable())
        return false;
    const int key = QVEvdevKeyCodeForKeyCode(keyCode);
    if (key < 0)
        return false;
    QList<int> held;
    if (modifiers & Qt::ControlModifier)
        held << QVEvdevKeyCodeForKeyCode(QVKeyCode::Control);
    if (modifiers & Qt::ShiftModifier)
        held << QVEvdevKeyCodeForKeyCode(QVKeyCode::Shift);
    if (modifiers & Qt::AltModifier)
        held << QVEvdevKeyCodeForKeyCode(QVKeyCode::Option);
    if (modifiers & Qt::MetaModifier)
        held << QVEvdevKeyCodeForKeyCode(QVKeyCode::Command);
    // A -1 left in the list would be cast to a huge unsigned key code and sent.
    held.removeAll(-1);
    for (const int modifier : std::as_const(held))
        org_kde_kwin_fake_input_keyboard_key(m_input, uint32_t(modifier), kPressed);
    org_kde_kwin_fake_input_keyboard_key(m_input, uint32_t(key), kPressed);
    org_kde_kwin_fake_input_keyboard_key(m_input, uint32_t(key), kReleased);
    // Releases mirror the presses: Control+Shift+V sends Control, Shift and V down, then V, Shift
    // and Control up.
    for (auto it = held.crbegin(); it != held.crend(); ++it)
        org_kde_kwin_fake_input_keyboard_key(m_input, uint32_t(*it), kReleased);
    // Waits until the compositor has taken them, so that what follows (the
    // clipboard's restoration) comes after.
    if (wl_display_roundtrip(m_display) < 0) {
        qCWarning(lcSystem, "The compositor closed the connection that typed keys");
        disconnect();
        return false;
    }
    return true;
}

} // namespace zinnor
