// Orvelle's commands on whole bundles: a new action or a copy of one under
// a free name, moving a bundle to the Trash, showing it in the file
// manager, sharing it as a zip archive, the sidebar's context menu, and
// opening a bundle's file with its own or a chosen application.
#include "QVZROrvelleBundleCommands.h"

#include "QVArchiveEntryPath.h"
#include "QVArchiveLinks.h"
#include "QVBundle.h"
#include "QVCacheManager.h"
#include "QVDesktopApplications.h"
#include "QVDesktopEntry.h"
#include "QVFileBrowserServices.h"
#include "QVFileEnumerator.h"
#include "QVFileSystemEvent.h"
#include "QVFileSystemEventStream.h"
#include "QVModalAlert.h"
#include "QVPropertyList.h"
#include "QVScalarValue.h"
#include "QVUserDefaults.h"
#include "QVWorkspace.h"
#include "QVZRComponentEditorError.h"
#include "QVZRComponentEditorFileItem.h"
#include "QVZRComponentListModel.h"
#include "QVZREditableAction.h"
#include "QVZREditableComponent.h"
#include "QVZREditableComponentLocalization.h"
#include "QVZREditorViews.h"
#include "QVZROrvelleComponentValidator.h"
#include "QVZROrvelleFilter.h"
#include "QVZROrvelleLocalizationsSheet.h"
#include "QVZROrvelleLocations.h"
#include "QVZROrvelleMenus.h"
#include "QVZROrvelleResourcesTab.h"
#include "QVZROrvelleScriptsTab.h"
#include "QVZROrvelleSettingsWindowController.h"
#include "QVZROrvelleShorthands.h"
#include "QVZROrvelleTabs.h"
#include "QVZROrvelleWindowController.h"
#include "QVZRSearchFolding.h"
#include "QVZipArchive.h"
#include "widgets/QVVerticallyCenteredTextFieldCell.h"
#include "widgets/QVZRComponentEditorSegmentedCell.h"
#include "widgets/QVZRCustomMenuAndDrawingTableView.h"
#include "widgets/QVZRFieldPopover.h"
#include "widgets/QVZRLocalizationIndicatorTextField.h"
#include "widgets/QVZRPopoverButton.h"
#include "widgets/QVZRPopoverMatrix.h"
#include "widgets/QVZRPopupPopover.h"
#include "widgets/QVZRSidebarTextField.h"
#include "widgets/QVZRWholeTextCompleter.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QUndoStack>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <QWindow>
#include <climits>
#include <optional>
#include <unistd.h>

namespace zinnor {

Q_DECLARE_LOGGING_CATEGORY(lcOrvelle)

namespace {

using QVZROrvelleShorthands::defaults;
using QVZROrvelleShorthands::L;
using QVZROrvelleShorthands::kMyBundleIdentifier;

// The target a link of the bundle gets in a shared archive: its own text
// when relative (judged by the caller); an absolute target that points into
// the bundle, made relative to the link's folder; nothing for an absolute
// target elsewhere, or a link that cannot be read.
std::optional<QString> sharedLinkTarget(const QString &bundle, const QString &inBundle, const QString &path)
{
    // readlink() writes no terminating zero and does not report a cut-off target. A result that
    // fills the whole buffer may be cut off, so it counts as unreadable.
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    if (length <= 0 || length >= ssize_t(sizeof buffer))
        return std::nullopt;
    const QString target = QFile::decodeName(QByteArray(buffer, length));
    // Returned as written, even if it climbs out of the bundle; writeArchiveOfComponent() tests
    // that with QVArchiveLinkStaysInside().
    if (!target.startsWith(u'/'))
        return target;
    // Resolves ".." in the text before the prefix test: "/h/A.zraction/../x" becomes "/h/x" and no
    // longer counts as inside the bundle.
    const QString cleaned = QDir::cleanPath(target);
    const QString linkFolder = QFileInfo(inBundle).path();
    // The bundle as the user reached it, or through the links above it.
    for (const QString &root : {QDir::cleanPath(bundle), QFileInfo(bundle).canonicalFilePath()}) {
        // The slash after the root keeps "/h/A.zraction-old" from matching "/h/A.zraction". The
        // canonical path is empty when the bundle does not exist, and that root is skipped.
        if (root.isEmpty() || (cleaned != root && !cleaned.startsWith(root + u'/')))
            continue;
        // In the bundle "/h/A.zraction", a link "Contents/Resources/icon" to
        // "/h/A.zraction/Contents/x.png" gets "../x.png". A link to its own folder gets ".", so
        // the stored target is not empty.
        const QString relative = QDir(root + u'/' + linkFolder).relativeFilePath(cleaned);
        return relative.isEmpty() ? QStringLiteral(".") : relative;
    }
    return std::nullopt;
}

} // namespace

QVZROrvelleBundleCommands::QVZROrvelleBundleCommands(QVZROrvelleWindowController &controller)
    : m_controller(controller)
{
}

// With a source, duplicate() makes the copy; with null, a new action is made, given the user's
// details from the defaults and saved. Both then take the same path: the component is listed and
// selected, and its name is opened for editing. Returns null after presenting the error when
// nothing could be made.
QVZRComponentPointer QVZROrvelleBundleCommands::createComponentAsCopyOfComponent(const QVZRComponentPointer &source)
{
    const QString folder = QVZRUserActionsFolderPath();
    const QString base = source ? source->fileName() + u' ' + L("Copy") : L("New Action");
    // Names are tested as the folder will be named.
    const auto taken = [&folder](const QString &name) {
        // A name such as "A/B" is looked for as "A-B.zraction", since a slash cannot be part of a
        // file name.
        QString fileName = name;
        fileName.replace(u'/', u'-').replace(u':', u'-');
        return QFileInfo::exists(folder + u'/' + fileName + QStringLiteral(".zraction"));
    };
    // The plain name is tried first and numbering starts at 2: "New Action", "New Action 2", "New
    // Action 3", until one is free.
    QString name = base;
    for (int n = 2; taken(name); ++n)
        name = base + u' ' + QString::number(n);
    // The prefix set by the user wins; an empty setting falls back to the built-in one.
    QString prefix = defaults().stringForKey(kMyBundleIdentifier);
    if (prefix.isEmpty())
        prefix = QVZREditableComponent::defaultBundleIdentifierPrefix();
    // Only spaces are taken out, so "New Action 2" ends the identifier as "NewAction2". The number
    // that makes the name free is thereby in the identifier too.
    QString identifierName = name;
    identifierName.remove(u' ');
    const QString identifier = prefix + QVZREditableComponent::bundleIdentifierInfix() + identifierName;

    // Filled by whichever step below fails, and shown once at the end.
    QVError error;
    std::unique_ptr<QVZREditableComponent> made;
    if (source) {
        made = source->duplicate(name, identifier, &error);
    } else {
        std::unique_ptr<QVZREditableAction> action = QVZREditableAction::componentWithName(name, identifier, &error);
        if (action) {
            action->setAuthor(defaults().stringForKey(QStringLiteral("personalInformationAuthor")));
            action->setTwitter(defaults().stringForKey(QStringLiteral("personalInformationTwitter")));
            action->setEmail(defaults().stringForKey(QStringLiteral("personalInformationEmailString")));
            action->setWebsite(defaults().stringForKey(QStringLiteral("personalInformationWebsite")));
            if (!action->saveComponent(&error))
                action.reset();
        }
        // A failed save has reset the action, so a null pointer arrives here and the error is
        // presented as for a failed creation.
        made = std::move(action);
    }
    if (!made) {
        m_controller.presentError(error);
        return nullptr;
    }
    // The last owner's release hands the object to the event loop instead of deleting it at once.
    // Code still running in one of the object's own signals can thus finish before the object
    // goes.
    QVZRComponentPointer component(made.release(), [](QVZREditableComponent *c) { c->deleteLater(); });
    // A bundle still listed under this path (deleted on disk, its event not
    // handled yet) stays the one row and reads what was just written.
    if (const QVZRComponentPointer listed = m_controller.queryComponentsListWithBundlePath(component->bundlePath())) {
        // The object just made loses its last owner with the assignment below; from there on the
        // listed one is selected and returned.
        listed->reload();
        component = listed;
    }
    // The component has to be in the list before it is selected, because the sidebar finds it by
    // its bundle path.
    m_controller.updateComponentsListByAddingComponents({component});
    m_controller.tabs().selectTabAtIndex(QVZROrvelleWindowController::GeneralTab);
    m_controller.selectComponentInSidebar(component->bundlePath());
    m_controller.invalidateSessionState();
    // The row is asked for after the list has changed. It is negative when the model does not show
    // the path, and the name is then not opened for editing; nor is it while the window is hidden.
    const int row = m_controller.m_model->rowOfBundlePath(component->bundlePath());
    if (row >= 0 && m_controller.m_window && m_controller.m_window->isVisible())
        m_controller.m_sidebar->edit(m_controller.m_model->index(row, 0));
    return component;
}

void QVZROrvelleBundleCommands::createNewAction()
{
    // The window changes mode first, so that the new row is selected and edited in a view that is
    // already set up for content.
    m_controller.changeToContentAvailableMode();
    createComponentAsCopyOfComponent(nullptr);
}

void QVZROrvelleBundleCommands::duplicateSelectedComponent()
{
    if (m_controller.m_selectedComponent)
        createComponentAsCopyOfComponent(m_controller.m_selectedComponent);
}

bool QVZROrvelleBundleCommands::moveComponentToTrash(const QVZRComponentPointer &given)
{
    // Held here: the caller may pass the selection, which moves away below.
    const QVZRComponentPointer component = given;
    // A null component and one that is not editable are refused without a question.
    if (!component || !component->isEditable())
        return false;
    // The placeholder is filled after translation. replace() does not look again at text it has
    // inserted, so a bundle name that itself contains "%@" is shown as it is.
    QVAlertRequest request;
    request.messageText
        = L("Do you want to move “%@” to the Trash?").replace(QStringLiteral("%@"), component->bundleName());
    request.buttonTitles = {L("Move to Trash"), L("Cancel")};
    if (QVRunModalAlert(request) != 0)
        return false;
    // An empty result means that nothing was moved. The error is then shown, and the list and the
    // selection stay as they were.
    const QString path = component->bundlePath();
    // The question is asked above; the file manager's own one is not needed for one item.
    if (QVFileBrowserServices::sharedInstance().moveToTrash({path}).isEmpty()) {
        m_controller.presentError(
            QVError(QStringLiteral("QVFileErrorDomain"), 513,
                    L("“%@” could not be moved to the Trash.").replace(QStringLiteral("%@"), component->bundleName())));
        return false;
    }
    // The neighbour is selected while the row is still there to count from; after the removal
    // below its place would be lost. A component that is not selected leaves the selection alone.
    if (component == m_controller.m_selectedComponent)
        m_controller.selectSucceedingRowIfAvailableOtherwisePreceding();
    m_controller.updateComponentsListByRemovingComponents({component});
    return true;
}

void QVZROrvelleBundleCommands::revealComponent(const QVZRComponentPointer &component)
{
    if (component && !component->bundlePath().isEmpty())
        QVFileBrowserServices::sharedInstance().revealPaths({component->bundlePath()}, false, false);
}

// Works in three steps: collect the paths of the bundle, judge its links, write the zip file.
// Nothing is written until all links have passed. Returns the archive's path, or an empty string
// with the error set; shareComponent() relies on that empty string to tell failure.
QString QVZROrvelleBundleCommands::writeArchiveOfComponent(const QVZRComponentPointer &component, QVError *error)
{
    const auto fail = [error] {
        QVSetError(error, QVZRComponentEditorError::errorWithCode(QVZRComponentEditorErrorTemporaryFolderAccess));
        return QString();
    };
    if (!component || component->bundlePath().isEmpty())
        return fail();
    const QString bundle = component->bundlePath();
    const QUrl target = QVCacheManager::temporaryCacheURLForItemNamed(QFileInfo(bundle).fileName(), false);
    if (target.isEmpty())
        return fail();
    const QString targetPath = target.toLocalFile();
    // Entry names are relative to the bundle's parent folder, so that unpacking gives one folder:
    // "/h/A.zraction/Contents/x" is stored as "A.zraction/Contents/x".
    const QString top = QFileInfo(bundle).path();

    // The iterator does not return its starting folder, so the bundle is put in by hand, and
    // first; the link check below counts on that place. Hidden brings in dot files and System
    // brings in broken links. Links to folders are listed but not entered, since FollowSymlinks is
    // not set.
    QStringList paths = {bundle};
    QDirIterator it(bundle, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    // The links' targets as they go into the archive, judged before anything
    // is written: relative and inside the bundle, so that the receiver can
    // unpack them and no path of this disk travels along.
    QHash<QString, QString> linkTargets;
    // Collects the accepted links, so that they can also be judged together once all are known.
    QVArchiveLinks links;
    QString leaving;
    // The bundle's own path is left out: it may itself be a link, and that one is followed instead
    // of stored.
    for (const QString &path : paths.sliced(1)) {
        if (!QFileInfo(path).isSymLink())
            continue;
        const QString inBundle = QDir(bundle).relativeFilePath(path);
        const std::optional<QString> stored = sharedLinkTarget(bundle, inBundle, path);
        const QStringList components = inBundle.split(u'/');
        // Stops at the first link without a usable target or with one that leads out. For a link
        // "Contents/a", the target "../../x" climbs above the bundle, while "../x" stays in it.
        if (!stored || !QVArchiveLinkStaysInside(components, *stored)) {
            leaving = inBundle;
            break;
        }
        links.add(components, *stored);
        linkTargets.insert(path, *stored);
    }
    // A null string stands for no offending link. The look at all links together is needed only
    // when each has passed by itself.
    if (leaving.isNull())
        leaving = links.firstLinkLeaving();
    // The link is named relative to the bundle, both in the log and in the advice shown to the
    // user, so that it can be found and changed.
    if (!leaving.isNull()) {
        qCWarning(lcOrvelle).noquote() << "Not sharing" << bundle << "- a link leads outside it:" << leaving;
        QVSetError(error, QVZRComponentEditorError::errorWithCode(
                              QVZRComponentEditorErrorTemporaryFolderAccess,
                              QVariantMap{{QVLocalizedDescriptionKey, QStringLiteral("errorDescription_ShareLinkLeavesBundle")},
                                          {QVLocalizedRecoverySuggestionKey,
                                           L("errorDescription_ShareLinkLeavesBundleInformation %@")
                                               .replace(QStringLiteral("%@"), leaving)}}));
        return QString();
    }

    // The bundle itself is the folder it names, also when the user reaches
    // it through a link; a link inside goes in as judged above, and one that
    // changed since fails the archive.
    QList<QVZipArchiveEntry> entries;
    // Files and folders have no entry in linkTargets and get an empty target. The bundle is the
    // one path that is followed if it is a link.
    for (const QString &path : std::as_const(paths))
        entries.append({.path = path,
                        .name = QDir(top).relativeFilePath(path),
                        .followsLink = path == bundle,
                        .linkTarget = linkTargets.value(path)});
    // The exact reason goes to the log; the caller gets the general error about the temporary
    // folder.
    QVError archiveError;
    if (!QVWriteZipArchive(targetPath, entries, &archiveError)) {
        qCWarning(lcOrvelle).noquote() << "Cannot share" << bundle << archiveError.localizedDescription();
        return fail();
    }
    return targetPath;
}

bool QVZROrvelleBundleCommands::canShareByEmail()
{
    // Both are needed: xdg-email to pass the attachment on, and an application registered for
    // mailto to receive it. The context menu leaves out its Email entry otherwise.
    return !QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty()
        && !QVDesktopApplications::defaultApplicationPathForURLScheme(QStringLiteral("mailto")).isEmpty();
}

// Each service starts from a freshly written archive, so a link that leads out of the bundle stops
// all three alike. False means that an error has been presented.
bool QVZROrvelleBundleCommands::shareComponent(const QVZRComponentPointer &component, ShareService service)
{
    QVError error;
    const QString archivePath = writeArchiveOfComponent(component, &error);
    if (archivePath.isEmpty()) {
        m_controller.presentError(error);
        return false;
    }
    switch (service) {
    case ShareService::Email:
        // The archive's path is one argument, whatever its name holds.
        if (!QProcess::startDetached(QStringLiteral("xdg-email"), {QStringLiteral("--attach"), archivePath})) {
            m_controller.presentError(
                QVZRComponentEditorError::errorWithCode(QVZRComponentEditorErrorTemporaryFolderAccess));
            return false;
        }
        return true;
    case ShareService::Copy: {
        // The clipboard takes ownership of the data. It holds the archive's address and not its
        // bytes, so the temporary file has to stay in place until it is pasted.
        auto *data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(archivePath)});
        QGuiApplication::clipboard()->setMimeData(data);
        return true;
    }
    case ShareService::SaveArchive: {
        // Suggests the home folder and the archive's name with ".zip" added: "A.zraction" is
        // offered as "A.zraction.zip".
        const QString target = QFileDialog::getSaveFileName(
            m_controller.m_window, L("Save Archive…"),
            QDir::home().filePath(QFileInfo(archivePath).fileName() + QStringLiteral(".zip")));
        // Closing the dialog without a name is the user's choice and not a failure, so no error
        // follows.
        if (target.isEmpty())
            return true;
        // QFile::copy() does not overwrite an existing file. The save dialog has already asked
        // about replacing it.
        QFile::remove(target);
        if (!QFile::copy(archivePath, target)) {
            m_controller.presentError(
                QVZRComponentEditorError::errorWithCode(QVZRComponentEditorErrorTemporaryFolderAccess));
            return false;
        }
        return true;
    }
    }
    return false;
}

// The actions hold the component by shared pointer, so it stays alive as long as the menu does,
// even if it leaves the list meanwhile. Without a component the menu is returned empty, not null.
QMenu *QVZROrvelleBundleCommands::contextMenuForComponent(const QVZRComponentPointer &component, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    if (!component)
        return menu;
    // The component the menu's "…Clicked…" commands act on.
    menu->setProperty("clickedComponentBundlePath", component->bundlePath());
    // Governs Rename, Move to Trash and Show in File Manager. Duplicate stays enabled for built-in
    // actions too, since the copy goes into the user's folder.
    const bool editable = component->isEditable();
    QAction *rename = menu->addAction(L("Rename"));
    rename->setEnabled(editable);
    QVZROrvelleMenus::setMenuCommand(rename, QStringLiteral("renameClickedComponent:"));
    connect(rename, &QAction::triggered, this, [this, component] {
        // The name field edits only in the selected row: the row is selected first.
        if (!m_controller.selectComponentInSidebar(component->bundlePath()))
            return;
        // Looked up when the command runs, because rows may have shifted since the menu was built.
        const int row = m_controller.m_model->rowOfBundlePath(component->bundlePath());
        if (row >= 0)
            m_controller.m_sidebar->edit(m_controller.m_model->index(row, 0));
    });
    connect(menu->addAction(L("Duplicate Action")), &QAction::triggered, this,
            [this, component] { createComponentAsCopyOfComponent(component); });
    QAction *trash = menu->addAction(L("Move to Trash"));
    trash->setEnabled(editable);
    QVZROrvelleMenus::setMenuCommand(trash, QStringLiteral("moveClickedComponentToTrash:"));
    connect(trash, &QAction::triggered, this, [this, component] { moveComponentToTrash(component); });
    menu->addSeparator();
    QAction *reveal = menu->addAction(L("Show in File Manager"));
    reveal->setEnabled(editable);
    QVZROrvelleMenus::setMenuCommand(reveal, QStringLiteral("revealClickedComponentInFinder:"));
    connect(reveal, &QAction::triggered, this, [this, component] { revealComponent(component); });
    QMenu *share = menu->addMenu(L("Share"));
    // Tested each time a menu is built, so a mail program installed meanwhile shows up in the next
    // menu.
    if (canShareByEmail()) {
        connect(share->addAction(L("Email…")), &QAction::triggered, this,
                [this, component] { shareComponent(component, ShareService::Email); });
    }
    connect(share->addAction(L("Copy")), &QAction::triggered, this,
            [this, component] { shareComponent(component, ShareService::Copy); });
    connect(share->addAction(L("Save Archive…")), &QAction::triggered, this,
            [this, component] { shareComponent(component, ShareService::SaveArchive); });
    // What ships inside Zinnor is not shared.
    share->menuAction()->setEnabled(!component->isBundledComponent());
    return menu;
}

// Returns true when an application took the file. False covers all the rest, also when the user
// goes on to reveal the file or choose an application. Unix executables are turned away first,
// without a question.
bool QVZROrvelleBundleCommands::openFileAtPath(const QString &path)
{
    if (path.isEmpty() || QVZRIsUnixExecutableAtPath(path))
        return false;
    // The type leads to the desktop's default application. If there is none, or opening with it
    // gives a null result, the question below follows.
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    const QString application = QVDesktopApplications::defaultApplicationPathForMimeType(type);
    if (!application.isEmpty() && !QVWorkspace::sharedWorkspace().openFile(path, application).isNull())
        return true;
    QVAlertRequest request;
    request.messageText = L("Could not find an application to open the file");
    request.informativeText = L("Do you want to reveal “%@” in your file manager or choose an application to open it?")
                                  .replace(QStringLiteral("%@"), QFileInfo(path).fileName());
    request.buttonTitles = {L("Reveal"), L("Cancel"), L("Choose Application…")};
    // The cases are positions in buttonTitles: 0 is Reveal, 1 is Cancel, 2 is Choose Application.
    // Cancel and a closed box, which may give -1, both end in the default case.
    switch (QVRunModalAlert(request)) {
    case 0:
        QVFileBrowserServices::sharedInstance().revealPaths({path}, false, false);
        break;
    case 2:
        // The chooser opens from the event loop, after this method has returned to its caller. The
        // path is captured by value for that reason, and the timer is dropped if this object is
        // destroyed first.
        QTimer::singleShot(0, this, [this, path] { chooseApplicationForPath(path); });
        break;
    default:
        break;
    }
    return false;
}

void QVZROrvelleBundleCommands::chooseApplicationForPath(const QString &path)
{
    // The installed applications, as the desktop's menus show them.
    QDialog dialog(m_controller.m_window);
    dialog.setWindowTitle(L("Choose Application…"));
    dialog.setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(&dialog);
    auto *list = new QListWidget;
    for (const QString &entryPath : QVDesktopApplications::allApplicationPaths()) {
        // An entry that cannot be read is left out of the list.
        const std::optional<QVDesktopEntry> entry = QVDesktopEntry::read(entryPath);
        if (!entry)
            continue;
        auto *item = new QListWidgetItem(entry->localizedName(), list);
        // The entry's path travels with the item, because two applications may show the same name
        // and sorting changes the rows.
        item->setData(Qt::UserRole, entryPath);
    }
    list->sortItems();
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // A double click counts as choosing the item and pressing Open.
    connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    // Open can be pressed with nothing selected; that ends like Cancel.
    if (dialog.exec() != QDialog::Accepted || !list->currentItem())
        return;
    // Read while the dialog still exists, since the list and its items are destroyed with it.
    QVWorkspace::sharedWorkspace().openFile(path, list->currentItem()->data(Qt::UserRole).toString());
}

} // namespace zinnor

#include "moc_QVZROrvelleBundleCommands.cpp"
