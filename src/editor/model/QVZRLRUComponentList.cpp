/*
 * Keeps a bounded list of path strings in which position alone stands for age: front is newest,
 * tail is oldest. Additions and renames change the order or content at the front or in place, and
 * the length limit cuts from the tail.
 */
#include "QVZRLRUComponentList.h"

#include <QFileInfo>
#include <QLoggingCategory>

namespace zinnor {

Q_DECLARE_LOGGING_CATEGORY(lcComponentEditor)

QVZRLRUComponentList::QVZRLRUComponentList(quint64 numberOfEntries)
    : m_listLength(numberOfEntries)
{ }

// The minimum is taken in quint64 before narrowing, so a huge limit cannot turn negative. A limit
// of 15 with 20 paths gives mid(0, 15).
QVZRLRUComponentList::QVZRLRUComponentList(quint64 numberOfEntries, const QStringList &componentPaths)
    : m_entries(componentPaths.mid(0, qsizetype(std::min<quint64>(numberOfEntries, quint64(componentPaths.size())))))
    , m_listLength(numberOfEntries)
{ }

void QVZRLRUComponentList::addEntry(const QString &path)
{
    if (path.isEmpty())
        return;
    const qsizetype index = m_entries.indexOf(path);
    // Taking a listed path out first leaves room for it, so nothing falls off the tail. The
    // isEmpty check below keeps removeLast off an empty list when the limit is 0.
    if (index >= 0)
        m_entries.removeAt(index);
    else if (!m_entries.isEmpty() && quint64(m_entries.size()) >= m_listLength)
        m_entries.removeLast();
    m_entries.prepend(path);
}

void QVZRLRUComponentList::updateEntry(const QString &oldPath, const QString &newPath)
{
    const qsizetype index = m_entries.indexOf(oldPath);
    if (index < 0) {
        addEntry(newPath);
        return;
    }
    if (newPath.isEmpty()) {
        m_entries.removeAt(index);
        return;
    }
    m_entries[index] = newPath;
    qCInfo(lcComponentEditor).noquote()
        << QStringLiteral("replace %1 with %2").arg(QFileInfo(oldPath).fileName(), QFileInfo(newPath).fileName());
}

void QVZRLRUComponentList::setListLength(quint64 length)
{
    if (length == 0 || length == m_listLength)
        return;
    if (quint64(m_entries.size()) > length)
        m_entries.resize(qsizetype(length));
    m_listLength = length;
}

} // namespace zinnor
