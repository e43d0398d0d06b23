// Orvelle's commands on whole bundles: a new action or a copy of one under
// a free name, moving a bundle to the Trash, showing it in the file
// manager, sharing it as a zip archive, the sidebar's context menu, and
// opening a bundle's file with its own or a chosen application. Owned by
// the editor window controller; main thread only.
#pragma once

#include "QVError.h"

#include <QObject>
#include <memory>

class QMenu;

namespace zinnor {

class QVZREditableComponent;
class QVZROrvelleWindowController;

class QVZROrvelleBundleCommands : public QObject
{
    Q_OBJECT
public:
    using QVZRComponentPointer = std::shared_ptr<QVZREditableComponent>;

    explicit QVZROrvelleBundleCommands(QVZROrvelleWindowController &controller);

    QVZRComponentPointer createComponentAsCopyOfComponent(const QVZRComponentPointer &component);
    void createNewAction();
    void duplicateSelectedComponent();
    // Asks first; true when the bundle went to the Trash.
    bool moveComponentToTrash(const QVZRComponentPointer &component);
    void revealComponent(const QVZRComponentPointer &component);
    // Writes the bundle as a zip archive (the bundle its one top entry) into
    // the temporary cache folder; its path, or null with error 16.
    static QString writeArchiveOfComponent(const QVZRComponentPointer &component, QVError *error = nullptr);
    // The sharing services of a zip archive of the bundle.
    enum class ShareService { Email, Copy, SaveArchive };
    // Whether a mail program takes attachments here ("Email…" is offered).
    static bool canShareByEmail();
    // Writes the archive and hands it to the service; false (error 16
    // presented) when the archive could not be written.
    bool shareComponent(const QVZRComponentPointer &component, ShareService service);
    // The sidebar's context menu for the component of a row (null: none).
    QMenu *contextMenuForComponent(const QVZRComponentPointer &component, QWidget *parent);
    // Opens a file of a bundle with its type's default application; an
    // executable is never opened. False when nothing was opened.
    bool openFileAtPath(const QString &path);
    // Lists the installed applications and opens the file with the chosen one.
    void chooseApplicationForPath(const QString &path);

private:
    QVZROrvelleWindowController &m_controller;
};

} // namespace zinnor
