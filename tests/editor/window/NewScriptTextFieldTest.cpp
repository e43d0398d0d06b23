// The new-script field's clicks: on its text a single click edits once the
// double-click interval has passed with the pointer still, a double click
// edits at once, and everything else goes to the view behind it.
#include "QVZRNewScriptTextField.h"
#include "TestSupport.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// The view behind the field: counts what reaches it.
class Behind : public QWidget
{
public:
    int presses = 0;
    int menus = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
    void contextMenuEvent(QContextMenuEvent *) override { ++menus; }
};

// Each test gets its own view and field. The field is a child of the view, so a mouse or menu
// event it ignores goes on to the view, where it is counted.
class NewScriptTextFieldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_behind.resize(400, 100);
        // The view is the parent and deletes the field, so the raw pointer is valid as long as
        // m_behind is.
        m_field = new QVZRNewScriptTextField(QStringLiteral("New script…"), &m_behind);
        m_field->setGeometry(10, 30, 300, 24);
        m_behind.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_behind));
        // The text's place is asked for after the geometry is set and the window is exposed, so it
        // belongs to the final layout.
        m_onText = m_field->textRect().center();
    }

    // Puts the pointer at a point of the field, as the click's own place.
    void pointAt(const QPoint &point) { QCursor::setPos(m_field->mapToGlobal(point)); }

    Behind m_behind;
    QVZRNewScriptTextField *m_field = nullptr;
    QPoint m_onText;
};

TEST_F(NewScriptTextFieldTest, ClickWithThePointerStillEditsAfterTheInterval)
{
    ASSERT_GT(m_field->textRect().width(), 0);
    // The text must be narrower than the field, or there would be no place beside it to click.
    EXPECT_LT(m_field->textRect().width(), m_field->width());
    // QTest sends a click to the widget without moving the real cursor, so the pointer is put
    // there first.
    pointAt(m_onText);
    QTest::mouseClick(m_field, Qt::LeftButton, {}, m_onText);
    // Not at once: the click may still become a double click.
    EXPECT_TRUE(m_field->hasPendingEditing());
    EXPECT_FALSE(m_field->isEditing());
    ASSERT_TRUE(QVTest::waitUntil([this] { return m_field->isEditing(); }));
    // The whole text is selected, so typing replaces it.
    EXPECT_EQ(m_field->fieldEditor()->selectedText(), QStringLiteral("New script…"));
    EXPECT_EQ(m_behind.presses, 0);
}

TEST_F(NewScriptTextFieldTest, PointerMovedAfterTheClickEditsNothing)
{
    pointAt(m_onText);
    QTest::mouseClick(m_field, Qt::LeftButton, {}, m_onText);
    // Three pixels to the side count as a move.
    pointAt(m_onText + QPoint(3, 0));
    // The wait comes first: right after the click the field is not editing in any case, so the
    // next check means something only when the pending click is gone.
    ASSERT_TRUE(QVTest::waitUntil([this] { return !m_field->hasPendingEditing(); }));
    EXPECT_FALSE(m_field->isEditing());
}

TEST_F(NewScriptTextFieldTest, DoubleClickEditsAtOnce)
{
    pointAt(m_onText);
    // A double click begins with an ordinary press and release; the pending edit of that first
    // click must be gone too.
    QTest::mouseDClick(m_field, Qt::LeftButton, {}, m_onText);
    EXPECT_TRUE(m_field->isEditing());
    EXPECT_FALSE(m_field->hasPendingEditing());
}

TEST_F(NewScriptTextFieldTest, ClickBesideTheTextIsNotTaken)
{
    const QPoint beside(m_field->textRect().right() + 40, m_onText.y());
    // Keeps the test honest if the text grows: the point must still lie in the field, not outside
    // it.
    ASSERT_TRUE(m_field->rect().contains(beside));
    pointAt(beside);
    QTest::mouseClick(m_field, Qt::LeftButton, {}, beside);
    // Counted before the double click below, which brings presses of its own.
    EXPECT_EQ(m_behind.presses, 1);
    EXPECT_FALSE(m_field->hasPendingEditing());
    QTest::mouseDClick(m_field, Qt::LeftButton, {}, beside);
    EXPECT_FALSE(m_field->isEditing());
}

TEST_F(NewScriptTextFieldTest, RightClickOpensTheMenuBehind)
{
    pointAt(m_onText);
    QTest::mouseClick(m_field, Qt::RightButton, {}, m_onText);
    EXPECT_EQ(m_behind.presses, 1);
    // QTest's right click makes no context menu event, so one is sent by hand.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, m_onText, m_field->mapToGlobal(m_onText));
    QCoreApplication::sendEvent(m_field, &menu);
    EXPECT_EQ(m_behind.menus, 1);
    EXPECT_FALSE(m_field->hasPendingEditing());
    EXPECT_FALSE(m_field->isEditing());
}

TEST_F(NewScriptTextFieldTest, EditingEndsWithTheTypedTextOrTheOldOne)
{
    QStringList finished;
    QObject::connect(m_field, &QVZRNewScriptTextField::editingFinished,
                     [&finished](const QString &text) { finished << text; });
    // Two rounds on one field: Escape reports the old text although "a.sh" was typed, Return
    // reports "b.sh". Both emit the signal, so a receiver can't take it as a sign of a change.
    m_field->selectText();
    QTest::keyClicks(m_field->fieldEditor(), QStringLiteral("a.sh"));
    QTest::keyClick(m_field->fieldEditor(), Qt::Key_Escape);
    m_field->selectText();
    QTest::keyClicks(m_field->fieldEditor(), QStringLiteral("b.sh"));
    QTest::keyClick(m_field->fieldEditor(), Qt::Key_Return);
    EXPECT_EQ(finished, (QStringList{QStringLiteral("New script…"), QStringLiteral("b.sh")}));
    EXPECT_FALSE(m_field->isEditing());
    EXPECT_EQ(m_field->cursor().shape(), Qt::ArrowCursor);
}

} // namespace

} // namespace zinnor
