// The share services of this desktop as actions that take text, URLs or
// files, each listed only where its program is installed (on PATH):
//
// - "Compose Email" (text, URLs and files, while an application opens
//   "mailto:" addresses) starts a new message in the mail program through
//   "xdg-email", with the text or URL as its body and the files attached, no
//   recipient;
// - "Copy Link" (URLs) puts the link on the clipboard;
// - "Send to <device> with KDE Connect" (files and URLs), one per device that
//   "kdeconnect-cli -a --id-name-only" lists when the actions rule is
//   scanned, hands each to "kdeconnect-cli -d <device> --share";
// - "Send via Bluetooth" (files) opens the desktop's Bluetooth sender with
//   them: GNOME's "bluetooth-sendto", else Plasma's "bluedevil-sendfile";
// - "Use as Desktop Picture" (image files) makes the image the wallpaper:
//   on Plasma through "plasma-apply-wallpaperimage", on GNOME and its kin
//   (Unity, Budgie) through "gsettings" (the "picture-uri" and
//   "picture-uri-dark" keys of "org.gnome.desktop.background").
//
// The actions rule lists them when it includes share services. Programs
// start from argument vectors, never through a shell; paths go after "--"
// where the program takes it, and are absolute everywhere, so none reads as
// an option. The Bluetooth sender is a window of its own; the other
// programs end in a moment, and one that fails is told in an alert that
// blocks nothing.
// An action naming a service that does not exist here (stored by another
// system) fails and says why; one whose program went away since the scan
// names the program.
//
// Texts handed as files (to a service taking files but no text) are written
// readable by the user alone into a private folder, and removed when Zinnor
// quits and when it starts. Main thread, but for the list of services, which
// the indexing thread makes.
#pragma once

#include "QVZRAction.h"

namespace zinnor {

class QVZRSharingServiceAction : public QVZRAction
{
public:
    enum ItemType : quint64 { Text = 1, URL = 2, File = 4 };

    static QString staticClassName() { return QStringLiteral("QVZRSharingServiceAction"); }
    QString className() const override { return staticClassName(); }

    // The service names (also the actions' locators).
    static QString composeEmailServiceName() { return QStringLiteral("ComposeEmail"); }
    static QString copyLinkServiceName() { return QStringLiteral("CopyLink"); }
    static QString bluetoothServiceName() { return QStringLiteral("Bluetooth"); }
    static QString desktopPictureServiceName() { return QStringLiteral("DesktopPicture"); }
    // Sending to one device paired through KDE Connect.
    static QString kdeConnectServiceName(const QString &deviceIdentifier)
    {
        return QStringLiteral("KDEConnect:") + deviceIdentifier;
    }

    // The title is the device's name of a KDE Connect service.
    QVZRSharingServiceAction(quint64 itemTypes, const QString &title = QString());
    static std::shared_ptr<QVZRSharingServiceAction>
    actionWithParent(const std::shared_ptr<QVZRObject> &parent, quint64 itemTypes, const QString &sharingServiceName,
                     const QString &title = QString());
    // The services this desktop offers now, as actions with the parent.
    static QVZRItemList availableActionsWithParent(const std::shared_ptr<QVZRObject> &parent);
    // The devices "kdeconnect-cli -a --id-name-only" lists (identifier and
    // name; at most 32, waited for 5 seconds at most); none without the
    // program.
    static QList<std::pair<QString, QString>> kdeConnectDevices();

    quint64 itemTypes() const { return m_itemTypes; }
    QString sharingServiceName() const { return resourceLocator(); }
    // Whether this system knows the service, and whether its program is
    // installed now.
    bool isKnownService() const;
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
    // Whether sending the item would hand the service anything.
    bool acceptsArgument(const std::shared_ptr<QVZRItem> &argument) const override;

    // Removes the folders of handed texts (at start and at quit) that this
    // process made or whose process has ended: a launcher of the same user
    // on another display keeps the texts it is handing.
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
    // What the service gets of the argument; a text is written to a file
    // only when asked (not while merely checking).
    Share shareOfArgument(const std::shared_ptr<QVZRItem> &argument, bool writeTexts) const;
    bool perform(const Share &share) const;
    // The name of a KDE Connect service's device (its identifier without one).
    QString deviceName() const;
    static QString writeTemporaryTextFile(const QString &text);

    quint64 m_itemTypes;
    QString m_title;
};

} // namespace zinnor
