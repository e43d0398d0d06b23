/*
 * Drives the address input handler through its life: the initial text made from a fragment, the
 * filter that rewrites each edit, the suggestions drawn from the item store, and the commit that
 * turns the text into an item. Most tests construct the handler directly; the one that types after
 * a URL item goes through the handler factory, which must be installed first. The item store, the
 * factory and the user defaults are process-wide, so the fixture resets them and the order of
 * tests does not matter. The last test compares two ways of ranking the same suggestions.
 */
#include "QVSingleLineTextField.h"
#include "QVUserDefaults.h"
#include "QVZRItemFactories.h"
#include "QVZRItemStore.h"
#include "QVZRScripting.h"
#include "QVZRSearchTemplateItem.h"
#include "QVZRStringItem.h"
#include "QVZRTextInputHandlers.h"
#include "QVZRURLItem.h"
#include "QVZRURLSuggestionItem.h"
#include "QVZRURLTextInputHandler.h"

#include <gtest/gtest.h>

namespace zinnor {

namespace {

// The index as the suggestions see it: the items a test gives it.
class ListedItemStore : public QVZRItemStore
{
public:
    QString className() const override { return QStringLiteral("ListedItemStore"); }
    bool isItemEnabled(const QVZRItem &) const override { return true; }
    void enableItem(const QVZRItem &) override { }
    void disableItem(const QVZRItem &) override { }
    QString aliasNameForItem(const QVZRItem &) const override { return QString(); }
    void setAliasNameForItem(const QString &, const QVZRItem &) override { }
    std::unique_ptr<QVZRItemEnumerator> indexEnumeratorWithOptions(qint64 options) const override
    {
        // Recorded so that a test can check which items were asked for; the list itself is handed
        // out whole, whatever the options. The member is mutable because enumerating is const.
        lastOptions = options;
        return std::make_unique<QVListEnumerator<std::shared_ptr<QVZRItem>>>(items);
    }
    QVZRItemList items;
    // -1 until the first enumeration.
    mutable qint64 lastOptions = -1;
};

class OpenLocation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Removing the keys, rather than setting values, makes each test start from the built-in
        // defaults.
        for (const char *key : {"OpenLocationPreferSecureSchemes", "OpenLocationPrependWWW", "OpenLocationDefaultTLD",
                                "_OpenLocationMaxSuggestionsCount"})
            QVUserDefaults::standardUserDefaults().removeObjectForKey(QString::fromLatin1(key));
    }
    void TearDown() override
    {
        QVZRItemStore::setSharedStore(nullptr);
        QVZRTextInputHandlerFactory::setSharedFactory(nullptr);
        // Clears the defaults a second time, so that values set by a test do not reach tests
        // outside this fixture.
        SetUp();
    }

    static std::shared_ptr<QVZRItem> url(const QString &string, const QString &name = QString())
    {
        return QVZRURLItem::urlItemWithParent(nullptr, string, name);
    }
};

// The text that the edit filter leaves, and the selection after it.
std::pair<QString, QVRange> edited(const QString &text, QVRange range, const QString &typed)
{
    QVZRURLTextInputHandler handler{QString()};
    QString replacement = typed;
    // The selection goes in as a caret at the end of the replaced range, and stays there when the
    // filter has nothing to change, as in the "mailto:a" case with its caret at 8.
    QVRange selection{range.end(), 0};
    handler.willReplaceCharactersInRange(range, text, replacement, selection);
    return {text.left(range.location) + replacement + text.mid(range.end()), selection};
}

} // namespace

TEST_F(OpenLocation, StartsFromTheFragmentWithTheCompletionSelected)
{
    const struct
    {
        const char *fragment;
        const char *text;
        qsizetype selected;
    } cases[] = {
        {"", "", 0},
        {".", "https://www..com/", 5},
        {"www.", "https://www..com/", 5},
        {"apple.", "https://apple.com/", 4},
        {"ftp.", "sftp://ftp..com/", 5},
        {"ann@example.org", "mailto:ann@example.org", 0},
        {"https://host/page", "https://host/page", 0},
        {"a.b.c", "https://a.b.c", 0},
    };
    for (const auto &c : cases) {
        QVZRURLTextInputHandler handler{QString::fromUtf8(c.fragment)};
        QString text;
        std::optional<QVRange> selection;
        handler.getInitialStringValue(&text, &selection);
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.fragment;
        // The selection always reaches the end of the text, so typing replaces the completion;
        // with nothing selected this is a caret at the end.
        EXPECT_EQ(selection, (QVRange{text.size() - c.selected, c.selected})) << c.fragment;
    }
    // Without secure schemes and the "www." prefix, with another domain.
    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    defaults.setBool(false, QStringLiteral("OpenLocationPreferSecureSchemes"));
    defaults.setBool(false, QStringLiteral("OpenLocationPrependWWW"));
    defaults.setObject(QStringLiteral("org"), QStringLiteral("OpenLocationDefaultTLD"));
    QString text;
    std::optional<QVRange> selection;
    QVZRURLTextInputHandler(QStringLiteral(".")).getInitialStringValue(&text, &selection);
    EXPECT_EQ(text, QStringLiteral("http://.org/"));
    QVZRURLTextInputHandler(QStringLiteral("ftp.")).getInitialStringValue(&text, &selection);
    EXPECT_EQ(text, QStringLiteral("ftp://ftp..org/"));
}

TEST_F(OpenLocation, CompletesAddressesInPlaceAndCyclesSchemesWithSpace)
{
    const QString suffixed = QStringLiteral("https://www.apple.com/"); // ".com/" at 17
    const struct
    {
        const char *label;
        QString text;
        // Location and length of the text being replaced, so a length of 0 is a plain insertion.
        QVRange range;
        QString typed;
        QString result;
        // Counted in the resulting text. Typing "a" over the suffix at {12, 5} gives {13, 5}: the
        // suffix is put back behind the letter and selected again. "/" moves the caret past it to
        // 22, and ":" goes between ".com" and "/", leaving the caret at 22, where the port number
        // belongs.
        QVRange selection;
    } cases[] = {
        {"space: ftps to ftp", "ftps://x", {8, 0}, " ", "ftp://x", {7, 0}},
        {"space: https to http", "https://x", {9, 0}, " ", "http://x", {8, 0}},
        {"space: a selection over the scheme's end grows", "http://x", {2, 5}, " ", "https://x", {2, 6}},
        {"space: a caret inside the scheme stays", "http://x", {2, 0}, " ", "https://x", {2, 0}},
        {"space: no cycle, nothing changes", "mailto:a", {8, 0}, " ", "mailto:a", {8, 0}},
        {"www. in an empty field", "", {0, 0}, "www.", "https://www..com/", {12, 5}},
        {"host name over the selected suffix", "https://www..com/", {12, 5}, "a", "https://www.a.com/", {13, 5}},
        {"slash accepts the suffix", suffixed, {17, 5}, "/", suffixed, {22, 0}},
        {"colon starts a port", suffixed, {17, 5}, ":", "https://www.apple.com:/", {22, 0}},
        {"angle brackets dropped", "", {0, 0}, "<https://x.org/a>", "https://x.org/a", {15, 0}},
        {"quotes dropped", "", {0, 0}, "\"https://x.org/\"", "https://x.org/", {14, 0}},
        {"trimmed, scheme put in front", "", {0, 0}, "  x.org  ", "https://x.org", {13, 0}},
        {"mail address", "", {0, 0}, "ann@x.org", "mailto:ann@x.org", {16, 0}},
        {"edit inside the text as it is", "https://abc.org", {8, 0}, "z", "https://zabc.org", {9, 0}},
        {"a bare word stays", "", {0, 0}, "g", "g", {1, 0}},
        {"a path after the host is no host", "https://www.a", {13, 0}, "/b", "https://www.a/b", {15, 0}},
    };
    for (const auto &c : cases) {
        const auto [result, selection] = edited(c.text, c.range, c.typed);
        EXPECT_EQ(result, c.result) << c.label;
        EXPECT_EQ(selection, c.selection) << c.label;
    }
}

TEST_F(OpenLocation, ReturnOpensTheAddressAndCommandShowsIt)
{
    const struct
    {
        const char *text;
        QVZRLaunchOptions options;
        const char *address; // null: no item
        // Flags telling the window what to do next. An address without a host name just ends the
        // input; Command also produces the item but leaves out the flag that opens it.
        quint64 result;
    } cases[] = {
        {"", 0, nullptr, QVZRTextInputCommitEndTextInput},
        {"https://www..com/", 0, nullptr, QVZRTextInputCommitEndTextInput},
        {"apple", 0, "https://www.apple.com/", QVZRTextInputCommitOpenFirstResultItem},
        {"ftp.x.org", 0, "sftp://ftp.x.org", QVZRTextInputCommitOpenFirstResultItem},
        {"https://x.org/a", QVZRLaunchOptionCommand, "https://x.org/a", QVZRTextInputCommitEndTextInput},
        {"x-zinnor:item?path=/bin/sh", 0, "x-zinnor:item?path=/bin/sh",
         QVZRTextInputCommitEndTextInput | QVZRTextInputCommitOpenFirstResultItem},
    };
    for (const auto &c : cases) {
        QVZRURLTextInputHandler handler{QString()};
        QVZRItemList items;
        EXPECT_EQ(handler.commitTextInputWithString(QString::fromUtf8(c.text), c.options, &items), c.result) << c.text;
        if (!c.address) {
            EXPECT_TRUE(items.isEmpty()) << c.text;
            continue;
        }
        // Fatal, since first() on an empty list is not allowed.
        ASSERT_EQ(items.size(), 1) << c.text;
        const auto item = std::dynamic_pointer_cast<QVZRURLItem>(items.first());
        ASSERT_TRUE(item) << c.text;
        EXPECT_EQ(item->URLString(), QString::fromUtf8(c.address));
        // Typed command URLs carry the trust of typed text.
        EXPECT_EQ(item->source(), QVZRItemSource::OutsideData);
    }
    // A mail address is an e-mail item of its mailto URL.
    QVZRItemList items;
    // Read through URL() of the base item, as this one need not be a URL item.
    QVZRURLTextInputHandler(QString()).commitTextInputWithString(QStringLiteral("ann@example.org"), 0, &items);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first()->URL().toString(), QStringLiteral("mailto:ann@example.org"));
}

TEST_F(OpenLocation, SuggestsIndexedAddressesHoldingEveryWordBestFirst)
{
    auto store = std::make_shared<ListedItemStore>();
    // Listed from worst match to best, so store order cannot pass for ranking. The template and
    // the plain string also hold "apple" but must not be suggested, and the repeated address must
    // appear once.
    store->items = {
        url(QStringLiteral("https://www.example.org/apple"), QStringLiteral("Example")),
        url(QStringLiteral("https://apple.com/store"), QStringLiteral("Store")),
        url(QStringLiteral("https://www.apple.com/"), QStringLiteral("Apple")),
        url(QStringLiteral("https://www.apple.com/"), QStringLiteral("Apple again")),
        QVZRItemFactories::searchTemplateItemWithParent(nullptr, QStringLiteral("t"), QStringLiteral("Find"),
                                                        QStringLiteral("https://apple.com/search?q=*")),
        std::make_shared<QVZRStringItem>(QStringLiteral("apple")),
    };
    QVZRItemStore::setSharedStore(store);
    const auto urls = [](const QVZRItemList &items) {
        QStringList strings;
        for (const auto &item : items) {
            // Each suggestion must be of the suggestion type, not the indexed item itself; the
            // next line relies on it also being a URL item.
            EXPECT_TRUE(std::dynamic_pointer_cast<QVZRURLSuggestionItem>(item));
            strings.append(std::dynamic_pointer_cast<QVZRURLItem>(item)->URLString());
        }
        return strings;
    };
    QVZRURLTextInputHandler handler{QString()};
    EXPECT_EQ(urls(handler.suggestionItemsForString(QStringLiteral("https://www.apple"))),
              (QStringList{"https://www.apple.com/", "https://apple.com/store", "https://www.example.org/apple"}));
    EXPECT_EQ(store->lastOptions, 2); // invisible items too
    // Of two items with the same address, the one listed first gives the name.
    EXPECT_EQ(handler.suggestionItemsForString(QStringLiteral("apple")).first()->displayName(),
              QStringLiteral("Apple"));
    EXPECT_EQ(urls(handler.suggestionItemsForString(QStringLiteral("apple store"))),
              QStringList{"https://apple.com/store"});
    // The selected completion is what the addresses may lack at their end.
    EXPECT_EQ(urls(handler.suggestionItemsForString(QStringLiteral("com"), QStringLiteral("/"))).first(),
              QStringLiteral("https://www.apple.com/"));
    EXPECT_TRUE(handler.suggestionItemsForString(QStringLiteral("pear")).isEmpty());
    // Blank text holds no word at all, and gives nothing rather than everything.
    EXPECT_TRUE(handler.suggestionItemsForString(QStringLiteral("  ")).isEmpty());
    // At most the set number, but always one.
    for (const qint64 maximum : {1, 0}) {
        // The handler was built before this change, so the limit must be read when suggestions are
        // asked for. A limit of 0 still yields one.
        QVUserDefaults::standardUserDefaults().setInteger(maximum, QStringLiteral("_OpenLocationMaxSuggestionsCount"));
        EXPECT_EQ(handler.suggestionItemsForString(QStringLiteral("apple")).size(), 1) << maximum;
    }
}

TEST_F(OpenLocation, TypingAfterAURLItemEditsItsAddress)
{
    const auto page = url(QStringLiteral("https://host/page"));
    // Has to run before the install below, which is what gives URL items their handler.
    EXPECT_FALSE(page->defaultTextInputHandler()); // no text input subsystem yet
    EXPECT_TRUE(page->defaultTextInputHandlerClass().isNull());
    QVZRInstallTextInputHandlers();
    const auto handler = std::dynamic_pointer_cast<QVZRURLTextInputHandler>(page->defaultTextInputHandler());
    ASSERT_TRUE(handler);
    EXPECT_EQ(handler->fragment(), QStringLiteral("https://host/page"));
    // Only the address is handed over; the handler does not keep the page as its item.
    EXPECT_FALSE(handler->item());
    QVSingleLineTextField field;
    handler->beginTextInputInTextField(&field);
    EXPECT_EQ(field.text(), QStringLiteral("https://host/page"));
    EXPECT_EQ(field.selectedRange(), (QVRange{17, 0}));
    EXPECT_EQ(handler->textInputTitle(), QStringLiteral("Open Location"));
    // The handler works on the field between begin and end, and the field is destroyed before the
    // handler, so the input is ended first.
    handler->endTextInput();

    // The Open Location action's handler starts empty.
    const auto action = std::make_shared<QVZRStringItem>(QStringLiteral("Open Location"));
    // The same class is made by name for an item that is no URL, so there is no address to start
    // from and the fragment stays null.
    const auto empty = QVZRTextInputHandlerFactory::sharedFactory().handlerWithClassName(
        QStringLiteral("QVZRURLTextInputHandler"), action);
    ASSERT_TRUE(std::dynamic_pointer_cast<QVZRURLTextInputHandler>(empty));
    EXPECT_TRUE(std::static_pointer_cast<QVZRURLTextInputHandler>(empty)->fragment().isNull());
}

TEST_F(OpenLocation, ParallelRankingAgreesWithSerialRanking)
{
    // Enough generated addresses that the ranking is shared out; many share
    // words, hosts and relevances, duplicates included.
    auto store = std::make_shared<ListedItemStore>();
    static const char *const hosts[] = {"apple.com", "www.example.org", "news.example.com", "shop.apple.co.uk",
                                        "wiki.org"};
    static const char *const words[] = {"apple", "store", "news", "mac", "pie", "apple-pie", "doc"};
    // A fixed seed gives the same addresses in each run, so a mismatch can be reproduced.
    quint32 state = 12345;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        // Takes 15 bits from the upper half, 0 to 32767, because the low bits of such a generator
        // repeat after short periods. The multiplication above wraps modulo 2^32, which unsigned
        // arithmetic defines.
        return (state >> 16) & 0x7FFF;
    };
    for (int i = 0; i < 9000; ++i) {
        QString address = QStringLiteral("https://") + QString::fromLatin1(hosts[next() % std::size(hosts)]) + u'/';
        for (quint32 part = 0, parts = next() % 4; part < parts; ++part)
            address += QString::fromLatin1(words[next() % std::size(words)]) + u'/' + QString::number(next() % 50);
        // The running number makes names unique, so the comparison also shows which of several
        // equal addresses was kept.
        store->items.append(url(address, QStringLiteral("Item %1").arg(i)));
    }
    QVZRItemStore::setSharedStore(store);
    // Above the 9000 items, so the whole ranking is compared and not just its top.
    QVUserDefaults::standardUserDefaults().setInteger(100000, QStringLiteral("_OpenLocationMaxSuggestionsCount"));
    const auto ranked = [](const QString &typed, const QString &tail, qsizetype threshold) {
        // The threshold is static and outlives the handler, so it is set for each run and put back
        // to 0 at the end of the test.
        QVZRURLTextInputHandler::setParallelRankingThresholdForTesting(threshold);
        QVZRURLTextInputHandler handler{QString()};
        QStringList strings;
        for (const auto &item : handler.suggestionItemsForString(typed, tail))
            strings.append(std::dynamic_pointer_cast<QVZRURLItem>(item)->URLString() + u'|' + item->displayName());
        return strings;
    };
    for (const auto &[typed, tail] : {std::pair{QStringLiteral("apple"), QString()},
                                      {QStringLiteral("apple pie"), QString()},
                                      {QStringLiteral("https://www.example"), QStringLiteral(".com/")},
                                      {QStringLiteral("news 4"), QString()},
                                      {QStringLiteral("o"), QString()}}) {
        const QStringList parallel = ranked(typed, tail, 1000);
        // No list can reach this threshold, which keeps the ranking serial; the 9000 items are
        // well above the 1000 used before.
        const QStringList serial = ranked(typed, tail, std::numeric_limits<qsizetype>::max());
        // Two empty lists would agree without proving anything.
        EXPECT_FALSE(serial.isEmpty()) << typed.toStdString();
        EXPECT_EQ(parallel, serial) << typed.toStdString();
    }
    QVZRURLTextInputHandler::setParallelRankingThresholdForTesting(0);
}

} // namespace zinnor
