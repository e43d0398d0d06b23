#include "QVZRSharingServiceActions.h"

#include "QVApplicationLists.h"
#include "QVBundle.h"
#include "QVDesktopApplications.h"
#include "QVFileManagerExtensions.h"
#include "QVLocalization.h"
#include "QVModalAlert.h"
#include "QVPathExtensions.h"
#include "QVPasteboard.h"
#include "QVPasteboardType.h"
#include "QVStringFormat.h"
#include "QVZRActionsLogging.h"
#include "QVZRItemFactories.h"
#include "QVZRStringItem.h"
#include "QVZRTextInputHandler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <unistd.h>

namespace {

// The start of the names of the folders of handed texts in the temporary
// folder: "<bundle identifier>.share-".
QString temporaryFolderPrefix()
{
    const std::shared_ptr<QVBundle> bundle = QVBundle::mainBundle();
    QString identifier = bundle ? bundle->bundleIdentifier() : QString();
    if (identifier.isEmpty())
        identifier = QStringLiteral("org.zinnor.Zinnor");
    return identifier.toLower() + QStringLiteral(".share-");
}

} // namespace

QVZRSharingServiceAction::QVZRSharingServiceAction(quint64 itemTypes)
    : m_itemTypes(itemTypes)
{
}

std::shared_ptr<QVZRSharingServiceAction>
QVZRSharingServiceAction::actionWithParent(const std::shared_ptr<QVZRObject> &parent, quint64 itemTypes,
                                           const QString &sharingServiceName)
{
    return QVZRItem::create<QVZRSharingServiceAction>(parent, sharingServiceName, itemTypes);
}

QVZRItemList QVZRSharingServiceAction::availableActionsWithParent(const std::shared_ptr<QVZRObject> &parent)
{
    QVZRItemList actions;
    if (!QVDefaultApplicationPathForURLScheme(QStringLiteral("mailto")).isEmpty())
        actions.append(actionWithParent(parent, Text | URL | File, composeEmailServiceName()));
    actions.append(actionWithParent(parent, URL, copyLinkServiceName()));
    return actions;
}

bool QVZRSharingServiceAction::isAvailable() const
{
    return sharingServiceName() == composeEmailServiceName() || sharingServiceName() == copyLinkServiceName();
}

QString QVZRSharingServiceAction::nonLocalizedActionName() const
{
    if (sharingServiceName() == composeEmailServiceName())
        return QStringLiteral("Compose Email");
    if (sharingServiceName() == copyLinkServiceName())
        return QStringLiteral("Copy Link");
    // A service of another system keeps its stored name.
    return sharingServiceName();
}

QString QVZRSharingServiceAction::originalName() const
{
    return isAvailable() ? localizeString(nonLocalizedActionName()) : nonLocalizedActionName();
}

QString QVZRSharingServiceAction::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    if (sharingServiceName() == composeEmailServiceName()) {
        // The mail program's icon, by its desktop file id.
        const QString mailer = QVDefaultApplicationPathForURLScheme(QStringLiteral("mailto"));
        const QString identifier = mailer.isEmpty() ? QString() : QVDesktopApplications::bundleIdentifierOfDesktopEntry(mailer);
        if (!identifier.isEmpty())
            return identifier;
    }
    return QStringLiteral("Web/URL");
}

QString QVZRSharingServiceAction::actionDescriptionSummaryKey() const
{
    return QStringLiteral("SharingServiceActionDescriptionFormat %@");
}

QString QVZRSharingServiceAction::localizedActionDescriptionSummary() const
{
    return QVStringWithFormat(localizeString(actionDescriptionSummaryKey()), {originalName()});
}

QVZRActionDescription QVZRSharingServiceAction::actionDescription() const
{
    QVZRActionDescription description = QVZRAction::actionDescription();
    description.setResultDescription(QVLocalizedString(QStringLiteral("None")));
    QStringList kinds;
    if (m_itemTypes & Text)
        kinds.append(QVLocalizedString(QStringLiteral("Text")));
    if (m_itemTypes & URL)
        kinds.append(QVLocalizedString(QStringLiteral("URL")));
    if (m_itemTypes & File)
        kinds.append(QVLocalizedString(QStringLiteral("File/Folder")));
    if (kinds.isEmpty())
        description.setArgumentDescription(QVLocalizedString(QStringLiteral("None")));
    else if (kinds.size() == 1)
        description.setArgumentDescription(kinds.first());
    else
        description.setArgumentDescription(QVStringWithFormat(QVLocalizedString(QStringLiteral("%@ or %@")),
                                                              {kinds.mid(0, kinds.size() - 1).join(QStringLiteral(", ")),
                                                               kinds.last()}));
    return description;
}

QString QVZRSharingServiceAction::defaultTextInputHandlerClass() const
{
    return QVZRItemTextInputHandler::staticClassName();
}

quint64 QVZRSharingServiceAction::commitTextInputWithString(const QString &string, QVZRLaunchOptions options,
                                                            QVZRItemList *items)
{
    openInDisplayContext(nullptr, QVZRItemFactories::itemFromStringOrURLString(string), options, items);
    return 1;
}

QVZRActionResponse QVZRSharingServiceAction::openInDisplayContext(const QVZRDisplayContext *context,
                                                                  const std::shared_ptr<QVZRItem> &argument,
                                                                  QVZRLaunchOptions options, QVZRItemList *items)
{
    Q_UNUSED(context)
    Q_UNUSED(options)
    Q_UNUSED(items)
    if (!isAvailable()) {
        // An action made elsewhere may name a service this desktop lacks:
        // the user is told, not only the log.
        const QString message
            = localizeString(QStringLiteral("Sharing through %1 is not available on this system")).arg(sharingServiceName());
        qCWarning(lcActions, "%s", qUtf8Printable(message));
        QVAlertRequest alert;
        alert.style = QVAlertRequest::Style::warning;
        alert.messageText = message;
        alert.buttonTitles = {QVLocalizedString(QStringLiteral("OK"))};
        QVRunModalAlert(alert);
        return QVZRActionResponseFailed;
    }
    if (!argument) {
        if (m_itemTypes & Text)
            return perform({.texts = {QString()}}) ? QVZRActionResponseDoneHideApplication : QVZRActionResponseFailed;
        return (m_itemTypes & File) ? QVZRActionResponseRunOpenPanel : QVZRActionResponseFailed;
    }
    Share share;
    if (m_itemTypes & File) {
        for (const QString &name : argument->pasteboardFilenames()) {
            if (QFileInfo::exists(name))
                share.files.append(name);
        }
        if (share.files.isEmpty()) {
            const QString path = stringByExpandingHomeTildeInPath(argument->pasteboardString());
            if (QDir::isAbsolutePath(path) && QFileInfo(path).isFile())
                share.files.append(path);
        }
        if (share.files.isEmpty() && !(m_itemTypes & Text) && std::dynamic_pointer_cast<QVZRStringItem>(argument)
            && !argument->pasteboardString().isEmpty()) {
            const QString file = writeTemporaryTextFile(argument->pasteboardString());
            if (!file.isEmpty())
                share.files.append(file);
        }
    }
    if (m_itemTypes & URL) {
        const QUrl url = argument->pasteboardURL();
        if (url.isValid() && !url.isEmpty() && !url.isLocalFile())
            share.urls.append(url);
    }
    if (share.isEmpty() && (m_itemTypes & Text)) {
        const QString text = argument->pasteboardString();
        if (!text.isEmpty())
            share.texts.append(text);
    }
    if (share.isEmpty())
        return QVZRActionResponseFailed;
    return perform(share) ? QVZRActionResponseDoneHideApplication : QVZRActionResponseFailed;
}

bool QVZRSharingServiceAction::perform(const Share &share) const
{
    if (sharingServiceName() == copyLinkServiceName()) {
        if (share.urls.isEmpty())
            return false;
        QStringList links;
        for (const QUrl &url : share.urls)
            links.append(url.toString());
        QVPasteboard &pasteboard = QVPasteboard::generalPasteboard();
        pasteboard.clearContents();
        pasteboard.setString(links.join(QStringLiteral("\r\n")), QVPasteboardTypeURL);
        pasteboard.setString(links.join(u'\n'), QVPasteboardTypeString);
        return true;
    }
    // The mail program gets the parts as arguments of their own: nothing of
    // the item's text becomes an address or an option.
    QStringList arguments;
    QStringList bodies = share.texts;
    for (const QUrl &url : share.urls)
        bodies.append(url.toString());
    bodies.removeAll(QString());
    if (!bodies.isEmpty())
        arguments << QStringLiteral("--body") << bodies.join(u'\n');
    for (const QString &file : share.files)
        arguments << QStringLiteral("--attach") << file;
    if (!QProcess::startDetached(QStringLiteral("xdg-email"), arguments)) {
        qCWarning(lcActions, "Could not start xdg-email to compose a message");
        return false;
    }
    return true;
}

QString QVZRSharingServiceAction::writeTemporaryTextFile(const QString &text)
{
    // mkdtemp makes the folder readable by the user alone.
    const QString folder = createTemporaryDirectoryWithTemplate(temporaryFolderPrefix() + QStringLiteral("XXXXXX"));
    if (folder.isEmpty())
        return QString();
    const QString path = folder + u'/' + QVLocalizedString(QStringLiteral("Text from Zinnor")) + QStringLiteral(".txt");
    QFile file(path);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(bytes) != bytes.size()) {
        qCWarning(lcActions, "Could not write the shared text to %s", qUtf8Printable(path));
        file.remove();
        return QString();
    }
    return path;
}

void QVZRSharingServiceAction::removeTemporaryFiles()
{
    const QDir folder(QDir::tempPath());
    for (const QFileInfo &entry :
         folder.entryInfoList({temporaryFolderPrefix() + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.isDir() && !entry.isSymLink() && entry.ownerId() == uint(::getuid()))
            QDir(entry.filePath()).removeRecursively();
    }
}
