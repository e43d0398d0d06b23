/*
 * Keeps the list of snippet folders, the main one first and then the custom ones with their tilde
 * expanded, and fills a missing main folder with examples. The first constructor call in the
 * process runs that installation; later rules skip it. Custom folders stay abbreviated in storage,
 * and reading and writing them by key ends at the same member. Added snippets join the rule's
 * items at once, and the replacement lookup searches those same items.
 */
#include "QVZRSnippetsRule.h"

#include "QVBundle.h"
#include "QVPathExtensions.h"
#include "QVZRApplicationSupport.h"
#include "QVZRMutablePathRule.h"
#include "QVZRSnippetItemBase.h"
#include "QVZRSnippetsRuleItem.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <mutex>

namespace zinnor {

namespace {

const QString CustomFoldersKey = QStringLiteral("abbreviatedCustomSnippetsFolders");

// Copies the folder's contents below the destination; false on the first
// failure.
bool copyFolder(const QString &source, const QString &destination)
{
    if (!QDir().mkpath(destination))
        return false;
    // Hidden and system entries are listed too, so dot files are copied. Without NoDotAndDotDot
    // the recursion would enter the folder itself and its parent.
    const QFileInfoList entries
        = QDir(source).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString target = destination + u'/' + entry.fileName();
        // A link to a folder is not descended into, so a link that points back up the tree cannot
        // make the recursion endless.
        if (entry.isDir() && !entry.isSymLink()) {
            if (!copyFolder(entry.filePath(), target))
                return false;
        } else if (!QFile::copy(entry.filePath(), target)) {
            return false;
        }
    }
    return true;
}

} // namespace

QVZRSnippetsRule::QVZRSnippetsRule()
{
    static std::once_flag installed;
    std::call_once(installed, &QVZRSnippetsRule::installExampleSnippets);
}

QString QVZRSnippetsRule::mainSnippetsFolder()
{
    return QVZRApplicationSupport::sharedInstance().snippetsFolder();
}

void QVZRSnippetsRule::installExampleSnippets()
{
    const QString folder = mainSnippetsFolder();
    // exists() follows links and is false for a dangling one, so the link test is needed to leave
    // such a link alone as well.
    if (folder.isEmpty() || QFileInfo::exists(folder) || QFileInfo(folder).isSymLink())
        return;
    const std::shared_ptr<QVBundle> bundle = QVBundle::resourceBundle();
    const QString examples = bundle ? bundle->resourcePath() + QStringLiteral("/Example Snippets") : QString();
    if (examples.isEmpty() || !QFileInfo(examples).isDir())
        return;
    // Copied beside the folder first and moved into place, so the folder
    // appears whole or not at all.
    const QString partial = folder + QStringLiteral(".partial");
    // Clears what an interrupted run may have left: QFile::copy does not overwrite, so one
    // leftover file would make the whole copy fail.
    QDir(partial).removeRecursively();
    if (copyFolder(examples, partial) && QDir().rename(partial, folder))
        return;
    QDir(partial).removeRecursively();
}

QString QVZRSnippetsRule::ruleIconName(const QVariant &variant) const
{
    Q_UNUSED(variant)
    return QStringLiteral("SnippetTemplate");
}

std::shared_ptr<QVZRItem> QVZRSnippetsRule::createRuleItem()
{
    return QVZRItem::create<QVZRSnippetsRuleItem>(shared_from_this(), ruleItemResourceLocator());
}

QStringList QVZRSnippetsRule::snippetsFolders() const
{
    QStringList folders;
    const QString folder = mainSnippetsFolder();
    if (!folder.isEmpty())
        folders.append(folder);
    for (const QString &custom : m_abbreviatedCustomSnippetsFolders)
        folders.append(QVZRStringByExpandingTildeInPath(custom));
    return folders;
}

QList<std::shared_ptr<QVZRSnippetItemBase>> QVZRSnippetsRule::addSnippetsAtPaths(const QStringList &paths)
{
    // Both lists hold the same objects, typed once for the caller and once for addItems, which
    // gets the whole batch in a single call.
    QList<std::shared_ptr<QVZRSnippetItemBase>> snippets;
    QVZRItemList items;
    for (const QString &path : paths) {
        auto snippet = QVZRSnippetItemBase::snippetItem(shared_from_this(), path);
        snippets.append(snippet);
        items.append(snippet);
    }
    addItems(items);
    return snippets;
}

std::shared_ptr<QVZRItem>
QVZRSnippetsRule::replacementItemForSelectedItemAfterIndexUpdate(const std::shared_ptr<QVZRItem> &selectedItem) const
{
    if (!std::dynamic_pointer_cast<QVZRSnippetItemBase>(selectedItem))
        return nullptr;
    const QString selectedPath = selectedItem->path();
    if (QFileInfo::exists(selectedPath)) {
        // A selected item that still has its rule needs no replacement. One that has lost it is
        // matched by its exact path among the current items.
        if (selectedItem->indexingRule())
            return nullptr;
        for (const std::shared_ptr<QVZRItem> &item : items()) {
            if (item->path() == selectedPath)
                return item;
        }
        return nullptr;
    }
    // The file has another extension now (a plain-text snippet converted to
    // rich text).
    const QString stem = stringByDeletingPathExtension(selectedPath);
    // With "Note.txt" gone, an item at "Note.rtf" in the same folder matches, as both reduce to
    // the same stem. The first match in item order wins.
    for (const std::shared_ptr<QVZRItem> &item : items()) {
        if (stringByDeletingPathExtension(item->path()) == stem)
            return item;
    }
    return nullptr;
}

QVariant QVZRSnippetsRule::valueForKey(const QString &key) const
{
    if (key == CustomFoldersKey)
        return QVariant(
            QVariantList(m_abbreviatedCustomSnippetsFolders.cbegin(), m_abbreviatedCustomSnippetsFolders.cend()));
    return QVZRIndexingRule::valueForKey(key);
}

void QVZRSnippetsRule::setValueForKey(const QVariant &value, const QString &key)
{
    if (key == CustomFoldersKey)
        setAbbreviatedCustomSnippetsFolders(value.toStringList());
    else
        QVZRIndexingRule::setValueForKey(value, key);
}

void QVZRSnippetsRule::setAbbreviatedCustomSnippetsFolders(const QStringList &folders)
{
    changeValue(m_abbreviatedCustomSnippetsFolders, folders, CustomFoldersKey);
}

} // namespace zinnor
