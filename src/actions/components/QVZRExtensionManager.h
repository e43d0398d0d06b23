// Exporting service workflows as one extension file, for the index window's
// export command: a zip archive named "….zrext" whose one top-level entry is
// the extension bundle of that name,
//
//   Resize.zrext/Contents/Info.plist
//   Resize.zrext/Contents/Resources/Workflows/Resize.workflow
//
// (a collection, type 1, whose members are the workflows), which the
// installation of components reads again. The manager asks for the
// destination and the author information in one save dialog whose fields
// keep their values from one export to the next, builds the bundle in a
// private temporary folder, zips it (QVWriteZipArchive: the destination is
// replaced only by a whole archive, a failure leaves it as it was) and
// reveals the result in the file manager. The temporary folder goes at the
// end of every export, whether it succeeded or not.
//
// Export items are dictionaries as the index window makes them: the
// workflow's path ("ZRExtExportItemsPath"), its bundle name
// ("ZRExtExportItemsName", which names the file when it is the only one) and
// its category ("ZRExtExportItemsKind", carried along).
//
// Main thread. The application installs exportExtensionItems as the index
// window's export handler.
#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

class QWidget;

namespace zinnor {

inline const QString QVZRExtExportItemsPathKey = QStringLiteral("ZRExtExportItemsPath");
inline const QString QVZRExtExportItemsNameKey = QStringLiteral("ZRExtExportItemsName");
inline const QString QVZRExtExportItemsKindKey = QStringLiteral("ZRExtExportItemsKind");

class QVZRExtensionManager
{
public:
    static QVZRExtensionManager &sharedInstance();
    static QString localizationTable() { return QStringLiteral("ExtensionManager"); }

    // The save dialog's fields.
    QString extensionDescription;
    QString extensionVersion;
    QString authorName;
    QString authorEmail;
    QString authorWebsite;
    // 1: the profile is a Mastodon handle; any other value: a Twitter one.
    quint64 authorProfileType = 0;
    const QString &authorProfile() const { return m_authorProfile; }
    // Stored with a leading "@" (added when it has none); empty stays empty.
    void setAuthorProfile(const QString &profile) { m_authorProfile = validatedAuthorProfile(profile); }
    static QString validatedAuthorProfile(const QString &profile);

    // The file name the dialog suggests: the one item's bundle name without
    // its extension, else "Untitled.zrext".
    static QString suggestedFileName(const QVariantList &items);
    // Asks for the destination and the author (as a sheet of the window when
    // there is one) and exports on confirmation; a cancel ends it silently.
    void exportExtensionItems(const QVariantList &items, QWidget *window);
    // Builds and writes the extension file at the destination and reveals
    // it; an alert tells a failure. The error text of the last failure (the
    // alert's), empty when all went well.
    QString performExportOfItems(const QVariantList &items, const QString &destination);
    // The bundle's Info.plist for a file of that name.
    QVariantMap infoDictionaryForFileName(const QString &fileName) const;

    // For tests: what the dialog answers (the chosen path, null for a
    // cancel) and what shows the file; null for the real ones.
    using SavePanel = std::function<QString(const QString &suggestedName, QVZRExtensionManager &manager)>;
    static void setSavePanelForTesting(SavePanel panel);
    static void setRevealForTesting(std::function<void(const QString &path)> reveal);

private:
    QVZRExtensionManager();
    QString runSavePanel(const QString &suggestedName, QWidget *window);

    QString m_authorProfile;
};

} // namespace zinnor
