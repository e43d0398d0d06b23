// Instant send through the real display: the window in front is made to
// copy its selection with a synthesized Control+C, and the copy arrives only
// after the gesture's call has returned. The words then are the main
// window's selected item, and the window comes up.
#include "ControllerTestSupport.h"
#include "QVZRMainWindowController.h"
#include "QVZRWindow.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace zinnor {

namespace QVControllerTest {
namespace {

class InstantSendX11 : public ControllerFixture
{
protected:
    void SetUp() override
    {
        REQUIRE_X11_DISPLAY();
        ControllerFixture::SetUp();
    }
    void TearDown() override
    {
        if (X11TestDisplay::isAvailable())
            ControllerFixture::TearDown();
    }
};

} // namespace

TEST_F(InstantSendX11, TheFrontWindowsSelectionCopiedLaterBecomesTheSelectedItem)
{
    const QString words = QStringLiteral("call anna about the tickets");
    QLineEdit field;
    field.setText(words + QStringLiteral(" before Friday"));
    field.show();
    field.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&field));
    field.setFocus();
    field.setSelection(0, int(words.size()));

    controller().targets().performInstantSend();
    EXPECT_FALSE(m_manager->calls.contains(QStringLiteral("show"))) << "the copy cannot have arrived yet";
    ASSERT_TRUE(QVTest::waitUntil([&] {
        const std::shared_ptr<QVZRItem> item = list().selectedItem();
        return item && item->pasteboardString() == words;
    })) << "the front window's selection never became the selected item";
    EXPECT_TRUE(m_manager->calls.contains(QStringLiteral("show")));
}

} // namespace QVControllerTest

} // namespace zinnor
