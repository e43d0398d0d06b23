// The stored class names that the compiler cannot check: those of classes in
// a higher library must be the classes' own names, and those that no class
// here carries must stay unknown to the registries (a stored rule of such a
// kind is kept as it was, a scanner of such a name is not warned about).
#include "QVZRActionsRule.h"
#include "QVZRAddressBookScanner.h"
#include "QVZRApplicationScanner.h"
#include "QVZRBookmarksRule.h"
#include "QVZRContactsRule.h"
#include "QVZRDockScanner.h"
#include "QVZREventStoreRule.h"
#include "QVZREventStoreScanner.h"
#include "QVZRCalculatorAction.h"
#include "QVZRCalculatorTextInputHandler.h"
#include "QVZRCalendarTextInputHandler.h"
#include "QVZRCharacterTextInputHandler.h"
#include "QVZRColorTextInputHandler.h"
#include "QVZRChromeBookmarkScanner.h"
#include "QVZRChromeTopSitesScanner.h"
#include "QVZRClipboardHistoryAction.h"
#include "QVZREjectAction.h"
#include "QVZREmojiRule.h"
#include "QVZREmojiScanner.h"
#include "QVZRFileScanner.h"
#include "QVZRFirefoxBookmarkScanner.h"
#include "QVZRGenericTextInputHandler.h"
#include "QVZRHTMLBookmarkScanner.h"
#include "QVZRHistoryPlistScanners.h"
#include "QVZRHistoryRule.h"
#include "QVZRHistorySQLiteScanner.h"
#include "QVZRMetadataQueryScanner.h"
#include "QVZRModelObject.h"
#include "QVZRMountedVolumeScanner.h"
#include "QVZRNetworkLocationScanner.h"
#include "QVZROperaBookmarkScanner.h"
#include "QVZRRuleScanners.h"
#include "QVZRSafariBookmarkScanner.h"
#include "QVZRSafariListScanners.h"
#include "QVZRScriptActionTextInputHandler.h"
#include "QVZRSearchTemplateTextInputHandler.h"
#include "QVZRServicesScanner.h"
#include "QVZRSnippetsScanner.h"
#include "QVZRStoredClassNames.h"
#include "QVZRSpotlightTextInputHandler.h"
#include "QVZRSystemSettingsScanner.h"
#include "QVZRTagAction.h"
#include "QVZRTextInputActions.h"
#include "QVZRThemesScanner.h"
#include "QVZRURLTextInputHandler.h"
#include "QVZRUserAccountScanner.h"
#include "QVZRWebSearchTextInputHandlers.h"

#include <gtest/gtest.h>

TEST(StoredClassNames, NamesOfClassesInHigherLibrariesAreTheClassesOwnNames)
{
    const QList<std::pair<QLatin1StringView, QString>> cases{
        {QVZRStoredClassNames::ActionsRule, QVZRActionsRule::staticClassName()},
        {QVZRStoredClassNames::AddressBookScanner, QVZRAddressBookScanner::staticClassName()},
        {QVZRStoredClassNames::ApplicationScanner, QVZRApplicationScanner::staticClassName()},
        {QVZRStoredClassNames::BookmarksRule, QVZRBookmarksRule::staticClassName()},
        {QVZRStoredClassNames::CalculatorAction, QVZRCalculatorAction::staticClassName()},
        {QVZRStoredClassNames::CalculatorTextInputHandler, QVZRCalculatorTextInputHandler::staticClassName()},
        {QVZRStoredClassNames::CalendarTextInputHandler, QVZRCalendarTextInputHandler::staticClassName()},
        {QVZRStoredClassNames::AddReminderAction, QVZRAddReminderAction::staticClassName()},
        {QVZRStoredClassNames::ChromeBookmarkScanner, QVZRChromeBookmarkScanner::staticClassName()},
        {QVZRStoredClassNames::ChromeHistoryScanner, QVZRChromeHistoryScanner::staticClassName()},
        {QVZRStoredClassNames::ChromeTopSitesScanner, QVZRChromeTopSitesScanner::staticClassName()},
        {QVZRStoredClassNames::ClipboardHistoryAction, QVZRClipboardHistoryAction::staticClassName()},
        {QVZRStoredClassNames::ContactsRule, QVZRContactsRule::staticClassName()},
        {QVZRStoredClassNames::CalendarsRule, QVZRCalendarsRule::staticClassName()},
        {QVZRStoredClassNames::ReminderListsRule, QVZRReminderListsRule::staticClassName()},
        {QVZRStoredClassNames::EjectAction, QVZREjectAction::staticClassName()},
        {QVZRStoredClassNames::EmojiRule, QVZREmojiRule::staticClassName()},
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
        {QVZRStoredClassNames::ScriptActionTextInputHandler, QVZRScriptActionTextInputHandler::staticClassName()},
        {QVZRStoredClassNames::SearchDictCCTextInputHandler, QVZRSearchDictCCTextInputHandler::staticClassName()},
        {QVZRStoredClassNames::SearchGoogleTextInputHandler, QVZRSearchGoogleTextInputHandler::staticClassName()},
        {QVZRStoredClassNames::SearchTemplateTextInputHandler, QVZRSearchTemplateTextInputHandler::staticClassName()},
        {QVZRStoredClassNames::SearchWikimediaTextInputHandler,
         QVZRSearchWikimediaTextInputHandler::staticClassName()},
        {QVZRStoredClassNames::SystemSettingsScanner, QVZRSystemSettingsScanner::staticClassName()},
        {QVZRStoredClassNames::CharacterTextInputHandler, QVZRCharacterTextInputHandler::staticClassName()},
        {QVZRStoredClassNames::ColorTextInputHandler, QVZRColorTextInputHandler::staticClassName()},
        {QVZRStoredClassNames::GenericTextInputHandler, QVZRGenericTextInputHandler::staticClassName()},
        {QVZRStoredClassNames::SpotlightTextInputHandler, QVZRSpotlightTextInputHandler::staticClassName()},
        {QVZRStoredClassNames::TagAction, QVZRTagAction::staticClassName()},
        {QVZRStoredClassNames::ThemesScanner, QVZRThemesScanner::staticClassName()},
        {QVZRStoredClassNames::URLTextInputHandler, QVZRURLTextInputHandler::staticClassName()},
    };
    for (const auto &[stored, actual] : cases)
        EXPECT_EQ(QString(stored), actual);
}

TEST(StoredClassNames, RuleKindsWithoutClassAreNoModelClassesAndStayUnknown)
{
    for (const QLatin1StringView name : QVZRStoredClassNames::RuleKindsWithoutClass) {
        SCOPED_TRACE(name.data());
        EXPECT_FALSE(QVZRModelObject::isModelClass(name));
        EXPECT_EQ(QVZRModelObject::modelObjectWithConfiguration(name, nullptr, {}), nullptr);
    }
    // The rule kinds that are classes here resolve as before.
    for (const QString &name : {QVZRBookmarksRule::staticClassName(), QVZRHistoryRule::staticClassName(),
                                QVZRActionsRule::staticClassName(), QVZRContactsRule::staticClassName(),
                                QVZRCalendarsRule::staticClassName(), QVZRReminderListsRule::staticClassName(),
                                QVZREmojiRule::staticClassName()}) {
        const auto made = QVZRModelObject::modelObjectWithConfiguration(name, nullptr, {});
        ASSERT_TRUE(made) << name.toStdString();
        EXPECT_EQ(made->className(), name);
    }
}

TEST(StoredClassNames, ScannersWithoutClassAreNoneOfTheScannerClasses)
{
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
        QVZRDockScanner::staticClassName(),
        QVZREmojiScanner::staticClassName(),
        QVZREventStoreScanner::staticClassName(),
        QVZRMetadataQueryScanner::staticClassName(),
    };
    for (const QLatin1StringView name : QVZRStoredClassNames::ScannersWithoutClass)
        EXPECT_FALSE(scanners.contains(name)) << name.data();
}
