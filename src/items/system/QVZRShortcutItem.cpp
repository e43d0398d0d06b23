/*
 * Turns a shortcut and an optional argument into a list of strings and hands it to a background
 * script. Every run goes through openInDisplayContext: typed text is first wrapped in an item by
 * commitTextInputWithString and then takes the same path as an item sent to the shortcut. The flag
 * for accepting input decides whether an argument is allowed, whether the item is offered as a
 * target and whether it has a text input handler. Opening reports success once the script has been
 * started, and a later script error appears in an alert.
 */
#include "QVZRShortcutItem.h"

#include "QVAppleScript.h"
#include "QVLocalization.h"
#include "QVModalAlert.h"
#include "QVZRItemFactories.h"
#include "QVZRTextInputHandler.h"

namespace zinnor {

std::shared_ptr<QVZRShortcutItem> QVZRShortcutItem::shortcutItem(const std::shared_ptr<QVZRObject> &parent,
                                                                 const QString &identifier, const QString &name,
                                                                 const QVImage &icon, bool acceptsInput)
{
    return QVZRItem::create<QVZRShortcutItem>(parent, identifier, name, icon, acceptsInput);
}

QVZRShortcutItem::QVZRShortcutItem(const QString &name, const QVImage &icon, bool acceptsInput)
    : QVZRNamedItem(name)
    , m_icon(icon)
    , m_acceptsInput(acceptsInput)
{ }

// An empty optional means that the argument is refused, which differs from a list holding the
// identifier alone. The caller has to test for it before it reads the list.
std::optional<QStringList> QVZRShortcutItem::scriptArgumentsForArgument(const std::shared_ptr<QVZRItem> &argument) const
{
    const QString identifier = resourceLocator();
    if (!argument)
        return QStringList{identifier};
    if (!m_acceptsInput)
        return std::nullopt;
    // Files win over text: an argument that offers both is sent as paths. Two files give
    // [identifier, "files", path1, path2], so the second entry tells the receiver how to read the
    // rest.
    const QStringList files = argument->pasteboardFilenames();
    if (!files.isEmpty())
        return QStringList{identifier, QStringLiteral("files")} + files;
    return QStringList{identifier, QStringLiteral("string"), argument->pasteboardString()};
}

// Takes over the icon and the input flag from the other item after the base class has merged its
// own part. An item of another class changes nothing here, because the cast then yields null.
void QVZRShortcutItem::mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects)
{
    QVZRNamedItem::mergeWithItem(item, registeredObjects);
    if (const auto twin = std::dynamic_pointer_cast<QVZRShortcutItem>(item)) {
        m_icon = twin->m_icon;
        m_acceptsInput = twin->m_acceptsInput;
    }
}

QVImage QVZRShortcutItem::iconWithSize(const QSizeF &size, bool highlighted) const
{
    // The stored icon is returned as it is, whatever size or highlight was asked for; those two
    // only reach the base class when there is no icon.
    if (!m_icon.isNull())
        return m_icon;
    return QVZRNamedItem::iconWithSize(size, highlighted);
}

QString QVZRShortcutItem::openActionName() const
{
    return QVLocalizedString(QStringLiteral("Run"));
}

QVZRActionResponse QVZRShortcutItem::openInDisplayContext(const QVZRDisplayContext *context,
                                                          const std::shared_ptr<QVZRItem> &argument,
                                                          QVZRLaunchOptions options, QVZRItemList *items)
{
    Q_UNUSED(context)
    Q_UNUSED(options)
    Q_UNUSED(items)
    const std::optional<QStringList> arguments = scriptArgumentsForArgument(argument);
    // Stops before any script is created, so a refused argument has no side effect.
    if (!arguments)
        return QVZRActionResponseFailed;
    // Copied into a local so that the callback holds the text itself and not a pointer to this
    // item, which may be gone when the script reports.
    const QString name = displayName();
    // The script reports on the main thread when it could not run.
    const auto script = QVAppleScript::backgroundScriptNamed(
        QStringLiteral("RunShortcut"), [name](const QVAppleEventDescriptor &result, const QVError &error) {
            Q_UNUSED(result)
            if (!error)
                return;
            QVAlertRequest request;
            request.style = QVAlertRequest::Style::warning;
            request.messageText = QVLocalizedString(QStringLiteral("AppleScript is not available on this system"));
            request.informativeText = name;
            request.buttonTitles = {QVLocalizedString(QStringLiteral("OK"))};
            QVRunModalAlert(request);
        });
    // A lone identifier goes as a single string and anything longer as a list, so the script is
    // called in two different forms.
    if (arguments->size() == 1)
        script->runWithString(arguments->constFirst());
    else
        script->runWithStrings(*arguments);
    // Returned without waiting for the script, so it says that the run was started and not that it
    // succeeded.
    return QVZRActionResponseDoneHideApplication;
}

QString QVZRShortcutItem::revealActionName() const
{
    // The path is an empty string at present, so this returns no action name and the lines after
    // it are not reached.
    const QString application = shortcutsApplicationPath();
    if (application.isEmpty())
        return QString();
    return QVLocalizedString(QStringLiteral("Show in %@")).replace(QStringLiteral("%@"), application);
}

QVZRActionResponse QVZRShortcutItem::revealWithOptions(QVZRLaunchOptions options)
{
    Q_UNUSED(options)
    // No application keeps the shortcuts here.
    return QVZRActionResponseFailed;
}

QString QVZRShortcutItem::defaultTextInputHandlerClass() const
{
    // An empty class name means no text input, which matches scriptArgumentsForArgument refusing
    // arguments for the same flag.
    return m_acceptsInput ? QVZRItemTextInputHandler::staticClassName() : QString();
}

// Runs the shortcut with the typed text through the ordinary open path, without a display context
// or result list. The response of that call is not passed on: the commit value is the same for
// every outcome.
quint64 QVZRShortcutItem::commitTextInputWithString(const QString &string, QVZRLaunchOptions options,
                                                    QVZRItemList *items)
{
    Q_UNUSED(options)
    Q_UNUSED(items)
    openInDisplayContext(nullptr, QVZRItemFactories::itemFromStringOrURLString(string), 0, nullptr);
    return QVZRTextInputCommitHideApplication;
}

} // namespace zinnor
