#include "QVKeySynthesizer.h"

#include "QVKeyCodes.h"
#include "QVSystemLogging.h"
#include "QVX11Keyboard.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <vector>

namespace {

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
    const xcb_query_extension_reply_t *xtest = xcb_get_extension_data(connection, &xcb_test_id);
    if (!xtest || !xtest->present) {
        qCWarning(lcSystem, "The X11 display has no XTEST extension: keys cannot be typed into other applications");
        return nullptr;
    }
    synthesizer = new QVKeySynthesizer(connection);
    return synthesizer;
}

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
        if (!modifierKey)
            return false;
        held.push_back(modifierKey);
    }
    for (const quint8 modifierKey : held)
        xcb_test_fake_input(m_connection, XCB_KEY_PRESS, modifierKey, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(m_connection, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, *it, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(m_connection);
    return true;
}

void QVKeySynthesizer::bell()
{
    xcb_bell(m_connection, 0);
    xcb_flush(m_connection);
}

bool QVIsAccessibilityTrusted()
{
    return QVKeySynthesizer::shared() != nullptr;
}

void QVBeep()
{
    if (const std::function<void()> &handler = beepHandler()) {
        handler();
        return;
    }
    if (QVKeySynthesizer *synthesizer = QVKeySynthesizer::shared())
        synthesizer->bell();
}

std::function<void()> QVSetBeepHandler(std::function<void()> handler)
{
    std::function<void()> previous = std::move(beepHandler());
    beepHandler() = std::move(handler);
    return previous;
}
