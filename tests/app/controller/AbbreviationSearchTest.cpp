// The main window controller's text decision and abbreviation search: typed
// and pasted text against an index of named items, a result list that
// records what it is given, text input handlers that record what they were
// made for, and a break condition the tests answer.
#include "QVKeyEvent.h"
#include "QVPasteboard.h"
#include "QVPasteboardType.h"
#include "QVPendingKeyEvents.h"
#include "QVSingleLineTextField.h"
#include "QVUserDefaults.h"
#include "QVZRAbbreviationCollector.h"
#include "QVZRAbbreviationSearch.h"
#include "QVZRConfiguration.h"
#include "QVZRHabitsStore.h"
#include "QVZRHotKeyGestures.h"
#include "QVZRIndexingCenter.h"
#include "QVZRIndexingRule.h"
#include "QVZRInputAreaView.h"
#include "QVZRItemFactories.h"
#include "QVZRMainItemListManager.h"
#include "QVZRMainWindowController.h"
#include "QVZRPlainItemStore.h"
#include "QVZRTextInputHandlers.h"
#include "QVZRWindow.h"
#include "QVZRWindowManager.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QTest>
#include <QUrl>
#include <QTimer>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

using ItemList = QVZRItemListManager::ItemList;

class NamedItem : public QVZRItem
{
public:
    QString name;
    float rating = 0.5f;
    QString originalName() const override { return name; }
    float baseRatingAdjustment() const override { return rating; }
};

std::shared_ptr<NamedItem> makeItem(const QString &name, const QString &locator = QString())
{
    auto item = QVZRItem::create<NamedItem>(nullptr, QStringLiteral("searchtest:")
                                                         + (locator.isEmpty() ? name : locator));
    item->name = name;
    return item;
}

// What a rescan of a rule tells; the search hears every rule.
void announceChangedRule()
{
    emit QVZRIndexingRule::announcements().itemsDidChange(nullptr);
}

QStringList namesOf(const ItemList &items)
{
    QStringList names;
    for (const auto &item : items)
        names.append(item->originalName());
    return names;
}

// Hands out the index's items and counts what it handed out.
class CountingEnumerator : public QVEnumerator<std::shared_ptr<QVZRItem>>
{
public:
    CountingEnumerator(ItemList items, qint64 *handedOut)
        : m_items(std::move(items))
        , m_handedOut(handedOut)
    { }
    std::optional<std::shared_ptr<QVZRItem>> nextObject() override
    {
        if (m_next >= m_items.size())
            return std::nullopt;
        ++*m_handedOut;
        return m_items.at(m_next++);
    }

private:
    ItemList m_items;
    qint64 *m_handedOut;
    qsizetype m_next = 0;
};

class IndexStore : public QVZRPlainItemStore
{
public:
    ItemList items;
    mutable QList<qint64> askedOptions;
    mutable qint64 handedOut = 0;
    std::unique_ptr<QVZRItemEnumerator> indexEnumeratorWithOptions(qint64 options) const override
    {
        askedOptions.append(options);
        return std::make_unique<CountingEnumerator>(items, &handedOut);
    }
    // With parts: the index is these parts' items, in this order, each
    // stamped as a rule stamps its part.
    struct Part
    {
        quint64 stamp = 0;
        ItemList items;
    };
    std::vector<Part> parts;
    std::vector<IndexPart> indexPartsWithOptions(qint64 options) const override
    {
        if (parts.empty())
            return QVZRPlainItemStore::indexPartsWithOptions(options);
        askedOptions.append(options);
        std::vector<IndexPart> given;
        for (const Part &part : parts)
            given.push_back(IndexPart{std::make_unique<CountingEnumerator>(part.items, &handedOut), part.stamp});
        return given;
    }
};

// What the search gave the list.
struct Content
{
    ItemList items;
    qsizetype index = -2;
    qint64 mode = -1;
    bool open = false;
    double delay = 0;
    QString abbreviation;
    bool subsearch = true;
    bool preserve = false;
};

class RecordingList : public QVZRItemListManager
{
public:
    using QVZRItemListManager::setItemListContent;

    QList<Content> contents;
    QList<ItemList> singleItems;
    QList<std::pair<ItemList, QString>> sendToTargets;
    int textInputsBegun = 0;
    bool subsearchInProgress = false;
    bool sendToInProgress = false;
    ItemList subsearch;
    qsizetype preferred = 0;
    qint64 mode = 0;

    void setItemListContent(const ItemList &items, qsizetype index, qint64 listMode, bool open, double delay,
                            const QString &abbreviation, bool subsearchFlag, bool preserve) override
    {
        contents.append({items, index, listMode, open, delay, abbreviation, subsearchFlag, preserve});
        QVZRItemListManager::setItemListContent(items, index);
        setAbbreviation(abbreviation);
    }
    void setItemListContentToSingleItem(const std::shared_ptr<QVZRItem> &item) override
    {
        singleItems.append({item});
        QVZRItemListManager::setItemListContentToSingleItem(item);
    }
    void setSendToTargetItems(const ItemList &items, const QString &abbreviation) override
    {
        sendToTargets.append({items, abbreviation});
    }
    void beginTextInput() override { ++textInputsBegun; }
    bool isSubsearchInProgress() const override { return subsearchInProgress; }
    ItemList subsearchItems() const override { return subsearch; }
    qsizetype numberOfPreferredSubsearchItems() const override { return preferred; }
    bool isSendToInProgress() const override { return sendToInProgress; }
    qint64 itemListMode() const override { return mode; }

    bool untouched() const { return contents.isEmpty() && singleItems.isEmpty() && sendToTargets.isEmpty(); }
};

class SearchController : public QVZRMainWindowController
{
public:
    SearchController(QVZRWindow &window, std::shared_ptr<RecordingList> list)
        : QVZRMainWindowController(window, {}, testEnvironment())
        , m_list(std::move(list))
    { }
    QVZRItemListManager *itemListManager() override { return m_list.get(); }

protected:
    std::shared_ptr<QVZRItemListManager> sharedItemListManager() const override { return m_list; }

private:
    static Environment testEnvironment()
    {
        Environment environment;
        environment.heldModifiers = [] { return Qt::KeyboardModifiers(); };
        environment.keyRepeatDelay = [] { return 0.5; };
        environment.screenLocked = [] { return false; };
        return environment;
    }
    std::shared_ptr<RecordingList> m_list;
};

// A handler that says what it was made for.
class RecordedHandler : public QVZRTextInputHandler
{
public:
    RecordedHandler(QString description, bool canBegin = true)
        : QVZRTextInputHandler(nullptr)
        , description(std::move(description))
        , canBegin(canBegin)
    { }
    bool canBeginTextInput() const override { return canBegin; }
    QString description;
    bool canBegin;
};

// The real arithmetic test, with handlers that record.
class RecordingHandlers : public QVZRTextInputHandlers
{
public:
    bool provides = true;
    std::shared_ptr<QVZRTextInputHandler> calculatorHandlerWithString(const QString &string, bool selected) override
    {
        if (!provides)
            return nullptr;
        return std::make_shared<RecordedHandler>(QStringLiteral("calculator \"%1\"%2")
                                                     .arg(string, selected ? QStringLiteral(" selected") : QString()));
    }
    std::shared_ptr<QVZRTextInputHandler> urlHandlerWithURLFragment(const QString &fragment) override
    {
        if (!provides)
            return nullptr;
        return std::make_shared<RecordedHandler>(QStringLiteral("location \"%1\"").arg(fragment));
    }
    std::shared_ptr<QVZRTextInputHandler> textHandlerWithString(const QString &string) override
    {
        if (!provides)
            return nullptr;
        return std::make_shared<RecordedHandler>(QStringLiteral("text \"%1\"").arg(string));
    }
};

class ShowCountingWindowManager : public QVZRWindowManager
{
public:
    int shows = 0;
    void showZinnorWindow() override { ++shows; }
};

const QStringList kSettings
    = {QStringLiteral("SwitchToCalculatorAutomatically"), QStringLiteral("SwitchToCalculatorAutomaticallyOnPaste"),
       QStringLiteral("SwitchToCalculatorWithEqualsSign"), QStringLiteral("OpenLocationMode"),
       QStringLiteral("ShowItemListAfterDelay"), QStringLiteral("AAS_ResultLimit"),
       QStringLiteral("AAS_PriorityFilterThreshold"), QStringLiteral("SpeechSynthesisEnabled")};

class AbbreviationSearch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const QString &key : kSettings)
            defaults().removeObjectForKey(key);
        m_store = std::make_shared<IndexStore>();
        QVZRItemStore::setSharedStore(m_store);
        m_handlers = std::make_shared<RecordingHandlers>();
        QVZRTextInputHandlerFactory::setSharedFactory(m_handlers);
        m_windowManager = std::make_shared<ShowCountingWindowManager>();
        QVZRWindowManager::setSharedInstance(m_windowManager);
        m_list = std::make_shared<RecordingList>();
        QVZRWindowDelegate::setFactory([list = m_list](QVZRWindow &window) -> std::unique_ptr<QVZRWindowDelegate> {
            return std::make_unique<SearchController>(window, list);
        });
        m_window = std::make_unique<QVZRWindow>();
        m_controller = dynamic_cast<SearchController *>(m_window->delegate());
        ASSERT_TRUE(m_controller);
        m_controller->abbreviationSearch().setBreakConditionFactory({});
        // The instant-send indication is shown only for a selected item that
        // can be sent.
        m_controller->mainItemListManager().setItemListContentToSingleItem(makeItem(QStringLiteral("Selected")));
        // Setting that content showed the window; the tests count from here.
        m_windowManager->shows = 0;
    }

    void TearDown() override
    {
        m_window.reset();
        QVZRWindowDelegate::setFactory(nullptr);
        QVZRWindowManager::setSharedInstance(nullptr);
        QVZRTextInputHandlerFactory::setSharedFactory(nullptr);
        QVZRItemStore::setSharedStore(nullptr);
        for (const QString &key : kSettings)
            defaults().removeObjectForKey(key);
    }

    static QVUserDefaults &defaults() { return QVUserDefaults::standardUserDefaults(); }

    void index(const QStringList &names)
    {
        for (const QString &name : names)
            m_store->items.append(makeItem(name));
    }
    // The description of the handler the window holds, empty without one.
    QString attachedHandler() const
    {
        const auto *handler = dynamic_cast<const RecordedHandler *>(m_window->textInputHandler());
        return handler ? handler->description : QString();
    }

    std::shared_ptr<IndexStore> m_store;
    std::shared_ptr<RecordingHandlers> m_handlers;
    std::shared_ptr<ShowCountingWindowManager> m_windowManager;
    std::shared_ptr<RecordingList> m_list;
    std::unique_ptr<QVZRWindow> m_window;
    SearchController *m_controller = nullptr;
};

// ----------------------------------------------------------------------
// The text decision.

struct DecisionCase
{
    const char *text;
    bool typed;
    std::vector<std::pair<const char *, QVariant>> settings;
    // The handler attached, or "" when the text was searched.
    const char *expected;
};

TEST_F(AbbreviationSearch, TextDecisionSwitchesOrSearchesAsTheSettingsSay)
{
    const std::vector<DecisionCase> cases = {
        {"2+3", true, {}, "calculator \"2+3\""},
        {"2", true, {}, ""},
        {"0x", true, {}, ""},
        {"2+3", true, {{"SwitchToCalculatorAutomatically", false}}, ""},
        {"=", true, {}, ""},
        {"=", true, {{"SwitchToCalculatorWithEqualsSign", true}}, "calculator \"\" selected"},
        {"example.org", true, {}, "location \"example.org\""},
        {"example.org", true, {{"OpenLocationMode", 1}}, ""},
        {"example.org", true, {{"OpenLocationMode", 0}}, ""},
        {".org", true, {{"OpenLocationMode", 1}}, "location \".org\""},
        {"2*4", false, {}, "calculator \"2*4\""},
        {"2*4", false, {{"SwitchToCalculatorAutomaticallyOnPaste", false}}, ""},
        // A telephone number is text. Typed, "+" and a digit begin one (its
        // spaces follow in Enter Text); pasted whole, it is searched.
        {"+4", true, {}, "text \"+4\""},
        {"+49", true, {}, "text \"+49\""},
        {"+", true, {}, ""},
        {"555-0100", false, {}, ""},
        {"+49 3012", false, {}, ""},
        {"(030) 1234567", false, {}, ""},
        {"10-3", false, {}, "calculator \"10-3\""},
        {"2*(3+4)", false, {}, "calculator \"2*(3+4)\""},
    };
    index({QStringLiteral("Example Organizer"), QStringLiteral("Twelve")});
    // Each search of typed or pasted text asks for its break condition.
    qsizetype searches = 0;
    m_controller->abbreviationSearch().setBreakConditionFactory([&searches] {
        ++searches;
        return std::function<bool()>();
    });
    for (const DecisionCase &test : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 %2").arg(QLatin1String(test.text), test.typed ? "typed" : "pasted").toStdString());
        for (const auto &[key, value] : test.settings)
            defaults().setObject(value, QLatin1String(key));
        m_window->detachTextInputHandler();
        const qsizetype searchesBefore = searches;
        m_controller->abbreviationSearch().pasteString(QLatin1String(test.text), test.typed);
        EXPECT_EQ(attachedHandler(), QLatin1String(test.expected));
        EXPECT_EQ(searches > searchesBefore, QLatin1String(test.expected).isEmpty());
        for (const auto &[key, value] : test.settings)
            defaults().removeObjectForKey(QLatin1String(key));
    }
}

// Types the text into the field character by character, as the user does:
// each is an edit the field tells its handler of.
void typeInto(QVSingleLineTextField *field, const QString &text)
{
    for (const QChar c : text)
        field->insert(QString(c));
}

// Typing switches to the calculator at the second character, before a
// telephone number can be told from a sum ("55"): once the text typed on
// reads as one ("555-01"), Enter Text takes it over and the typing goes on
// there. The calculator shows "-" as "−"; the text keeps the "-" typed.
// Arithmetic stays in the calculator.
TEST_F(AbbreviationSearch, ACalculatorThatTypingSwitchedToGivesATelephoneNumberToEnterText)
{
    struct Case
    {
        const char16_t *typed;
        const char16_t *then;
        const char16_t *more;
        const char *handler;
        const char16_t *field;
    };
    const Case cases[] = {
        {u"55", u"5\u221201", u"00", "text \"555-01\"", u"555-0100"},
        {u"(0", u"3", u"0) 1234567", "text \"(03\"", u"(030) 1234567"},
        {u"03", u"0 1", u"234567", "", u"030 1234567"},
        {u"55", u"5 0", u"100", "text \"555 0\"", u"555 0100"},
        {u"10", u"-3", u"", "calculator \"10\"", u"10-3"},
        {u"2*", u"(3+4)", u"", "calculator \"2*\"", u"2*(3+4)"},
        {u"10", u"-0.5", u"", "calculator \"10\"", u"10-0.5"},
    };
    for (const Case &c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        SCOPED_TRACE(typed.toStdString() + QString::fromUtf16(c.then).toStdString());
        m_window->detachTextInputHandler();
        m_controller->abbreviationSearch().pasteString(typed, true);
        QVZRTextInputHandler *calculator = m_window->textInputHandler();
        if (!calculator) {
            // Searched, not calculated: nothing to give.
            EXPECT_STREQ(c.handler, "");
            continue;
        }
        QVSingleLineTextField *field = calculator->textInputTextField();
        ASSERT_TRUE(field);
        field->setText(typed);
        typeInto(field, QString::fromUtf16(c.then));
        const QString expected = QLatin1String(c.handler);
        EXPECT_TRUE(QVTest::waitUntil([&] { return attachedHandler() == expected; }, 2000))
            << "the field is held by " << attachedHandler().toStdString();
        ASSERT_TRUE(m_window->textInputHandler());
        QVSingleLineTextField *now = m_window->textInputHandler()->textInputTextField();
        ASSERT_TRUE(now);
        typeInto(now, QString::fromUtf16(c.more));
        QCoreApplication::processEvents();
        EXPECT_EQ(attachedHandler(), expected);
        EXPECT_EQ(now->text(), QString::fromUtf16(c.field));
    }
}

// Pasted arithmetic is whole: what is typed after it stays in the calculator.
TEST_F(AbbreviationSearch, ACalculatorOfPastedTextKeepsWhatIsTypedAfter)
{
    m_controller->abbreviationSearch().pasteString(QStringLiteral("555-0"), false);
    ASSERT_EQ(attachedHandler(), QStringLiteral("calculator \"555-0\""));
    QVSingleLineTextField *field = m_window->textInputHandler()->textInputTextField();
    ASSERT_TRUE(field);
    field->setText(QStringLiteral("555-0"));
    typeInto(field, QStringLiteral("100"));
    QCoreApplication::processEvents();
    EXPECT_EQ(attachedHandler(), QStringLiteral("calculator \"555-0\""));
}

TEST_F(AbbreviationSearch, AttachedInputClosesTheListAndShowsTheWindow)
{
    QVZRAbbreviationCollector collector;
    m_controller->abbreviationSearch().setAbbreviationCollector(&collector);
    collector.takeAbbreviationCharacterFromEvent(QVKeyEvent::keyDown(QStringLiteral("2")));
    ASSERT_TRUE(collector.isCollecting());
    m_controller->abbreviationSearch().pasteAbbreviation(QStringLiteral("2+3"));
    EXPECT_EQ(attachedHandler(), QStringLiteral("calculator \"2+3\""));
    EXPECT_EQ(m_list->textInputsBegun, 1);
    EXPECT_EQ(m_window->textInputHandler()->itemListManager().get(), m_list.get());
    EXPECT_FALSE(collector.isCollecting());
    EXPECT_EQ(m_windowManager->shows, 1);
    EXPECT_TRUE(m_list->untouched());
}

TEST_F(AbbreviationSearch, HandlerThatCannotBeginIsNotAttached)
{
    m_controller->abbreviationSearch().attachTextInputHandler(nullptr);
    m_controller->abbreviationSearch().attachTextInputHandler(
        std::make_shared<RecordedHandler>(QStringLiteral("refusing"), false));
    EXPECT_EQ(m_window->textInputHandler(), nullptr);
    EXPECT_EQ(m_list->textInputsBegun, 0);
    EXPECT_EQ(m_windowManager->shows, 0);
}

TEST_F(AbbreviationSearch, SubsearchAndSendToSearchEverything)
{
    index({QStringLiteral("Example Organizer")});
    for (const bool sendTo : {false, true}) {
        m_list->subsearchInProgress = !sendTo;
        m_list->subsearch = m_store->items;
        m_list->sendToInProgress = sendTo;
        for (const char *text : {"2+3", "example.org"}) {
            SCOPED_TRACE(std::string(text) + (sendTo ? " in send-to" : " in subsearch"));
            m_controller->abbreviationSearch().pasteString(QLatin1String(text), true);
            EXPECT_EQ(attachedHandler(), QString());
        }
    }
}

TEST_F(AbbreviationSearch, ProgramWithoutHandlersSearchesInstead)
{
    index({QStringLiteral("Two Plus Three")});
    m_handlers->provides = false;
    m_controller->abbreviationSearch().pasteString(QStringLiteral("2+3"), true);
    EXPECT_EQ(m_window->textInputHandler(), nullptr);
    EXPECT_EQ(m_store->askedOptions.size(), 1);
}

TEST_F(AbbreviationSearch, PastedEmailAddressShowsOneMailItem)
{
    index({QStringLiteral("someone")});
    m_controller->abbreviationSearch().pasteString(QStringLiteral("someone@example.org"), false);
    ASSERT_EQ(m_list->singleItems.size(), 1);
    ASSERT_EQ(m_list->singleItems.first().size(), 1);
    EXPECT_EQ(m_list->singleItems.first().first()->URL().scheme(), QStringLiteral("mailto"));
    EXPECT_TRUE(m_list->contents.isEmpty());
    EXPECT_TRUE(m_store->askedOptions.isEmpty());
}

TEST_F(AbbreviationSearch, PastedURLOpensLocation)
{
    m_controller->abbreviationSearch().pasteString(QStringLiteral("https://example.org/page"), false);
    EXPECT_TRUE(attachedHandler().startsWith(QStringLiteral("location \"")));
    EXPECT_TRUE(attachedHandler().contains(QStringLiteral("example.org/page")));
    EXPECT_TRUE(m_store->askedOptions.isEmpty());
}

TEST_F(AbbreviationSearch, PastedTextIsSearchedOnlyWhenShort)
{
    index({QStringLiteral("Two Wheels")});
    struct Case
    {
        const char *text;
        bool searched;
        // The list shows the text as an item of its own.
        bool textItem;
    } cases[] = {
        {"two words", true, true}, // searched, nothing matches
        {"two whe", true, false}, // searched, found
        {"a sentence of forty characters in length", false, true},
        {"one two three", false, true}, // two spaces
        {"tab\there", false, true},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.text);
        *m_list = RecordingList();
        m_store->askedOptions.clear();
        QVZRItemStore::noteIndexContentChanged();
        m_controller->abbreviationSearch().pasteString(QLatin1String(test.text), false);
        EXPECT_EQ(!m_store->askedOptions.isEmpty(), test.searched);
        if (test.textItem) {
            ASSERT_EQ(m_list->singleItems.size(), 1);
            EXPECT_TRUE(m_list->singleItems.first().first()->URL().isEmpty());
            EXPECT_TRUE(m_list->contents.isEmpty());
        } else {
            EXPECT_TRUE(m_list->singleItems.isEmpty());
            ASSERT_EQ(m_list->contents.size(), 1);
            EXPECT_EQ(namesOf(m_list->contents.first().items), QStringList{QStringLiteral("Two Wheels")});
        }
    }
}

TEST_F(AbbreviationSearch, EmptyTextChangesNothing)
{
    index({QStringLiteral("Anything")});
    m_controller->abbreviationSearch().pasteAbbreviation(QString());
    m_controller->abbreviationSearch().pasteString(QStringLiteral(""), false);
    EXPECT_TRUE(m_list->untouched());
    EXPECT_TRUE(m_store->askedOptions.isEmpty());
}

// ----------------------------------------------------------------------
// The search.

TEST_F(AbbreviationSearch, ResultBecomesTheListContent)
{
    index({QStringLiteral("Safari"), QStringLiteral("Calendar"), QStringLiteral("Sample")});
    QVZRHabitsStore &habits = QVZRHabitsStore::sharedStore();
    habits.resetAccessCountIncrementSuspension();
    const quint64 counted = habits.accessCountForFeature(QStringLiteral("FullIndexSearch"));
    const auto result = m_controller->abbreviationSearch().performAbbreviationSearch(QStringLiteral("SA"));
    ASSERT_TRUE(result);
    const QStringList names = namesOf(*result);
    EXPECT_EQ(QSet<QString>(names.cbegin(), names.cend()),
              (QSet<QString>{QStringLiteral("Safari"), QStringLiteral("Sample")}));
    ASSERT_EQ(m_list->contents.size(), 1);
    const Content &content = m_list->contents.first();
    EXPECT_EQ(namesOf(content.items), namesOf(*result));
    EXPECT_EQ(content.index, 0);
    EXPECT_EQ(content.mode, 0);
    EXPECT_EQ(content.abbreviation, QStringLiteral("sa"));
    EXPECT_FALSE(content.subsearch);
    EXPECT_TRUE(content.preserve);
    EXPECT_EQ(m_store->askedOptions, QList<qint64>{21});
    EXPECT_EQ(habits.accessCountForFeature(QStringLiteral("FullIndexSearch")), counted + 1);
}

TEST_F(AbbreviationSearch, NothingFoundLeavesTheListAlone)
{
    index({QStringLiteral("Safari")});
    const auto result = m_controller->abbreviationSearch().performAbbreviationSearch(QStringLiteral("zq"));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->isEmpty());
    EXPECT_TRUE(m_list->untouched());
}

TEST_F(AbbreviationSearch, ItemOfTwoRulesIsListedOnce)
{
    m_store->items = {makeItem(QStringLiteral("Notes"), QStringLiteral("notes")),
                      makeItem(QStringLiteral("Notes"), QStringLiteral("notes")),
                      makeItem(QStringLiteral("Notebook"))};
    const auto result = m_controller->abbreviationSearch().performAbbreviationSearch(QStringLiteral("note"));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->size(), 2);
    EXPECT_EQ(namesOf(*result).count(QStringLiteral("Notes")), 1);
}

TEST_F(AbbreviationSearch, SendToSearchesTheSendToEnumeration)
{
    index({QStringLiteral("Mail")});
    m_list->sendToInProgress = true;
    m_controller->abbreviationSearch().performAbbreviationSearch(QStringLiteral("ma"));
    EXPECT_EQ(m_store->askedOptions, QList<qint64>{53});
}

TEST_F(AbbreviationSearch, PreferredSubsearchItemsStayFirst)
{
    // "Docs" matches "do" far better than "Random Dot", yet the preferred
    // item leads.
    m_list->subsearch = {makeItem(QStringLiteral("Random Dot")), makeItem(QStringLiteral("Other")),
                         makeItem(QStringLiteral("Docs")), makeItem(QStringLiteral("Dome"))};
    m_list->preferred = 2;
    m_list->subsearchInProgress = true;
    m_list->mode = 1;
    QVZRHabitsStore::sharedStore().resetAccessCountIncrementSuspension();
    const quint64 counted = QVZRHabitsStore::sharedStore().accessCountForFeature(QStringLiteral("Subsearch"));
    const auto result = m_controller->abbreviationSearch().performAbbreviationSearch(QStringLiteral("do"));
    ASSERT_TRUE(result);
    ASSERT_EQ(result->size(), 3);
    EXPECT_EQ(result->first()->originalName(), QStringLiteral("Random Dot"));
    EXPECT_EQ(m_list->contents.first().mode, 1);
    EXPECT_TRUE(m_store->askedOptions.isEmpty());
    EXPECT_EQ(QVZRHabitsStore::sharedStore().accessCountForFeature(QStringLiteral("Subsearch")), counted + 1);
}

TEST_F(AbbreviationSearch, InstantSendIndicationMakesResultsTargets)
{
    index({QStringLiteral("Mail"), QStringLiteral("Maps")});
    m_list->setItemListContentToSingleItem(makeItem(QStringLiteral("Source")));
    m_list->singleItems.clear();
    m_controller->gestures().setShowsInstantSendIndication(true);
    ASSERT_TRUE(m_controller->gestures().showsInstantSendIndication());
    const auto result = m_controller->abbreviationSearch().performAbbreviationSearch(QStringLiteral("MA"));
    ASSERT_TRUE(result);
    ASSERT_EQ(m_list->sendToTargets.size(), 1);
    EXPECT_EQ(namesOf(m_list->sendToTargets.first().first), namesOf(*result));
    EXPECT_EQ(m_list->sendToTargets.first().second, QStringLiteral("ma"));
    EXPECT_TRUE(m_list->contents.isEmpty());
    EXPECT_FALSE(m_controller->gestures().showsInstantSendIndication());
}

TEST_F(AbbreviationSearch, ShowItemListAfterDelayDecidesWhenTheListOpens)
{
    index({QStringLiteral("Finder")});
    struct Case
    {
        QVariant setting;
        bool subsearch;
        bool open;
        double delay;
    } cases[] = {
        {QVariant(), false, true, -1.0}, {0, false, false, 0.0}, {0, true, true, -1.0},
        {1, false, true, -1.0},          {2, false, true, 0.7},  {5, false, false, 0.0},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(test.setting.toString()).arg(test.subsearch).toStdString());
        if (test.setting.isValid())
            defaults().setObject(test.setting, QStringLiteral("ShowItemListAfterDelay"));
        else
            defaults().removeObjectForKey(QStringLiteral("ShowItemListAfterDelay"));
        m_list->subsearchInProgress = test.subsearch;
        m_list->subsearch = m_store->items;
        m_list->contents.clear();
        m_controller->abbreviationSearch().performAbbreviationSearch(QStringLiteral("fi"));
        ASSERT_EQ(m_list->contents.size(), 1);
        EXPECT_EQ(m_list->contents.first().open, test.open);
        EXPECT_DOUBLE_EQ(m_list->contents.first().delay, test.delay);
    }
}

TEST_F(AbbreviationSearch, BaseRatingsCountOnlyForShortAbbreviations)
{
    auto exact = makeItem(QStringLiteral("Map"));
    exact->rating = 0.1f;
    auto longer = makeItem(QStringLiteral("Maple Syrup"));
    longer->rating = 1.0f;
    m_store->items = {exact, longer};
    struct Case
    {
        QVariant threshold;
        const char *first;
    } cases[] = {{QVariant(), "Maple Syrup"}, {3, "Maple Syrup"}, {2, "Map"}};
    for (const Case &test : cases) {
        SCOPED_TRACE(test.threshold.toString().toStdString());
        if (test.threshold.isValid())
            defaults().setObject(test.threshold, QStringLiteral("AAS_PriorityFilterThreshold"));
        const auto result = m_controller->abbreviationSearch().performAbbreviationSearch(QStringLiteral("map"));
        ASSERT_TRUE(result);
        ASSERT_EQ(result->size(), 2);
        EXPECT_EQ(result->first()->originalName(), QLatin1String(test.first));
    }
}

// ----------------------------------------------------------------------
// Giving way to the next key.

class BreakingSearch : public AbbreviationSearch
{
protected:
    void SetUp() override
    {
        AbbreviationSearch::SetUp();
        QStringList names;
        for (int i = 0; i < 1000; ++i)
            names.append(QStringLiteral("Alpine %1").arg(i));
        index(names);
        m_controller->abbreviationSearch().setBreakConditionFactory([this]() -> std::function<bool()> {
            ++m_searchesBegun;
            return [this] {
                ++m_polls;
                return m_keyWaiting;
            };
        });
    }

    bool m_keyWaiting = false;
    int m_searchesBegun = 0;
    int m_polls = 0;
};

TEST_F(BreakingSearch, WaitingKeyAbandonsTheSearchAndTheListStays)
{
    m_keyWaiting = true;
    EXPECT_FALSE(m_controller->abbreviationSearch().performAbbreviationSearch(QStringLiteral("al")));
    EXPECT_EQ(m_polls, 1);
    EXPECT_TRUE(m_list->untouched());
}

TEST_F(BreakingSearch, NoKeyWaitingPollsEveryTwoHundredCandidates)
{
    const auto result = m_controller->abbreviationSearch().performAbbreviationSearch(QStringLiteral("al"));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->size(), 1000);
    EXPECT_GE(m_polls, 4);
    EXPECT_LE(m_polls, 5);
}

TEST_F(BreakingSearch, AbandonedAbbreviationIsSearchedAgainWhenNothingNewCame)
{
    m_keyWaiting = true;
    m_controller->abbreviationSearch().pasteAbbreviation(QStringLiteral("al"));
    EXPECT_TRUE(m_list->untouched());
    // The key changed nothing: the next pass of the event loop searches to
    // the end although the break condition still answers yes.
    ASSERT_TRUE(QVTest::waitUntil([this] { return !m_list->contents.isEmpty(); }, 2000));
    EXPECT_EQ(m_list->contents.size(), 1);
    EXPECT_EQ(m_list->contents.first().abbreviation, QStringLiteral("al"));
    EXPECT_EQ(m_list->contents.first().items.size(), 1000);
}

TEST_F(BreakingSearch, NewerAbbreviationSupersedesTheAbandonedOne)
{
    m_keyWaiting = true;
    m_controller->abbreviationSearch().pasteAbbreviation(QStringLiteral("al"));
    m_keyWaiting = false;
    m_controller->abbreviationSearch().pasteAbbreviation(QStringLiteral("alp"));
    // The newer text is listed once the table is filled (in steps, a slow
    // build may take a while); the abandoned one's repeat, due a pass after
    // it gave way, finds itself superseded and lists nothing.
    ASSERT_TRUE(QVTest::waitUntil([this] { return !m_list->contents.isEmpty(); }, 5000));
    QVTest::spinEventLoop(50);
    ASSERT_EQ(m_list->contents.size(), 1);
    EXPECT_EQ(m_list->contents.first().abbreviation, QStringLiteral("alp"));
}

// Where the display's raw key presses cannot be read (Wayland, an X server
// without XInput 2, and the offscreen platform of the tests), the keys that
// wait for the window end the search: typed during a long search, only the
// last abbreviation's results are shown, and every key arrives.
class TypingDuringSearch : public BreakingSearch
{
protected:
    void SetUp() override
    {
        BreakingSearch::SetUp();
        // The production condition, looking at the event queue at every
        // question instead of every few milliseconds.
        QVPendingKeyEvents::setPassIntervalForTesting(std::chrono::milliseconds(0));
        m_controller->abbreviationSearch().setBreakConditionFactory(QVZRAbbreviationSearch::defaultBreakConditionFactory());
        m_window->show();
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }
    void TearDown() override
    {
        QVPendingKeyEvents::setPassIntervalForTesting(QVPendingKeyEvents::passInterval);
        BreakingSearch::TearDown();
    }
    QWidget *keyReceiver() const
    {
        QWidget *focus = QApplication::focusWidget();
        return focus && focus->window() == m_window.get() ? focus : m_window->inputAreaView();
    }
    // A key press and release waiting in the event queue.
    void post(char character)
    {
        const auto key = Qt::Key(Qt::Key_A + (character - 'a'));
        const QString text(QChar::fromLatin1(character));
        QCoreApplication::postEvent(keyReceiver(), new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
        QCoreApplication::postEvent(keyReceiver(), new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
    }
};

TEST_F(TypingDuringSearch, KeysWaitingForTheWindowEndTheSearch)
{
    post('l');
    post('p');
    QTest::keyClick(keyReceiver(), Qt::Key_A, Qt::NoModifier);
    ASSERT_TRUE(QVTest::waitUntil([this] { return !m_list->contents.isEmpty(); }, 10000));
    QVTest::spinEventLoop(100);
    ASSERT_EQ(m_list->contents.size(), 1);
    EXPECT_EQ(m_list->contents.first().abbreviation, QStringLiteral("alp"));
    EXPECT_EQ(m_list->contents.first().items.size(), 1000);
}

TEST_F(TypingDuringSearch, KeysOtherThanTypingOnesLetTheSearchEnd)
{
    // A key that types nothing waits for the search and comes after it: the
    // search is not given up for it, so its one result list comes. (The key
    // may be handled a pass of the loop later, when the window is slow to
    // take it, as under the sanitizers.)
    QCoreApplication::postEvent(keyReceiver(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier));
    QTest::keyClick(keyReceiver(), Qt::Key_A, Qt::NoModifier);
    ASSERT_TRUE(QVTest::waitUntil([this] { return !m_list->contents.isEmpty(); }, 10000));
    QVTest::spinEventLoop(50);
    ASSERT_EQ(m_list->contents.size(), 1);
    EXPECT_EQ(m_list->contents.first().abbreviation, QStringLiteral("a"));
}

// ----------------------------------------------------------------------
// Narrowing to the last keystroke's candidates.

TEST_F(AbbreviationSearch, LongerAbbreviationWalksOnlyTheLastCandidatesWithTheSameResult)
{
    QStringList names;
    for (int i = 0; i < 300; ++i) {
        names.append(QStringLiteral("Alpine %1.txt").arg(i));
        names.append(QStringLiteral("Aster %1").arg(i));
        names.append(QStringLiteral("Binder %1").arg(i));
    }
    index(names);
    // The index is read once; every later search, narrowed or not (items
    // compare their extension only from three characters on, so the third
    // letter is searched over all of them), reads what the search kept.
    const struct
    {
        const char *abbreviation;
        qint64 walked;
    } steps[] = {{"a", 900}, {"al", 0}, {"alp", 0}, {"alpi", 0}, {"alpin", 0}, {"b", 0}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.abbreviation);
        const qint64 before = m_store->handedOut;
        const auto narrowed
            = m_controller->abbreviationSearch().performAbbreviationSearch(QLatin1String(step.abbreviation));
        ASSERT_TRUE(narrowed);
        EXPECT_EQ(m_store->handedOut - before, step.walked);

        // A controller without kept candidates walks everything to the same result.
        auto otherList = std::make_shared<RecordingList>();
        QVZRWindowDelegate::setFactory([otherList](QVZRWindow &window) -> std::unique_ptr<QVZRWindowDelegate> {
            return std::make_unique<SearchController>(window, otherList);
        });
        QVZRWindow otherWindow;
        auto *fresh = dynamic_cast<SearchController *>(otherWindow.delegate());
        ASSERT_TRUE(fresh);
        fresh->abbreviationSearch().setBreakConditionFactory({});
        const auto full = fresh->abbreviationSearch().performAbbreviationSearch(QLatin1String(step.abbreviation));
        ASSERT_TRUE(full);
        EXPECT_FALSE(full->isEmpty());
        EXPECT_EQ(namesOf(*narrowed), namesOf(*full));
    }
}

TEST_F(AbbreviationSearch, ChangedIndexIsWalkedAgain)
{
    // A rescan of a rule, and a change of the configuration's objects (items
    // switched off), each told by a poster made after the search; each case
    // adds an item of its own.
    const struct
    {
        QString added;
        std::function<void()> announce;
    } changes[] = {
        {QStringLiteral("Alps"), [] { announceChangedRule(); }},
        {QStringLiteral("Alder"),
         [] {
             emit QVZRConfiguration::announcements().modelObjectsDidChange(nullptr,
                                                                           {.className = QVZRItem::staticClassName()});
         }},
    };
    index({QStringLiteral("Alpine"), QStringLiteral("Binder")});
    for (const auto &change : changes) {
        SCOPED_TRACE(change.added.toStdString());
        ASSERT_TRUE(m_controller->abbreviationSearch().performAbbreviationSearch(QStringLiteral("a")));
        m_store->items.append(makeItem(change.added));
        // "al" would be narrowed to what "a" found, were the change not heard.
        change.announce();
        const auto result = m_controller->abbreviationSearch().performAbbreviationSearch(QStringLiteral("al"));
        ASSERT_TRUE(result);
        EXPECT_TRUE(namesOf(*result).contains(change.added));
    }
}

// The memory bench divides the launcher's size by the items of the search's
// table: each fill of the table says how many it holds, at debug level of
// the results category only (off unless switched on).
TEST_F(AbbreviationSearch, EachFillOfTheTableTellsItsItemsWhenAskedFor)
{
    index({QStringLiteral("Alpine"), QStringLiteral("Binder")});
    QLoggingCategory::setFilterRules(QStringLiteral("zinnor.app.results.debug=false"));
    {
        QVTest::LogCapture log;
        ASSERT_TRUE(m_controller->abbreviationSearch().performAbbreviationSearch(QStringLiteral("a")));
        EXPECT_TRUE(log.messages().filter(QStringLiteral("search table:")).isEmpty());
    }
    QLoggingCategory::setFilterRules(QStringLiteral("zinnor.app.results.debug=true"));
    m_store->items.append(makeItem(QStringLiteral("Alps")));
    announceChangedRule();
    {
        QVTest::LogCapture log;
        ASSERT_TRUE(m_controller->abbreviationSearch().performAbbreviationSearch(QStringLiteral("al")));
        EXPECT_EQ(log.messages().filter(QStringLiteral("search table:")),
                  QStringList{QStringLiteral("search table: 3 items")});
    }
    QLoggingCategory::setFilterRules(QString());
}

TEST_F(AbbreviationSearch, ItemsChangedSinceTheLastSearchAreReadAgain)
{
    index({QStringLiteral("Alpine"), QStringLiteral("Binder"), QStringLiteral("Cedar")});
    ASSERT_TRUE(m_controller->abbreviationSearch().performAbbreviationSearch(QStringLiteral("a")));
    const qint64 read = m_store->handedOut;

    // A renamed item drops its characters: the next search finds it by its new name.
    auto binder = std::static_pointer_cast<NamedItem>(m_store->items.at(1));
    binder->name = QStringLiteral("Zebra");
    binder->invalidateSearchCharacters();
    const auto renamed = m_controller->abbreviationSearch().performAbbreviationSearch(QStringLiteral("ze"));
    ASSERT_TRUE(renamed);
    EXPECT_EQ(namesOf(*renamed), QStringList{QStringLiteral("Zebra")});
    EXPECT_GT(m_store->handedOut, read);

    // Its base rating is read again with it.
    binder->rating = 0.1f;
    binder->noteSearchedPropertiesChanged();
    const auto rated = m_controller->abbreviationSearch().performAbbreviationSearch(QStringLiteral("e"));
    ASSERT_TRUE(rated);
    EXPECT_EQ(rated->indexOf(binder), rated->size() - 1);

    // Nothing changed: nothing is read.
    const qint64 before = m_store->handedOut;
    ASSERT_TRUE(m_controller->abbreviationSearch().performAbbreviationSearch(QStringLiteral("c")));
    EXPECT_EQ(m_store->handedOut, before);
}

TEST_F(AbbreviationSearch, IndexIsReadAgainAMomentAfterItChangedSoTheNextKeystrokeNeedNot)
{
    index({QStringLiteral("Alpine"), QStringLiteral("Binder")});
    ASSERT_TRUE(m_controller->abbreviationSearch().performAbbreviationSearch(QStringLiteral("a")));
    m_store->items.append(makeItem(QStringLiteral("Alps")));
    const qint64 before = m_store->handedOut;
    announceChangedRule();
    EXPECT_EQ(m_store->handedOut, before);
    ASSERT_TRUE(QVTest::waitUntil([&] { return m_store->handedOut == before + 3; }, 3000));
    const auto result = m_controller->abbreviationSearch().performAbbreviationSearch(QStringLiteral("alps"));
    ASSERT_TRUE(result);
    EXPECT_EQ(namesOf(*result), QStringList{QStringLiteral("Alps")});
    EXPECT_EQ(m_store->handedOut, before + 3);
}

// The table is filled again in the background a few items per pass of the
// event loop. A keystroke in the middle of it lists the index as it is: the
// fill is completed at once, without reading the index again.
TEST_F(AbbreviationSearch, KeystrokeDuringTheBackgroundFillListsTheWholeNewIndex)
{
    QVZRAbbreviationSearch &search = m_controller->abbreviationSearch();
    index({QStringLiteral("Alpine"), QStringLiteral("Binder"), QStringLiteral("Cedar"), QStringLiteral("Delta")});
    ASSERT_TRUE(search.performAbbreviationSearch(QStringLiteral("a")));
    search.setIndexFillStepLimit(1);
    int steps = 0;
    std::optional<ItemList> typed;
    bool fillingAfterKeystroke = true;
    search.setIndexFillStepObserver([&] {
        if (++steps == 2) {
            typed = search.performAbbreviationSearch(QStringLiteral("al"));
            fillingAfterKeystroke = search.isFillingIndexTable();
        }
    });
    m_store->items.append(makeItem(QStringLiteral("Alps")));
    const qint64 before = m_store->handedOut;
    announceChangedRule();
    ASSERT_TRUE(QVTest::waitUntil([&] { return typed.has_value(); }, 5000));
    QStringList typedNames = namesOf(*typed);
    typedNames.sort();
    EXPECT_EQ(typedNames, (QStringList{QStringLiteral("Alpine"), QStringLiteral("Alps")}));
    EXPECT_FALSE(fillingAfterKeystroke);
    EXPECT_EQ(m_store->handedOut, before + 5);
    // The next keystroke reads the table it completed.
    const auto next = search.performAbbreviationSearch(QStringLiteral("alps"));
    ASSERT_TRUE(next);
    EXPECT_EQ(namesOf(*next), QStringList{QStringLiteral("Alps")});
    EXPECT_EQ(m_store->handedOut, before + 5);
    search.setIndexFillStepObserver({});
}

// A typed text whose table the changed index must fill first does not wait
// for it: the table as it was lists the text at once. The fill goes on from
// a pass later, and the text is searched again over
// the whole new index once it is complete; a newer text typed meanwhile is
// the one searched.
TEST_F(AbbreviationSearch, TypedTextIsListedFromTheTableAsItWasAndAgainWhenTheChangedTableIsComplete)
{
    QVZRAbbreviationSearch &search = m_controller->abbreviationSearch();
    index({QStringLiteral("Alpine"), QStringLiteral("Binder"), QStringLiteral("Cedar"), QStringLiteral("Delta")});
    ASSERT_TRUE(search.performAbbreviationSearch(QStringLiteral("a")));
    const qsizetype shown = m_list->contents.size();
    search.setIndexFillStepLimit(1);
    m_store->items.append(makeItem(QStringLiteral("Alps")));
    announceChangedRule();

    for (const QString &typed : {QStringLiteral("al"), QStringLiteral("alp")}) {
        search.pasteAbbreviation(typed);
        ASSERT_EQ(m_list->contents.last().abbreviation, typed);
        EXPECT_EQ(namesOf(m_list->contents.last().items), QStringList{QStringLiteral("Alpine")});
    }
    ASSERT_EQ(m_list->contents.size(), shown + 2);

    ASSERT_TRUE(QVTest::waitUntil([&] { return m_list->contents.size() > shown + 2; }, 5000));
    // Only the last text, and not before the table is complete.
    ASSERT_EQ(m_list->contents.size(), shown + 3);
    EXPECT_FALSE(search.isFillingIndexTable());
    const Content &content = m_list->contents.last();
    EXPECT_EQ(content.abbreviation, QStringLiteral("alp"));
    QStringList names = namesOf(content.items);
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Alpine"), QStringLiteral("Alps")}));
    search.setIndexFillStepLimit(0);
}

// What the table as it was does not find is not shown as nothing: the list
// keeps what it showed until the changed table is complete and lists it.
TEST_F(AbbreviationSearch, TypedTextTheTableAsItWasMissesWaitsForTheChangedTable)
{
    QVZRAbbreviationSearch &search = m_controller->abbreviationSearch();
    index({QStringLiteral("Alpine"), QStringLiteral("Binder")});
    ASSERT_TRUE(search.performAbbreviationSearch(QStringLiteral("a")));
    const qsizetype shown = m_list->contents.size();
    search.setIndexFillStepLimit(1);
    m_store->items.append(makeItem(QStringLiteral("Cedar")));
    announceChangedRule();

    search.pasteAbbreviation(QStringLiteral("ce"));
    EXPECT_EQ(m_list->contents.size(), shown);
    ASSERT_TRUE(QVTest::waitUntil([&] { return m_list->contents.size() > shown; }, 5000));
    ASSERT_EQ(m_list->contents.size(), shown + 1);
    EXPECT_EQ(m_list->contents.last().abbreviation, QStringLiteral("ce"));
    EXPECT_EQ(namesOf(m_list->contents.last().items), QStringList{QStringLiteral("Cedar")});
    search.setIndexFillStepLimit(0);
}

// An index that changes again and again begins the fill anew each time:
// the typed text is searched over it all the same, after a while by a fill
// at once.
TEST_F(AbbreviationSearch, TypedTextIsSearchedWhileTheIndexKeepsChanging)
{
    QVZRAbbreviationSearch &search = m_controller->abbreviationSearch();
    index({QStringLiteral("Alpine"), QStringLiteral("Binder"), QStringLiteral("Cedar")});
    ASSERT_TRUE(search.performAbbreviationSearch(QStringLiteral("a")));
    const qsizetype shown = m_list->contents.size();
    search.setIndexFillStepLimit(1);
    int made = 0;
    const auto change = [&] {
        m_store->items.append(makeItem(QStringLiteral("Alp %1").arg(++made)));
        announceChangedRule();
    };
    change();
    QTimer changes;
    changes.setInterval(0);
    QObject::connect(&changes, &QTimer::timeout, change);
    changes.start();

    // The table as it was lists the text at once; the changed index a
    // while later.
    search.pasteAbbreviation(QStringLiteral("alp"));
    ASSERT_EQ(m_list->contents.size(), shown + 1);
    EXPECT_EQ(namesOf(m_list->contents.last().items), QStringList{QStringLiteral("Alpine")});
    const bool searched = QVTest::waitUntil(
        [&] { return m_list->contents.size() > shown + 1 && m_list->contents.last().items.size() > 1; }, 5000);
    changes.stop();
    search.setIndexFillStepLimit(0);
    ASSERT_TRUE(searched);
    const Content &content = m_list->contents.last();
    EXPECT_EQ(content.abbreviation, QStringLiteral("alp"));
    EXPECT_TRUE(namesOf(content.items).contains(QStringLiteral("Alpine")));
    EXPECT_GT(content.items.size(), 1);
}

// An item that changes while the background fill reads the index is not
// missed: that fill is dropped, and the next one reads the item as it is
// now, so the keystroke after it reads nothing.
TEST_F(AbbreviationSearch, ItemChangedDuringTheBackgroundFillIsReadByTheNextFill)
{
    QVZRAbbreviationSearch &search = m_controller->abbreviationSearch();
    index({QStringLiteral("Alpine"), QStringLiteral("Binder"), QStringLiteral("Cedar")});
    ASSERT_TRUE(search.performAbbreviationSearch(QStringLiteral("a")));
    search.setIndexFillStepLimit(1);
    auto binder = std::static_pointer_cast<NamedItem>(m_store->items.at(1));
    int steps = 0;
    search.setIndexFillStepObserver([&] {
        if (++steps == 1) {
            binder->name = QStringLiteral("Zebra");
            binder->invalidateSearchCharacters();
        }
    });
    const qint64 before = m_store->handedOut;
    announceChangedRule();
    ASSERT_TRUE(
        QVTest::waitUntil([&] { return m_store->handedOut == before + 6 && !search.isFillingIndexTable(); }, 10000));
    const auto renamed = search.performAbbreviationSearch(QStringLiteral("ze"));
    ASSERT_TRUE(renamed);
    EXPECT_EQ(namesOf(*renamed), QStringList{QStringLiteral("Zebra")});
    EXPECT_EQ(m_store->handedOut, before + 6);
    search.setIndexFillStepObserver({});
}

// An index in parts (a rule's items each): a change of one part reads
// that part again and takes the others from the table as they were, and
// the search lists what a search over the whole index read anew lists;
// a change across parts (an item's characters) reads every part again.
TEST_F(AbbreviationSearch, AChangedPartOfTheIndexIsReadAgainAndTheOthersAreTakenOver)
{
    QVZRAbbreviationSearch &search = m_controller->abbreviationSearch();
    const auto part = [](const QString &name, int count) {
        ItemList items;
        for (int i = 0; i < count; ++i)
            items.append(makeItem(QStringLiteral("%1 %2").arg(name).arg(i)));
        return items;
    };
    m_store->parts = {{QVZRItemStore::newIndexPartStamp(), part(QStringLiteral("Alpine"), 40)},
                      {QVZRItemStore::newIndexPartStamp(), part(QStringLiteral("Binder"), 30)},
                      {QVZRItemStore::newIndexPartStamp(), part(QStringLiteral("Alder"), 20)}};
    const auto wholeIndex = [&] {
        m_store->items.clear();
        for (const IndexStore::Part &p : m_store->parts)
            m_store->items += p.items;
    };
    // What a controller that reads the whole index lists.
    const auto listedAnew = [&](const QString &abbreviation) {
        auto otherList = std::make_shared<RecordingList>();
        QVZRWindowDelegate::setFactory([otherList](QVZRWindow &window) -> std::unique_ptr<QVZRWindowDelegate> {
            return std::make_unique<SearchController>(window, otherList);
        });
        QVZRWindow otherWindow;
        auto *fresh = dynamic_cast<SearchController *>(otherWindow.delegate());
        fresh->abbreviationSearch().setBreakConditionFactory({});
        const std::vector<IndexStore::Part> parts = std::exchange(m_store->parts, {});
        const auto listed = fresh->abbreviationSearch().performAbbreviationSearch(abbreviation);
        m_store->parts = parts;
        return listed ? namesOf(*listed) : QStringList{QStringLiteral("(gave way)")};
    };
    wholeIndex();
    qint64 before = m_store->handedOut;
    ASSERT_TRUE(search.performAbbreviationSearch(QStringLiteral("a")));
    EXPECT_EQ(m_store->handedOut - before, 90);

    const struct
    {
        const char *change;
        std::function<void()> make;
        const char *abbreviation;
        qint64 read;
    } changes[] = {
        {"the middle part merged again",
         [&] {
             m_store->parts[1] = {QVZRItemStore::newIndexPartStamp(),
                                  part(QStringLiteral("Binder"), 10) + part(QStringLiteral("Alps"), 5)};
             QVZRItemStore::noteIndexPartChanged();
         },
         "al", 15},
        {"a part added in front, the last one gone",
         [&] {
             m_store->parts.pop_back();
             m_store->parts.insert(m_store->parts.begin(),
                                   {QVZRItemStore::newIndexPartStamp(), part(QStringLiteral("Aster"), 7)});
             QVZRItemStore::noteIndexPartChanged();
         },
         "a", 7},
        {"only the order of the parts", [&] { std::swap(m_store->parts[0], m_store->parts[2]); }, "as", 0},
        {"an item's characters", [&] { m_store->parts[0].items.at(3)->invalidateSearchCharacters(); }, "a", 62},
    };
    for (const auto &change : changes) {
        SCOPED_TRACE(change.change);
        change.make();
        wholeIndex();
        announceChangedRule();
        before = m_store->handedOut;
        const auto found = search.performAbbreviationSearch(QLatin1String(change.abbreviation));
        ASSERT_TRUE(found);
        EXPECT_EQ(m_store->handedOut - before, change.read);
        const QStringList expected = listedAnew(QLatin1String(change.abbreviation));
        EXPECT_EQ(namesOf(*found), expected);
        EXPECT_FALSE(expected.isEmpty());
    }
}

TEST_F(AbbreviationSearch, ShorterOrOtherAbbreviationIsNotNarrowed)
{
    index({QStringLiteral("Alpine"), QStringLiteral("Lamp"), QStringLiteral("Palm")});
    ASSERT_TRUE(m_controller->abbreviationSearch().performAbbreviationSearch(QStringLiteral("alp")));
    const auto shorter = m_controller->abbreviationSearch().performAbbreviationSearch(QStringLiteral("l"));
    ASSERT_TRUE(shorter);
    EXPECT_EQ(shorter->size(), 3);
    const auto other = m_controller->abbreviationSearch().performAbbreviationSearch(QStringLiteral("pa"));
    ASSERT_TRUE(other);
    EXPECT_EQ(namesOf(*other), QStringList{QStringLiteral("Palm")});
}

// ----------------------------------------------------------------------
// Pasting items.

TEST_F(AbbreviationSearch, PastedArgumentsShowOneItemWithTheInstantSendIndication)
{
    m_controller->abbreviationSearch().pasteString(QString());
    m_controller->abbreviationSearch().pastePaths({});
    EXPECT_TRUE(m_list->untouched());

    m_controller->abbreviationSearch().pastePaths({QDir::tempPath()});
    ASSERT_EQ(m_list->singleItems.size(), 1);
    EXPECT_EQ(m_list->singleItems.first().first()->path(), QDir::tempPath());
    EXPECT_TRUE(m_controller->gestures().showsInstantSendIndication());

    m_controller->abbreviationSearch().pasteURLString(QStringLiteral("https://example.org/"),
                                                      QStringLiteral("Example"));
    ASSERT_EQ(m_list->singleItems.size(), 2);
    EXPECT_EQ(m_list->singleItems.last().first()->URL(), QUrl(QStringLiteral("https://example.org/")));
}

TEST_F(AbbreviationSearch, PasteCommandTakesThePasteboardsText)
{
    setString(QVPasteboard::generalPasteboard(), QStringLiteral("  someone@example.org\n"));
    m_controller->abbreviationSearch().paste();
    ASSERT_EQ(m_list->singleItems.size(), 1);
    EXPECT_EQ(m_list->singleItems.first().first()->URL().scheme(), QStringLiteral("mailto"));
}

} // namespace

// ----------------------------------------------------------------------
// The index read behind the window at start.

// A centre that is still reading the index until told it is done.
class ArrivingIndexCenter : public QVZRIndexingCenter
{
public:
    bool indexing = true;
    bool isIndexingAnyRule() const override { return indexing; }
};

class ArrivingIndex : public AbbreviationSearch
{
protected:
    void SetUp() override
    {
        AbbreviationSearch::SetUp();
        m_center = std::make_shared<ArrivingIndexCenter>();
        QVZRIndexingCenter::setDefaultCenter(m_center);
        m_controller->abbreviationSearch().setAbbreviationCollector(&m_collector);
    }
    void TearDown() override
    {
        QVZRIndexingCenter::setDefaultCenter(nullptr);
        AbbreviationSearch::TearDown();
    }

    // Types the text as the user does: the collector, then the search.
    void type(const QString &text)
    {
        for (const QChar character : text)
            m_collector.takeAbbreviationCharacterFromEvent(QVKeyEvent::keyDown(QString(character)));
        m_controller->abbreviationSearch().pasteAbbreviation(m_collector.abbreviation());
    }

    // A rule's items arrived (the centre may still read others).
    void arrive(const QStringList &names, bool done)
    {
        index(names);
        m_center->indexing = !done;
        announceChangedRule();
    }

    QString indexingTitle() const { return m_window->placeholderTitle(); }

    std::shared_ptr<ArrivingIndexCenter> m_center;
    QVZRAbbreviationCollector m_collector;
};

TEST_F(ArrivingIndex, TypedBeforeTheIndexArrivesSaysSoAndIsListedWhenItArrives)
{
    m_controller->abbreviationSearch().setWaitsForIndex(true);
    index({QStringLiteral("Calendar")});
    m_list->contents.clear();

    type(QStringLiteral("zyx"));
    // Nothing yet: the list shows the abbreviation alone, the window says
    // that the index is being read.
    ASSERT_EQ(m_list->contents.size(), 1);
    EXPECT_TRUE(m_list->contents.last().items.isEmpty());
    EXPECT_EQ(m_list->contents.last().abbreviation, QStringLiteral("zyx"));
    EXPECT_EQ(indexingTitle(), QStringLiteral("Indexing…"));

    // A first rule arrives without the file: still waiting.
    arrive({QStringLiteral("Binder")}, false);
    ASSERT_TRUE(QVTest::waitUntil([&] { return m_list->contents.size() == 2; }, 10000));
    EXPECT_TRUE(m_list->contents.last().items.isEmpty());
    EXPECT_EQ(indexingTitle(), QStringLiteral("Indexing…"));

    // The rule with the file arrives: it is listed, typed once (the
    // collector forgot it meanwhile, after its retype delay).
    m_collector.reset();
    arrive({QStringLiteral("Zyxwvut Marker.txt")}, false);
    ASSERT_TRUE(QVTest::waitUntil([&] { return !m_list->contents.last().items.isEmpty(); }, 10000));
    EXPECT_EQ(namesOf(m_list->contents.last().items), QStringList{QStringLiteral("Zyxwvut Marker.txt")});
    EXPECT_EQ(m_list->contents.last().abbreviation, QStringLiteral("zyx"));
    EXPECT_TRUE(indexingTitle().isEmpty());

    // Once the file is listed, later arrivals search nothing again.
    const qsizetype shown = m_list->contents.size();
    arrive({QStringLiteral("Zyxt")}, true);
    QVTest::spinEventLoop();
    EXPECT_EQ(m_list->contents.size(), shown);
}

// Nobody waits at a key for the search of a waiting text: the arrived index
// is read into the table in the background, a few items per pass of the
// loop, and the text is searched once the table is complete.
TEST_F(ArrivingIndex, TheWaitingTextIsSearchedOnceTheTableIsFilledInSteps)
{
    QVZRAbbreviationSearch &search = m_controller->abbreviationSearch();
    search.setWaitsForIndex(true);
    index({QStringLiteral("Calendar"), QStringLiteral("Binder"), QStringLiteral("Cedar")});
    m_list->contents.clear();
    type(QStringLiteral("zyx"));
    ASSERT_EQ(m_list->contents.size(), 1);
    search.setIndexFillStepLimit(1);
    int steps = 0;
    bool listedDuringTheFill = false;
    search.setIndexFillStepObserver([&] {
        ++steps;
        listedDuringTheFill = listedDuringTheFill || !m_list->contents.last().items.isEmpty();
    });
    m_collector.reset();
    arrive({QStringLiteral("Alder"), QStringLiteral("Zyxwvut Marker.txt")}, true);
    ASSERT_TRUE(QVTest::waitUntil([&] { return !m_list->contents.last().items.isEmpty(); }, 10000));
    EXPECT_EQ(namesOf(m_list->contents.last().items), QStringList{QStringLiteral("Zyxwvut Marker.txt")});
    // One item a step: the five items took five steps before the search.
    EXPECT_GE(steps, 5);
    EXPECT_FALSE(listedDuringTheFill);
    EXPECT_FALSE(search.isFillingIndexTable());
    EXPECT_TRUE(indexingTitle().isEmpty());
    search.setIndexFillStepObserver({});
}

TEST_F(ArrivingIndex, NothingFoundAfterTheIndexArrivedIsNothingAsBefore)
{
    struct Case
    {
        const char *name;
        bool waitsForIndex;
        bool indexing;
    };
    // Without the start's wait, and with it once the first indexing ran,
    // a search that finds nothing leaves the list and the title alone.
    for (const Case &c : {Case{"no wait", false, true}, Case{"arrived", true, false}}) {
        SCOPED_TRACE(c.name);
        m_collector.reset();
        m_controller->abbreviationSearch().setWaitsForIndex(c.waitsForIndex);
        m_center->indexing = c.indexing;
        m_store->items.clear();
        index({QStringLiteral("Calendar")});
        // The table holds the index as it is: the text is searched over it.
        ASSERT_TRUE(m_controller->abbreviationSearch().performAbbreviationSearch(QStringLiteral("cal")));
        m_list->contents.clear();
        type(QStringLiteral("zq"));
        EXPECT_TRUE(m_list->contents.isEmpty());
        EXPECT_TRUE(indexingTitle().isEmpty());
        // An index that changes later searches nothing again.
        arrive({QStringLiteral("Zqualm")}, true);
        QVTest::spinEventLoop();
        EXPECT_TRUE(m_list->contents.isEmpty());
    }
}

TEST_F(ArrivingIndex, OtherListContentEndsTheWait)
{
    m_controller->abbreviationSearch().setWaitsForIndex(true);
    type(QStringLiteral("zyx"));
    ASSERT_EQ(indexingTitle(), QStringLiteral("Indexing…"));
    // Something else is shown (a pasted item); the list the test gave the
    // controller in place of its own tells of it by itself.
    m_list->setItemListContentToSingleItem(makeItem(QStringLiteral("Other")));
    EXPECT_TRUE(indexingTitle().isEmpty());
    const qsizetype shown = m_list->contents.size();
    arrive({QStringLiteral("Zyxwvut Marker.txt")}, true);
    QVTest::spinEventLoop();
    EXPECT_EQ(m_list->contents.size(), shown);
}

} // namespace zinnor
