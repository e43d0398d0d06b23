/*
 * Records a use of an item in up to three places: the habits store, the recent items and the
 * feature counts, each with its own condition, so one may be written while another is skipped. The
 * abbreviation and the subsearch items are read from the item list manager during the call, so a
 * use has to be registered while they still describe how the item was chosen. Assigning an
 * abbreviation goes through the same store, but in two halves: assignAbbreviation() checks the
 * item and attaches a text input handler, and that handler's callback writes the result through
 * commitAbbreviation().
 */
#include "QVZRHabitRegistration.h"

#include "QVAbbreviationMatcher.h"
#include "QVFile.h"
#include "QVModalAlert.h"
#include "QVSearchCharacters.h"
#include "QVStringFormat.h"
#include "QVZRAbbreviationTextInputHandler.h"
#include "QVZRAppInfoCache.h"
#include "QVZRConfiguration.h"
#include "QVZRHabitsStore.h"
#include "QVZRIndexingRule.h"
#include "QVZRItem.h"
#include "QVZRItemListManager.h"
#include "QVZRKeyHandlingTarget.h"
#include "QVZRMultipleSelectionItem.h"
#include "QVZRRecentItems.h"
#include "QVZRRecentItemsRule.h"
#include "QVZRShellStrings.h"
#include "QVZRTextInputHandler.h"

#include <QTimer>

namespace zinnor {

namespace {

void runOKAlert(const QString &message, const QString &info)
{
    QVAlertRequest request;
    request.messageText = message;
    request.informativeText = info;
    request.buttonTitles = {QVZRShellString(QStringLiteral("OK"))};
    QVRunModalAlert(request);
}

} // namespace

// A null result means that the use is not counted; registerHabitsForItem() tests for it. Fixed
// features are returned without a look at the item, so they count even when item is null.
QString QVZRFeatureKeyForHabitReason(quint64 reason, const QVZRItem *item)
{
    switch (reason) {
    case QVZRHabitReasonBrowsing:
        return QStringLiteral("Browsing");
    case QVZRHabitReasonFileContentBrowsing:
        return QStringLiteral("FileContentBrowsing");
    case QVZRHabitReasonAppendPrepend:
    case QVZRHabitReasonDuplicate:
    case QVZRHabitReasonGetInfo:
    case QVZRHabitReasonNewFolder:
    case QVZRHabitReasonNewFolderWithSelection:
    case QVZRHabitReasonRename:
        return QStringLiteral("FileOperations");
    case QVZRHabitReasonInfoBrowsing:
        return QStringLiteral("InfoBrowsing");
    case QVZRHabitReasonExpertBrowsing:
        return QStringLiteral("UnixExpertBrowsing");
    // These reasons count nothing, even when the item has a feature key of its own.
    case QVZRHabitReasonTextInputCommitted:
    case QVZRHabitReasonOpenTerminalHere:
    case QVZRHabitReasonRunTerminalCommandHere:
    case QVZRHabitReasonRunTerminalCommandWith:
        return QString();
    default:
        // The reason is a plain number, so it may lie outside the enumeration. The bound relies on
        // ExpertBrowsing (25) being its highest value: reason 26 gives null, while Copy (3) gives
        // the item's own key, or null without an item. A reason added above 25 needs this bound
        // moved.
        if (reason > QVZRHabitReasonExpertBrowsing || !item)
            return QString();
        return item->featureKey();
    }
}

// The target is held by reference and the store by plain pointer, so both must outlive this
// object; the item list manager is shared.
QVZRHabitRegistration::QVZRHabitRegistration(QVZRKeyHandlingTarget &target,
                                             std::shared_ptr<QVZRItemListManager> itemListManager,
                                             QVZRHabitsStore *habits)
    : m_target(target)
    , m_itemListManager(std::move(itemListManager))
    , m_habits(habits)
{ }

QVZRHabitsStore &QVZRHabitRegistration::habits() const
{
    return m_habits ? *m_habits : QVZRHabitsStore::sharedStore();
}

// Accepts a null item: the indication is still cleared and a fixed feature still counted, but no
// habit or recent item is recorded.
void QVZRHabitRegistration::registerHabitsForItem(const std::shared_ptr<QVZRItem> &item, quint64 reason)
{
    m_target.setShowsInstantSendIndication(false);
    // A multiple selection gets no icon refresh and learns no habit, but still takes part in the
    // recent items and the feature count below.
    if (item && !dynamic_cast<const QVZRMultipleSelectionItem *>(item.get())) {
        item->setNeedsRefreshIcon();
        const QString path = item->path();
        if (!path.isEmpty()) {
            const std::shared_ptr<QVFile> file = QVFile::fileWithPath(path);
            if (file && file->isApplication())
                QVZRAppInfoCache::sharedCache().refreshInfoForApplication(path);
        }
        // The test is for a null key, so an item without a key learns nothing;
        // shouldRegisterHabits() can refuse even when there is a key.
        const QString key = item->habitsRegistrationKey();
        if (!key.isNull() && item->shouldRegisterHabits()) {
            const QString abbreviation = m_itemListManager->abbreviation();
            const bool browsing = reason == QVZRHabitReasonBrowsing || reason == QVZRHabitReasonFileContentBrowsing
                || reason == QVZRHabitReasonInfoBrowsing || reason == QVZRHabitReasonExpertBrowsing;
            // Browsing without an abbreviation teaches nothing.
            if (!(browsing && abbreviation.isEmpty())) {
                // The list is a local copy that lives until the end of this block. The store gets
                // its address during a subsearch and null otherwise, which keeps "no subsearch"
                // apart from a subsearch with an empty list.
                const QVZRItemList subsearch
                    = m_itemListManager->isSubsearchInProgress() ? m_itemListManager->items() : QVZRItemList();
                // Both flags are false for an ordinary use: it is neither a custom shortcut nor
                // given the top rank, unlike the call in commitAbbreviation().
                habits().registerObjectKey(
                    key, abbreviation, m_itemListManager->isSubsearchInProgress() ? &subsearch : nullptr, false, false);
                if (!abbreviation.isEmpty()) {
                    const std::weak_ptr<QVZRItemListManager> manager = m_itemListManager;
                    // The reset waits for the next pass of the event loop because callers may
                    // still read the abbreviation: assignAbbreviationFromMenu() registers the use
                    // first and then hands the same abbreviation to the text input handler. The
                    // weak pointer lets the manager be destroyed before the timer fires.
                    QTimer::singleShot(0, [manager] {
                        if (const auto strong = manager.lock())
                            strong->resetAbbreviation();
                    });
                }
            }
        }
    }
    if (item && item->shouldAddToRecentItems()) {
        QVZRRecentItems::sharedInstance().addItem(item);
        QVZRRecentItemsRule::noteUsageOfItem(item);
    }
    const QString feature = QVZRFeatureKeyForHabitReason(reason, item.get());
    if (!feature.isEmpty())
        habits().incrementAccessCountForFeature(feature);
}

void QVZRHabitRegistration::registerHabitsForSelectedItem(quint64 reason)
{
    registerHabitsForItem(m_itemListManager->selectedItem(), reason);
}

bool QVZRHabitRegistration::canAssignAbbreviation() const
{
    return !m_itemListManager->isSendToInProgress();
}

void QVZRHabitRegistration::assignAbbreviation()
{
    if (!canAssignAbbreviation()) {
        m_target.beep();
        return;
    }
    const std::shared_ptr<QVZRItem> selected = m_itemListManager->selectedItem();
    // The item assigned to is the one the configuration holds for the selection, not the selected
    // object itself. No selection, no initialized configuration and no such member all end in the
    // same alert.
    const std::shared_ptr<QVZRItem> item = selected && QVZRConfiguration::isConfigurationInitialized()
        ? QVZRConfiguration::sharedConfiguration().member(selected)
        : nullptr;
    if (!item) {
        runOKAlert(QVZRShellString(QStringLiteral("_assignAbbreviationNotApplicableAlertMessage")),
                   QVZRShellString(QStringLiteral("_assignAbbreviationNotApplicableAlertInfo")));
        return;
    }
    // An item whose rule is searched only in a subsearch could not be reached by the abbreviation,
    // so it is refused with the rule's name. Rule items are exempt, and so are items whose
    // indexing rule is not a QVZRIndexingRule, for which the cast gives null.
    const auto rule = std::dynamic_pointer_cast<QVZRIndexingRule>(item->indexingRule());
    if (!item->isRuleItem() && rule && rule->subsearchOnly()) {
        runOKAlert(
            QVZRShellString(QStringLiteral("_itemNotAccessibleViaAbbreviationSearchAlertMessage")),
            QVStringWithFormat(QVZRShellString(QStringLiteral("_itemNotAccessibleViaAbbreviationSearchAlertInfo %@")),
                               {rule->name()}));
        return;
    }
    // The callback captures the store and not this object, so it depends only on the store still
    // existing when the user commits.
    QVZRHabitsStore &store = habits();
    m_target.attachTextInputHandler(QVZRAbbreviationTextInputHandler::handlerForItem(
        item, m_itemListManager->abbreviation(),
        [&store](const std::shared_ptr<QVZRItem> &assigned, const QString &typed) {
            commitAbbreviation(store, assigned, typed);
        }));
}

void QVZRHabitRegistration::assignAbbreviationFromMenu()
{
    registerHabitsForSelectedItem(QVZRHabitReasonAssignAbbreviation);
    assignAbbreviation();
}

void QVZRHabitRegistration::commitAbbreviation(QVZRHabitsStore &habits, const std::shared_ptr<QVZRItem> &item,
                                               const QString &typed)
{
    if (!item)
        return;
    // The typed text is converted before it is tested, so input that leaves no abbreviation
    // characters stores nothing and keeps earlier assignments.
    const QString abbreviation = abbreviationString(typed);
    if (abbreviation.isEmpty())
        return;
    // The matcher walks a range, so the one search string is wrapped in a list; a value coming
    // back means that the abbreviation already matches the name.
    const QStringList candidates{item->searchString()};
    auto position = candidates.cbegin();
    const bool matches = objectForAbbreviation(position, candidates.cend(), abbreviation).has_value();
    // Stored before the search characters are invalidated, so that characters built afterwards can
    // include the new shortcut.
    habits.registerObjectKey(item->habitsRegistrationKey(), abbreviation, nullptr, !matches, true);
    // The shortcut joins the item's search characters, in front.
    if (!matches)
        item->invalidateSearchCharacters();
}

} // namespace zinnor
