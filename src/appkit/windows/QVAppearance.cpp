/*
 * Keeps a cached light-or-dark answer, worked out from the portal's colour scheme and the
 * application palette, and signals when it flips. Portal replies, change signals and palette
 * events all end in setScheme, which recomputes the answer and compares it with the cached one.
 * finishAnswer separately marks the first answer, successful or not, and announces it once. The
 * static helpers at the end use those two signals to give the application or a single window
 * matching colours.
 */
#include "QVAppearance.h"

#include "QVColor.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEvent>
#include <QStyle>
#include <QWidget>

namespace zinnor {

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString SettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString AppearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString ColorSchemeKey = QStringLiteral("color-scheme");

// The scheme in a portal value: a variant, which the older Read wraps twice.
std::optional<uint> schemeOfValue(QVariant value)
{
    // Peels at most two layers: ReadOne's answer takes one pass, Read's takes two, and a value
    // already unwrapped by settingChanged takes none.
    for (int unwrap = 0; unwrap < 2 && value.canConvert<QDBusVariant>(); ++unwrap)
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    // A value that is no number counts as no stated scheme, which leaves the decision to the
    // palette.
    return ok ? std::optional(scheme) : std::nullopt;
}

} // namespace

QVAppearance &QVAppearance::shared()
{
    static QVAppearance *appearance = [] {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // Made on first use and parented to the application, which deletes it; a missing session
        // bus is passed on as an empty optional.
        auto *made = new QVAppearance(bus.isConnected() ? std::optional(bus) : std::nullopt, qApp);
        return made;
    }();
    return *appearance;
}

QVAppearance::QVAppearance(std::optional<QDBusConnection> bus, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
    // No scheme is known yet, so this is the palette's answer. It is the baseline for setScheme:
    // darkChanged comes later only if the portal disagrees.
    m_dark = isDark();
    if (qApp)
        qApp->installEventFilter(this);
    if (!m_bus || !m_bus->isConnected()) {
        // An engaged m_bus means "subscribed" from here on; the destructor relies on that when it
        // disconnects.
        m_bus.reset();
        // Told after the caller connected, as a portal's answer would be.
        QMetaObject::invokeMethod(this, &QVAppearance::finishAnswer, Qt::QueuedConnection);
        return;
    }
    // Subscribed before the value is read, so a change that happens while the read is under way is
    // not lost.
    m_bus->connect(PortalService, PortalPath, SettingsInterface, QStringLiteral("SettingChanged"), this,
                   SLOT(settingChanged(QString, QString, QDBusVariant)));
    read(QStringLiteral("ReadOne"));
}

QVAppearance::~QVAppearance()
{
    if (m_bus)
        m_bus->disconnect(PortalService, PortalPath, SettingsInterface, QStringLiteral("SettingChanged"), this,
                          SLOT(settingChanged(QString, QString, QDBusVariant)));
}

void QVAppearance::read(const QString &method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(PortalService, PortalPath, SettingsInterface, method);
    call << AppearanceNamespace << ColorSchemeKey;
    // Never waited for: a portal that hangs leaves the palette deciding.
    auto *watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, method](QDBusPendingCallWatcher *finished) { readFinished(finished, method); });
}

void QVAppearance::readFinished(QDBusPendingCallWatcher *watcher, const QString &method)
{
    // Deferred deletion, since this runs inside the watcher's own finished signal.
    watcher->deleteLater();
    const QDBusMessage reply = watcher->reply();
    if (reply.type() == QDBusMessage::ErrorMessage) {
        // A portal older than ReadOne still has Read.
        if (method == QLatin1String("ReadOne")
            && reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod")) {
            read(QStringLiteral("Read"));
            return;
        }
    } else if (!reply.arguments().isEmpty() && !m_answered) {
        // A SettingChanged that came first is newer than this answer.
        setScheme(schemeOfValue(reply.arguments().constFirst()));
    }
    finishAnswer();
}

void QVAppearance::finishAnswer()
{
    // Several paths lead here (a reply, a change signal, the queued call without a bus); the flag
    // lets only the first emit.
    if (m_answered)
        return;
    m_answered = true;
    emit portalAnswered();
}

void QVAppearance::settingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value)
{
    if (nameSpace != AppearanceNamespace || key != ColorSchemeKey)
        return;
    // Unlike a read reply, a change signal is applied whether or not an answer came before.
    setScheme(schemeOfValue(value.variant()));
    finishAnswer();
}

bool QVAppearance::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        setScheme(m_scheme);
    return QObject::eventFilter(watched, event);
}

void QVAppearance::setScheme(std::optional<uint> scheme)
{
    m_scheme = scheme;
    const bool dark = isDark();
    if (dark == m_dark)
        return;
    // Updated before the signal: a listener may set the application palette, which comes back here
    // through eventFilter and must find the new value.
    m_dark = dark;
    emit darkChanged(dark);
}

bool QVAppearance::isDark() const
{
    return isDarkAppearance(m_scheme, QGuiApplication::palette());
}

bool QVAppearance::isDarkAppearance(std::optional<uint> colorScheme, const QPalette &palette)
{
    // An empty optional equals neither constant, so it goes on to the palette, as do 0 and values
    // outside the enum.
    if (colorScheme == preferDark)
        return true;
    if (colorScheme == preferLight)
        return false;
    return paletteIsDark(palette);
}

bool QVAppearance::paletteIsDark(const QPalette &palette)
{
    // The qualification picks the namespace's function for a colour; the member isDark would hide
    // it.
    return zinnor::isDark(palette.color(QPalette::Active, QPalette::Window));
}

QPalette QVAppearance::standardPalette(bool dark)
{
    const QPalette standard = QApplication::style() ? QApplication::style()->standardPalette() : QPalette();
    if (!dark)
        return standard;
    // Starting from the style's palette keeps its values for roles not set below.
    QPalette palette = standard;
    const QColor window(45, 45, 45), base(30, 30, 30), text(230, 230, 230), disabled(128, 128, 128);
    const QColor button(53, 53, 53), highlight(42, 130, 218);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // The disabled group differs in its text roles, which turn grey, and in its highlight,
        // which loses its blue.
        const bool off = group == QPalette::Disabled;
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::WindowText, off ? disabled : text);
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::AlternateBase, window);
        palette.setColor(group, QPalette::ToolTipBase, window);
        palette.setColor(group, QPalette::ToolTipText, text);
        palette.setColor(group, QPalette::PlaceholderText, disabled);
        palette.setColor(group, QPalette::Text, off ? disabled : text);
        palette.setColor(group, QPalette::Button, button);
        palette.setColor(group, QPalette::ButtonText, off ? disabled : text);
        palette.setColor(group, QPalette::BrightText, Qt::red);
        palette.setColor(group, QPalette::Light, QColor(75, 75, 75));
        palette.setColor(group, QPalette::Midlight, QColor(62, 62, 62));
        palette.setColor(group, QPalette::Mid, QColor(40, 40, 40));
        palette.setColor(group, QPalette::Dark, QColor(25, 25, 25));
        palette.setColor(group, QPalette::Shadow, Qt::black);
        palette.setColor(group, QPalette::Link, QColor(90, 160, 240));
        palette.setColor(group, QPalette::LinkVisited, QColor(160, 120, 230));
        palette.setColor(group, QPalette::Highlight, off ? QColor(80, 80, 80) : highlight);
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    return palette;
}

void QVAppearance::matchStandardPalette(QVAppearance &appearance)
{
    const auto match = [&appearance] {
        const bool dark = appearance.isDark();
        // A palette that already fits is left alone, so a dark desktop palette with a dark scheme
        // keeps its own colours; only a mismatch replaces it.
        if (paletteIsDark(QGuiApplication::palette()) != dark)
            QApplication::setPalette(standardPalette(dark));
    };
    connect(&appearance, &QVAppearance::darkChanged, &appearance, match);
    // Waiting for the first answer avoids switching to a palette that the portal's reply would
    // undo. The single-shot connection ends after that answer.
    if (appearance.hasPortalAnswer())
        match();
    else
        connect(&appearance, &QVAppearance::portalAnswered, &appearance, match, Qt::SingleShotConnection);
}

void QVAppearance::followWithWindowColor(QWidget *window, const QColor &light, QVAppearance &appearance)
{
    const auto apply = [window, light](bool dark) {
        // Reads the window's palette afresh on each change and replaces only the background role,
        // leaving the other roles as they are.
        QPalette palette = window->palette();
        palette.setColor(QPalette::Window, dark ? standardPalette(true).color(QPalette::Window) : light);
        window->setPalette(palette);
    };
    apply(appearance.isDark());
    // With the window as context the connection ends when the window is destroyed, so the captured
    // pointer is not used after that.
    connect(&appearance, &QVAppearance::darkChanged, window, apply);
}

} // namespace zinnor

#include "moc_QVAppearance.cpp"
