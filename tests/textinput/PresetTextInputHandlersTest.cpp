/*
 * Checks that the shared handler factory offers calculator and address input only once the text
 * input library is installed, and what text each handler then starts with. The shared factory is
 * process-wide: a test sets it to null or installs the handlers before using it, and those that
 * install set it back to null at the end.
 */
#include "CalculatorTestSupport.h"
#include "QVZRTextInputHandlers.h"
#include "QVZRURLTextInputHandler.h"

namespace zinnor {

// Without the text input library nothing takes typed arithmetic or an
// address: the window searches the text instead.
TEST_F(CalculatorTest, DefaultFactoryHasNoCalculatorOrOpenLocationInput)
{
    // Setting null makes the next sharedFactory() call supply the default factory, so the
    // reference is taken afterwards.
    QVZRTextInputHandlerFactory::setSharedFactory(nullptr);
    QVZRTextInputHandlerFactory &factory = QVZRTextInputHandlerFactory::sharedFactory();
    EXPECT_EQ(factory.calculatorHandlerWithString(u"2+3"_qs, false), nullptr);
    EXPECT_EQ(factory.urlHandlerWithURLFragment(u"example.org"_qs), nullptr);
    EXPECT_FALSE(factory.isBasicArithmeticExpression(u"2+3"_qs, false));
}

TEST_F(CalculatorTest, CalculatorInputStartsWithTheTypedExpression)
{
    // Installed before the reference is taken, so that the reference is to the factory with the
    // calculator.
    QVZRInstallTextInputHandlers();
    QVZRTextInputHandlerFactory &factory = QVZRTextInputHandlerFactory::sharedFactory();
    const struct
    {
        QString string;
        bool selected;
        QString expected;
        // Either a caret behind the text, {3, 0} for "2+3", or all of it, {0, 3}. With an empty
        // string both are {0, 0}.
        QVRange range;
    } cases[] = {
        {u"2+3"_qs, false, u"2+3"_qs, {3, 0}},
        {u"2+3"_qs, true, u"2+3"_qs, {0, 3}},
        {u""_qs, true, u""_qs, {0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.string.toStdString() + (c.selected ? " selected" : " at the end"));
        const auto handler = factory.calculatorHandlerWithString(c.string, c.selected);
        ASSERT_NE(std::dynamic_pointer_cast<QVZRCalculatorTextInputHandler>(handler), nullptr);
        QString string;
        std::optional<QVRange> range;
        handler->getInitialStringValue(&string, &range);
        EXPECT_EQ(string, c.expected);
        EXPECT_EQ(range, c.range);
    }
    QVZRTextInputHandlerFactory::setSharedFactory(nullptr);
}

TEST_F(CalculatorTest, OpenLocationInputStartsWithTheTypedAddress)
{
    QVZRInstallTextInputHandlers();
    const auto handler = QVZRTextInputHandlerFactory::sharedFactory().urlHandlerWithURLFragment(u"example.org"_qs);
    ASSERT_NE(std::dynamic_pointer_cast<QVZRURLTextInputHandler>(handler), nullptr);
    QString string;
    // The selection may be left out by passing null.
    handler->getInitialStringValue(&string, nullptr);
    // Only containment is checked, as a scheme may be put in front.
    EXPECT_TRUE(string.contains(u"example.org"_qs)) << string.toStdString();
    QVZRTextInputHandlerFactory::setSharedFactory(nullptr);
}

} // namespace zinnor
