/*
 * Lists the lines of one text file that contain the typed text. Each change of the text reads and
 * searches the file again within the call, so the list follows the file's present content and
 * nothing is kept between keystrokes. The check for a searchable item and the reading use the same
 * text type, so they agree on what the file is.
 */
#include "QVZRFileContentSearchTextInputHandler.h"

#include "QVCharacterSet.h"
#include "QVFileType.h"
#include "QVFileTypeSets.h"
#include "QVLocalization.h"
#include "QVPathExtensions.h"
#include "QVStringFormat.h"
#include "QVZRLookUpItem.h"

#include <QRegularExpression>

namespace zinnor {

namespace {

// White space, control characters and the object replacement character,
// which lead a line of rich text's plain form.
bool isLeadingFiller(QChar c)
{
    return c.unicode() <= 32 || c.unicode() == 0xFFFC;
}

// The text type of the item: a plain file's extension, else its type.
QString textTypeOfItem(const QVZRItem &item)
{
    const QString type = item.itemType();
    // The general plain-file type does not say what kind of text it is, so the extension decides,
    // in lower case to make "TXT" and "txt" alike.
    return type == QVFileTypePlainFile ? pathExtension(item.path()).toLower() : type;
}

} // namespace

QVZRFileContentSearchTextInputHandler::QVZRFileContentSearchTextInputHandler(std::shared_ptr<QVZRItem> item)
    : QVZRItemTextInputHandler(std::move(item))
{ }

bool QVZRFileContentSearchTextInputHandler::canSearchFileContentsForItem(const std::shared_ptr<QVZRItem> &item)
{
    return item && !item->path().isEmpty() && QVIsTextFileType(textTypeOfItem(*item));
}

std::shared_ptr<QVZRFileContentSearchTextInputHandler>
QVZRFileContentSearchTextInputHandler::handlerForItem(const std::shared_ptr<QVZRItem> &item)
{
    // The type is checked here and not in the constructor, so a caller that constructs a handler
    // directly must check first.
    return canSearchFileContentsForItem(item) ? std::make_shared<QVZRFileContentSearchTextInputHandler>(item)
                                              : nullptr;
}

QString QVZRFileContentSearchTextInputHandler::textInputTitle() const
{
    return QVStringWithFormat(QVLocalizedString(QStringLiteral("Search “%@”")),
                              {item() ? item()->shortTitle() : QString()});
}

void QVZRFileContentSearchTextInputHandler::textInputDidChange(const QString &string)
{
    if (itemListManager())
        itemListManager()->setTextInputResult(performFileContentSearch(string));
}

quint64 QVZRFileContentSearchTextInputHandler::commitTextInputWithString(const QString &string,
                                                                         QVZRLaunchOptions options,
                                                                         QVZRItemList *items)
{
    const QVCharacterSet &visible = QVCharacterSet::visibleCharacters();
    // A text without a visible character has nothing to search for, so it ends text input without
    // the base class's commit.
    if (std::any_of(string.cbegin(), string.cend(), [&](QChar c) { return visible.contains(c.unicode()); }))
        return QVZRItemTextInputHandler::commitTextInputWithString(string, options, items);
    return QVZRTextInputCommitEndTextInput;
}

QVZRItemList QVZRFileContentSearchTextInputHandler::performFileContentSearch(const QString &string) const
{
    const QString text = string.trimmed();
    if (text.isEmpty() || !item())
        return {};
    const QString path = item()->resolvedPath();
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|[\n\r\u2028\u2029]"));
    // Empty lines are kept by the split, so the index stays in step with the line number.
    const QStringList lines = QVTextContentOfFile(path, textTypeOfItem(*item())).split(lineBreak);
    QList<std::shared_ptr<QVZRLookUpItem>> found;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (!line.contains(text, Qt::CaseInsensitive))
            continue;
        const auto start = std::find_if_not(line.cbegin(), line.cend(), isLeadingFiller);
        // A line can match and still be all filler, for example when the text is a control
        // character; there would be nothing to show.
        if (start == line.cend())
            continue;
        // Shows the line without its filler but passes on its number in the file, counted from 1.
        found.append(QVZRLookUpItem::lookUpItemWithPath(path, line.mid(start - line.cbegin()), text, i + 1));
    }
    // Stable, so items that compare as equal stay in the order of the file.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto &a, const auto &b) { return a->compare(*b) < 0; });
    return QVZRItemList(found.cbegin(), found.cend());
}

} // namespace zinnor
