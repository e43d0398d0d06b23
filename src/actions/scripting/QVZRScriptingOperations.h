// What the command URLs, the session-bus commands and the JavaScript
// helper's callbacks have in common: Large Type with a title, font, sound
// and delay; desktop notifications with an optional link and delay;
// performing an action with a text; updating indexing rules; the delay texts
// they accept, and the alert of action URLs. Each caller checks first
// whether its requester may ask for the operation at all (the operations do
// not know who asked).
//
// Main thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <optional>

namespace zinnor {

class QVZRScriptingOperations
{
public:
    QVZRScriptingOperations() = delete;

    // Seconds of a delay text: its leading decimal number (white space
    // before it skipped; none: 0), in hours after an "h", minutes after an
    // "m" (the first letter after it, any case), else seconds.
    static double delayFromString(const QString &string);
    // The longest wait of a delayed Large Type: 24 days, which one timer
    // still holds (its interval counts milliseconds in 32 bits).
    static constexpr double maximumLargeTypeDelay = 24.0 * 86400;
    // Milliseconds until a delayed Large Type shows (at least 1 for any
    // delay above 0): 0 to show it now, nothing for a delay beyond
    // maximumLargeTypeDelay, which is refused.
    static std::optional<int> largeTypeDelayMilliseconds(const QString &delay);

    // Shows the text in Large Type: false for an empty text. Without a
    // title, a text "Title\\\\Body" gives its title; every remaining
    // backslash becomes a line break. With a delay the window hides now and
    // the text shows later; without one it shows now and the main window
    // stays open after the current action. A delay beyond
    // maximumLargeTypeDelay is refused (false, logged).
    static bool displayInLargeType(const QString &string, const QString &title, const QString &fontName,
                                   const QString &soundName, const QString &delay, const QString &context);
    // Posts a desktop notification (now, or after the delay); a click on it
    // opens the URL when it is one the requester may open: any URL for the
    // program's own requests, only http and https for outside ones. Always
    // true.
    static bool displayInNotificationCenter(const QString &string, const QString &title, const QString &subtitle,
                                            const QString &URLString, const QString &delay, bool local);
    // Services of other applications do not exist on this system: false.
    static bool performService(const QString &serviceName, const QString &string);
    // Opens the last action of the actions rule whose English name is the
    // name, with the text (a URL item for a URL) as its argument; false
    // without a name, a rule or such an action.
    static bool performAction(const QString &actionName, const QString &string);
    // Updates the rule of that name ("update requested via URL"), or every
    // rule for an empty name; false when no rule has the name.
    static bool updateIndexingRuleNamed(const QString &name);
    // "default" removes the user default; any other text stores its number.
    static void setUserDefaultDoubleValue(const QString &value, const QString &key);

    // Shows the alert (message, informative text, buttons in order, the first
    // the default); 1000 for the first button, 1001 the second, and so on,
    // 0 when no alert could be shown.
    static int showScriptingAlert(const QString &message, const QString &informativeText,
                                  const QStringList &buttonTitles);
    static constexpr int AlertFirstButtonReturn = 1000;

    // The class name under which the notifications with a link are clicked.
    static QString notificationActivationHandlerClassName() { return QStringLiteral("QVZRScripting"); }
    // Registers the click on such notifications; at start-up, once.
    static void registerNotificationActivationHandler();
};

} // namespace zinnor
