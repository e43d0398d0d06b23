// The first-run choices of the welcome window: which of the optional factory
// rules a brand-new configuration keeps, and which folder rules besides the
// one for the home folder. The welcome window fills it; the configuration
// reads it once, while it builds the default configuration at the first load.
// A value made with no arguments has chosen nothing.
#pragma once

#include <QStringList>

namespace zinnor {

class QVZRInitialConfiguration
{
public:
    bool remindersRuleEnabled() const { return m_remindersRuleEnabled; }
    void setRemindersRuleEnabled(bool enabled) { m_remindersRuleEnabled = enabled; }
    bool calendarRuleEnabled() const { return m_calendarRuleEnabled; }
    void setCalendarRuleEnabled(bool enabled) { m_calendarRuleEnabled = enabled; }
    bool contactsRuleEnabled() const { return m_contactsRuleEnabled; }
    void setContactsRuleEnabled(bool enabled) { m_contactsRuleEnabled = enabled; }
    bool cloudsDocumentsRuleEnabled() const { return m_cloudsDocumentsRuleEnabled; }
    void setCloudsDocumentsRuleEnabled(bool enabled) { m_cloudsDocumentsRuleEnabled = enabled; }
    bool tagsRuleEnabled() const { return m_tagsRuleEnabled; }
    void setTagsRuleEnabled(bool enabled) { m_tagsRuleEnabled = enabled; }
    // The folders whose factory folder rules are kept.
    const QStringList &folderRulePaths() const { return m_folderRulePaths; }
    void setFolderRulePaths(const QStringList &paths) { m_folderRulePaths = paths; }

private:
    bool m_remindersRuleEnabled = false;
    bool m_calendarRuleEnabled = false;
    bool m_contactsRuleEnabled = false;
    bool m_cloudsDocumentsRuleEnabled = false;
    bool m_tagsRuleEnabled = false;
    QStringList m_folderRulePaths;
};

} // namespace zinnor
