// Background blur and the shadow style on the virtual display: without a
// compositor that offers blur, one log line; with the blur-behind property
// listed in _NET_SUPPORTED (the test plays the window manager), the window
// gets the property and loses it again for a radius of 0.
#include "QVWindowEffects.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <xcb/xcb.h>

namespace zinnor {

namespace {

// Qt's own connection, which Qt closes. The native interface is null when the application does not
// run on X11, so the tests check for a display before they come here.
xcb_connection_t *connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// The root window of the first screen.
xcb_window_t root()
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

xcb_atom_t atom(const char *name)
{
    // With false the atom is created if the server does not know it yet, so a name nobody has used
    // still gives a usable atom. The reply is allocated by xcb and has to be freed here; on an
    // error it is null and the result is XCB_ATOM_NONE.
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(connection(), xcb_intern_atom(connection(), false, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

// The property's 32-bit values; nothing when the window does not have it.
std::optional<QList<quint32>> property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    // Reads without deleting, from the start, at most 1024 units of 32 bits. If the property has
    // another type than the one asked for, the server reports that type but sends no data, and the
    // result is an empty list.
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection(), xcb_get_property(connection(), false, window, name, type, 0, 1024), nullptr);
    std::optional<QList<quint32>> values;
    if (reply && reply->type != XCB_ATOM_NONE) {
        // Created even when no values follow, because a property that exists but is empty means
        // something else than a missing one.
        values.emplace();
        const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply));
        // The length is in bytes: 12 bytes are three values.
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
            values->append(data[i]);
    }
    // The data lies inside the reply, so it is freed after the values have been copied.
    std::free(reply);
    return values;
}

void setAtoms(xcb_window_t window, xcb_atom_t name, const QList<quint32> &atoms)
{
    // Replaces the whole list, so callers pass all atoms that are to remain. The flush sends the
    // request at once but does not wait; later requests on this connection are handled after it.
    xcb_change_property(connection(), XCB_PROP_MODE_REPLACE, window, name, XCB_ATOM_ATOM, 32, uint32_t(atoms.size()),
                        atoms.constData());
    xcb_flush(connection());
}

// Puts the root window's _NET_SUPPORTED back as it found it.
class SupportedAtomsRestorer
{
public:
    // Has to be created before the first change to the property, or it would save the test's own
    // list.
    SupportedAtomsRestorer() : m_saved(property(root(), atom("_NET_SUPPORTED"), XCB_ATOM_ATOM)) { }
    ~SupportedAtomsRestorer()
    {
        // A property that was missing is deleted again, not left behind as an empty list. As this
        // runs in the destructor, it also happens when an ASSERT leaves the test early.
        if (m_saved)
            setAtoms(root(), atom("_NET_SUPPORTED"), *m_saved);
        else
            xcb_delete_property(connection(), root(), atom("_NET_SUPPORTED"));
        xcb_flush(connection());
    }
    const std::optional<QList<quint32>> &saved() const { return m_saved; }

private:
    std::optional<QList<quint32>> m_saved;
};

} // namespace

TEST(WindowEffectsX11, BlurNeedsTheWindowManagerToListIt)
{
    REQUIRE_X11_DISPLAY();
    SupportedAtomsRestorer restorer;
    const xcb_atom_t supported = atom("_NET_SUPPORTED");
    const xcb_atom_t blur = atom("_KDE_NET_WM_BLUR_BEHIND_REGION");
    // Starts from the real list and takes out just the blur atom, so the other features stay
    // announced while the window is shown.
    QList<quint32> without = restorer.saved().value_or(QList<quint32>());
    without.removeAll(blur);
    setAtoms(root(), supported, without);

    QWidget window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto id = xcb_window_t(window.winId());
    {
        // The capture lives in its own block, so it covers the calls made without support and
        // nothing after them. Two requests with different radii must give one line together.
        QVTest::LogCapture log;
        EXPECT_FALSE(backgroundBlurIsAvailable());
        EXPECT_FALSE(setPrivateWindowBackgroundBlurRadius(&window, 20));
        EXPECT_FALSE(setPrivateWindowBackgroundBlurRadius(&window, 30));
        EXPECT_EQ(log.count(QStringLiteral("extended background blur API not available")), 1) << log.messages().join('\n').toStdString();
        EXPECT_FALSE(property(id, blur, XCB_ATOM_CARDINAL));
    }

    // The list changes while the program runs, and the next check must already see it; an answer
    // remembered from above would fail here.
    setAtoms(root(), supported, without + QList<quint32>{blur});
    EXPECT_TRUE(backgroundBlurIsAvailable());
    EXPECT_TRUE(setPrivateWindowBackgroundBlurRadius(&window, 20));
    // The property has to exist and hold no rectangles, which stands for the whole window. The
    // optional keeps this apart from a property that is not there.
    const std::optional<QList<quint32>> region = property(id, blur, XCB_ATOM_CARDINAL);
    ASSERT_TRUE(region) << "the window asks for blur";
    EXPECT_TRUE(region->isEmpty()) << "behind the whole window";
    EXPECT_TRUE(setPrivateWindowBackgroundBlurRadius(&window, 0));
    EXPECT_FALSE(property(id, blur, XCB_ATOM_CARDINAL)) << "a radius of 0 removes it";
}

TEST(WindowEffectsX11, ShadowStyleZeroAsksForNoShadow)
{
    REQUIRE_X11_DISPLAY();
    QWidget window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QVTest::LogCapture log;
    // Changing the flags of a shown QWidget hides it, which is why its visibility is checked after
    // each change. Style 0 can be met with a window flag, so nothing is logged.
    setPrivateWindowShadowStyle(&window, 0);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::NoDropShadowWindowHint));
    EXPECT_TRUE(window.isVisible()) << "shown again after the change";
    EXPECT_EQ(log.count(QStringLiteral("extended shadow API not available")), 0);
    // Two further styles in a row: they clear the hint that style 0 had set and together log one
    // line, not one each.
    setPrivateWindowShadowStyle(&window, 2);
    setPrivateWindowShadowStyle(&window, 1);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::NoDropShadowWindowHint));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(log.count(QStringLiteral("extended shadow API not available")), 1);
}

} // namespace zinnor
