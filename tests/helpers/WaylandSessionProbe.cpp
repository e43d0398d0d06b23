// A client of the tests' Wayland session (tests/support/WaylandTestSession.h)
// that does there what xdotool does on an X11 display: it presses keys as the
// user's keyboard would, through the compositor's fake input, so that the
// compositor's own shortcut handling and keyboard focus see them; and it
// lists the windows as the compositor shows them, with their process, their
// title and whether they hold the keyboard focus.
//
//   zinnor_wayland_probe key super+space escape   presses each combination
//   zinnor_wayland_probe type abc                  types lower-case letters and digits
//   zinnor_wayland_probe click 430 564             clicks the left button there (global
//                                                  coordinates)
//   zinnor_wayland_probe drag 800 564 700 300      drags with the left button held from the
//                                                  first point to the second, in steps
//   zinnor_wayland_probe windows                   one line per window:
//                                                  <pid> <active 0|1> <app id> <title>
//
// Exits 0 when done, 2 on a usage error, 1 when the compositor lacks what is
// needed (said on standard error).
#include "fake-input-client-protocol.h"
#include "plasma-window-management-client-protocol.h"

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zinnor {

namespace {

struct Globals
{
    org_kde_kwin_fake_input *fakeInput = nullptr;
    org_kde_plasma_window_management *windowManagement = nullptr;
};

void global(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
{
    auto *globals = static_cast<Globals *>(data);
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        globals->fakeInput = static_cast<org_kde_kwin_fake_input *>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
    else if (std::strcmp(interface, org_kde_plasma_window_management_interface.name) == 0 && version >= 13)
        globals->windowManagement = static_cast<org_kde_plasma_window_management *>(
            wl_registry_bind(registry, name, &org_kde_plasma_window_management_interface, 13));
}

void globalRemove(void *, wl_registry *, uint32_t) { }

const wl_registry_listener registryListener{global, globalRemove};

// The kernel's code of a key name as xdotool spells the common ones.
std::optional<uint32_t> keyCode(const std::string &name)
{
    static const std::map<std::string, uint32_t> named{
        {"super", KEY_LEFTMETA}, {"shift", KEY_LEFTSHIFT}, {"ctrl", KEY_LEFTCTRL}, {"control", KEY_LEFTCTRL},
        {"alt", KEY_LEFTALT},    {"space", KEY_SPACE},     {"escape", KEY_ESC},    {"return", KEY_ENTER},
        {"tab", KEY_TAB},        {"backspace", KEY_BACKSPACE}, {"down", KEY_DOWN}, {"up", KEY_UP},
    };
    static const char *const letters = "abcdefghijklmnopqrstuvwxyz";
    static const uint32_t letterCodes[] = {KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I,
                                           KEY_J, KEY_K, KEY_L, KEY_M, KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R,
                                           KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z};
    static const uint32_t digitCodes[] = {KEY_0, KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9};
    std::string lower;
    for (char c : name)
        lower += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (const auto it = named.find(lower); it != named.end())
        return it->second;
    if (lower.size() == 1 && lower[0] >= 'a' && lower[0] <= 'z')
        return letterCodes[std::strchr(letters, lower[0]) - letters];
    if (lower.size() == 1 && lower[0] >= '0' && lower[0] <= '9')
        return digitCodes[lower[0] - '0'];
    return std::nullopt;
}

// Presses the keys of one combination in order and releases them in reverse.
bool pressCombination(wl_display *display, org_kde_kwin_fake_input *input, const std::string &combination)
{
    std::vector<uint32_t> codes;
    size_t start = 0;
    for (;;) {
        const size_t plus = combination.find('+', start);
        const std::string name = combination.substr(start, plus == std::string::npos ? plus : plus - start);
        const std::optional<uint32_t> code = keyCode(name);
        if (!code) {
            std::fprintf(stderr, "zinnor_wayland_probe: no key named \"%s\"\n", name.c_str());
            return false;
        }
        codes.push_back(*code);
        if (plus == std::string::npos)
            break;
        start = plus + 1;
    }
    for (uint32_t code : codes)
        org_kde_kwin_fake_input_keyboard_key(input, code, WL_KEYBOARD_KEY_STATE_PRESSED);
    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
        org_kde_kwin_fake_input_keyboard_key(input, *it, WL_KEYBOARD_KEY_STATE_RELEASED);
    // Each combination reaches the compositor before the next one starts.
    return wl_display_roundtrip(display) >= 0;
}

struct Window
{
    ~Window()
    {
        if (window)
            org_kde_plasma_window_destroy(window);
    }

    org_kde_plasma_window *window = nullptr;
    uint32_t pid = 0;
    uint32_t state = 0;
    std::string appId;
    std::string title;
    bool unmapped = false;
};

struct Windows
{
    std::vector<std::unique_ptr<Window>> all;
};

template<typename... Arguments>
void ignore(void *, org_kde_plasma_window *, Arguments...)
{ }

const org_kde_plasma_window_listener windowListener{
    .title_changed = [](void *data, org_kde_plasma_window *,
                        const char *title) { static_cast<Window *>(data)->title = title ? title : ""; },
    .app_id_changed = [](void *data, org_kde_plasma_window *,
                         const char *appId) { static_cast<Window *>(data)->appId = appId ? appId : ""; },
    .state_changed = [](void *data, org_kde_plasma_window *, uint32_t flags) { static_cast<Window *>(data)->state = flags; },
    .virtual_desktop_changed = ignore<int32_t>,
    .themed_icon_name_changed = ignore<const char *>,
    .unmapped = [](void *data, org_kde_plasma_window *) { static_cast<Window *>(data)->unmapped = true; },
    .initial_state = ignore<>,
    .parent_window = ignore<org_kde_plasma_window *>,
    .geometry = ignore<int32_t, int32_t, uint32_t, uint32_t>,
    .icon_changed = ignore<>,
    .pid_changed = [](void *data, org_kde_plasma_window *, uint32_t pid) { static_cast<Window *>(data)->pid = pid; },
    .virtual_desktop_entered = ignore<const char *>,
    .virtual_desktop_left = ignore<const char *>,
    .application_menu = ignore<const char *, const char *>,
    .activity_entered = ignore<const char *>,
    .activity_left = ignore<const char *>,
    .resource_name_changed = ignore<const char *>,
};

const org_kde_plasma_window_management_listener managementListener{
    .show_desktop_changed = [](void *, org_kde_plasma_window_management *, uint32_t) {},
    .window = [](void *, org_kde_plasma_window_management *, uint32_t) {},
    .stacking_order_changed = [](void *, org_kde_plasma_window_management *, wl_array *) {},
    .stacking_order_uuid_changed = [](void *, org_kde_plasma_window_management *, const char *) {},
    .window_with_uuid =
        [](void *data, org_kde_plasma_window_management *management, uint32_t, const char *uuid) {
            auto *windows = static_cast<Windows *>(data);
            auto window = std::make_unique<Window>();
            window->window = org_kde_plasma_window_management_get_window_by_uuid(management, uuid);
            org_kde_plasma_window_add_listener(window->window, &windowListener, window.get());
            windows->all.push_back(std::move(window));
        },
};

int listWindows(wl_display *display, org_kde_plasma_window_management *management)
{
    Windows windows;
    org_kde_plasma_window_management_add_listener(management, &managementListener, &windows);
    // The first round trip announces the windows, the second their states.
    if (wl_display_roundtrip(display) < 0 || wl_display_roundtrip(display) < 0)
        return 1;
    for (const auto &window : windows.all) {
        if (window->unmapped)
            continue;
        std::string title = window->title;
        for (char &c : title)
            if (c == '\n')
                c = ' ';
        std::printf("%u %d %s %s\n", window->pid, (window->state & ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE) ? 1 : 0,
                    window->appId.empty() ? "-" : window->appId.c_str(), title.c_str());
    }
    return 0;
}

int usage()
{
    std::fprintf(stderr, "usage: zinnor_wayland_probe key COMBINATION... | type TEXT | click X Y | drag X Y X Y | windows\n");
    return 2;
}

// Moves the pointer to the point and, with the left button held from the
// start (when a drag ends there) or pressed there (a click), releases it
// there.
bool pressAt(wl_display *display, org_kde_kwin_fake_input *input, int x, int y, uint32_t state)
{
    org_kde_kwin_fake_input_pointer_motion_absolute(input, wl_fixed_from_int(x), wl_fixed_from_int(y));
    // The button goes where the pointer is once the motion arrived.
    if (wl_display_roundtrip(display) < 0)
        return false;
    org_kde_kwin_fake_input_button(input, BTN_LEFT, state);
    return wl_display_roundtrip(display) >= 0;
}

bool click(wl_display *display, org_kde_kwin_fake_input *input, int x, int y)
{
    return pressAt(display, input, x, y, WL_POINTER_BUTTON_STATE_PRESSED)
        && pressAt(display, input, x, y, WL_POINTER_BUTTON_STATE_RELEASED);
}

// Steps of a drag: a window that follows the pointer sees it move.
constexpr int kDragSteps = 20;

bool drag(wl_display *display, org_kde_kwin_fake_input *input, int x0, int y0, int x1, int y1)
{
    if (!pressAt(display, input, x0, y0, WL_POINTER_BUTTON_STATE_PRESSED))
        return false;
    for (int step = 1; step <= kDragSteps; ++step) {
        org_kde_kwin_fake_input_pointer_motion_absolute(input, wl_fixed_from_int(x0 + (x1 - x0) * step / kDragSteps),
                                                        wl_fixed_from_int(y0 + (y1 - y0) * step / kDragSteps));
        if (wl_display_roundtrip(display) < 0)
            return false;
    }
    return pressAt(display, input, x1, y1, WL_POINTER_BUTTON_STATE_RELEASED);
}

} // namespace

// The connection and every proxy of it, released in order when the probe
// ends, so that a leak checker finds nothing left behind.
struct Connection
{
    ~Connection()
    {
        if (globals.fakeInput)
            org_kde_kwin_fake_input_destroy(globals.fakeInput);
        if (globals.windowManagement)
            org_kde_plasma_window_management_destroy(globals.windowManagement);
        if (registry)
            wl_registry_destroy(registry);
        if (display)
            wl_display_disconnect(display);
    }

    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    Globals globals;
};

} // namespace zinnor

using namespace zinnor;

int main(int argc, char **argv)
{
    if (argc < 2)
        return usage();
    const std::string command = argv[1];
    if (command != "key" && command != "type" && command != "click" && command != "drag" && command != "windows")
        return usage();
    if ((command == "click" && argc != 4) || (command == "drag" && argc != 6))
        return usage();
    Connection connection;
    connection.display = wl_display_connect(nullptr);
    wl_display *display = connection.display;
    if (!display) {
        std::fprintf(stderr, "zinnor_wayland_probe: no Wayland display\n");
        return 1;
    }
    Globals &globals = connection.globals;
    connection.registry = wl_display_get_registry(display);
    wl_registry_add_listener(connection.registry, &registryListener, &globals);
    if (wl_display_roundtrip(display) < 0)
        return 1;

    if (command == "windows") {
        if (!globals.windowManagement) {
            std::fprintf(stderr, "zinnor_wayland_probe: the compositor lists no windows to its clients\n");
            return 1;
        }
        return listWindows(display, globals.windowManagement);
    }
    if (!globals.fakeInput) {
        std::fprintf(stderr, "zinnor_wayland_probe: the compositor offers no fake input to this client\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(globals.fakeInput, "zinnor tests", "pressing keys in the tests");
    if (command == "click" || command == "drag") {
        const bool done = command == "click"
            ? click(display, globals.fakeInput, std::atoi(argv[2]), std::atoi(argv[3]))
            : drag(display, globals.fakeInput, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                   std::atoi(argv[5]));
        return done ? 0 : 1;
    }
    for (int i = 2; i < argc; ++i) {
        if (command == "key") {
            if (!pressCombination(display, globals.fakeInput, argv[i]))
                return 1;
            continue;
        }
        for (const char *c = argv[i]; *c; ++c) {
            if (!pressCombination(display, globals.fakeInput, std::string(1, *c)))
                return 1;
        }
    }
    return 0;
}
