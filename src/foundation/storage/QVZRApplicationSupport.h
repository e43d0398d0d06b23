// The support folder: where every file that Zinnor keeps for the user lives
// (configuration, habits, shortcuts, actions, snippets, themes, sounds,
// calculator history). The application asks for it first thing at start-up;
// the configuration, habits, themes, actions, calculator, snippets and
// settings read and write their files through the functions below.
//
// On this system the folder is "$XDG_DATA_HOME/<bundle name>"
// (~/.local/share/Zinnor), or the path in the user default
// "ApplicationSupportFolder" ("~" expanded). Folders of earlier generations
// are taken over the first time: a folder in the layout of the third
// generation is moved aside to "$XDG_DATA_HOME/Zinnor 3", and
// "$XDG_DATA_HOME/Zinnor 4" is copied into place (it stays as it was); the
// copy appears whole or not at all. Then the folder is made with its
// subfolders "Actions" and "Calculator". When it cannot be made, an alert
// says so on the next event-loop turn and the program goes on without it.
// The folder is the user's alone (0700, and so are the folders made above
// it; a wider mode of an existing one is narrowed), and so are the files
// written through the functions below (0600).
//
// Main thread only.
#pragma once

#include "QVLocalization.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

namespace zinnor {

class QVZRApplicationSupport
{
public:
    static QVZRApplicationSupport &sharedInstance();

    // dataHome: the folder that holds the support folders (for tests);
    // $XDG_DATA_HOME when empty.
    explicit QVZRApplicationSupport(const QString &dataHome = QString());

    // The folder, located, taken over and made on the first call; null when
    // it could not be made (for the rest of the process).
    QString applicationSupportFolder();
    QString actionsFolder();
    QString snippetsFolder();
    QString themesFolder();
    QString soundsFolder();
    QString calculatorFolder();
    QString calculatorHistoryFile();

    // The failure alert: logs "Unable to create Application Support folder: %@ (%@)"
    // and shows the alert; "Quit" ends the application. The dictionary may
    // hold "applicationSupportFolder" (path) and "error" (a QVError).
    void couldNotCreateApplicationSupportFolder(const QVariantMap &info);

    // Shows an alert and answers the index of the button chosen. The
    // interface layer installs one; without it the alert is only logged and
    // the program continues.
    using AlertPresenter = std::function<int(const QVLocalizedAlertContent &alert)>;
    static void setAlertPresenter(AlertPresenter presenter);

private:
    QString locate();
    QString appending(const QString &name);

    QString m_dataHome;
    bool m_didInitApplicationSupportFolder = false;
    QString m_applicationSupportFolder;
};

// The support folder with the name appended; null without a support folder.
QString QVZRApplicationSupportPath(const QString &name);

// The named file read as the type asked for: QVariantMap or QVariantList
// (a property list), QByteArray (the bytes) or QString (UTF-8 text). Null
// when the file is absent or unreadable. A file that is there but does not
// hold a value of that type is moved aside to
// "<name>.unreadable-<yyyyMMdd-HHmmss>" and logged, so that the defaults
// written in its place never overwrite the user's data.
QVariant QVZRReadApplicationSupportFile(const QString &name, QMetaType::Type type);

// Writes the value atomically, readable by the user alone: a map or list as
// an XML property list, bytes or text as they are. A write that fails (a full
// disk) leaves the old file as it was. A null value deletes the file when it
// can be deleted. Returns whether the write or the deletion succeeded (false
// when there was nothing to delete).
bool QVZRWriteApplicationSupportFile(const QString &name, const QVariant &value);

// Copies the named file to "Backup/<name without extension>_v<version>.<extension>"
// unless a backup of that version is there already; the first backup of each
// version is kept. Logs "Failed to create backup file at %@ (%@)" on failure.
void QVZRBackupApplicationSupportFile(const QString &name, quint64 version);

} // namespace zinnor
