// The web search actions: their languages and names, their addresses, and
// several searched for one text at once through their handlers (faked here:
// the search handlers live in the text input library).
#include "ActionsTestSupport.h"
#include "QVZRBuiltInActions.h"
#include "QVZRItemFactories.h"
#include "QVZRTextInputHandler.h"
#include "QVZRTextInputHandlers.h"
#include "QVZRWebSearchActionHandlerForMultipleSelection.h"
#include "QVZRWebSearchActions.h"
#include "QVZRWebSearchTextInputHandlers.h"

#include <QLocale>

namespace zinnor {

namespace {

// One committed search: which action it came from, as a resource locator or else a class name, and
// the text it was given.
struct Search
{
    QString action;
    QString text;
};

// Records each commit as the page its search would open.
class RecordingHandler : public QVZRTextInputHandler
{
public:
    // The list is borrowed, not owned: it belongs to the factory that makes the handler, which
    // therefore has to outlive it.
    RecordingHandler(std::shared_ptr<QVZRItem> item, QList<Search> *searches)
        : QVZRTextInputHandler(std::move(item))
        , m_searches(searches)
    { }
    quint64 commitTextInputWithString(const QString &string, QVZRLaunchOptions, QVZRItemList *) override
    {
        // An action without a resource locator is told by its class name. Google is recorded as
        // its class name, German Wikipedia as "de.wikipedia", so two wikis of the same class stay
        // distinguishable.
        m_searches->append(
            {item()->resourceLocator().isEmpty() ? item()->className() : item()->resourceLocator(), string});
        return QVZRTextInputCommitHideApplication;
    }

private:
    QList<Search> *m_searches;
};

// Hands out recording handlers for the Google and Wikimedia class names and leaves other names to
// the base factory. The handlers it makes all write to one list, so the order of commits across
// different actions can be checked.
class SearchHandlers : public QVZRTextInputHandlerFactory
{
public:
    std::shared_ptr<QVZRTextInputHandler> handlerWithClassName(const QString &className,
                                                               const std::shared_ptr<QVZRItem> &item) override
    {
        if (className == QVZRSearchGoogleTextInputHandler::staticClassName()
            || className == QVZRSearchWikimediaTextInputHandler::staticClassName())
            return std::make_shared<RecordingHandler>(item, &searches);
        return QVZRTextInputHandlerFactory::handlerWithClassName(className, item);
    }
    // Public so that a test can read it after the run. The handlers keep its address, so the
    // factory must stay where it is while they live.
    QList<Search> searches;
};

class WebSearchActions : public ActionsTest
{
protected:
    // The base fixture is set up first, then the locale is pinned: the expected names are English
    // and the scanner's list of wikis follows the default locale, so the machine's own setting
    // must not show through.
    void SetUp() override
    {
        ActionsTest::SetUp();
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    }
    void TearDown() override
    {
        // Runs even when an ASSERT ended the test early. Without it the next test would find this
        // one's handlers, and the test that expects a search to fail for want of a handler depends
        // on there being none.
        QVZRTextInputHandlerFactory::setSharedFactory(nullptr);
        QLocale::setDefault(QLocale::system());
        ActionsTest::TearDown();
    }
    // Makes the action for one wiki in one language, such as "wikipedia" and "de", under the
    // fixture's rule.
    std::shared_ptr<QVZRSearchWikimediaAction> wiki(const char *name, const char *language)
    {
        return QVZRSearchWikimediaAction::actionWithParent(rule, QString::fromLatin1(name),
                                                           QString::fromLatin1(language));
    }
};

TEST_F(WebSearchActions, LanguagesAreEnglishAndTheFirstOtherPreferredOne)
{
    // Each row gives the preferred languages and the expected result. English comes first wherever
    // it was preferred, and at most one more follows: fr, de, en gives en, fr and drops de.
    // Regions are cut off, so en-GB and en-US are both en and add nothing, while de-CH counts as
    // de. An empty list still gives en.
    const struct
    {
        QStringList preferred;
        QStringList languages;
    } cases[] = {
        {{QStringLiteral("en")}, {QStringLiteral("en")}},
        {{QStringLiteral("fr"), QStringLiteral("de"), QStringLiteral("en")},
         {QStringLiteral("en"), QStringLiteral("fr")}},
        {{QStringLiteral("en-GB"), QStringLiteral("en-US")}, {QStringLiteral("en")}},
        {{QStringLiteral("de-CH"), QStringLiteral("fr")}, {QStringLiteral("en"), QStringLiteral("de")}},
        {{}, {QStringLiteral("en")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QVZRSearchWikimediaAction::languagesForPreferredLanguages(c.preferred), c.languages)
            << qPrintable(c.preferred.join(u','));
}

TEST_F(WebSearchActions, WikimediaNamesAndAddresses)
{
    const auto german = wiki("wikipedia", "de");
    // The locator is the language code, a dot and the wiki, which is also how the host name in the
    // address below begins.
    EXPECT_EQ(german->resourceLocator(), QStringLiteral("de.wikipedia"));
    EXPECT_EQ(german->languageCode(), QStringLiteral("de"));
    EXPECT_EQ(german->wiki(), QStringLiteral("wikipedia"));
    EXPECT_EQ(german->wikiName(), QStringLiteral("Wikipedia"));
    EXPECT_EQ(german->wikiURLString(), QStringLiteral("https://de.wikipedia.org/"));
    // The displayed name spells the language out in English and in the language itself, while the
    // non-localized name carries just the code.
    EXPECT_EQ(german->originalName(), QStringLiteral("Wikipedia German (Deutsch)"));
    EXPECT_EQ(german->nonLocalizedActionName(), QStringLiteral("Wikipedia (de)"));
    EXPECT_EQ(german->revealActionName(), QStringLiteral("Open Wikipedia Homepage"));
    EXPECT_EQ(german->iconName(false), QStringLiteral("Wikipedia"));

    // English is the plain case: neither name mentions the language.
    const auto english = wiki("wiktionary", "en");
    EXPECT_EQ(english->originalName(), QStringLiteral("Wiktionary"));
    EXPECT_EQ(english->nonLocalizedActionName(), QStringLiteral("Wiktionary"));
    // The same wiki in two languages must count as two items.
    EXPECT_NE(english->itemIdentifier(), wiki("wiktionary", "de")->itemIdentifier());
    // A code no one knows keeps the code.
    EXPECT_EQ(wiki("wikiquote", "qqx")->originalName(), QStringLiteral("Wikiquote (qqx)"));
}

TEST_F(WebSearchActions, ServicesShareTheWebSearchCategory)
{
    const auto google = QVZRAction::actionWithParent<QVZRSearchGoogleAction>(rule);
    const auto dictionary = QVZRAction::actionWithParent<QVZRSearchDictCCAction>(rule);
    // The three actions have different types, and a braced list needs a single element type, hence
    // the casts to the common base.
    for (const std::shared_ptr<QVZRWebSearchAction> &action :
         {std::static_pointer_cast<QVZRWebSearchAction>(google),
          std::static_pointer_cast<QVZRWebSearchAction>(dictionary),
          std::static_pointer_cast<QVZRWebSearchAction>(wiki("wikipedia", "fr"))}) {
        EXPECT_EQ(action->actionCategory(), QStringLiteral("web-search"));
        // Sharing one handler class is what lets a mixed selection, such as Google with a wiki, be
        // searched for together.
        EXPECT_EQ(action->actionHandlerClassForMultipleSelection(),
                  QVZRWebSearchActionHandlerForMultipleSelection::staticClassName());
        EXPECT_TRUE(action->canBeRevealed());
        EXPECT_TRUE(action->allowsInstantReuseOfLastTextInputString());
    }
    EXPECT_EQ(google->homePageURLString(), QStringLiteral("https://www.google.com/"));
    EXPECT_EQ(google->revealActionName(), QStringLiteral("Open Google Homepage"));
    EXPECT_EQ(dictionary->nonLocalizedActionName(), QStringLiteral("Search dict.cc"));
    EXPECT_EQ(dictionary->homePageURLString(), QStringLiteral("https://www.dict.cc/"));
    EXPECT_EQ(dictionary->revealActionName(), QStringLiteral("Open dict.cc Homepage"));
}

TEST_F(WebSearchActions, WithoutItsHandlerASearchBeepsAndSaysSo)
{
    // Has to exist before the action is opened, or the message would be missed.
    QVTest::LogCapture log;
    const auto google = QVZRAction::actionWithParent<QVZRSearchGoogleAction>(rule);
    // No factory was installed in this test, so the handler class the action names cannot be made
    // and the search fails instead of asking for text.
    EXPECT_EQ(google->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseFailed);
    EXPECT_EQ(log.count(QStringLiteral("no text input for QVZRSearchGoogleTextInputHandler")), 1);
}

TEST_F(WebSearchActions, TwoSearchesSelectedTogetherSearchForOneText)
{
    // The test keeps its own pointer to the factory in order to read the recorded searches
    // afterwards.
    auto handlers = std::make_shared<SearchHandlers>();
    QVZRTextInputHandlerFactory::setSharedFactory(handlers);
    const auto google = QVZRAction::actionWithParent<QVZRSearchGoogleAction>(rule);
    // Opened alone and without text, the action asks for it. Nothing is committed yet, which the
    // count of two further down confirms.
    EXPECT_EQ(google->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseEnterText);

    // The selection order matters: the searches are expected in the same order, Google first.
    const QVZRItemList selected{google, wiki("wikipedia", "de")};
    const auto text = QVZRItemFactories::itemWithString(QStringLiteral("zinc"));
    EXPECT_EQ(QVZRWebSearchActionHandlerForMultipleSelection::openItems(selected, nullptr, text, 0, nullptr),
              QVZRActionResponseDone);
    // An ASSERT, because at() below must not be reached with a shorter list.
    ASSERT_EQ(handlers->searches.size(), 2);
    EXPECT_EQ(handlers->searches.at(0).action, QVZRSearchGoogleAction::staticClassName());
    EXPECT_EQ(handlers->searches.at(1).action, QStringLiteral("de.wikipedia"));
    EXPECT_EQ(handlers->searches.at(0).text, QStringLiteral("zinc"));
    EXPECT_EQ(handlers->searches.at(1).text, QStringLiteral("zinc"));
}

TEST_F(WebSearchActions, ScannerListsEachWikiInEachLanguage)
{
    QVZRBuiltInActions::registerClasses();
    // A new scanner is made for each call, so the second scan reflects the changed locale and not
    // items kept from the first.
    const auto scanned = [this] {
        const auto scanner = QVZRIndexScannerBase::make<QVZRActionScanner>(rule);
        EXPECT_TRUE(scanner->scanItems(nullptr, false, nullptr, nullptr));
        QStringList locators;
        for (const auto &item : scanner->items()) {
            // The scanner lists other built-in actions as well; the cast keeps the wikis alone.
            if (std::dynamic_pointer_cast<QVZRSearchWikimediaAction>(item))
                locators.append(item->resourceLocator());
        }
        return locators;
    };
    // Three wikis in one language make three items.
    EXPECT_EQ(scanned(), (QStringList{"en.wikipedia", "en.wiktionary", "en.wikiquote"}));
    // German as a second language doubles that to six: grouped by wiki, English before German
    // within each, and the region CH dropped.
    QLocale::setDefault(QLocale(QStringLiteral("de_CH")));
    EXPECT_EQ(scanned(),
              (QStringList{"en.wikipedia", "de.wikipedia", "en.wiktionary", "de.wiktionary", "en.wikiquote",
                           "de.wikiquote"}));
}

} // namespace

TEST_F(WebSearchActions, WithTheTextInputLibrarysHandlersEverySearchTakesText)
{
    // Replaces the fakes used above with the library's own handlers; TearDown removes them again.
    QVZRInstallTextInputHandlers();
    const auto google = QVZRAction::actionWithParent<QVZRSearchGoogleAction>(rule);
    const auto dictionary = QVZRAction::actionWithParent<QVZRSearchDictCCAction>(rule);
    const auto wikipedia = wiki("wikipedia", "fr");
    for (const std::shared_ptr<QVZRWebSearchAction> &action :
         {std::static_pointer_cast<QVZRWebSearchAction>(google),
          std::static_pointer_cast<QVZRWebSearchAction>(dictionary),
          std::static_pointer_cast<QVZRWebSearchAction>(wikipedia)}) {
        EXPECT_EQ(action->openInDisplayContext(nullptr, nullptr, 0, nullptr), QVZRActionResponseEnterText);
        const auto handler = action->defaultTextInputHandler();
        ASSERT_TRUE(handler);
        // The handler made must be of the very class the action names, not a general fallback.
        EXPECT_EQ(handler->className(), action->defaultTextInputHandlerClass());
    }
    // The wiki's input searches that wiki, whose home page the action opens.
    const auto wikiHandler
        = std::dynamic_pointer_cast<QVZRSearchWikimediaTextInputHandler>(wikipedia->defaultTextInputHandler());
    // The cast gives null for a handler of another class, so this check has to precede the two
    // uses below.
    ASSERT_TRUE(wikiHandler);
    EXPECT_EQ(wikiHandler->wikiURLString(), wikipedia->homePageURLString());
    EXPECT_EQ(wikiHandler->textInputTitle(), wikipedia->displayName());
}

} // namespace zinnor
