#include "EmptyItemStore.h"
#include "QVSingleLineTextField.h"
#include "QVUserDefaults.h"
#include "QVZRCharacterItem.h"
#include "QVZRCharacterTextInputHandler.h"
#include "QVZRColorItem.h"
#include "QVZRColorTextInputHandler.h"
#include "QVZRGenericTextInputHandler.h"
#include "QVZRInfoItem.h"
#include "QVZRItemListManager.h"
#include "QVZRTextInputHandlers.h"
#include "TestSupport.h"

#include <QDir>
#include <QLocale>
#include <QTest>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

class ValueHandlers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("TextInputHistory"));
        QVZRTextInputHandler::clearTextInputHistory();
    }

    // The handler attached to a list and a field holding the text, the
    // selection at the range.
    void attach(QVZRTextInputHandler &handler, const QString &text, QVRange selection)
    {
        list = std::make_shared<QVZRItemListManager>();
        handler.setItemListManager(list);
        handler.beginTextInputInTextField(&field);
        field.setText(text);
        field.setSelectedRange(selection);
    }

    static QStringList locators(const QVZRItemList &items)
    {
        QStringList result;
        for (const auto &item : items)
            result.append(item->className() + u':' + item->resourceLocator());
        return result;
    }

    EmptyItemStoreInstalled store;
    std::shared_ptr<QVZRItemListManager> list;
    QVSingleLineTextField field;
};

QString character(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

} // namespace

TEST_F(ValueHandlers, CharacterCodesBecomeCharacterItems)
{
    const QString character_ = QStringLiteral("QVZRCharacterItem:");
    const QString text = QStringLiteral("QVZRStringItem:");
    const struct
    {
        QString typed;
        QStringList expected;
    } cases[] = {
        {u"U+1F600"_qs, {character_ + character(0x1F600)}},
        {u"d83d de00"_qs, {character_ + character(0x1F600)}},
        {u"41 42"_qs, {text + u"AB"_qs, character_ + u"A"_qs, character_ + u"B"_qs}},
        {u"110000 GG u41"_qs, {character_ + u"A"_qs}},
        // Leading zeros do not make a code too long; the value decides.
        {u"0000000041"_qs, {character_ + u"A"_qs}},
        {u"U+000000000001F600"_qs, {character_ + character(0x1F600)}},
        {u"000000000110000 100000041 u41"_qs, {character_ + u"A"_qs}},
        {u"D83D 41"_qs, {text + QChar(0xD83D) + u"A"_qs, u"QVZRInfoItem:"_qs, character_ + u"A"_qs}},
        {u""_qs, {}},
    };
    for (const auto &c : cases) {
        QStringList got = locators(QVZRCharacterTextInputHandler::itemsForString(c.typed));
        // An information row's locator is its message, checked below.
        for (QString &entry : got) {
            if (entry.startsWith(u"QVZRInfoItem:"))
                entry = u"QVZRInfoItem:"_qs;
        }
        EXPECT_EQ(got, c.expected) << c.typed.toStdString();
    }
}

TEST_F(ValueHandlers, UnpairedSurrogateIsReported)
{
    const QVZRItemList items = QVZRCharacterTextInputHandler::itemsForString(u"D83D"_qs);
    ASSERT_EQ(items.size(), 1);
    ASSERT_EQ(items.first()->className(), QVZRInfoItem::staticClassName());
    EXPECT_EQ(items.first()->displayName(), u"Unable to create character from unpaired surrogate D83D"_qs);
}

TEST_F(ValueHandlers, CharacterInputUpperCasesAndShowsSuggestions)
{
    QVZRCharacterTextInputHandler handler;
    attach(handler, QString(), {0, 0});
    QTest::keyClicks(&field, u"u+e9"_qs);
    EXPECT_EQ(field.text(), u"U+E9"_qs);
    handler.textInputDidChange(field.text());
    ASSERT_EQ(list->items().size(), 1);
    EXPECT_EQ(list->items().first()->resourceLocator(), u"é"_qs);

    // Return without a selected row: the parsed characters are the result.
    QVZRItemList result;
    EXPECT_EQ(handler.commitTextInputWithString(field.text(), 0, &result), quint64(QVZRTextInputCommitEndTextInput));
    EXPECT_EQ(locators(result), QStringList{u"QVZRCharacterItem:é"_qs});
    list->selectItemAtIndex(0);
    EXPECT_EQ(handler.commitTextInputWithString(field.text(), 0, &result),
              quint64(QVZRTextInputCommitOpenSelectedItem));
    handler.endTextInput();
}

TEST_F(ValueHandlers, CommandArrowsStepTheCodePointAtTheCaret)
{
    const struct
    {
        QString text;
        QVRange selection;
        bool up;
        Qt::KeyboardModifiers modifiers;
        QString expected;
        QVRange expectedSelection;
    } cases[] = {
        {u"U+00FF"_qs, {4, 0}, true, Qt::MetaModifier, u"U+0100"_qs, {0, 6}},
        {u"0000"_qs, {0, 0}, false, Qt::MetaModifier | Qt::ShiftModifier, u"10FFFF"_qs, {0, 6}},
        {u"41 U1F600"_qs, {5, 0}, false, Qt::MetaModifier, u"41 U1F5FF"_qs, {3, 6}},
        {u"10FFFF"_qs, {2, 0}, true, Qt::MetaModifier, u"10FFFF"_qs, {0, 6}},
        {u"41 "_qs, {3, 0}, true, Qt::MetaModifier, u"41 "_qs, {3, 0}},
    };
    for (const auto &c : cases) {
        QVZRCharacterTextInputHandler handler;
        attach(handler, c.text, c.selection);
        if (c.up)
            handler.handleCommandUpArrowKeyEventWithModifierFlags(c.modifiers);
        else
            handler.handleCommandDownArrowKeyEventWithModifierFlags(c.modifiers);
        EXPECT_EQ(field.text(), c.expected) << c.text.toStdString();
        EXPECT_EQ(field.selectedRange(), c.expectedSelection) << c.text.toStdString();
        handler.endTextInput();
    }
}

TEST_F(ValueHandlers, ColourTextsGiveFourNotations)
{
    const struct
    {
        QString typed;
        QColor expected;
    } cases[] = {
        {u"red"_qs, QColor(255, 0, 0)},
        {u"#f80"_qs, QColor(255, 136, 0)},
        {u"ff8800"_qs, QColor(255, 136, 0)},
        {u"rgb(255 128 0)"_qs, QColor(255, 128, 0)},
        {u"100% 50% 0%"_qs, QColor::fromRgbF(1, 0.5, 0)},
        {u"1 0.5 0"_qs, QColor::fromRgbF(1, 0.5, 0)},
        {u"1 0,5 0"_qs, QColor::fromRgbF(1, 0.5, 0)},
        {u"300 -1 0"_qs, QColor()},
        {u"300 0 0"_qs, QColor(255, 0, 0)},
        {u"0000000000 0 0"_qs, QColor(0, 0, 0)},
        {u"000000000000128 0 0"_qs, QColor(128, 0, 0)},
        {u"99999999999999999999999 0 0"_qs, QColor(255, 0, 0)},
        {u"Tomato"_qs, QColor(255, 99, 71)},
        {u"1 2"_qs, QColor()},
        {u"notacolour"_qs, QColor()},
        {u""_qs, QColor()},
    };
    for (const auto &c : cases) {
        const QColor color = QVZRColorTextInputHandler::colorFromString(c.typed);
        ASSERT_EQ(color.isValid(), c.expected.isValid()) << c.typed.toStdString();
        const QVZRItemList items = QVZRColorTextInputHandler::itemsForString(c.typed);
        if (!c.expected.isValid()) {
            EXPECT_TRUE(items.isEmpty()) << c.typed.toStdString();
            continue;
        }
        EXPECT_NEAR(color.redF(), c.expected.redF(), 0.003) << c.typed.toStdString();
        EXPECT_NEAR(color.greenF(), c.expected.greenF(), 0.003) << c.typed.toStdString();
        EXPECT_NEAR(color.blueF(), c.expected.blueF(), 0.003) << c.typed.toStdString();
        ASSERT_EQ(items.size(), 4) << c.typed.toStdString();
        for (qint64 type = 0; type < 4; ++type)
            EXPECT_EQ(std::dynamic_pointer_cast<QVZRColorItem>(items.at(type))->type(), type);
    }
}

TEST_F(ValueHandlers, CommandArrowsStepTheColourComponent)
{
    const struct
    {
        QString text;
        qsizetype caret;
        bool up;
        bool shift;
        QString expected;
    } cases[] = {
        {u"0.5 0.5 0.5"_qs, 1, true, false, u"0.51 0.5 0.5"_qs},
        {u"0.5 0.5 0.5"_qs, 5, false, true, u"0.5 0.4 0.5"_qs},
        {u"128 0 0"_qs, 0, true, false, u"129 0 0"_qs},
        {u"128 0 0"_qs, 5, false, false, u"128 0 0"_qs},
        {u"250 0 0"_qs, 1, true, true, u"255 0 0"_qs},
        {u"100% 0% 0%"_qs, 2, true, false, u"100% 0% 0%"_qs},
        {u"50% 0% 0%"_qs, 2, false, true, u"40% 0% 0%"_qs},
        {u"rgb(1 0.2 0)"_qs, 9, true, false, u"rgb(1 0.21 0)"_qs},
    };
    for (const auto &c : cases) {
        QVZRColorTextInputHandler handler;
        attach(handler, c.text, {c.caret, 0});
        const Qt::KeyboardModifiers modifiers = Qt::MetaModifier | (c.shift ? Qt::ShiftModifier : Qt::NoModifier);
        if (c.up)
            handler.handleCommandUpArrowKeyEventWithModifierFlags(modifiers);
        else
            handler.handleCommandDownArrowKeyEventWithModifierFlags(modifiers);
        EXPECT_EQ(field.text(), c.expected) << c.text.toStdString();
        handler.endTextInput();
    }
}

TEST_F(ValueHandlers, GenericSuggestionsComeInTwoGroups)
{
    qsizetype firstGroup = 0;
    const auto suggestions = QVZRGenericTextInputHandler::suggestionsForString(u"hello world"_qs, &firstGroup);
    QStringList texts;
    for (const auto &s : suggestions)
        texts.append(s.text);
    EXPECT_EQ(texts, (QStringList{u"HELLO WORLD"_qs, u"Hello World"_qs, u"HelloWorld"_qs, u"helloWorld"_qs,
                                  u"hello-world"_qs, u"Hello-World"_qs, u"hello_world"_qs, u"HELLO_WORLD"_qs}));
    EXPECT_EQ(firstGroup, 2);
    EXPECT_EQ(suggestions.first().label, u"UPPERCASE"_qs);

    // A word already in upper case: the lower and title case only.
    texts.clear();
    for (const auto &s : QVZRGenericTextInputHandler::suggestionsForString(u"ABC"_qs, &firstGroup))
        texts.append(s.text);
    EXPECT_EQ(texts, (QStringList{u"abc"_qs, u"Abc"_qs}));
}

TEST_F(ValueHandlers, GenericSuggestionsForAddressesAndPaths)
{
    auto texts = [](const QString &s, qsizetype *firstGroup) {
        QStringList result;
        for (const auto &suggestion : QVZRGenericTextInputHandler::suggestionsForString(s, firstGroup))
            result.append(suggestion.label + u'=' + suggestion.text);
        return result;
    };
    qsizetype firstGroup = -1;
    EXPECT_EQ(texts(u"~/x"_qs, &firstGroup), QStringList{u"expanded="_qs + QDir::homePath() + u"/x"_qs});
    EXPECT_EQ(firstGroup, 1);
    EXPECT_EQ(texts(QDir::homePath() + u"/x"_qs, &firstGroup), QStringList{u"abbreviated=~/x"_qs});
    EXPECT_EQ(texts(u"http://a.b/?q=a b"_qs, &firstGroup), QStringList{u"encoded=http://a.b/?q=a%20b"_qs});
    EXPECT_EQ(texts(u"a%20b"_qs, &firstGroup),
              (QStringList{u"UPPERCASE=A%20B"_qs, u"Titlecase=A%20b"_qs, u"decoded=a b"_qs}));
    EXPECT_TRUE(texts(u"   "_qs, &firstGroup).isEmpty());
}

TEST_F(ValueHandlers, GenericListGrowsPastTheFirstGroupAndCommitsAnItem)
{
    QVZRGenericTextInputHandler handler;
    attach(handler, u"hello world"_qs, {0, 0});
    handler.textInputDidChange(field.text());
    ASSERT_EQ(list->items().size(), 8);
    EXPECT_EQ(handler.maxVisibleTextInputResultItems(), 2);
    list->selectItemAtIndex(2);
    EXPECT_EQ(handler.maxVisibleTextInputResultItems(), 8);

    QVZRItemList result;
    EXPECT_EQ(handler.commitTextInputWithString(u"https://example.org"_qs, 0, &result),
              quint64(QVZRTextInputCommitEndTextInput));
    ASSERT_EQ(result.size(), 1);
    EXPECT_EQ(result.first()->resourceLocator(), u"https://example.org"_qs);
    handler.endTextInput();
}

TEST_F(ValueHandlers, PresetGenericInputJoinsLinesAndHasNoTitle)
{
    const auto handler = QVZRGenericTextInputHandler::handlerWithString(u"one\ntwo\r\nthree"_qs);
    QString initial;
    handler->getInitialStringValue(&initial, nullptr);
    EXPECT_EQ(initial, u"one two three"_qs);
    EXPECT_TRUE(handler->textInputTitle().isEmpty());
    EXPECT_EQ(QVZRGenericTextInputHandler().textInputTitle(), u"Enter Text"_qs);
}

// The window gives typed text on to Enter Text: the typing goes on at the end
// of it, where an edited text item's whole text is selected.
TEST_F(ValueHandlers, PresetGenericInputSelectsItsTextOrTypesOnAfterIt)
{
    std::optional<QVRange> range;
    QVZRGenericTextInputHandler::handlerWithString(u"+49"_qs)->getInitialStringValue(nullptr, &range);
    EXPECT_EQ(range, std::nullopt) << "all of it";
    QVZRTextInputHandlers factory;
    const auto typedOn = factory.textHandlerWithString(u"+49"_qs);
    ASSERT_TRUE(typedOn);
    QString initial;
    typedOn->getInitialStringValue(&initial, &range);
    EXPECT_EQ(initial, u"+49"_qs);
    EXPECT_EQ(range, (QVRange{3, 0}));
}

TEST_F(ValueHandlers, FactoryMakesTheBuiltInActionsHandlers)
{
    QVZRTextInputHandlers factory;
    for (const QString &name : {QVZRCharacterTextInputHandler::staticClassName(),
                                QVZRColorTextInputHandler::staticClassName(),
                                QVZRGenericTextInputHandler::staticClassName()}) {
        const auto handler = factory.handlerWithClassName(name, nullptr);
        ASSERT_TRUE(handler) << name.toStdString();
        EXPECT_EQ(handler->className(), name);
    }
}

} // namespace zinnor
