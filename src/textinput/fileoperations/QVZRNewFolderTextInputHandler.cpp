/*
 * Makes a new folder under a free name and, in the second handler, moves the selected items into
 * it. Both share the name search and the mkdir step of the first class; the second overrides the
 * untitled name and the path, which the inherited code reaches through virtual calls. The moves
 * report back through callbacks that share one MoveBatch, and the last of them tells the user the
 * result.
 */
#include "QVZRNewFolderTextInputHandler.h"

#include "QVError.h"
#include "QVFileOperationManager.h"
#include "QVFileSystemNames.h"
#include "QVLocalization.h"
#include "QVModalAlert.h"
#include "QVPathExtensions.h"
#include "QVStringFormat.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace zinnor {

namespace {

// Uses lstat like the commit does, so a name held by a dangling link is not offered only to be
// refused as taken.
bool existsAtPath(const QString &path)
{
    struct stat status;
    return ::lstat(QVEncodeFileName(path).constData(), &status) == 0;
}

// What one commit's moves came to, told once the last has ended.
struct MoveBatch
{
    QString folder;
    // Moves that have not ended yet; the one that brings this to 0 reports for the whole batch.
    qsizetype pending = 0;
    // Source paths whose move failed, in the order the failures came in.
    QStringList stayed;
};

void moveBatchDidEnd(const MoveBatch &batch)
{
    // One sound or one alert stands for the whole batch, however many items it had.
    if (batch.stayed.isEmpty()) {
        QVFileOperationManager::defaultManager().playCompletionSound();
        return;
    }
    QStringList names;
    for (const QString &path : batch.stayed)
        names.append(localizedFileName(path));
    QVRunModalAlert({QVAlertRequest::Style::warning,
                     QVStringWithFormat(QVLocalizedString(QStringLiteral("_itemsNotMovedIntoNewFolderMessageFormat %@")),
                                        {localizedFileName(batch.folder)}),
                     names.join(u'\n'),
                     {QVLocalizedString(QStringLiteral("OK"))}});
}

} // namespace

QVZRNewFolderTextInputHandler::QVZRNewFolderTextInputHandler(std::shared_ptr<QVZRItem> item)
    : QVZRFileOperationTextInputHandler(std::move(item))
{ }

QString QVZRNewFolderTextInputHandler::textInputTitle() const
{
    return QVStringWithFormat(QVLocalizedString(QStringLiteral("New Folder in “%@”")), {localizedFileName(path())});
}

QString QVZRNewFolderTextInputHandler::localizedUntitledFolderName() const
{
    return QVLocalizedString(QStringLiteral("untitled folder"));
}

void QVZRNewFolderTextInputHandler::getInitialStringValue(QString *string, std::optional<QVRange> *selectedRange) const
{
    const QString untitled = localizedUntitledFolderName();
    QString name = untitled;
    // With "untitled folder" and "untitled folder 2" taken, number reaches 3 and "untitled folder
    // 3" is offered. Without a folder the path is empty, lstat fails on it and the plain name is
    // kept.
    for (quint64 number = 2; existsAtPath(fullPathForName(name)); ++number)
        name = QVStringWithFormat(QStringLiteral("%@ %lu"), {untitled, number});
    if (string)
        *string = name;
    if (selectedRange)
        *selectedRange = QVRange{0, name.size()};
}

QString QVZRNewFolderTextInputHandler::fullPathForName(const QString &name) const
{
    const QString folder = path();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(name);
}

std::optional<QVZRItemList> QVZRNewFolderTextInputHandler::performFileOperation(const QString &fullPath)
{
    // mkdir fails when the path exists, so a folder that appeared after the commit's check is not
    // taken over. The umask narrows the 0777.
    if (::mkdir(QVEncodeFileName(fullPath).constData(), 0777) != 0)
        return std::nullopt;
    const QString made = QDir::cleanPath(fullPath);
    const std::shared_ptr<QVZRItem> folder = QVZRItem::itemWithPath(made, QString());
    // The folder exists by now, so a missing item is no failure: the empty list makes the commit
    // reload instead of beep.
    if (!folder)
        return QVZRItemList();
    return QVZRItemList{folder};
}

QVZRNewFolderWithSelectionTextInputHandler::QVZRNewFolderWithSelectionTextInputHandler(std::shared_ptr<QVZRItem> item)
    : QVZRNewFolderTextInputHandler(std::move(item))
{ }

QString QVZRNewFolderWithSelectionTextInputHandler::textInputTitle() const
{
    const QString parent = item() ? item()->parentFolderPath() : QString();
    return QVStringWithFormat(QVLocalizedString(QStringLiteral("New Folder with Selection in “%@”")),
                              {localizedFileName(parent)});
}

QString QVZRNewFolderWithSelectionTextInputHandler::localizedUntitledFolderName() const
{
    // One item has its own text because the format with a number is worded for the plural.
    const qsizetype count = item() ? item()->paths().size() : 0;
    if (count == 1)
        return QVLocalizedString(QStringLiteral("untitled folder with one item"));
    return QVStringWithFormat(QVLocalizedString(QStringLiteral("untitled folder with %lu items")), {quint64(count)});
}

// The new folder goes beside the selection, so the parent folder replaces path() here; the search
// for a free name follows along.
QString QVZRNewFolderWithSelectionTextInputHandler::fullPathForName(const QString &name) const
{
    const QString parent = item() ? item()->parentFolderPath() : QString();
    return parent.isEmpty() ? QString() : QDir(parent).filePath(name);
}

std::optional<QVZRItemList> QVZRNewFolderWithSelectionTextInputHandler::performFileOperation(const QString &fullPath)
{
    const std::optional<QVZRItemList> made = QVZRNewFolderTextInputHandler::performFileOperation(fullPath);
    // Passes on a failed mkdir, and moves nothing when there is no item for the new folder.
    if (!made || made->size() != 1)
        return made;
    const QString folder = made->first()->path();
    // item() is not null on the way from a commit: without it fullPathForName() gives an empty
    // path and the commit ends earlier.
    const QStringList sources = item()->paths();
    // The count is complete before the first move starts, so an early end cannot bring it to 0 too
    // soon. With three sources it goes 3, 2, 1, 0, and only the last step reports. The callbacks
    // hold the batch through the shared pointer, as they may run after this method has returned.
    auto batch = std::make_shared<MoveBatch>(MoveBatch{folder, sources.size(), {}});
    // With no moves no callback would ever come, so the batch is ended here.
    if (sources.isEmpty()) {
        moveBatchDidEnd(*batch);
        return made;
    }
    QVFileOperationManager &manager = QVFileOperationManager::defaultManager();
    for (const QString &source : sources) {
        const QString target = QDir(folder).filePath(QFileInfo(source).fileName());
        manager.move(source, target, [batch, source](const QVError &error) {
            if (error)
                batch->stayed.append(source);
            // A plain decrement, so the callbacks must not run at the same time as each other.
            if (--batch->pending == 0)
                moveBatchDidEnd(*batch);
        });
    }
    return made;
}

} // namespace zinnor
