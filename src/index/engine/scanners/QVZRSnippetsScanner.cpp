#include "QVZRSnippetsScanner.h"

#include "QVZRClipboardServices.h"
#include "QVZRSnippetItemBase.h"
#include "QVZRSnippetsRule.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace zinnor {

QVZRSnippetsScanner::QVZRSnippetsScanner(std::shared_ptr<QVZRIndexingRule> rule)
    : QVZRIndexScannerBase(rule)
{
    if (const auto snippets = std::dynamic_pointer_cast<QVZRSnippetsRule>(rule))
        m_folders = snippets->snippetsFolders();
}

bool QVZRSnippetsScanner::isSnippetFileName(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return false;
    const QString extension = name.mid(dot + 1);
    return QVZRIsHashedSpecialExtension(extension) || extension == u"txt" || extension == u"rtf"
        || extension == u"rtfd";
}

bool QVZRSnippetsScanner::scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                                    const std::atomic<bool> *stop)
{
    Q_UNUSED(center)
    Q_UNUSED(usingCache)
    Q_UNUSED(showDetails)
    Q_UNUSED(stop)
    const std::shared_ptr<QVZRIndexingRule> &rule = indexingRule();
    QStringList seen;
    for (const QString &folder : std::as_const(m_folders)) {
        // A custom folder may also be the main one, written another way.
        const QString canonical = QDir(folder).canonicalPath();
        if (canonical.isEmpty() || seen.contains(canonical))
            continue;
        seen.append(canonical);
        // A folder that is not one, or that cannot be listed, hides its
        // snippets: an alert item says so (a missing folder is no fault).
        if (!QFileInfo(folder).isDir() || ::access(QFile::encodeName(folder).constData(), R_OK | X_OK) != 0) {
            addAlertItemForUnreadableFolder(folder);
            continue;
        }
        // Rich-text snippets are folders ("rtfd"); hidden entries are the
        // file browser's and the editors' own.
        const QStringList names
            = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::LocaleAware);
        for (const QString &name : names) {
            if (isSnippetFileName(name))
                addItem(QVZRSnippetItemBase::snippetItem(rule, folder + u'/' + name));
        }
    }
    return true;
}

} // namespace zinnor
