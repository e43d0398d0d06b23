// The stored class names that the compiler cannot check: those of classes in
// a higher library must be the classes' own names, and those that no class
// here carries must stay unknown to the registries (a stored rule of such a
// kind is kept as it was, a scanner of such a name is not warned about).
#include "QVZRActionStoredClassNames.h"
#include "QVZRActionsRule.h"
#include "QVZRAddressBookScanner.h"
#include "QVZRApplicationScanner.h"
#include "QVZRBookmarksRule.h"
#include "QVZRCalculatorAction.h"
#include "QVZRCalculatorTextInputHandler.h"
#include "QVZRCalendarTextInputHandler.h"
#include "QVZRCharacterTextInputHandler.h"
#include "QVZRChromeBookmarkScanner.h"
#include "QVZRChromeTopSitesScanner.h"
#include "QVZRClipboardHistoryAction.h"
#include "QVZRCloudDocumentsRule.h"
#include "QVZRColorTextInputHandler.h"
#include "QVZRContactsRule.h"
#include "QVZRDevelopmentResourcesRule.h"
#include "QVZREjectAction.h"
#include "QVZREmojiRule.h"
#include "QVZREmojiScanner.h"
#include "QVZREventStoreRule.h"
#include "QVZREventStoreScanner.h"
#include "QVZRFileScanner.h"
#include "QVZRFirefoxBookmarkScanner.h"
#include "QVZRGenericTextInputHandler.h"
#include "QVZRHTMLBookmarkScanner.h"
#include "QVZRHistoryPlistScanners.h"
#include "QVZRHistoryRule.h"
#include "QVZRHistorySQLiteScanner.h"
#include "QVZRIndexStoredClassNames.h"
#include "QVZRMetadataQueryScanner.h"
#include "QVZRModelObject.h"
#include "QVZRMountedVolumeScanner.h"
#include "QVZRNetworkLocationScanner.h"
#include "QVZROperaBookmarkScanner.h"
#include "QVZRPinnedApplicationsScanner.h"
#include "QVZRRuleScanners.h"
#include "QVZRSafariBookmarkScanner.h"
#include "QVZRSafariListScanners.h"
#include "QVZRScriptActionTextInputHandler.h"
#include "QVZRSearchTemplateTextInputHandler.h"
#include "QVZRServicesScanner.h"
#include "QVZRSnippetsScanner.h"
#include "QVZRSpotlightTextInputHandler.h"
#include "QVZRStoredClassNames.h"
#include "QVZRSystemSettingsScanner.h"
#include "QVZRTagAction.h"
#include "QVZRTagsRule.h"
#include "QVZRTextInputActions.h"
#include "QVZRTextInputStoredClassNames.h"
#include "QVZRThemesScanner.h"
#include "QVZRURLTextInputHandler.h"
#include "QVZRUserAccountScanner.h"
#include "QVZRWebSearchTextInputHandlers.h"

#include <gtest/gtest.h>

namespace zinnor {

// Pairs each name as it is stored with the name the class reports for itself. The left side is
// either a constant from QVZRStoredClassNames, as for QVZREjectAction, or a literal written out
// here, as for QVZRTagsRule. Neither side is derived from the other in this table, so a class
// whose reported name changes fails its pair. Such a failure means that names in existing stored
// files no longer match the class, so think of those files before adjusting the left side. A class
// that gets a stored name needs a pair of its own here to be covered.
TEST(StoredClassNames, NamesOfClassesInHigherLibrariesAreTheClassesOwnNames)
{
    // A class that every caller sees is named through the class itself; its
    // string is pinned here all the same, as stored files hold it.
    const QList<std::pair<QLatin1StringView, QString>> cases{
        {QVZRStoredClassNames::ActionsRule, QVZRActionsRule::staticClassName()},
        {QVZRStoredClassNames::AddressBookScanner, QVZRAddressBookScanner::staticClassName()},
        {QVZRStoredClassNames::ApplicationScanner, QVZRApplicationScanner::staticClassName()},
        {QVZRStoredClassNames::BookmarksRule, QVZRBookmarksRule::staticClassName()},
        {QLatin1StringView("QVZRCalculatorAction"), QVZRCalculatorAction::staticClassName()},
        {QLatin1StringView("QVZRCalculatorTextInputHandler"), QVZRCalculatorTextInputHandler::staticClassName()},
        {QVZRStoredClassNames::CalendarTextInputHandler, QVZRCalendarTextInputHandler::staticClassName()},
        {QVZRStoredClassNames::AddReminderAction, QVZRAddReminderAction::staticClassName()},
        {QVZRStoredClassNames::ChromeBookmarkScanner, QVZRChromeBookmarkScanner::staticClassName()},
        {QVZRStoredClassNames::ChromeHistoryScanner, QVZRChromeHistoryScanner::staticClassName()},
        {QVZRStoredClassNames::ChromeTopSitesScanner, QVZRChromeTopSitesScanner::staticClassName()},
        {QVZRStoredClassNames::ClipboardHistoryAction, QVZRClipboardHistoryAction::staticClassName()},
        {QLatin1StringView("QVZRContactsRule"), QVZRContactsRule::staticClassName()},
        {QLatin1StringView("QVZRCalendarsRule"), QVZRCalendarsRule::staticClassName()},
        {QLatin1StringView("QVZRReminderListsRule"), QVZRReminderListsRule::staticClassName()},
        {QVZRStoredClassNames::EjectAction, QVZREjectAction::staticClassName()},
        {QLatin1StringView("QVZREmojiRule"), QVZREmojiRule::staticClassName()},
        {QVZRStoredClassNames::EmojiScanner, QVZREmojiScanner::staticClassName()},
        {QVZRStoredClassNames::EventStoreScanner, QVZREventStoreScanner::staticClassName()},
        {QVZRStoredClassNames::FileScanner, QVZRFileScanner::staticClassName()},
        {QVZRStoredClassNames::FirefoxBookmarkScanner, QVZRFirefoxBookmarkScanner::staticClassName()},
        {QVZRStoredClassNames::FirefoxHistoryScanner, QVZRFirefoxHistoryScanner::staticClassName()},
        {QVZRStoredClassNames::HTMLBookmarkScanner, QVZRHTMLBookmarkScanner::staticClassName()},
        {QVZRStoredClassNames::HistoryRule, QVZRHistoryRule::staticClassName()},
        {QVZRStoredClassNames::MetadataQueryScanner, QVZRMetadataQueryScanner::staticClassName()},
        {QVZRStoredClassNames::OmniWebHistoryScanner, QVZROmniWebHistoryScanner::staticClassName()},
        {QVZRStoredClassNames::OperaBookmarkScanner, QVZROperaBookmarkScanner::staticClassName()},
        {QVZRStoredClassNames::SafariBookmarkScanner, QVZRSafariBookmarkScanner::staticClassName()},
        {QVZRStoredClassNames::SafariCloudTabsScanner, QVZRSafariCloudTabsScanner::staticClassName()},
        {QVZRStoredClassNames::SafariHistoryPlistScanner, QVZRSafariHistoryPlistScanner::staticClassName()},
        {QVZRStoredClassNames::SafariHistorySQLiteScanner, QVZRSafariHistorySQLiteScanner::staticClassName()},
        {QVZRStoredClassNames::SafariReadingListScanner, QVZRSafariReadingListScanner::staticClassName()},
        {QVZRStoredClassNames::SafariTopSitesScanner, QVZRSafariTopSitesScanner::staticClassName()},
        {QLatin1StringView("QVZRScriptActionTextInputHandler"), QVZRScriptActionTextInputHandler::staticClassName()},
        {QLatin1StringView("QVZRSearchDictCCTextInputHandler"), QVZRSearchDictCCTextInputHandler::staticClassName()},
        {QLatin1StringView("QVZRSearchGoogleTextInputHandler"), QVZRSearchGoogleTextInputHandler::staticClassName()},
        {QVZRStoredClassNames::SearchTemplateTextInputHandler, QVZRSearchTemplateTextInputHandler::staticClassName()},
        {QLatin1StringView("QVZRSearchWikimediaTextInputHandler"),
         QVZRSearchWikimediaTextInputHandler::staticClassName()},
        {QVZRStoredClassNames::SystemSettingsScanner, QVZRSystemSettingsScanner::staticClassName()},
        {QLatin1StringView("QVZRCharacterTextInputHandler"), QVZRCharacterTextInputHandler::staticClassName()},
        {QLatin1StringView("QVZRColorTextInputHandler"), QVZRColorTextInputHandler::staticClassName()},
        {QLatin1StringView("QVZRGenericTextInputHandler"), QVZRGenericTextInputHandler::staticClassName()},
        {QLatin1StringView("QVZRSpotlightTextInputHandler"), QVZRSpotlightTextInputHandler::staticClassName()},
        {QVZRStoredClassNames::TagAction, QVZRTagAction::staticClassName()},
        {QVZRStoredClassNames::ThemesScanner, QVZRThemesScanner::staticClassName()},
        {QVZRStoredClassNames::URLTextInputHandler, QVZRURLTextInputHandler::staticClassName()},
        {QLatin1StringView("QVZRTagsRule"), QVZRTagsRule::staticClassName()},
        {QLatin1StringView("QVZRCloudDocumentsRule"), QVZRCloudDocumentsRule::staticClassName()},
        {QLatin1StringView("QVZRDevelopmentResourcesRule"), QVZRDevelopmentResourcesRule::staticClassName()},
    };
    // The view becomes a QString so that both sides have the same type and a failure prints both
    // names in full. EXPECT_EQ carries on after a mismatch, so one run reports every pair that
    // differs. The comparison is exact, including upper and lower case: "QVZREmojiRule" and
    // "QVZREMojiRule" would be two different names.
    for (const auto &[stored, actual] : cases)
        EXPECT_EQ(QString(stored), actual);
}

// Looks at the registry from both sides. The first loop takes the listed kinds and expects that
// they are not registered and that no object can be made from them. The second takes seven rule
// classes and expects an object for each. Without the second loop, a registry that knew no class
// at all would pass. If a listed kind later gets a class, the first loop fails until the name
// leaves RuleKindsWithoutClass.
TEST(StoredClassNames, RuleKindsWithoutClassAreNoModelClassesAndStayUnknown)
{
    for (const QLatin1StringView name : QVZRStoredClassNames::RuleKindsWithoutClass) {
        // The two checks below do not mention the name, so the trace adds it to their failure
        // messages for this round of the loop. data() passes a bare pointer without the length, so
        // the names in the list have to be zero terminated.
        SCOPED_TRACE(name.data());
        EXPECT_FALSE(QVZRModelObject::isModelClass(name));
        // Asks the factory as well as the registry query above, since a name could be refused by
        // one and accepted by the other. The expected answer for an unknown kind is a null
        // pointer, which callers that read stored rules have to allow for.
        EXPECT_EQ(QVZRModelObject::modelObjectWithConfiguration(name, nullptr, {}), nullptr);
    }
    // The rule kinds that are classes here resolve as before.
    for (const QString &name : {QVZRBookmarksRule::staticClassName(), QVZRHistoryRule::staticClassName(),
                                QVZRActionsRule::staticClassName(), QVZRContactsRule::staticClassName(),
                                QVZRCalendarsRule::staticClassName(), QVZRReminderListsRule::staticClassName(),
                                QVZREmojiRule::staticClassName()}) {
        // An empty configuration is enough for these kinds: each has to come into being without
        // any stored values.
        const auto made = QVZRModelObject::modelObjectWithConfiguration(name, nullptr, {});
        // Has to be fatal, as the next line dereferences the object. It ends the test at the first
        // name that gives none, so the names after it are not tried in that run; the message tells
        // which one it was.
        ASSERT_TRUE(made) << name.toStdString();
        // Asks the object and not the registry, so that a name that leads to an object of some
        // other class is noticed too.
        EXPECT_EQ(made->className(), name);
    }
}

// Makes sure that the list of names without a class and the classes themselves do not overlap.
// Unlike the rule test above it asks no registry: it compares strings with the names gathered
// below. A name found in both places would mean that a scanner which does exist is being treated
// as one that does not, and it then has to leave ScannersWithoutClass.
TEST(StoredClassNames, ScannersWithoutClassAreNoneOfTheScannerClasses)
{
    // Kept by hand, base class included. The test can only notice a clash with a name that stands
    // here, so a new scanner class has to be added for the check to reach it. Taking the names
    // from staticClassName() instead of literals lets the list follow a class whose name changes.
    const QStringList scanners{
        QVZRIndexScannerBase::staticClassName(),
        QVZRApplicationScanner::staticClassName(),
        QVZRFileScanner::staticClassName(),
        QVZRAddressBookScanner::staticClassName(),
        QVZREngineCategoryScanner::staticClassName(),
        QVZREngineSearchTemplatesScanner::staticClassName(),
        QVZRThemesScanner::staticClassName(),
        QVZRChromeBookmarkScanner::staticClassName(),
        QVZRChromeHistoryScanner::staticClassName(),
        QVZRFirefoxBookmarkScanner::staticClassName(),
        QVZRFirefoxHistoryScanner::staticClassName(),
        QVZRHTMLBookmarkScanner::staticClassName(),
        QVZRSafariBookmarkScanner::staticClassName(),
        QVZRServicesScanner::staticClassName(),
        QVZRWorkflowScanner::staticClassName(),
        QVZRUserAccountScanner::staticClassName(),
        QVZRNetworkLocationScanner::staticClassName(),
        QVZRSystemSettingsScanner::staticClassName(),
        QVZRSnippetsScanner::staticClassName(),
        QVZRMountedVolumeScanner::staticClassName(),
        QVZRPinnedApplicationsScanner::staticClassName(),
        QVZREmojiScanner::staticClassName(),
        QVZREventStoreScanner::staticClassName(),
        QVZRMetadataQueryScanner::staticClassName(),
    };
    // contains() compares whole strings and minds upper and lower case, so a name that merely
    // begins like one of the classes is no match. The name is printed because the failed condition
    // alone would only say "true".
    for (const QLatin1StringView name : QVZRStoredClassNames::ScannersWithoutClass)
        EXPECT_FALSE(scanners.contains(name)) << name.data();
}

} // namespace zinnor
