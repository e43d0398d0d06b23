/*
 * Renames the item's file within its own folder. nameForFullPath() decides how much of the
 * extension the user sees, and fullPathForName() must mirror it by putting back what was hidden. A
 * commit then passes through shouldPerformFileOperation() and, if the new path exists,
 * overrideExistingFile(), before performFileOperation() renames the file and points the item at
 * its new path.
 */
#include "QVZRRenameTextInputHandler.h"

#include "QVLocalization.h"
#include "QVPathExtensions.h"
#include "QVSingleLineTextField.h"
#include "QVSystemFacts.h"
#include "QVUserDefaults.h"

#include <QFileInfo>

namespace zinnor {

namespace {

QString lastComponent(const QString &path)
{
    return QFileInfo(path).fileName();
}

QString folderOf(const QString &path)
{
    return QFileInfo(path).path();
}

bool hasLowercaseLetter(const QString &string)
{
    return std::any_of(string.cbegin(), string.cend(), [](QChar c) { return c.isLower(); });
}

} // namespace

QVZRRenameTextInputHandler::QVZRRenameTextInputHandler(std::shared_ptr<QVZRItem> item)
    : QVZRFileOperationTextInputHandler(std::move(item))
{ }

// Makes the same change as fileNameForString(), so the dash is visible while typing. A slash is
// left alone here and becomes ":" on commit.
void QVZRRenameTextInputHandler::willReplaceCharactersInRange(QVRange &, const QString &, QString &replacement,
                                                              QVRange &)
{
    replacement.replace(u':', u'-');
}

QString QVZRRenameTextInputHandler::textInputTitle() const
{
    return QVLocalizedString(QStringLiteral("Rename"));
}

QString QVZRRenameTextInputHandler::nameForFullPath(const QString &fullPath) const
{
    QString name = localizedFileName(fullPath);
    const QString extension = filenameExtension(fullPath);
    // An item that preserves its extension shows "Report" for "Report.pdf"; fullPathForName() adds
    // ".pdf" again.
    if (item() && item()->shouldPreserveFilenameExtensionOnRename()) {
        if (!extension.isEmpty() && name.endsWith(u'.' + extension))
            name.chop(extension.size() + 1);
    } else if (!extension.isEmpty() && extension != QLatin1String("app") && !name.endsWith(u'.' + extension)) {
        // Hidden extensions become visible.
        name += u'.' + extension;
    }
    return name;
}

void QVZRRenameTextInputHandler::getInitialStringValue(QString *string, std::optional<QVRange> *selectedRange) const
{
    const QString current = path();
    QString name = nameForFullPath(current);
    const QString extension = filenameExtension(current);
    QString dotted = extension.isEmpty() ? QString() : u'.' + extension;
    // The name must end with the extension, so one that is hidden is not converted. For
    // "Report.PDF" dotted becomes ".pdf" and the field shows "Report.pdf"; Return without typing
    // then already renames the file, since the names differ in case.
    if (!dotted.isEmpty() && name.endsWith(dotted) && !hasLowercaseLetter(dotted)
        && QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("RenameConvertsExtensionToLowercase"))) {
        dotted = dotted.toLower();
        name = name.left(name.size() - dotted.size()) + dotted;
    }
    if (string)
        *string = name;
    if (selectedRange) {
        // "Report.pdf" has 10 units and ".pdf" 4, so the selection is {0, 6}. A name shown without
        // its extension is selected whole.
        if (!dotted.isEmpty() && name.endsWith(dotted))
            *selectedRange = QVRange{0, name.size() - dotted.size()};
        else
            *selectedRange = QVRange{0, name.size()};
    }
}

std::shared_ptr<QVZRItem> QVZRRenameTextInputHandler::handleTabKeyEvent()
{
    QVSingleLineTextField *field = textInputTextField();
    if (!field)
        return nullptr;
    const QString text = field->text();
    const qsizetype dot = text.lastIndexOf(u'.');
    if (dot < 0)
        return nullptr;
    // In "Report.pdf" the dot is at 6. A selection starting before 7 moves to {7, 3}, the
    // extension; pressed again, Tab finds the start at 7 and selects {0, 6}, the name.
    if (field->selectedRange().location < dot + 1)
        field->setSelectedRange(QVRange{dot + 1, text.size() - dot - 1});
    else
        field->setSelectedRange(QVRange{0, dot});
    return nullptr;
}

QString QVZRRenameTextInputHandler::fullPathForName(const QString &name) const
{
    const QString current = path();
    if (current.isEmpty())
        return QString();
    QString fileName = name;
    const QString extension = filenameExtension(current);
    if (item() && item()->shouldPreserveFilenameExtensionOnRename()) {
        // Added without looking at what was typed: for a preserved "pdf", typing "a.pdf" gives
        // "a.pdf.pdf".
        if (!extension.isEmpty())
            fileName += u'.' + extension;
    } else if (current.endsWith(QLatin1String(".app")) && !fileName.endsWith(QLatin1String(".app"))) {
        // An application's suffix is not added to the shown name, so it is restored unless the
        // user typed it.
        fileName += QLatin1String(".app");
    }
    return folderOf(current) + u'/' + fileName;
}

bool QVZRRenameTextInputHandler::shouldPerformFileOperation(const QString &fullPath) const
{
    // Compares with case, so "readme" to "README" is still a rename, while an unchanged name ends
    // the input quietly. The folder is the same on both sides.
    return lastComponent(fullPath) != lastComponent(path());
}

bool QVZRRenameTextInputHandler::overrideExistingFile(const QString &fullPath) const
{
    const QString current = path();
    // Both tests are needed: the first rejects another name for the same file, the second a
    // different file whose name differs only in case.
    return lastComponent(fullPath).compare(lastComponent(current), Qt::CaseInsensitive) == 0
        && QVPathsNameSameFile(fullPath, current);
}

std::optional<QVZRItemList> QVZRRenameTextInputHandler::performFileOperation(const QString &fullPath)
{
    // The check is made again at the moment of renaming, so the replacing call is used only for
    // the file itself.
    const QString current = path();
    // On a file system that ignores case the new name is this file already:
    // only then may the rename "replace" it.
    const QString renamed = QVPathsNameSameFile(fullPath, current) ? QVRenamePath(current, fullPath)
                                                                   : QVRenamePathWithoutReplacing(current, fullPath);
    if (renamed.isNull())
        return std::nullopt;
    // The item must follow before the empty list makes the commit reload, or it would still point
    // at the old path.
    item()->setPath(renamed);
    return QVZRItemList();
}

} // namespace zinnor
