/*
 * Carries out the scripting requests that the bus service and other callers share: showing texts,
 * running actions, updating rules, storing defaults and asking the user. Texts for Large Type and
 * notifications first pass through delayFromString, which decides between showing now and
 * scheduling. Actions and rules are looked up in the configuration, so those requests fail until
 * it is initialized. Most operations report by their return value whether the request was
 * accepted, not how it ended.
 */
#include "QVZRScriptingOperations.h"

#include "QVCompletionSound.h"
#include "QVModalAlert.h"
#include "QVUserDefaults.h"
#include "QVUserNotification.h"
#include "QVWorkspace.h"
#include "QVZRAction.h"
#include "QVZRActionsLogging.h"
#include "QVZRActionsRule.h"
#include "QVZRConfiguration.h"
#include "QVZRItemFactories.h"
#include "QVZRLargeType.h"
#include "QVZRScriptingWindow.h"
#include "QVZRUserNotificationCenter.h"
#include "QVZRWindowManager.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>

namespace zinnor {

namespace {

// Written by displayInNotificationCenter and read back by the click handler, so both have to use
// the same key.
const QString URLStringKey = QStringLiteral("urlString");

bool isWebURL(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// Runs either at once or from the timer, so it takes what it needs from the map and not from the
// request.
void showLargeType(const QVariantMap &properties)
{
    const QString soundName = properties.value(QStringLiteral("soundName")).toString();
    if (!soundName.isEmpty())
        QVPlaySoundEffect(QString(), soundName.toLower().toUtf8().constData());
    QVZRLargeType::sharedInstance().displayString(properties.value(QVZRLargeType::stringKey()).toString(),
                                                  properties.value(QVZRLargeType::titleKey()).toString(),
                                                  properties.value(QVZRLargeType::fontNameKey()).toString(),
                                                  properties.value(QVZRLargeType::contextKey()).toString());
}

} // namespace

// Reads an optional sign, a decimal number and a unit, of which just the first letter counts:
// "1.5h" gives 5400, "2 min" gives 120, "10" gives 10. Text without a leading number gives 0,
// which callers treat as no delay. A negative number is returned as it is.
double QVZRScriptingOperations::delayFromString(const QString &string)
{
    qsizetype i = 0;
    while (i < string.size() && string.at(i).isSpace())
        ++i;
    const qsizetype start = i;
    if (i < string.size() && (string.at(i) == u'+' || string.at(i) == u'-'))
        ++i;
    bool digits = false;
    // QChar::isDigit also accepts the digits of other scripts; the bound keeps to ASCII ones.
    while (i < string.size() && string.at(i).isDigit() && string.at(i).unicode() < 128) {
        ++i;
        digits = true;
    }
    // Digits may stand on either side of the point, so ".5h" gives 1800, while a point alone
    // leaves digits false and gives 0.
    if (i < string.size() && string.at(i) == u'.') {
        ++i;
        while (i < string.size() && string.at(i).isDigit() && string.at(i).unicode() < 128) {
            ++i;
            digits = true;
        }
    }
    if (!digits)
        return 0;
    double seconds = string.mid(start, i - start).toDouble();
    while (i < string.size() && string.at(i).isSpace())
        ++i;
    if (i < string.size()) {
        const QChar unit = string.at(i).toLower();
        if (unit == u'h')
            seconds *= 3600;
        else if (unit == u'm')
            seconds *= 60;
    }
    return seconds;
}

// "1.5m" gives 90 seconds and so 90000; a negative delay gives 0 and shows at once. The limit is
// tested before the cast, since casting a double beyond the range of int is undefined.
std::optional<int> QVZRScriptingOperations::largeTypeDelayMilliseconds(const QString &delay)
{
    const double seconds = delayFromString(delay);
    // Also a number too large to read (infinite) is refused.
    if (!(seconds <= maximumLargeTypeDelay))
        return std::nullopt;
    // Any delay above 0 waits, if only a millisecond.
    return seconds > 0 ? std::max(1, int(seconds * 1000)) : 0;
}

bool QVZRScriptingOperations::displayInLargeType(const QString &string, const QString &title, const QString &fontName,
                                                 const QString &soundName, const QString &delay, const QString &context)
{
    if (string.isEmpty())
        return false;
    // Checked before anything is hidden, played or scheduled, so a refused request has no visible
    // effect.
    const std::optional<int> wait = largeTypeDelayMilliseconds(delay);
    if (!wait) {
        qCWarning(lcActions).noquote() << "Large Type refused: its delay" << delay.left(200)
                                       << "is longer than" << maximumLargeTypeDelay / 86400 << "days";
        return false;
    }
    QString text = string;
    QString shownTitle = title;
    // Without a title of its own the text may carry one before a double backslash:
    // Lunch\\Soup\Salad gives the title Lunch and the lines Soup and Salad. Only the first
    // backslash is looked at, so a\b\\c has no title.
    if (shownTitle.isEmpty()) {
        const qsizetype backslash = text.indexOf(u'\\');
        if (backslash >= 0 && backslash + 1 < text.size() && text.at(backslash + 1) == u'\\') {
            shownTitle = text.left(backslash);
            text = text.mid(backslash + 2);
        }
    }
    // Has to follow the title split, which looks for the backslashes replaced here. When a title
    // was passed in, a double backslash becomes two line breaks.
    text.replace(u'\\', u'\n');

    QVariantMap properties{{QVZRLargeType::stringKey(), text}};
    if (!shownTitle.isEmpty())
        properties.insert(QVZRLargeType::titleKey(), shownTitle);
    if (!fontName.isEmpty())
        properties.insert(QVZRLargeType::fontNameKey(), fontName);
    if (!soundName.isEmpty())
        properties.insert(QStringLiteral("soundName"), soundName);
    if (!context.isEmpty())
        properties.insert(QVZRLargeType::contextKey(), context);

    // The timer gets its own copy of the properties. The window is hidden now in both branches,
    // not when the delayed text appears.
    if (*wait > 0) {
        QTimer::singleShot(*wait, QCoreApplication::instance(), [properties] { showLargeType(properties); });
        QVZRWindowManager::windowManager().hideZinnorWindow();
    } else {
        showLargeType(properties);
        QVZRWindowManager::windowManager().hideZinnorWindow();
        QVZRScriptingWindow::sharedInstance().preventHidingZinnorForCurrentAction();
    }
    return true;
}

bool QVZRScriptingOperations::displayInNotificationCenter(const QString &string, const QString &title,
                                                          const QString &subtitle, const QString &URLString,
                                                          const QString &delay, bool local)
{
    const double seconds = delayFromString(delay);
    QVUserNotification notification;
    notification.informativeText = string;
    notification.title = title;
    notification.subtitle = subtitle;
    QString handler;
    if (!URLString.isEmpty()) {
        const QUrl url(URLString);
        // A local request keeps a link of any scheme. Link and handler name are set together, so a
        // notification without a link is sent with an empty handler name.
        if (local || isWebURL(url)) {
            notification.userInfo.insert(URLStringKey, URLString);
            handler = notificationActivationHandlerClassName();
        } else {
            qCInfo(lcActions).noquote() << "A notification from outside keeps no link but a web one:"
                                        << URLString.left(200);
        }
    }
    QVZRUserNotificationCenter &center = QVZRUserNotificationCenter::defaultUserNotificationCenter();
    // Zero, negative and unreadable delays deliver at once; "2m" sets the delivery date 120000
    // milliseconds ahead.
    if (seconds > 0) {
        notification.deliveryDate = QDateTime::currentDateTimeUtc().addMSecs(qint64(seconds * 1000));
        center.scheduleNotification(notification, handler);
    } else {
        center.deliverNotification(notification, handler);
    }
    return true;
}

void QVZRScriptingOperations::registerNotificationActivationHandler()
{
    // The handler captures nothing and finds the link in the notification itself. It does not test
    // the scheme, because that choice is made when the link is stored; other code that writes this
    // key has to make it too.
    QVZRUserNotificationCenter::registerActivationHandler(
        notificationActivationHandlerClassName(),
        [](QVZRUserNotificationCenter &, const QVUserNotification &notification) {
            const QString string = notification.userInfo.value(URLStringKey).toString();
            const QUrl url(string);
            if (!string.isEmpty() && url.isValid())
                QVWorkspace::sharedWorkspace().openURL(url);
        });
}

bool QVZRScriptingOperations::performService(const QString &serviceName, const QString &string)
{
    Q_UNUSED(string)
    if (!serviceName.isEmpty())
        qCInfo(lcActions).noquote() << "Services are not available on this system:" << serviceName.left(200);
    // False for any name, which the bus service turns into its error reply.
    return false;
}

bool QVZRScriptingOperations::performAction(const QString &actionName, const QString &string)
{
    if (actionName.isEmpty() || !QVZRConfiguration::isConfigurationInitialized())
        return false;
    const std::shared_ptr<QVZRActionsRule> rule = QVZRIndexingRule::firstExistingRule<QVZRActionsRule>();
    if (!rule)
        return false;
    std::shared_ptr<QVZRItem> action;
    // Compares the non-localized name, exactly and with case, so a request does not depend on the
    // user's language. The loop runs to the end: of several actions with the same name the last is
    // taken.
    for (const std::shared_ptr<QVZRItem> &item : rule->items()) {
        if (std::dynamic_pointer_cast<QVZRAction>(item) && item->nonLocalizedActionName() == actionName)
            action = item;
    }
    if (!action)
        return false;
    // An empty string means no argument, so the action is opened with a null item.
    const std::shared_ptr<QVZRItem> argument
        = string.isEmpty() ? nullptr : QVZRItemFactories::itemFromStringOrURLString(string);
    QVZRScriptingWindow::sharedInstance().openItem(action, argument);
    // True means that the action was found and handed to the window; its outcome is not known
    // here.
    return true;
}

bool QVZRScriptingOperations::updateIndexingRuleNamed(const QString &name)
{
    if (!QVZRConfiguration::isConfigurationInitialized())
        return false;
    QVZRConfiguration &configuration = QVZRConfiguration::sharedConfiguration();
    // An empty name stands for the whole configuration, while a name that matches no rule returns
    // false.
    if (name.isEmpty()) {
        configuration.updateIndexForAllRules();
        return true;
    }
    const std::shared_ptr<QVZRIndexingRule> rule = configuration.ruleNamed(name);
    if (!rule)
        return false;
    rule->updateIndexForReason(QStringLiteral("update requested via URL"));
    return true;
}

void QVZRScriptingOperations::setUserDefaultDoubleValue(const QString &value, const QString &key)
{
    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    if (value == QLatin1String("default"))
        defaults.removeObjectForKey(key);
    else
        defaults.setDouble(value.toDouble(), key);
}

int QVZRScriptingOperations::showScriptingAlert(const QString &message, const QString &informativeText,
                                                const QStringList &buttonTitles)
{
    QVAlertRequest request;
    request.messageText = message;
    request.informativeText = informativeText;
    request.buttonTitles = buttonTitles.isEmpty() ? QStringList{QStringLiteral("OK")} : buttonTitles;
    const int answer = QVRunModalAlert(request);
    // The answer counts buttons from 0, so the first gives AlertFirstButtonReturn and the second
    // one more. An alert that was not shown gives 0, which callers must not take for a button.
    return answer == QVAlertNotShown ? 0 : AlertFirstButtonReturn + answer;
}

} // namespace zinnor
