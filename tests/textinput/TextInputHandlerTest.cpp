#include "CalculatorTestSupport.h"
#include "QVZRCalculatorHistoryItem.h"
#include "QVZRStringItem.h"
#include "QVZRTextInputHandlers.h"

#include <QDir>
#include <QTest>

namespace zinnor {

namespace {

// A handler with a history key and nothing else.
class KeyedHandler : public QVZRTextInputHandler
{
public:
    KeyedHandler()
        : QVZRTextInputHandler(nullptr)
    { }
    QString textInputHistoryKey() const override { return QStringLiteral("Keyed"); }
};

// A row whose text replaces the typed text in the given way.
class SuggestionItem : public QVZRStringItem
{
public:
    SuggestionItem(const QString &text, qint64 behavior)
        : QVZRStringItem(text)
        , m_behavior(behavior)
    { }
    qint64 textInputSuggestionReplacementBehavior() const override { return m_behavior; }

private:
    qint64 m_behavior;
};

// An item that stands for a file, as file items do.
class FileBackedItem : public QVZRStringItem
{
public:
    explicit FileBackedItem(const QString &path)
        : QVZRStringItem(path)
        , m_path(path)
    { }
    QString path() const override { return m_path; }

private:
    QString m_path;
};

} // namespace

TEST_F(CalculatorTest, CommandArrowsStepTheNumberAtTheCaret)
{
    KeyedHandler handler;
    QVSingleLineTextField textField;
    handler.beginTextInputInTextField(&textField);
    textField.setText(u"file009"_qs);
    textField.setSelectedRange({5, 0});
    handler.handleCommandUpArrowKeyEventWithModifierFlags(Qt::MetaModifier);
    EXPECT_EQ(textField.text(), u"file010"_qs);
    EXPECT_EQ(textField.selectedRange(), (QVRange{4, 3}));

    textField.setText(u"7"_qs);
    textField.setSelectedRange({1, 0});
    handler.handleCommandUpArrowKeyEventWithModifierFlags(Qt::MetaModifier | Qt::ShiftModifier);
    EXPECT_EQ(textField.text(), u"17"_qs);

    textField.setText(u"0"_qs);
    handler.handleCommandDownArrowKeyEventWithModifierFlags(Qt::MetaModifier);
    EXPECT_EQ(textField.text(), u"0"_qs);

    textField.setText(u"a1"_qs);
    textField.selectAll();
    handler.handleCommandUpArrowKeyEventWithModifierFlags(Qt::MetaModifier);
    EXPECT_EQ(textField.text(), u"a1"_qs);
    handler.endTextInput();
}

TEST_F(CalculatorTest, HistoryFollowsEditsAndShiftSpaceRecallsTheLastVisibleString)
{
    auto first = std::make_unique<KeyedHandler>();
    QVSingleLineTextField textField;
    first->beginTextInputInTextField(&textField);
    QTest::keyClicks(&textField, u"abc"_qs);
    EXPECT_EQ(textField.text(), u"abc"_qs);
    EXPECT_EQ(QVZRTextInputHandler::lastTextInputString(), u"abc"_qs);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&textField, Qt::Key_Backspace);
    EXPECT_EQ(textField.text(), u""_qs);
    first->endTextInput();

    KeyedHandler second;
    QVSingleLineTextField secondField;
    second.beginTextInputInTextField(&secondField);
    EXPECT_EQ(secondField.text(), u""_qs);
    // Deleting "abc" left "a" as the last visible string.
    QTest::keyClick(&secondField, Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(secondField.text(), u"a"_qs);
    EXPECT_EQ(secondField.selectedRange(), (QVRange{0, 1}));
    second.endTextInput();
}

TEST_F(CalculatorTest, SuggestionReplacementRestoresTheTypedText)
{
    KeyedHandler handler;
    auto manager = std::make_shared<QVZRItemListManager>();
    handler.setItemListManager(manager);
    QVSingleLineTextField textField;
    handler.beginTextInputInTextField(&textField);
    textField.setText(u"1+2"_qs);
    textField.setSelectedRange({2, 1});
    manager->setTextInputSuggestions({std::make_shared<SuggestionItem>(u"55"_qs, 2),
                                      std::make_shared<SuggestionItem>(u"x"_qs, 0)},
                                     true);
    manager->selectItemAtIndex(0);
    EXPECT_EQ(textField.text(), u"1+55"_qs);
    EXPECT_EQ(textField.selectedRange(), (QVRange{2, 2}));
    manager->selectItemAtIndex(1);
    EXPECT_EQ(textField.text(), u"1+2"_qs);
    EXPECT_EQ(textField.selectedRange(), (QVRange{2, 1}));
    handler.endTextInput();
}

// All lists tell of their changes in one place; a handler follows only the
// list it was given. Another list's new suggestions would otherwise make it
// forget the typed text that its own list's plain row brings back, and a
// handler gone first hears nothing more.
TEST_F(CalculatorTest, SuggestionsFollowOnlyTheHandlersOwnList)
{
    auto handler = std::make_unique<KeyedHandler>();
    auto manager = std::make_shared<QVZRItemListManager>();
    auto other = std::make_shared<QVZRItemListManager>();
    handler->setItemListManager(manager);
    QVSingleLineTextField textField;
    handler->beginTextInputInTextField(&textField);
    textField.setText(u"1+2"_qs);
    textField.setSelectedRange({2, 1});
    const QVZRItemListManager::ItemList suggestions{std::make_shared<SuggestionItem>(u"55"_qs, 2),
                                                    std::make_shared<SuggestionItem>(u"x"_qs, 0)};
    manager->setTextInputSuggestions(suggestions, true);
    manager->selectItemAtIndex(0);
    ASSERT_EQ(textField.text(), u"1+55"_qs);

    other->setTextInputSuggestions(suggestions, true);
    other->selectItemAtIndex(1);
    EXPECT_EQ(textField.text(), u"1+55"_qs);
    manager->selectItemAtIndex(1);
    EXPECT_EQ(textField.text(), u"1+2"_qs);
    EXPECT_EQ(textField.selectedRange(), (QVRange{2, 1}));

    handler.reset();
    manager->setTextInputSuggestions(suggestions, true);
    manager->selectItemAtIndex(0);
    EXPECT_EQ(textField.text(), u"1+2"_qs);
}

TEST_F(CalculatorTest, FileItemHandlerRefusesOnceItsFileIsGone)
{
    const QString path = QVTest::homePath() + u"/note.txt"_qs;
    ASSERT_TRUE(QVTest::writeFile(path));
    QVZRItemTextInputHandler handler(QVZRItem::create<FileBackedItem>(nullptr, path, path));
    EXPECT_TRUE(handler.canBeginTextInput());
    QFile::remove(path);
    EXPECT_FALSE(handler.canBeginTextInput());
    EXPECT_TRUE(QVZRItemTextInputHandler(QVZRItem::create<QVZRStringItem>(nullptr, u"x"_qs, u"x"_qs)).canBeginTextInput());
}

TEST_F(CalculatorTest, FactoryMakesCalculatorsAndAnswersTheArithmeticTest)
{
    QVZRInstallTextInputHandlers();
    QVZRTextInputHandlerFactory &factory = QVZRTextInputHandlerFactory::sharedFactory();
    EXPECT_NE(std::dynamic_pointer_cast<QVZRCalculatorTextInputHandler>(
                  factory.handlerWithClassName(u"QVZRCalculatorTextInputHandler"_qs, nullptr)),
              nullptr);
    EXPECT_TRUE(factory.isBasicArithmeticExpression(u"2 + 3"_qs, false));
    EXPECT_FALSE(factory.isBasicArithmeticExpression(u"030 1234567"_qs, true));
    EXPECT_TRUE(factory.isNumber(u""_qs));
    EXPECT_FALSE(factory.isNumber(u"1 2"_qs));
    EXPECT_EQ(factory.textServiceHandlerForApplication(u"/usr/bin/true"_qs), nullptr);
    const auto row = QVZRCalculatorHistoryItem::historyItem(u"2+3"_qs, u"5"_qs);
    EXPECT_EQ(row->textInputSuggestionReplacementBehavior(), 2);
    EXPECT_EQ(row->titleOptions().emphasizedRange, (QVRange{6, 1}));
    // The list draws the rows as their options say: the history row's
    // result emphasized, the rest smaller; the live result whole, larger.
    QVZRItemListTitleOptions options;
    const auto &historyEmphasis = dynamic_cast<const QVZRItemListTitleEmphasis &>(*row);
    EXPECT_EQ(historyEmphasis.itemListTitleForDisplayContext(nullptr, &options), u"2+3 = 5"_qs);
    EXPECT_EQ(options.emphasizedRange, (QVRange{6, 1}));
    EXPECT_TRUE(options.usesDecreasedFontSize);
    EXPECT_FALSE(options.emphasisUsesIncreasedFontSize);
    const auto live = QVZRCalculatorResultItem::resultItem(u"2+3"_qs, u"5"_qs);
    options = {};
    EXPECT_EQ(dynamic_cast<const QVZRItemListTitleEmphasis &>(*live).itemListTitleForDisplayContext(nullptr, &options),
              u"5"_qs);
    EXPECT_EQ(options.emphasizedRange, (QVRange{0, 1}));
    EXPECT_TRUE(options.emphasisUsesIncreasedFontSize);
    QVZRTextInputHandlerFactory::setSharedFactory(nullptr);
}

} // namespace zinnor
