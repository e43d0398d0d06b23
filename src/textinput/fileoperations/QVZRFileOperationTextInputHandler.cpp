/*
 * Turns a typed name into one file system operation when the user commits.
 * commitTextInputWithString() fixes the order: convert the name, get a path for it, ask whether
 * there is anything to do, look for something already at that path, then perform. The virtual
 * methods give neutral answers here, so a subclass replaces just the steps it needs, and this
 * class adds no state of its own.
 */
#include "QVZRFileOperationTextInputHandler.h"

#include "QVFileSystemNames.h"
#include "QVKeySynthesizer.h"
#include "QVLocalization.h"
#include "QVModalAlert.h"
#include "QVStringFormat.h"

#include <sys/stat.h>

namespace zinnor {

QVZRFileOperationTextInputHandler::QVZRFileOperationTextInputHandler(std::shared_ptr<QVZRItem> item)
    : QVZRTextInputHandler(std::move(item))
{ }

QString QVZRFileOperationTextInputHandler::fileNameForString(const QString &string)
{
    QString name = string;
    // The order matters: "a:b/c" becomes "a-b/c" and then "a-b:c". Swapped, the colon made from
    // the slash would end up as a dash as well.
    name.replace(u':', u'-');
    name.replace(u'/', u':');
    return name;
}

QString QVZRFileOperationTextInputHandler::path() const
{
    return item() ? item()->path() : QString();
}

QVImage QVZRFileOperationTextInputHandler::iconWithSize(const QSizeF &size, bool highlighted) const
{
    return item() ? item()->iconWithSize(size, highlighted) : QVImage();
}

// An empty path makes the commit end quietly, before the disk is touched.
QString QVZRFileOperationTextInputHandler::fullPathForName(const QString &name) const
{
    Q_UNUSED(name)
    return QString();
}

bool QVZRFileOperationTextInputHandler::shouldPerformFileOperation(const QString &fullPath) const
{
    Q_UNUSED(fullPath)
    return true;
}

bool QVZRFileOperationTextInputHandler::overrideExistingFile(const QString &fullPath) const
{
    Q_UNUSED(fullPath)
    return false;
}

std::optional<QVZRItemList> QVZRFileOperationTextInputHandler::performFileOperation(const QString &fullPath)
{
    Q_UNUSED(fullPath)
    return std::nullopt;
}

quint64 QVZRFileOperationTextInputHandler::commitTextInputWithString(const QString &string, QVZRLaunchOptions options,
                                                                     QVZRItemList *items)
{
    Q_UNUSED(options)
    const QString name = fileNameForString(string);
    const QString fullPath = name.isEmpty() ? QString() : fullPathForName(name);
    if (fullPath.isEmpty() || !shouldPerformFileOperation(fullPath))
        return QVZRTextInputCommitEndTextInput;
    // Anything at the path counts, a link to nothing too.
    struct stat status;
    // overrideExistingFile() is asked only when something is there; a failed lstat goes straight
    // on to the operation.
    if (::lstat(QVEncodeFileName(fullPath).constData(), &status) == 0 && !overrideExistingFile(fullPath)) {
        QVRunModalAlert({QVAlertRequest::Style::critical,
                         QVStringWithFormat(QVLocalizedString(QStringLiteral("_filenameAlreadyTakenAlertMessageFormat %@")),
                                            {name}),
                         QString(),
                         {QVLocalizedString(QStringLiteral("OK"))}});
        // No end bit is set, so the field stays open for another name.
        return 0;
    }
    const std::optional<QVZRItemList> shown = performFileOperation(fullPath);
    // No value means failure; an empty list is a success with nothing to show.
    if (!shown) {
        QVBeep();
        return QVZRTextInputCommitEndTextInput;
    }
    if (!shown->isEmpty() && items) {
        *items = *shown;
        return QVZRTextInputCommitEndTextInput | QVZRTextInputCommitShowSiblingsOfResultItem;
    }
    return quint64(QVZRTextInputCommitEndTextInput) | quint64(QVZRTextInputCommitReloadList);
}

} // namespace zinnor
