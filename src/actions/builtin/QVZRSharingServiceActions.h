// The share services of this desktop as actions that take text, URLs or
// files: "Compose Email" (text, URLs and files, while an application opens
// "mailto:" addresses) starts a new message in the mail program through
// "xdg-email", with the text or URL as its body and the files attached, no
// recipient; "Copy Link" (URLs) puts the link on the clipboard. The actions
// rule lists them when it includes share services; an action naming a
// service that does not exist here (stored by another system) fails and
// says why in the log.
//
// Texts handed as files (to a service taking files but no text) are written
// readable by the user alone into a private folder, and removed when Zinnor
// quits and when it starts. Main thread only.
#pragma once

#include "QVZRAction.h"

class QVZRSharingServiceAction : public QVZRAction
{
public:
    enum ItemType : quint64 { Text = 1, URL = 2, File = 4 };

    static QString staticClassName() { return QStringLiteral("QVZRSharingServiceAction"); }
    QString className() const override { return staticClassName(); }

    // The service names (also the actions' locators).
    static QString composeEmailServiceName() { return QStringLiteral("ComposeEmail"); }
    static QString copyLinkServiceName() { return QStringLiteral("CopyLink"); }

    explicit QVZRSharingServiceAction(quint64 itemTypes);
    static std::shared_ptr<QVZRSharingServiceAction>
    actionWithParent(const std::shared_ptr<QVZRObject> &parent, quint64 itemTypes, const QString &sharingServiceName);
    // The services this desktop offers now, as actions with the parent.
    static QVZRItemList availableActionsWithParent(const std::shared_ptr<QVZRObject> &parent);

    quint64 itemTypes() const { return m_itemTypes; }
    QString sharingServiceName() const { return resourceLocator(); }
    // Whether this system has the service.
    bool isAvailable() const;

    QString nonLocalizedActionName() const override;
    QString originalName() const override;
    QString subcategoryName() const override { return QStringLiteral("Share Menu Action"); }
    QString iconName(bool highlighted) const override;
    QString actionDescriptionSummaryKey() const override;
    QString localizedActionDescriptionSummary() const override;
    QVZRActionDescription actionDescription() const override;
    QString textSearchTitle() const override { return displayName(); }
    QString defaultTextInputHandlerClass() const override;
    quint64 commitTextInputWithString(const QString &string, QVZRLaunchOptions options, QVZRItemList *items) override;
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;

    // Removes the folders of handed texts (at start and at quit).
    static void removeTemporaryFiles();

private:
    // What a share holds: texts, links and files (in order).
    struct Share
    {
        QStringList texts;
        QList<QUrl> urls;
        QStringList files;
        bool isEmpty() const { return texts.isEmpty() && urls.isEmpty() && files.isEmpty(); }
    };
    bool perform(const Share &share) const;
    static QString writeTemporaryTextFile(const QString &text);

    quint64 m_itemTypes;
};
