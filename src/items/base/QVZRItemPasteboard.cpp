// What an item does besides opening: takes typed text through a text input
// handler, writes itself to pasteboards (at once or lazily), names its copy
// commands, offers Quick Look and Large Type, and tells what the Space key
// does. The declarations are in QVZRItem.h.
#include "QVZRItem.h"

#include "QVFile.h"
#include "QVFileType.h"
#include "QVInterApplicationServices.h"
#include "QVLocalization.h"
#include "QVPasteboard.h"
#include "QVPathExtensions.h"
#include "QVStringFormat.h"
#include "QVSystemFacts.h"
#include "QVUserDefaults.h"
#include "QVZRLargeType.h"
#include "QVZRTextInputHandler.h"

namespace {

bool userDefault(const char *key)
{
    return QVUserDefaults::standardUserDefaults().boolForKey(QLatin1String(key));
}

QString localized(const char *key)
{
    return QVLocalizedString(QLatin1String(key));
}

// The title of a command for a subject: the format with the subject, the
// plain title for an empty subject, none without subject.
QString titleForSubject(const QString &subject, const char *format, const char *plainTitle)
{
    if (subject.isNull())
        return QString();
    if (subject.isEmpty())
        return localized(plainTitle);
    return QVStringWithFormat(localized(format), {subject});
}

} // namespace

// ---------------------------------------------------------------------------
// Text input.

QString QVZRItem::defaultTextInputHandlerClass() const
{
    return QString();
}

bool QVZRItem::allowsTextInput() const
{
    return !defaultTextInputHandlerClass().isNull();
}

bool QVZRItem::allowsInstantReuseOfLastTextInputString() const
{
    return false;
}

std::shared_ptr<QVZRTextInputHandler> QVZRItem::defaultTextInputHandler() const
{
    const QString handlerClass = defaultTextInputHandlerClass();
    if (handlerClass.isNull())
        return nullptr;
    return QVZRTextInputHandlerFactory::sharedFactory().handlerWithClassName(
        handlerClass, std::const_pointer_cast<QVZRItem>(std::static_pointer_cast<const QVZRItem>(shared_from_this())));
}

std::shared_ptr<QVZRTextInputHandler> QVZRItem::alternativeTextInputHandler() const
{
    return nullptr;
}

QString QVZRItem::textSearchTitle() const
{
    return QString();
}

bool QVZRItem::getInitialStringValue(QString *string, QVRange *selectedRange) const
{
    Q_UNUSED(string)
    Q_UNUSED(selectedRange)
    return false;
}

QVZRItemList QVZRItem::itemsForTextInputString(const QString &string) const
{
    Q_UNUSED(string)
    return {};
}

qint64 QVZRItem::textInputSuggestionReplacementBehavior() const
{
    return 0;
}

quint64 QVZRItem::commitTextInputWithString(const QString &string, QVZRLaunchOptions options, QVZRItemList *items)
{
    Q_UNUSED(options)
    if (items)
        *items = itemsForTextInputString(string);
    return 0;
}

// ---------------------------------------------------------------------------
// Pasteboard.

QStringList QVZRItem::writableTypesForPasteboard(const QVPasteboard &pasteboard) const
{
    return availableTypesForPasteboard(&pasteboard, std::nullopt);
}

QVariant QVZRItem::pasteboardPropertyListForType(const QString &type) const
{
    if (type == QVPasteboardTypeString) {
        const QString string = pasteboardString();
        return string.isNull() ? QVariant() : QVariant(string);
    }
    if (type == QVPasteboardTypeURL) {
        const QUrl url = pasteboardURL();
        return url.isEmpty() ? QVariant() : QVariant(url.toString(QUrl::FullyEncoded));
    }
    if (type == QVPasteboardTypeFileURL) {
        const QStringList filenames = pasteboardFilenames();
        return filenames.isEmpty() ? QVariant()
                                   : QVariant(QUrl::fromLocalFile(filenames.first()).toString(QUrl::FullyEncoded));
    }
    return QVariant();
}

QVZRItemList QVZRItem::pasteboardWriterItems() const
{
    return {std::const_pointer_cast<QVZRItem>(std::static_pointer_cast<const QVZRItem>(shared_from_this()))};
}

QString QVZRItem::pasteboardString() const
{
    const QStringList itemPaths = paths();
    if (itemPaths.isEmpty())
        return displayName();
    const bool abbreviate = userDefault("AbbreviateFilePaths");
    const bool quote = userDefault("_QuoteFilePaths");
    QStringList lines;
    lines.reserve(itemPaths.size());
    for (const QString &itemPath : itemPaths) {
        QString line = abbreviate ? stringByAbbreviatingWithTildeInPath(itemPath) : itemPath;
        // The type is asked of the path itself: an abbreviated path names no
        // file, and a folder would lose its slash.
        if (QVFileTypeIsContainer(QVFile::typeOfResolvedFileAtPath(itemPath)) && !line.endsWith(u'/'))
            line += u'/';
        if (quote)
            line = u'"' + line + u'"';
        lines.append(line);
    }
    return lines.join(u'\n');
}

QUrl QVZRItem::pasteboardURL() const
{
    return QUrl();
}

QStringList QVZRItem::pasteboardFilenames() const
{
    return paths();
}

QStringList QVZRItem::availableTypesForPasteboard(const QVPasteboard *pasteboard,
                                                  const std::optional<QStringList> &types) const
{
    const auto requested = [&types](const QString &type) { return !types || types->contains(type); };
    QStringList available;
    if (requested(QVPasteboardTypeFileURL) && !pasteboardFilenames().isEmpty())
        available.append(QVPasteboardTypeFileURL);
    if (requested(QVPasteboardTypeURL) && !pasteboardURL().isEmpty())
        available.append(QVPasteboardTypeURL);
    // A dragged file carries no text: the drop target would take the text
    // instead of the file.
    const bool draggedFile = pasteboard && pasteboard->isDragPasteboard() && !path().isEmpty();
    if (requested(QVPasteboardTypeString) && !draggedFile && !pasteboardString().isNull())
        available.append(QVPasteboardTypeString);
    return available;
}

bool QVZRItem::providePasteboardDataForType(QVPasteboard &pasteboard, const QString &type) const
{
    if (type == QVPasteboardTypeFileURL) {
        const QStringList filenames = pasteboardFilenames();
        if (filenames.isEmpty())
            return false;
        setPaths(pasteboard, filenames);
        return true;
    }
    if (type == QVPasteboardTypeString) {
        const QString string = pasteboardString();
        if (string.isNull())
            return false;
        setString(pasteboard, string);
        return true;
    }
    if (type == QVPasteboardTypeURL) {
        const QUrl url = pasteboardURL();
        if (url.isEmpty())
            return false;
        // File URLs and URLs travel in one list: add to what is there.
        QList<QUrl> urls = ::urls(pasteboard).value_or(QList<QUrl>());
        if (!urls.contains(url))
            urls.append(url);
        setURLs(pasteboard, urls);
        return true;
    }
    return false;
}

bool QVZRItem::providesPasteboardDataForType(const QString &type) const
{
    return !availableTypesForPasteboard(nullptr, QStringList{type}).isEmpty();
}

bool QVZRItem::writeToPasteboard(QVPasteboard &pasteboard, const QStringList &types) const
{
    // No types asked for: every type the item has (a copy, a drag).
    const QStringList available
        = availableTypesForPasteboard(&pasteboard, types.isEmpty() ? std::nullopt : std::optional(types));
    if (available.isEmpty())
        return false;
    pasteboard.clearContents();
    for (const QString &type : available)
        providePasteboardDataForType(pasteboard, type);
    return true;
}

bool QVZRItem::writeAlternateContentToPasteboard(QVPasteboard &pasteboard) const
{
    const QString itemPath = path();
    return !itemPath.isEmpty() && QVInterApplicationServices::copyContentsOfFile(itemPath, pasteboard);
}

// ---------------------------------------------------------------------------
// Copy titles.

QString QVZRItem::copyActionSubject() const
{
    const QStringList itemPaths = paths();
    if (itemPaths.size() >= 2)
        return localized("Items");
    if (itemPaths.size() == 1)
        return localized(QVFileTypeIsContainer(itemType()) ? "Folder" : "File");
    return localized("Name");
}

QString QVZRItem::copyActionName() const
{
    return copyActionNameForSubject(copyActionSubject());
}

QString QVZRItem::copyPasteActionName() const
{
    return copyPasteActionNameForSubject(copyActionSubject());
}

QString QVZRItem::alternativeCopyActionSubject() const
{
    const QString itemPath = path();
    if (itemPath.isEmpty() || !QVInterApplicationServices::canCopyContentsOfFile(itemPath))
        return QString();
    return localized("File Contents");
}

QString QVZRItem::alternativeCopyActionName() const
{
    return copyActionNameForSubject(alternativeCopyActionSubject());
}

QString QVZRItem::alternativeCopyPasteActionName() const
{
    return copyPasteActionNameForSubject(alternativeCopyActionSubject());
}

QString QVZRItem::copyActionNameForSubject(const QString &subject)
{
    return titleForSubject(subject, "Copy %@", "Copy");
}

QString QVZRItem::copyPasteActionNameForSubject(const QString &subject)
{
    return titleForSubject(subject, "Copy and Paste %@", "Copy and Paste");
}

std::shared_ptr<QVZRItem> QVZRItem::createNewContentAction() const
{
    return nullptr;
}

// ---------------------------------------------------------------------------
// Quick Look, Large Type, Space key, context menu.

QList<QUrl> QVZRItem::quickLookURLs() const
{
    const QStringList itemPaths = paths();
    return itemPaths.isEmpty() ? QList<QUrl>() : QVExistingFileURLsForPaths(itemPaths);
}

QVariantMap QVZRItem::quickLookLargeTypeProperties() const
{
    const QString string = pasteboardString();
    if (string.isEmpty())
        return {};
    return {{QVZRLargeType::stringKey(), string}};
}

QVZRSpaceKeyAction QVZRItem::spaceKeyActionForChildren(bool hasChildren,
                                                       const QVZRTextInputHandler *textInputHandler) const
{
    if (textInputHandler)
        return QVZRSpaceKeyActionTextInput;
    return hasChildren ? QVZRSpaceKeyActionShowChildren : QVZRSpaceKeyActionQuickLook;
}

bool QVZRItem::allowsNewFolderAction() const
{
    return !paths().isEmpty();
}

bool QVZRItem::allowsNewFolderWithSelectionAction() const
{
    return allowsNewFolderAction();
}

QList<QAction *> QVZRItem::additionalContextMenuItems() const
{
    return {};
}
