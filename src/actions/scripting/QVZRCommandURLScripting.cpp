/*
 * Parses a command URL and carries out the command it names. openZinnorCommandURLString() is the
 * entry: it picks the handler and passes on the URL's arguments, and the handlers act through
 * shared objects such as the scripting window and the window manager. The local flag separates
 * Zinnor's own URLs from those of other programs: from outside, three commands are refused,
 * starting an application needs the user's consent, and an action URL needs consent or a stored
 * approval. Handlers check their arguments first and return false when they give up.
 */
#include "QVZRCommandURLScripting.h"

#include "QVBundleDigest.h"
#include "QVColor.h"
#include "QVCommandURL.h"
#include "QVFile.h"
#include "QVLocalization.h"
#include "QVPathExtensions.h"
#include "QVTerminalServices.h"
#include "QVUserDefaults.h"
#include "QVWorkspace.h"
#include "QVZRActionApprovals.h"
#include "QVZRActionsLogging.h"
#include "QVZRActionsRule.h"
#include "QVZRCalculatorTextInputHandler.h"
#include "QVZRConfiguration.h"
#include "QVZRExecuteArguments.h"
#include "QVZRItemFactories.h"
#include "QVZRProcessActions.h"
#include "QVZRScriptAction.h"
#include "QVZRScriptingOperations.h"
#include "QVZRScriptingWindow.h"
#include "QVZRSettingsController.h"
#include "QVZRWindowManager.h"

#include <QDir>
#include <QFileInfo>

namespace zinnor {

namespace {

QString text(const QVariantMap &arguments, const QString &key)
{
    // A missing key reads as empty text. Code that must tell "absent" from "present without a
    // value" asks contains() instead.
    return arguments.value(key).toString();
}

// The platform's boolean reading of a text: a leading Y, y, T, t or non-zero
// digit (after white space and a sign) is true.
bool boolValue(const QString &string)
{
    // The first character that is not skipped decides: "-1" and "yes" are true, "no" is false.
    for (const QChar c : string) {
        if (c.isSpace() || c == u'+' || c == u'-')
            continue;
        // A zero decides nothing yet: "01" is true because of the 1, while "0" and "00" run to the
        // end and are false.
        if (c == u'0')
            continue;
        return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
    }
    return false;
}

} // namespace

void QVZRCommandURLScripting::install()
{
    QVZRScripting::setSharedInstance(std::make_shared<QVZRCommandURLScripting>());
    QVZRScriptingOperations::registerNotificationActivationHandler();
}

bool QVZRCommandURLScripting::openZinnorCommandURLString(const QString &string, bool local)
{
    // "+" stays a plus sign only in "x-zinnor:calculate?…", written without
    // slashes: an expression needs it.
    const bool keepPlus = string.startsWith(commandURLScheme() + QStringLiteral(":calculate?"), Qt::CaseInsensitive);
    const std::optional<QVCommandURL> url = QVCommandURL::commandURLWithString(string, !keepPlus);
    if (!url)
        return false;
    const QString command = url->command();
    const QVariantMap &arguments = url->arguments();

    // These commands perform a service or an action or start a program without asking the user, so
    // the test of local has to stay ahead of all three calls.
    if (command == QLatin1String("perform-service") || command == QLatin1String("perform-action")
        || command == QLatin1String("execute")) {
        if (!local) {
            // Cut to 200 characters so that a very long URL cannot flood the log.
            qCWarning(lcActions).noquote()
                << QStringLiteral("Refused \"%1\" from outside Zinnor: %2").arg(command, string.left(200));
            return false;
        }
        if (command == QLatin1String("perform-service"))
            return QVZRScriptingOperations::performService(text(arguments, QStringLiteral("name")),
                                                           text(arguments, QStringLiteral("string")));
        if (command == QLatin1String("perform-action"))
            return QVZRScriptingOperations::performAction(text(arguments, QStringLiteral("name")),
                                                          text(arguments, QStringLiteral("string")));
        return execute(arguments);
    }
    if (command == QLatin1String("show-help")) {
        QVZRScriptingWindow::sharedInstance().showZinnorHelp();
        return false;
    }
    if (command == QLatin1String("calculate"))
        return calculate(arguments);
    if (command == QLatin1String("large-type"))
        return QVZRScriptingOperations::displayInLargeType(
            text(arguments, QStringLiteral("string")), text(arguments, QStringLiteral("title")),
            text(arguments, QStringLiteral("font-name")), text(arguments, QStringLiteral("sound-name")),
            text(arguments, QStringLiteral("delay")), text(arguments, QStringLiteral("context")));
    // Unlike large-type, this operation is also told whether the URL came from inside.
    if (command == QLatin1String("notification-center"))
        return QVZRScriptingOperations::displayInNotificationCenter(
            text(arguments, QStringLiteral("string")), text(arguments, QStringLiteral("title")),
            text(arguments, QStringLiteral("subtitle")), text(arguments, QStringLiteral("url")),
            text(arguments, QStringLiteral("delay")), local);
    if (command == QLatin1String("select"))
        return select(arguments);
    if (command == QLatin1String("browse"))
        return browse(arguments);
    if (command == QLatin1String("update-index"))
        return QVZRScriptingOperations::updateIndexingRuleNamed(text(arguments, QStringLiteral("indexing-rule")));
    if (command == QLatin1String("pref-pane")) {
        const QString identifier = text(arguments, QStringLiteral("identifier"));
        // Without an identifier there is no tab to show. Whether a given identifier matches a tab
        // is not checked here, and the answer is true either way.
        if (identifier.isEmpty())
            return false;
        QVZRSettingsController::sharedSettingsController().showTabWithIdentifier(identifier);
        return true;
    }
    if (command == QLatin1String("hide")) {
        QVZRWindowManager::windowManager().hideZinnorApplication();
        return true;
    }
    // Two names for the same command.
    if (command == QLatin1String("dont-hide") || command == QLatin1String("remain-active")) {
        QVZRScriptingWindow::sharedInstance().preventHidingZinnorForCurrentAction();
        return true;
    }
    if (command == QLatin1String("set-frame")) {
        // Width is the one argument read. The window is shown only when it was given, yet the
        // command counts as handled without it.
        if (arguments.contains(QStringLiteral("width"))) {
            QVZRScriptingWindow::sharedInstance().setZinnorWindowWidth(
                text(arguments, QStringLiteral("width")).toDouble());
            QVZRWindowManager::windowManager().showZinnorWindow();
        }
        return true;
    }
    if (command == QLatin1String("set-background"))
        return setBackground(arguments);
    // Gets the whole URL and not just the arguments, because the action's identifier is in the
    // path.
    if (command == QLatin1String("action"))
        return handleActionURL(*url, local);
    if (command == QLatin1String("launch-application"))
        return launchApplication(arguments, local);
    // An unknown command changes nothing.
    return false;
}

// Checks the program, then the arguments, and starts it only if both pass. Zinnor hides only after
// a successful start, so a refused command leaves the window as it was.
bool QVZRCommandURLScripting::execute(const QVariantMap &arguments)
{
    // The tilde is expanded before the test for an absolute path: "~/bin/tool" can pass,
    // "bin/tool" is refused.
    const QString program = stringByExpandingTildeInPath(text(arguments, QStringLiteral("path")));
    const QFileInfo info(program);
    // An executable regular file (links followed), never a folder.
    if (program.isEmpty() || !QDir::isAbsolutePath(program) || !info.isFile() || !info.isExecutable()) {
        qCInfo(lcActions).noquote() << "execute: not an executable file:" << program.left(200);
        return false;
    }
    const std::optional<QStringList> vector = QVZRExecuteArgumentVector(text(arguments, QStringLiteral("arguments")),
                                                                        text(arguments, QStringLiteral("argument")));
    // No vector means refused arguments, which is not the same as an empty vector, a program run
    // without arguments.
    if (!vector) {
        qCWarning(lcActions).noquote() << "execute: refused arguments a shell would read differently:"
                                       << text(arguments, QStringLiteral("arguments")).left(200);
        return false;
    }
    if (!QVTerminalServices::sharedInstance().runUnixExecutable(program, *vector, true))
        return false;
    QVZRWindowManager::windowManager().hideZinnorApplication();
    return true;
}

bool QVZRCommandURLScripting::calculate(const QVariantMap &arguments)
{
    QString expression = text(arguments, QStringLiteral("expression"));
    if (expression.isEmpty())
        return false;
    // Starts with an empty text because the formats must be set before the expression is committed
    // at the end.
    const std::shared_ptr<QVZRCalculatorTextInputHandler> handler
        = QVZRCalculatorTextInputHandler::handlerWithString(QString(), true);
    if (!handler)
        return false;
    const QString argument = text(arguments, QStringLiteral("argument"));
    // Each "@" stands for the argument: "@*2" with the argument 21 becomes "21*2". Without an
    // argument the "@" is removed.
    expression.replace(u'@', argument);
    QString title = text(arguments, QStringLiteral("title"));
    if (!title.isEmpty())
        handler->setTitleFormat(title.replace(u'@', argument));
    // Here "@" does not mean the argument. It becomes "%@", the handler's placeholder, because the
    // result is not known until the expression has been evaluated.
    QString result = text(arguments, QStringLiteral("result"));
    if (!result.isEmpty())
        handler->setResultFormat(result.replace(QStringLiteral("@"), QStringLiteral("%@")));
    handler->commitTextInputWithString(expression, 0, nullptr);
    return true;
}

// Uses the first argument that is present, in the order abbreviation, file, files, url, string.
// With both "file" and "url" given, only the file is pasted.
bool QVZRCommandURLScripting::select(const QVariantMap &arguments)
{
    QVZRScriptingWindow &window = QVZRScriptingWindow::sharedInstance();
    // Opens a bracket that didSetSelectionViaScripting() closes. There is no early return in
    // between, so the two calls stay paired even when nothing was selected.
    window.willSetSelectionViaScripting();
    bool selected = true;
    // Kept as a QVariant because only a real string list counts as "files"; a single text under
    // that key is passed over and the next argument gets its turn.
    const QVariant files = arguments.value(QStringLiteral("files"));
    if (const QString abbreviation = text(arguments, QStringLiteral("abbreviation")); !abbreviation.isEmpty())
        window.performAbbreviationSearch(abbreviation);
    else if (const QString file = text(arguments, QStringLiteral("file")); !file.isEmpty())
        window.pastePaths({file});
    else if (files.typeId() == QMetaType::QStringList)
        window.pastePaths(files.toStringList());
    else if (const QString url = text(arguments, QStringLiteral("url")); !url.isEmpty())
        window.pasteURLString(url, text(arguments, QStringLiteral("name")));
    else if (const QString string = text(arguments, QStringLiteral("string")); !string.isEmpty())
        window.pasteString(string);
    else
        selected = false;
    // With nothing selected the window is not brought up.
    if (selected)
        QVZRWindowManager::windowManager().showZinnorWindow();
    window.didSetSelectionViaScripting();
    return selected;
}

// Finds one item from the first matching argument and shows its children. An argument that matches
// but yields no item ends in false; later arguments are not tried in its place.
bool QVZRCommandURLScripting::browse(const QVariantMap &arguments)
{
    std::shared_ptr<QVZRItem> item;
    // Rules and categories are the two sources that need the configuration. Before it is
    // initialized they give no item, while volumes, applications, paths and texts still work.
    const bool configured = QVZRConfiguration::isConfigurationInitialized();
    // Presence alone counts for this key and for "running-applications": even "mounted-volumes=0"
    // shows the volumes.
    if (arguments.contains(QStringLiteral("mounted-volumes"))) {
        item = QVZRItemFactories::filesystemRootItemWithParent(nullptr);
    } else if (arguments.contains(QStringLiteral("running-applications"))) {
        item = QVZRAction::actionWithParent<QVZRRunningApplicationsAction>(nullptr);
    } else if (const QString rule = text(arguments, QStringLiteral("indexing-rule")); !rule.isEmpty()) {
        if (configured) {
            if (const std::shared_ptr<QVZRIndexingRule> found
                = QVZRConfiguration::sharedConfiguration().ruleNamed(rule))
                item = found->ruleItem();
        }
    } else if (const QString category = text(arguments, QStringLiteral("category")); !category.isEmpty()) {
        if (configured)
            item = QVZRConfiguration::sharedConfiguration().categoryWithName(category);
    } else if (const QString path = text(arguments, QStringLiteral("path")); !path.isEmpty()) {
        item = QVZRItemFactories::itemWithPath(stringByExpandingTildeInPath(path));
    } else if (const QString string = text(arguments, QStringLiteral("text")); !string.isEmpty()) {
        item = QVZRItemFactories::itemFromStringOrURLString(string);
    }
    if (!item)
        return false;
    bool subsearch = false;
    // The bare key turns subsearch on, as does "subsearch=1"; "subsearch=0" or "subsearch=no"
    // turns it off, and so does leaving the key out.
    if (arguments.contains(QStringLiteral("subsearch"))) {
        const QString value = text(arguments, QStringLiteral("subsearch"));
        subsearch = value.isEmpty() || boolValue(value);
    }
    QVZRScriptingWindow::sharedInstance().showChildrenOfItem(item, subsearch);
    QVZRWindowManager::windowManager().showZinnorWindow();
    return true;
}

// Treats each argument on its own: one that is absent leaves its setting alone, and an unusable
// appearance or color is skipped without stopping the rest. The answer is true in each case.
bool QVZRCommandURLScripting::setBackground(const QVariantMap &arguments)
{
    QVZRScriptingWindow &window = QVZRScriptingWindow::sharedInstance();
    // A text that is not a number reads as 0, here and for the alpha value and blur radius below.
    if (arguments.contains(QStringLiteral("material")))
        window.setZinnorWindowBackgroundMaterial(text(arguments, QStringLiteral("material")).toLongLong());
    if (arguments.contains(QStringLiteral("alphaValue")))
        window.setZinnorWindowBackgroundAlphaValue(text(arguments, QStringLiteral("alphaValue")).toDouble());
    if (arguments.contains(QStringLiteral("appearance"))) {
        const QString appearance = text(arguments, QStringLiteral("appearance"));
        // Only these four names, in this exact case, reach the window.
        if (appearance == QLatin1String("light") || appearance == QLatin1String("dark")
            || appearance == QLatin1String("vibrantLight") || appearance == QLatin1String("vibrantDark"))
            window.setZinnorWindowBackgroundAppearance(appearance);
    }
    if (arguments.contains(QStringLiteral("color"))) {
        const QString color = text(arguments, QStringLiteral("color"));
        // "nil" is passed on as no color, which differs from an unknown color name: that one
        // leaves the present color in place.
        if (color == QLatin1String("nil")) {
            window.setZinnorWindowBackgroundColor(std::nullopt);
        } else {
            // "#" introduces a hex value; otherwise "Color" is appended for the lookup, so "red"
            // is looked up as "redColor".
            const QColor made
                = color.startsWith(u'#') ? colorWithHexString(color) : colorWithName(color + QStringLiteral("Color"));
            if (made.isValid())
                window.setZinnorWindowBackgroundColor(made);
        }
    }
    if (arguments.contains(QStringLiteral("blurRadius")))
        window.setZinnorWindowBackgroundBlurRadius(text(arguments, QStringLiteral("blurRadius")).toDouble());
    return true;
}

bool QVZRCommandURLScripting::launchApplication(const QVariantMap &arguments, bool local)
{
    const QString identifier = text(arguments, QStringLiteral("bundleIdentifier"));
    if (identifier.isEmpty())
        return false;
    // A URL from outside could name any application, so the user sees the identifier and must
    // choose the first button. Any other answer starts nothing.
    if (!local) {
        const int answer = QVZRScriptingOperations::showScriptingAlert(
            QVLocalizedString(QStringLiteral("_launchApplicationURLAlert_title")),
            QVLocalizedString(QStringLiteral("_launchApplicationURLAlert_messageFormat %@"))
                .replace(QStringLiteral("%@"), identifier),
            {QVLocalizedString(QStringLiteral("_launchApplicationURLAlert_open")),
             QVLocalizedString(QStringLiteral("Cancel"))});
        if (answer != QVZRScriptingOperations::AlertFirstButtonReturn)
            return false;
    }
    // A null result means that the launch failed.
    return !QVWorkspace::sharedWorkspace().launchApplicationWithBundleIdentifier(identifier, false, false).isNull();
}

// Goes through its conditions in order: configuration, the rule's permission, the one-time
// question, an installed action, its signature, its support for URLs and, for a link from outside,
// the user's consent. Only after the last one does the action see the URL, so a new condition
// belongs before that call.
bool QVZRCommandURLScripting::handleActionURL(const QVCommandURL &commandURL, bool local)
{
    if (!QVZRConfiguration::isConfigurationInitialized())
        return false;
    const std::shared_ptr<QVZRActionsRule> rule = QVZRIndexingRule::firstExistingRule<QVZRActionsRule>();
    // Also where an earlier "deny" takes effect: the answer below is stored in the rule, so later
    // URLs stop here without a question.
    if (!rule || !rule->allowsActionURLs())
        return false;

    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    // Asked once, for local URLs too.
    if (!defaults.boolForKey(didShowOpeningFirstActionURLAlertKey())) {
        const int answer = QVZRScriptingOperations::showScriptingAlert(
            QVLocalizedString(QStringLiteral("_openingFirstActionURLAlert_title")),
            QVLocalizedString(QStringLiteral("_openingFirstActionURLAlert_message")),
            {QVLocalizedString(QStringLiteral("_openingFirstActionURLAlert_allow")),
             QVLocalizedString(QStringLiteral("_openingFirstActionURLAlert_deny"))});
        const bool allowed = answer == QVZRScriptingOperations::AlertFirstButtonReturn;
        rule->setAllowsActionURLs(allowed);
        // Set whichever way the user answered, and before the return, so that a denial is not
        // followed by the same question next time.
        defaults.setBool(true, didShowOpeningFirstActionURLAlertKey());
        if (!allowed)
            return false;
    }

    const QUrl url = commandURL.URLRepresentation();
    // Puts the identifier at index 1: the path "/com.example.tool/run" splits into two parts, and
    // with "/" in front the list is "/", "com.example.tool", "run". Fewer than two components
    // means that the path named no action.
    QStringList components = url.path().split(u'/', Qt::SkipEmptyParts);
    components.prepend(QStringLiteral("/"));
    if (!url.isValid() || components.size() < 2)
        return false;
    const QString identifier = components.at(1);
    const std::shared_ptr<QVZRScriptAction> action = QVZRScriptAction::actionForBundleIdentifier(identifier);
    if (!action) {
        qCWarning(lcActions).noquote()
            << QStringLiteral("No Action installed to open URL: %1").arg(commandURL.URLString());
        QVZRScriptingOperations::showScriptingAlert(
            QVLocalizedString(QStringLiteral("_unableToOpenActionURL_noSuchAction_title")),
            QVLocalizedString(QStringLiteral("_unableToOpenActionURL_noSuchAction_messageFormat %@"))
                .replace(QStringLiteral("%@"), identifier),
            {});
        return false;
    }
    // Comes before the action is asked what it supports and before it runs. No alert is shown from
    // here on failure.
    if (!action->checkCodeSignature())
        return false;
    if (!action->canHandleActionURLs()) {
        QVZRScriptingOperations::showScriptingAlert(
            QVLocalizedString(QStringLiteral("_unableToOpenActionURL_unsupported_title")),
            QVLocalizedString(QStringLiteral("_unableToOpenActionURL_unsupported_messageFormat %@"))
                .replace(QStringLiteral("%@"), action->originalName()),
            {});
        return false;
    }

    if (!local) {
        // A link from outside runs only when the user says so now, or said
        // "Always" for the action as its bundle is now.
        const QString bundlePath = action->scriptActionInfo()->bundlePath();
        // Computed anew for each link. An approval is looked up with this digest, so one given for
        // other contents of the bundle does not count. If no digest can be made, the user is asked
        // each time.
        const std::optional<QVBundleDigest::Digest> digest = QVBundleDigest::digestOfPath(bundlePath, false);
        QVZRActionApprovals &approvals = QVZRActionApprovals::sharedInstance();
        if (!digest || !approvals.areActionURLsApproved(identifier, bundlePath, digest->digest)) {
            const int answer = QVZRScriptingOperations::showScriptingAlert(
                QVLocalizedString(QStringLiteral("_confirmActionURLAlert_titleFormat %@"))
                    .replace(QStringLiteral("%@"), action->originalName()),
                QVLocalizedString(QStringLiteral("_confirmActionURLAlert_messageFormat %@"))
                    .replace(QStringLiteral("%@"), commandURL.URLString().left(500)),
                {QVLocalizedString(QStringLiteral("_confirmActionURLAlert_run")),
                 QVLocalizedString(QStringLiteral("_confirmActionURLAlert_always")),
                 QVLocalizedString(QStringLiteral("Cancel"))});
            // Buttons count up from the first: run is +0, always is +1, cancel is +2. "Always"
            // stores the approval and goes on to run. Without a digest there is nothing to store,
            // so that answer falls to the second test and ends here.
            if (answer == QVZRScriptingOperations::AlertFirstButtonReturn + 1 && digest)
                approvals.approveActionURLs(identifier, bundlePath, digest->digest);
            else if (answer != QVZRScriptingOperations::AlertFirstButtonReturn)
                return false;
        }
    }

    QVZRItemList items;
    // The list is read as soon as this call returns, so the action has to fill it before then.
    action->handleActionURL(url, &items);
    QVZRScriptingWindow &window = QVZRScriptingWindow::sharedInstance();
    // An action that returned no items is shown itself, as the one entry of the list.
    if (!items.isEmpty())
        window.setItemListContent(items, 0, true);
    else
        window.setItemListContent({action}, 0, false);
    return true;
}

} // namespace zinnor
