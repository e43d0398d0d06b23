// A new reminder typed into a task list with the built zinnor on the virtual
// display: the calendar service (the test's own, on a private session bus)
// has its built-in task list; Super+Space, the list's name and Return start
// the calendar input, a reminder and Return add it through the service, and
// the window goes.
#include "FakeCalendarService.h"
#include "PrivateBus.h"
#include "RunningZinnor.h"
#include "X11TestDisplay.h"

#include "TestSupport.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

class CalendarEndToEnd : public RunningZinnor
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RunningZinnor::SetUp());
        ASSERT_TRUE(bus.isValid());
        service = std::make_unique<FakeCalendarService>(bus);
        ASSERT_TRUE(service->isValid());
        ASSERT_TRUE(writeSettings({{QStringLiteral("DebugOptions"), 1}}));
        ASSERT_TRUE(QVTest::writeFile(homeFile(QStringLiteral(".local/share/evolution/tasks/system/tasks.ics")),
                                      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n"));
    }
    void TearDown() override
    {
        RunningZinnor::TearDown();
        service.reset();
    }
    QProcessEnvironment environment() const override
    {
        QProcessEnvironment environment = RunningZinnor::environment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        return environment;
    }

    PrivateBus bus;
    std::unique_ptr<FakeCalendarService> service;
};

} // namespace

TEST_F(CalendarEndToEnd, ATaskListTakesANewReminderThroughTheCalendarService)
{
    QWidget other;
    ASSERT_NO_FATAL_FAILURE(startAndWaitForRules({QByteArrayLiteral("Reminder Lists")}));
    ASSERT_NO_FATAL_FAILURE(sendTheWindowAwayBehind(other));
    const QString window = bringUpTheWindow();
    ASSERT_FALSE(window.isEmpty());

    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("Personal")));
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Return")));
    ASSERT_NO_FATAL_FAILURE(type(QStringLiteral("Call the plumber @ tomorrow 9:00")));
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Return")));

    ASSERT_TRUE(QVTest::waitUntil([&] { return !service->objects().isEmpty(); }, kStepTimeoutMs))
        << "the service got no reminder; calls: " << service->calls().join(u' ').toStdString();
    EXPECT_TRUE(service->objects().first().contains(QStringLiteral("\r\nSUMMARY:Call the plumber\r\n")));
    EXPECT_TRUE(service->calls().contains(QStringLiteral("CreateObjects system-task-list")));
    EXPECT_TRUE(QVTest::waitUntil([&] { return !visibleWindows().contains(window); }, kStepTimeoutMs))
        << "the window stayed after the reminder was added";
}

} // namespace zinnor
