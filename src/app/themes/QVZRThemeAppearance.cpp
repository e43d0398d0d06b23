/*
 * Decides whether the desktop looks dark by asking the settings portal over the session bus and,
 * unless that says dark, comparing two palette colours. The decision takes both inputs as
 * arguments and touches neither bus nor application. Nothing is cached, so a query can block for
 * up to 250 ms.
 */
#include "QVZRThemeAppearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>

std::optional<uint> QVZRThemeAppearance::portalColorScheme()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    // A short wait: the answer is local, and the window must not stall when
    // the portal hangs.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 250);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    QVariant value = reply.arguments().constFirst();
    // The portal wraps the value in a variant, older ones twice.
    for (int unwrap = 0; unwrap < 2 && value.canConvert<QDBusVariant>(); ++unwrap)
        value = value.value<QDBusVariant>().variant();
    // toUInt() returns 0 on failure, which is also the valid answer for no preference; ok tells
    // the two apart.
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    return ok ? std::optional(scheme) : std::nullopt;
}

bool QVZRThemeAppearance::isDarkAppearance(std::optional<uint> colorScheme, const QPalette &palette)
{
    // An empty optional never equals 1, so no answer, 0 and even 2 go on to the palette test,
    // where equal lightness counts as not dark.
    if (colorScheme == 1u)
        return true;
    return palette.color(QPalette::Window).lightnessF() < palette.color(QPalette::WindowText).lightnessF();
}

bool QVZRThemeAppearance::systemAppearanceIsDark()
{
    return isDarkAppearance(portalColorScheme(), QGuiApplication::palette());
}
