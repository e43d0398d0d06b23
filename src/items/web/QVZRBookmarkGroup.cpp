/*
 * Presents a bookmark folder and opens its pages together. URLs() is the common source: the action
 * name, the warning and the opening itself all work from it, so the number a user reads matches
 * the pages that open. Opening asks shouldOpenWithApplication first, which may put up a modal
 * question. While info is being browsed, the title becomes the folder's path.
 */
#include "QVZRBookmarkGroup.h"

#include "QVLocalization.h"
#include "QVModalAlert.h"
#include "QVStringFormat.h"
#include "QVUserDefaults.h"
#include "QVWorkspace.h"
#include "QVZRDisplayContext.h"
#include "QVZRScripting.h"
#include "QVZRURLItem.h"

namespace zinnor {

namespace {

// The most enclosing folders the path description climbs: real bookmark
// trees nest a few levels; the bound only guards against a cycle in damaged
// bookmark data.
constexpr int MaximumFolderDepth = 256;

// Any stored value is used, even 0; only an unset key gives 8. With 8, a folder of 8 bookmarks
// opens at once and one of 9 asks first.
qint64 openBookmarkFolderWarningThreshold()
{
    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    const QString key = QStringLiteral("OpenBookmarkFolderWarningThreshold");
    return defaults.objectForKey(key).isValid() ? defaults.integerForKey(key) : 8;
}

} // namespace

// Takes direct members only and doesn't descend into nested folders. Order and duplicates are
// kept.
QList<QUrl> QVZRBookmarkGroup::URLs() const
{
    QList<QUrl> urls;
    for (const std::shared_ptr<QVZRItem> &member : items()) {
        if (!std::dynamic_pointer_cast<QVZRURLItem>(member))
            continue;
        const QUrl url = member->URL();
        // Script commands are left out as well as empty URLs, so they are neither counted nor
        // opened. Schemes are compared without regard to case.
        if (url.isEmpty() || url.scheme().compare(QVZRScripting::commandURLScheme(), Qt::CaseInsensitive) == 0)
            continue;
        urls.append(url);
    }
    return urls;
}

// Climbs from this folder and puts each enclosing name in front, giving for example "Daily ▸ News"
// for News inside Daily. The climb ends at the first parent that isn't a bookmark folder, so that
// parent's name doesn't appear.
QString QVZRBookmarkGroup::pathDescription() const
{
    QStringList names{originalName()};
    std::shared_ptr<QVZRObject> parent = parentObject();
    for (int depth = 0; parent && depth < MaximumFolderDepth; ++depth) {
        const auto folder = std::dynamic_pointer_cast<QVZRBookmarkGroup>(parent);
        if (!folder)
            break;
        names.prepend(folder->originalName());
        parent = folder->parentObject();
    }
    return names.join(QStringLiteral(" \u25B8 "));
}

QString QVZRBookmarkGroup::inspectorDetailsLabel() const
{
    return QVLocalizedString(QStringLiteral("Where"));
}

QString QVZRBookmarkGroup::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QStringLiteral("Web/BookmarkFolder");
}

QString QVZRBookmarkGroup::titleForDisplayContext(const QVZRDisplayContext *context) const
{
    // The context may be null, which counts as not browsing info.
    if (context && context->isBrowsingInfo())
        return pathDescription();
    return QVZRLazyItemGroup::titleForDisplayContext(context);
}

void QVZRBookmarkGroup::getItemListExtraDetails(QString *details, double *truncatability,
                                                QVariantMap *proposedAttributes,
                                                const QVZRDisplayContext *context) const
{
    if (context && context->isBrowsingInfo()) {
        if (details)
            *details = QVLocalizedString(QStringLiteral("Folder"));
        return;
    }
    QVZRLazyItemGroup::getItemListExtraDetails(details, truncatability, proposedAttributes, context);
}

bool QVZRBookmarkGroup::shouldOpenWithApplication(const QString &applicationPath, QVZRLaunchOptions options) const
{
    Q_UNUSED(applicationPath)
    Q_UNUSED(options)
    const qsizetype count = URLs().size();
    if (count <= openBookmarkFolderWarningThreshold())
        return true;
    QVAlertRequest request;
    request.messageText = QVLocalizedString(QStringLiteral("Open Bookmark Folder"));
    request.informativeText = QVStringWithFormat(
        QVLocalizedString(QStringLiteral("Do you want to open all %lu bookmarks contained in this bookmark folder?")),
        {qint64(count)});
    request.buttonTitles = {QVLocalizedString(QStringLiteral("Open")), QVLocalizedString(QStringLiteral("Cancel"))};
    // 0 is the index of "Open" in buttonTitles, so the order of the titles and this comparison
    // must change together. Any other result means don't open.
    return QVRunModalAlert(request) == 0;
}

std::shared_ptr<QVZRItem> QVZRBookmarkGroup::sendToArgumentForTargetApplication(const QString &applicationPath) const
{
    // The folder itself is the argument, not its URLs. The casts go from the object type to the
    // item type and then drop the const of this method.
    Q_UNUSED(applicationPath)
    return std::const_pointer_cast<QVZRItem>(std::static_pointer_cast<const QVZRItem>(shared_from_this()));
}

QVZRActionResponse QVZRBookmarkGroup::openInDisplayContext(const QVZRDisplayContext *context,
                                                           const std::shared_ptr<QVZRItem> &argument,
                                                           QVZRLaunchOptions options, QVZRItemList *items)
{
    Q_UNUSED(context)
    Q_UNUSED(items)
    if (argument)
        return QVZRActionResponseFailed;
    const QList<QUrl> urls = URLs();
    // Checked before the question, so that a folder without openable pages fails without asking.
    // Declining the question gives None instead, as does a failed openURLs.
    if (urls.isEmpty())
        return QVZRActionResponseFailed;
    // Opening directly opens every page just as sending to a browser does,
    // so it asks the same question first.
    if (!shouldOpenWithApplication(QString(), options))
        return QVZRActionResponseNone;
    const bool hideOthers = options & QVZRLaunchOptionHideOthers;
    return QVWorkspace::sharedWorkspace().openURLs(urls, QString(), hideOthers) ? QVZRActionResponseDone
                                                                                : QVZRActionResponseNone;
}

QString QVZRBookmarkGroup::openActionName() const
{
    const qsizetype count = URLs().size();
    if (count >= 2)
        return QVStringWithFormat(QVLocalizedString(QStringLiteral("Open %lu Bookmarks")), {qint64(count)});
    if (count == 1)
        return QVLocalizedString(QStringLiteral("Open 1 Bookmark"));
    // Reached only with no openable URL; openInDisplayContext then returns failed.
    return QVLocalizedString(QStringLiteral("Open"));
}

} // namespace zinnor
