// What the tests of the update driver put around it: a driver that may
// install in place, and a delegate that keeps how the driver ended.
#pragma once

#include "QVSUDriver.h"

#include <optional>

namespace zinnor {

namespace UpdateTest {

// A driver whose installation may replace itself, as one in the user's own folder.
class InstallableDriver : public QVSUDriver
{
public:
    using QVSUDriver::QVSUDriver;
    bool isInstallableInPlace() const override { return true; }
};

// Keeps how the driver ended.
class Delegate : public QVSUDriverDelegate
{
public:
    void driverDidTerminate(QVSUDriver *, QVSUTermination terminated) override { code = terminated; }
    std::optional<QVSUTermination> code;
};

} // namespace UpdateTest

} // namespace zinnor
