// Carries out "x-zinnor:" command URLs and action URLs: the program's
// implementation of the items' scripting interface (QVZRScripting), which
// the start-up installs.
//
// Whoever hands a URL in says whether it is the program's own (local: its
// resources, the main window, JavaScript actions) or came from outside
// (remote: other programs through the desktop, the hand-off of a second
// start, bookmarks, history, script output, pasted text). Outside URLs may
// show, select, browse and calculate, but never run anything unasked:
// "perform-service", "perform-action" and "execute" are refused (and
// logged); "launch-application" asks the user first; a notification's link
// opens only when it is a web address; an action URL runs only when the
// actions rule allows action URLs, the user consented once, and the user
// confirms this request (or chose "Always" for the action as its bundle is
// now: a changed bundle asks again).
//
// Main thread only.
#pragma once

#include "QVZRScripting.h"

#include <QUrl>
#include <optional>

namespace zinnor {

class QVCommandURL;

class QVZRCommandURLScripting : public QVZRScripting
{
public:
    QVZRCommandURLScripting() = default;

    // Installs an instance as the shared scripting interface and registers
    // the click on notifications with links.
    static void install();

    // The user default that records the answer to the first action URL.
    static QString didShowOpeningFirstActionURLAlertKey()
    {
        return QStringLiteral("DidShowOpeningFirstActionURLAlert");
    }

    bool openZinnorCommandURLString(const QString &string, bool local) override;

    // The parsed command "action": the action named by the URL's path runs
    // its action-URL script with the URL.
    bool handleActionURL(const QVCommandURL &commandURL, bool local);

private:
    bool execute(const QVariantMap &arguments);
    bool calculate(const QVariantMap &arguments);
    bool select(const QVariantMap &arguments);
    bool browse(const QVariantMap &arguments);
    bool setBackground(const QVariantMap &arguments);
    bool launchApplication(const QVariantMap &arguments, bool local);
};

} // namespace zinnor
