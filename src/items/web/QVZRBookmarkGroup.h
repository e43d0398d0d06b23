// A browser's bookmark folder: a lazy group of the bookmark rule whose
// members are the bookmarks and folders that name it as parent. It opens all
// its web bookmarks at once (never its command bookmarks), and asks first
// when they are more than the "OpenBookmarkFolderWarningThreshold" user
// default (8) — whether it is opened directly or sent to a browser, since
// either way every page opens. Made by the bookmark scanners.
#pragma once

#include "QVZRLazyItemGroup.h"
#include "QVZRURLItem.h"

namespace zinnor {

class QVZRBookmarkGroup : public QVZRLazyItemGroup
{
public:
    using QVZRLazyItemGroup::QVZRLazyItemGroup;

    static QString staticClassName() { return QStringLiteral("QVZRBookmarkGroup"); }
    QString className() const override { return staticClassName(); }
    QString categoryName() const override { return QStringLiteral("Bookmark Folder"); }
    qint64 sortPrecedence() const override { return 2; }

    // The URLs of the member URL items, command URLs left out, in order.
    QList<QUrl> URLs() const override;
    QList<QUrl> URLsParticipatingInMultipleSelection() const override { return URLs(); }
    // "Bar ▸ News ▸ Daily": the enclosing folders' names, outermost first.
    QString pathDescription() const;
    QString inspectorDetailsLabel() const override;
    QString inspectorDetailsString() const override { return pathDescription(); }
    QString iconName(bool highlighted) const override;
    QString titleForDisplayContext(const QVZRDisplayContext *context) const override;
    void getItemListExtraDetails(QString *details, double *truncatability, QVariantMap *proposedAttributes,
                                 const QVZRDisplayContext *context) const override;

    // The warning above: true to go on.
    bool shouldOpenWithApplication(const QString &applicationPath, QVZRLaunchOptions options) const override;
    std::shared_ptr<QVZRItem> sendToArgumentForTargetApplication(const QString &applicationPath) const override;
    // All URLs at once in the default browser (after the warning): 0; -1
    // with an argument or without URLs, -2 when the warning was declined or
    // the workspace refused.
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
    QString openActionName() const override;
    QString actionHandlerClassForMultipleSelection() const override { return QVZRURLItem::staticClassName(); }
    // "http:": whatever opens web URLs can receive the folder.
    QUrl sendToSourceTemplateURL() const override { return QUrl(QStringLiteral("http:")); }
};

} // namespace zinnor
