/*
 * Carries out file operations towards a fixed destination, starts the naming of a new folder for a
 * selection, and creates empty text documents. File operations are driven by one table that ties
 * an operation code to its locator prefix, search digit and icon. The new folder action works in
 * two steps: opening it stores a text input handler, which defaultTextInputHandler() then hands
 * out once. The text document action runs a modal save dialog, creates the file without replacing
 * anything, and opens it.
 */
#include "QVZRFileActions.h"

#include "QVFileOperationManager.h"
#include "QVFileSystemNames.h"
#include "QVLocalization.h"
#include "QVModalAlert.h"
#include "QVStringFormat.h"
#include "QVUserFolders.h"
#include "QVZRTextInputHandler.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace zinnor {

namespace {

// One row of the table below. The strings are plain literals read as Latin-1, so they must stay
// within that character set.
struct OperationEntry
{
    qint64 operation;
    const char *prefix;
    const char *searchPrefix;
    const char *iconName;
};

// In the order actionsForDestination() lists them: the digit is the place.
constexpr OperationEntry Operations[] = {
    {QVFileOperationMove, "Move:", "1", "FileOperationMove"},
    {QVFileOperationCopy, "Copy:", "2", "FileOperationCopy"},
    {QVFileOperationAlias, "Alias:", "3", "FileOperationAlias"},
    {QVFileOperationHardLink, "HardLink:", "4", "FileOperationHardLink"},
    {QVFileOperationSymbolicLinkAbsolute, "SymbolicLinkAbsolute:", "5", "FileOperationSymbolicLinkAbsolute"},
    {QVFileOperationSymbolicLinkRelative, "SymbolicLinkRelative:", "6", "FileOperationSymbolicLinkRelative"},
};

// The pointer leads into the constant table and stays valid for the whole run. It is null for a
// code without a row, which callers have to check.
const OperationEntry *entryForOperation(qint64 operation)
{
    for (const OperationEntry &entry : Operations) {
        if (entry.operation == operation)
            return &entry;
    }
    return nullptr;
}

} // namespace

// Takes any operation code unchecked; only actionWithFileOperation() refuses unknown ones. That is
// why searchPrefix() and iconName() handle a missing row themselves.
QVZRFileOperationAction::QVZRFileOperationAction(qint64 operation, QString destinationPath)
    : m_fileOperation(operation)
    , m_destinationPath(std::move(destinationPath))
{
}

std::shared_ptr<QVZRFileOperationAction> QVZRFileOperationAction::actionWithFileOperation(qint64 operation,
                                                                                        const QString &destinationPath)
{
    const OperationEntry *entry = entryForOperation(operation);
    // An unknown code throws instead of giving a null action. The cast makes the number in the
    // message unsigned, so -1 reads as 18446744073709551615.
    if (!entry)
        throw std::invalid_argument("invalid file operation " + std::to_string(quint64(operation)));
    // The locator joins prefix and destination, as in "Copy:/home/a", so actions for the same
    // folder differ by their operation. The last two arguments go on to the constructor.
    return QVZRItem::create<QVZRFileOperationAction>(nullptr, QString::fromLatin1(entry->prefix) + destinationPath,
                                                     operation, destinationPath);
}

QVZRItemList QVZRFileOperationAction::actionsForDestination(const QString &destinationPath)
{
    QVZRItemList actions;
    // The codes come from the table itself, so the exception for unknown operations cannot occur
    // here.
    for (const OperationEntry &entry : Operations)
        actions.append(actionWithFileOperation(entry.operation, destinationPath));
    return actions;
}

QString QVZRFileOperationAction::originalName() const
{
    // Links and aliases are named without their folder.
    const bool namesFolder = m_fileOperation == QVFileOperationMove || m_fileOperation == QVFileOperationCopy;
    return QVFileOperationManager::actionNameForFileOperation(m_fileOperation,
                                                             namesFolder ? m_destinationPath : QString());
}

QString QVZRFileOperationAction::searchPrefix() const
{
    const OperationEntry *entry = entryForOperation(m_fileOperation);
    return entry ? QString::fromLatin1(entry->searchPrefix) : QString();
}

QString QVZRFileOperationAction::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    const OperationEntry *entry = entryForOperation(m_fileOperation);
    return entry ? QString::fromLatin1(entry->iconName) : QString();
}

QString QVZRFileOperationAction::subtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    Q_UNUSED(context)
    return QString();
}

// Shows the search digit beside the action, "2" for copying, and leaves the range as the caller
// set it.
QString QVZRFileOperationAction::itemListLabeledExtraDetailsForDisplayContext(const QVZRDisplayContext *context,
                                                                              QVRange *deemphasizedRange) const
{
    Q_UNUSED(context)
    Q_UNUSED(deemphasizedRange)
    return searchPrefix();
}

QVZRActionResponse QVZRFileOperationAction::openInDisplayContext(const QVZRDisplayContext *context,
                                                                 const std::shared_ptr<QVZRItem> &argument,
                                                                 QVZRLaunchOptions options, QVZRItemList *items)
{
    Q_UNUSED(context)
    Q_UNUSED(options)
    Q_UNUSED(items)
    const QStringList sources = argument ? argument->paths() : QStringList();
    // Covers both a missing argument and an argument without paths: the sources are then asked for
    // in an open panel, and no operation starts.
    if (sources.isEmpty())
        return QVZRActionResponseRunOpenPanel;
    // The manager checks for conflicts and tells of the completion itself.
    QVFileOperationManager::defaultManager().performFileOperation(m_fileOperation, sources, m_destinationPath);
    return QVZRActionResponseShowResultItems;
}

QString QVZRNewFolderWithSelectionAction::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QStringLiteral("NewFolderBadge");
}

QVZRActionDescription QVZRNewFolderWithSelectionAction::actionDescription() const
{
    QVZRActionDescription description = QVZRAction::actionDescription();
    description.setArgumentDescription(QVLocalizedString(QStringLiteral("File/Folder")));
    description.setResultDescription(localizeString(QStringLiteral("The newly created folder.")));
    return description;
}

// Creates no folder itself. It prepares the handler for the selected item, and the text entry
// response then leads on to typing the name.
QVZRActionResponse QVZRNewFolderWithSelectionAction::openInDisplayContext(const QVZRDisplayContext *context,
                                                                          const std::shared_ptr<QVZRItem> &argument,
                                                                          QVZRLaunchOptions options,
                                                                          QVZRItemList *items)
{
    Q_UNUSED(context)
    Q_UNUSED(options)
    Q_UNUSED(items)
    if (!argument)
        return QVZRActionResponseFailed;
    // Stored before the response is returned, so that it is there when defaultTextInputHandler()
    // is called. A handler left from an earlier opening that nobody fetched is replaced.
    m_textInputHandler = QVZRTextInputHandlerFactory::sharedFactory().newFolderWithSelectionHandlerForItem(argument);
    return m_textInputHandler ? QVZRActionResponseEnterText : QVZRActionResponseFailed;
}

std::shared_ptr<QVZRTextInputHandler> QVZRNewFolderWithSelectionAction::defaultTextInputHandler() const
{
    // Hands the handler over and clears the member in one step, so the action does not hold on to
    // the selection. A second call gives null until the action is opened again.
    return std::exchange(m_textInputHandler, nullptr);
}

QString QVZRNewTextDocumentHereAction::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QStringLiteral("ClipText");
}

QVZRActionDescription QVZRNewTextDocumentHereAction::actionDescription() const
{
    QVZRActionDescription description = QVZRAction::actionDescription();
    description.setArgumentDescription(QVLocalizedString(QStringLiteral("File/Folder")));
    return description;
}

bool QVZRNewTextDocumentHereAction::acceptsArgument(const std::shared_ptr<QVZRItem> &argument) const
{
    return argument && !argument->path().isEmpty();
}

// The desktop folder may be configured but missing, or not be a folder; the home folder stands in
// for it then.
QString QVZRNewTextDocumentHereAction::defaultFolder()
{
    const QString desktop = QVUserFolders::path(QVUserFolders::Folder::Desktop);
    return QFileInfo(desktop).isDir() ? desktop : QDir::homePath();
}

// The argument is optional: without one, or with one that has no path, the dialog starts in
// defaultFolder(). The call blocks until the dialog is closed.
QVZRActionResponse QVZRNewTextDocumentHereAction::openInDisplayContext(const QVZRDisplayContext *context,
                                                                       const std::shared_ptr<QVZRItem> &argument,
                                                                       QVZRLaunchOptions options, QVZRItemList *items)
{
    Q_UNUSED(options)
    const QString folder = argument && !argument->path().isEmpty() ? argument->path() : defaultFolder();
    QFileDialog dialog(nullptr, localizeString(QStringLiteral("New Text Document Here")), folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Accepts the name of a file that does not exist yet, which is the usual case here.
    dialog.setFileMode(QFileDialog::AnyFile);
    // An existing document is opened, never replaced: nothing to confirm.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setLabelText(QFileDialog::Accept, localizeString(QStringLiteral("New Document")));
    // Text and Markdown first, any other name too.
    dialog.setNameFilters({localizeString(QStringLiteral("Text Documents (*.txt *.md)")),
                           localizeString(QStringLiteral("All Files (*)"))});
    dialog.selectFile(localizeString(QStringLiteral("Untitled.txt")));
    // Zinnor's window may have gone already: the dialog is brought to the
    // front and activated, so that the name can be typed at once. Modal
    // from the start, as exec() would show it.
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    // The dialog is already visible, so exec() just waits for its end. The second test guards the
    // first() below against an empty selection.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QVZRActionResponseDoneHideApplication;
    const QString path = dialog.selectedFiles().first();

    // Never overwrites: an existing document is opened as it is.
    const int descriptor = ::open(QVEncodeFileName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Zero is a valid descriptor, so only negative values mean failure. Nothing is written;
    // closing at once leaves an empty document.
    if (descriptor >= 0) {
        ::close(descriptor);
    } else if (errno != EEXIST) {
        // Saved first, because the calls that build the alert may change errno before strerror()
        // needs it.
        const int code = errno;
        QVAlertRequest alert;
        alert.style = QVAlertRequest::Style::warning;
        alert.messageText = QVStringWithFormat(localizeString(QStringLiteral("The document “%@” could not be created.")),
                                               {QFileInfo(path).fileName()});
        alert.informativeText = QString::fromLocal8Bit(strerror(code));
        alert.buttonTitles = {QVLocalizedString(QStringLiteral("OK"))};
        QVRunModalAlert(alert);
        return QVZRActionResponseNone;
    }
    // Reached for a new document as well as for one that already existed (EEXIST); from here on
    // both are treated alike.
    const std::shared_ptr<QVZRItem> document = QVZRItem::itemWithPath(path, QString());
    if (!document)
        return QVZRActionResponseFailed;
    document->openInDisplayContext(context, nullptr, 0, nullptr);
    // The caller may pass no list; the document has been opened by then in either case.
    if (items)
        *items = {document};
    return QVZRActionResponseDone;
}

} // namespace zinnor
