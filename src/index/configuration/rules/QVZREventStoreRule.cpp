#include "QVZREventStoreRule.h"

#include "QVDesktopApplications.h"
#include "QVEventStore.h"
#include "QVLocalization.h"
#include "QVPathExtensions.h"
#include "QVZRIndexObserver.h"

#include <QHash>
#include <QMutex>

namespace zinnor {

namespace {

// Every rule's folders reach every store: a folder the calendars rule
// names may hold a task list, too.
QMutex foldersLock;
QHash<const void *, QStringList> &foldersByRule()
{
    static QHash<const void *, QStringList> folders;
    return folders;
}

void publishFolders(const void *rule, const QStringList *folders)
{
    QMutexLocker locker(&foldersLock);
    if (folders)
        foldersByRule().insert(rule, *folders);
    else
        foldersByRule().remove(rule);
    QStringList all;
    for (const QStringList &list : std::as_const(foldersByRule()))
        all += list;
    all.removeDuplicates();
    QVEventStore::setConfiguredFolders(all);
}

} // namespace

QVZREventStoreRule::~QVZREventStoreRule()
{
    if (!m_calendarFolders.isEmpty())
        publishFolders(this, nullptr);
}

QString QVZREventStoreRule::associatedApplication() const
{
    const QString entry = QVDesktopApplications::defaultApplicationPathForMimeType(QStringLiteral("text/calendar"));
    return entry.isEmpty() ? QString() : QVDesktopApplications::bundleIdentifierOfDesktopEntry(entry);
}

bool QVZREventStoreRule::shouldBeIncludedInFactoryConfiguration() const
{
    return !QVEventStore(storeFolders()).calendarsForEntityType(entityType()).isEmpty();
}

QList<std::shared_ptr<QVZRIndexObserver>> QVZREventStoreRule::indexObservers()
{
    auto self = std::dynamic_pointer_cast<QVZRIndexingRule>(shared_from_this());
    QStringList paths = QVEventStore::observedPaths(entityType());
    paths += expandedCalendarFolders();
    paths.removeDuplicates();
    return {QVZRIndexObserverFactory::sharedFactory().pathObserver(self, paths, true)};
}

void QVZREventStoreRule::setEnabled(bool enabled)
{
    if (enabled)
        updateValidity();
    QVZRIndexingRule::setEnabled(enabled);
}

void QVZREventStoreRule::updateIndexForReason(const QString &reason)
{
    if (isEnabled())
        updateValidity();
    QVZRIndexingRule::updateIndexForReason(reason);
}

QString QVZREventStoreRule::localizedInvalidityInfo() const
{
    return QVLocalizedStringFromTable(QStringLiteral("No calendars found"), localizationTable());
}

void QVZREventStoreRule::updateValidity()
{
    const bool valid = !QVEventStore(storeFolders()).calendarsForEntityType(entityType()).isEmpty();
    if (valid != m_valid)
        setValid(valid);
}

void QVZREventStoreRule::setValid(bool valid)
{
    changeValue(m_valid, valid, ValidKey);
}

void QVZREventStoreRule::setIncludeReadOnlyCalendars(bool include)
{
    changeValue(m_includeReadOnlyCalendars, include, IncludeReadOnlyCalendarsKey);
}

void QVZREventStoreRule::setCalendarFolders(const QStringList &folders)
{
    changeValue(m_calendarFolders, folders, CalendarFoldersKey);
    const QStringList expanded = expandedCalendarFolders();
    publishFolders(this, &expanded);
    updateIndexObservers();
}

QStringList QVZREventStoreRule::storeFolders() const
{
    QStringList folders = QVEventStore::configuredFolders() + expandedCalendarFolders();
    folders.removeDuplicates();
    return folders;
}

QStringList QVZREventStoreRule::expandedCalendarFolders() const
{
    QStringList folders;
    for (const QString &folder : m_calendarFolders)
        folders.append(stringByExpandingTildeInPath(folder));
    return folders;
}

QVariant QVZREventStoreRule::valueForKey(const QString &key) const
{
    if (key == ValidKey)
        return m_valid;
    if (key == IncludeReadOnlyCalendarsKey)
        return m_includeReadOnlyCalendars;
    if (key == CalendarFoldersKey)
        return m_calendarFolders;
    return QVZRIndexingRule::valueForKey(key);
}

void QVZREventStoreRule::setValueForKey(const QVariant &value, const QString &key)
{
    if (key == ValidKey)
        setValid(value.toBool());
    else if (key == IncludeReadOnlyCalendarsKey)
        setIncludeReadOnlyCalendars(value.toBool());
    else if (key == CalendarFoldersKey)
        setCalendarFolders(value.toStringList());
    else
        QVZRIndexingRule::setValueForKey(value, key);
}

QVariantList QVZREventStoreRule::checkboxConfiguration(const QString &title) const
{
    return {QVariantMap{
        {QStringLiteral("QVZRInspector_CheckboxMatrixTitles"),
         QVariantList{QVLocalizedStringFromTable(title, localizationTable())}},
        {QStringLiteral("QVZRInspector_CheckboxMatrixKeyPaths"), QVariantList{IncludeReadOnlyCalendarsKey}},
    }};
}

QString QVZRCalendarsRule::ruleIconName(const QVariant &) const
{
    return QStringLiteral("CalendarTemplate");
}

QVariantList QVZRCalendarsRule::inspectorUIConfiguration() const
{
    return checkboxConfiguration(QStringLiteral("Include read-only calendars"));
}

QString QVZRReminderListsRule::ruleIconName(const QVariant &) const
{
    return QStringLiteral("ReminderListTemplate");
}

QVariantList QVZRReminderListsRule::inspectorUIConfiguration() const
{
    return checkboxConfiguration(QStringLiteral("Include read-only reminder lists"));
}

} // namespace zinnor
