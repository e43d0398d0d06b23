// Whether the desktop looks light or dark: the one answer that the main
// window's theme, the release notes and the settings, statistics and editor
// windows follow, and that picks the palette of the stock widgets at start.
//
// The desktop portal's "org.freedesktop.appearance" "color-scheme" setting
// decides when it states a preference (1 dark, 2 light); with no preference
// (0), no portal or no session bus, the application palette does: dark when
// its window colour is dark. The portal is asked without waiting (ReadOne,
// else the older Read), so asking costs the start-up no round trip; until it
// answers the palette decides. Its SettingChanged signal is followed, and a
// change between light and dark, of the portal's setting or of the palette
// while it decides, is told once through darkChanged().
//
// The application's instance asks the session bus; tests make their own on
// a private bus. Main thread only.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPalette>
#include <optional>

class QDBusError;
class QDBusMessage;
class QDBusPendingCallWatcher;
class QDBusVariant;
class QWidget;

namespace zinnor {

class QVAppearance : public QObject
{
    Q_OBJECT
public:
    // The portal's values of "color-scheme".
    enum ColorScheme : uint { noPreference = 0, preferDark = 1, preferLight = 2 };

    // The application's: the portal of the session bus, asked on first use.
    static QVAppearance &shared();
    // One that asks the portal on the bus (none: the palette alone decides).
    explicit QVAppearance(std::optional<QDBusConnection> bus, QObject *parent = nullptr);
    ~QVAppearance() override;

    bool isDark() const;
    // The portal's scheme, once it answered with one.
    std::optional<uint> colorScheme() const { return m_scheme; }
    // Whether the portal answered (or could not be asked); until then the
    // palette decides.
    bool hasPortalAnswer() const { return m_answered; }

    // The decision for a portal answer and a palette.
    static bool isDarkAppearance(std::optional<uint> colorScheme, const QPalette &palette);
    // The palette's part of it: dark when the window colour is dark.
    static bool paletteIsDark(const QPalette &palette);
    // The standard palette of the application's style for the appearance:
    // the style's own for light, a dark one of the same roles for dark.
    static QPalette standardPalette(bool dark);
    // Gives the application (its stock widgets) the standard palette of the
    // appearance when the current one does not match it: once the portal
    // answered (at once when it has), and again whenever the appearance
    // changes. Called once at start.
    static void matchStandardPalette(QVAppearance &appearance);
    // Gives the window the colour as its background while the appearance is
    // light, and the dark standard palette's while it is dark, now and on
    // every change (for windows that draw on white).
    static void followWithWindowColor(QWidget *window, const QColor &light, QVAppearance &appearance = shared());

signals:
    // The portal answered its first question (or could not be asked).
    void portalAnswered();
    // The appearance changed between light and dark.
    void darkChanged(bool dark);

protected:
    // Follows the application palette while it decides.
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void settingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value);

private:
    void read(const QString &method);
    void readFinished(QDBusPendingCallWatcher *watcher, const QString &method);
    void setScheme(std::optional<uint> scheme);
    void finishAnswer();

    std::optional<QDBusConnection> m_bus;
    std::optional<uint> m_scheme;
    bool m_answered = false;
    bool m_dark = false;
};

} // namespace zinnor
