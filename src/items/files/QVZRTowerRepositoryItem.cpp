/*
 * Makes the rows of git repositories and opens them in the git client. Status passes through
 * repositoryInfo(), which asks the parent object each time and stores nothing in the item, so a
 * status that arrives later shows at the next query. The number of changes goes into the extra
 * details and the distance from the upstream into the labeled details, and either stays out when
 * it has nothing to tell.
 */
#include "QVZRTowerRepositoryItem.h"

#include "QVApplicationLauncher.h"
#include "QVDesktopApplications.h"
#include "QVKeySynthesizer.h"
#include "QVLocalization.h"
#include "QVStringFormat.h"
#include "QVZRItemsLogging.h"

namespace zinnor {

// The pointer is initialised once, even when several threads make the first call, and the object
// is never deleted, so no static destructor can take it from code still running at exit.
QVZRRepositoryStatusAnnouncements &QVZRRepositoryStatusSource::announcements()
{
    // Lives until the process ends, like every shared service.
    static auto *announcements = new QVZRRepositoryStatusAnnouncements;
    return *announcements;
}

std::shared_ptr<QVZRTowerRepositoryItem>
QVZRTowerRepositoryItem::repositoryItem(const std::shared_ptr<QVZRObject> &parent, const QString &path,
                                        const QString &name)
{
    // The parent matters for more than the item tree: repositoryInfo() casts it to the status
    // source, so an item made under another kind of parent shows no status.
    auto item = pathItem<QVZRTowerRepositoryItem>(parent, path, QStringLiteral("<folder>"), nullptr);
    item->setAttributes(QStringLiteral("Folder"), name);
    return item;
}

QString QVZRTowerRepositoryItem::subtitleForDisplayContext(const QVZRDisplayContext *) const
{
    return path();
}

QString QVZRTowerRepositoryItem::itemListSubtitleForDisplayContext(const QVZRDisplayContext *, QVRange *) const
{
    return path();
}

QString QVZRTowerRepositoryItem::openActionName() const
{
    return QVLocalizedString(QStringLiteral("Open Repository"));
}

std::optional<QVZRTowerRepositoryInfo> QVZRTowerRepositoryItem::repositoryInfo() const
{
    // QVZRObject does not declare the status interface, hence the run-time cast. A missing parent,
    // or one that is no source, gives null and thereby no status.
    auto *source = dynamic_cast<QVZRRepositoryStatusSource *>(parentObject().get());
    return source ? source->infoForRepositoryAtPath(path()) : std::nullopt;
}

void QVZRTowerRepositoryItem::getItemListExtraDetails(QString *details, double *truncatability,
                                                      QVariantMap *proposedAttributes,
                                                      const QVZRDisplayContext *context) const
{
    // The base class fills in its values first. They stand when there is no status or no change;
    // otherwise only the details text is replaced, and the truncatability and attributes stay as
    // the base class left them.
    QVZRAttributedPathItem::getItemListExtraDetails(details, truncatability, proposedAttributes, context);
    const std::optional<QVZRTowerRepositoryInfo> info = repositoryInfo();
    if (!info || info->numberOfChanges == 0 || !details)
        return;
    *details = info->numberOfChanges == 1
        ? QVLocalizedString(QStringLiteral("1 change"))
        : QVStringWithFormat(QVLocalizedString(QStringLiteral("%lu changes")),
                             {QVariant::fromValue<qulonglong>(info->numberOfChanges)});
}

QString QVZRTowerRepositoryItem::itemListLabeledExtraDetailsForDisplayContext(const QVZRDisplayContext *,
                                                                              QVRange *) const
{
    const std::optional<QVZRTowerRepositoryInfo> info = repositoryInfo();
    if (!info || (info->commitsAhead == 0 && info->commitsBehind == 0))
        return QString();
    // A zero becomes a figure dash, which is as wide as a digit, so 0 ahead and 5 behind reads "‒
    // / 5".
    const auto count = [](quint64 value) { return value == 0 ? QString(QChar(0x2012)) : QString::number(value); };
    return QStringLiteral("%1 / %2").arg(count(info->commitsAhead), count(info->commitsBehind));
}

QVZRActionResponse QVZRTowerRepositoryItem::openInDisplayContext(const QVZRDisplayContext *,
                                                                 const std::shared_ptr<QVZRItem> &argument,
                                                                 QVZRLaunchOptions, QVZRItemList *)
{
    // An argument is refused at once, before the client is looked up.
    if (argument)
        return QVZRActionResponseFailed;
    const QString client = QVDesktopApplications::applicationPathForDesktopFileId(clientApplicationIdentifier());
    // The error is filled in beforehand for an empty client path: the && below then skips the
    // launch, and nothing else would supply the text for the warning.
    QVError error(QVApplicationLauncherErrorDomain, QVLaunchNotAnApplication,
                  QStringLiteral("git-cola is not installed"));
    if (!client.isEmpty()
        && QVApplicationLauncher::launchApplicationWithArguments(client, {QStringLiteral("--repo"), path()}, &error))
        return QVZRActionResponseDone;
    qCWarning(lcItems).noquote()
        << QStringLiteral("The repository \"%1\" cannot be opened: %2").arg(path(), error.localizedDescription());
    QVBeep();
    return QVZRActionResponseFailed;
}

} // namespace zinnor

#include "moc_QVZRTowerRepositoryItem.cpp"
