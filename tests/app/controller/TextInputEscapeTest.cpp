// Escape while text is typed into the main window's text field (the
// calculator, Open Location, an item's own text such as Add Snippet's): the
// field hands the key to the controller, whose Escape steps first end the
// text input, then close the list, then hide the application. Keys go
// through the window as the user types them, with the window active so that
// the field holds the keyboard focus.
#include "ControllerTestSupport.h"

#include "QVSingleLineTextField.h"
#include "QVZRAbbreviationSearch.h"
#include "QVZRBrowsingCommands.h"
#include "QVZRCalculatorTextInputHandler.h"
#include "QVZRInputAreaView.h"
#include "QVZRTextInputHandler.h"
#include "QVZRTextInputHandlers.h"
#include "TestSupport.h"

#include <QApplication>
#include <QTest>

namespace zinnor {

namespace QVControllerTest {
namespace {

// Suggests three rows for any text typed for it.
class SuggestingItem : public FakeItem
{
public:
    QVZRItemList itemsForTextInputString(const QString &) const override
    {
        return makeItems(QStringLiteral("suggestion"), 3);
    }
};

class TextInputEscape : public ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        controller().abbreviationSearch().setBreakConditionFactory({});
        QVZRInstallTextInputHandlers();
        m_window->show();
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }
    void TearDown() override
    {
        QVZRTextInputHandlerFactory::setSharedFactory(nullptr);
        ControllerFixture::TearDown();
    }

    // The widget that takes the next key: the focused one of the window.
    QWidget *keyReceiver() const
    {
        QWidget *focus = QApplication::focusWidget();
        return focus && focus->window() == m_window.get() ? focus : m_window->inputAreaView();
    }
    void type(const QString &text)
    {
        for (const QChar character : text)
            QTest::keyClick(keyReceiver(), character.toLatin1());
    }
    void escape() { QTest::keyClick(keyReceiver(), Qt::Key_Escape); }

    // Presses Escape three times and says what each press left: whether
    // text was still being typed, whether the list was open, and the window
    // manager's hidings (it records them; the window stays, so each Escape
    // after the first hiding asks again).
    QStringList escapeThreeTimes()
    {
        QStringList states;
        for (int i = 0; i < 3; ++i) {
            escape();
            states.append(QStringLiteral("%1 %2 %3")
                              .arg(m_controller->browsing().isTextInputInProgress() ? QStringLiteral("typing")
                                                                        : QStringLiteral("-"),
                                   m_controller->isItemListOpen() ? QStringLiteral("list") : QStringLiteral("-"),
                                   hidings().join(u',')));
        }
        return states;
    }

    QVSingleLineTextField *field() const { return m_window->textInputTextField(); }
};

} // namespace

TEST_F(TextInputEscape, TheFirstEndsTheTextInputAndTheNextHidesTheApplication)
{
    // Each text input starts over the open list of three rows, and the user
    // types into its field.
    struct Case
    {
        const char *what;
        std::function<void()> begin;
        QString typed;
        bool listOpen; // the text input's own rows are listed
    };
    const QList<Case> cases{
        {"the calculator, by typing arithmetic",
         [this] {
             type(QStringLiteral("7*6"));
             // The user sees the result row before leaving, and no bc is left
             // to be reaped after the test.
             auto *calculator = dynamic_cast<QVZRCalculatorTextInputHandler *>(m_window->textInputHandler());
             ASSERT_NE(calculator, nullptr);
             QTRY_VERIFY_WITH_TIMEOUT(!calculator->isEvaluating(), 60'000);
         },
         QStringLiteral("7×6"), true},
        {"Open Location",
         [this] {
             m_controller->browsing().openLocation();
             type(QStringLiteral("example"));
         },
         QStringLiteral("example"), false},
        {"an item's own text (Add Snippet)",
         [this] {
             m_controller->abbreviationSearch().attachTextInputHandler(
                 std::make_shared<QVZRItemTextInputHandler>(list().selectedItem()));
             type(QStringLiteral("Hello"));
         },
         QStringLiteral("Hello"), false},
        {"an item's own text with suggestions listed",
         [this] {
             auto item = QVZRItem::create<SuggestingItem>(nullptr, QStringLiteral("fake:suggesting"));
             m_controller->abbreviationSearch().attachTextInputHandler(
                 std::make_shared<QVZRItemTextInputHandler>(item));
             type(QStringLiteral("Hello"));
         },
         QStringLiteral("Hello"), true},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        show(makeItems(QStringLiteral("row"), 3));
        test.begin();
        ASSERT_TRUE(m_controller->browsing().isTextInputInProgress()) << "the text input did not begin";
        ASSERT_TRUE(field() && field()->hasFocus());
        ASSERT_TRUE(field()->text().contains(test.typed)) << field()->text().toStdString();
        ASSERT_EQ(m_controller->isItemListOpen(), test.listOpen);

        // Its rows go with the text input; the window stays.
        EXPECT_EQ(escapeThreeTimes(), (QStringList{QStringLiteral("- - "), QStringLiteral("- - hide application"),
                                                   QStringLiteral("- - hide application,hide application")}));
        m_manager->calls.clear();
    }
}

} // namespace QVControllerTest

} // namespace zinnor
