// Starting the built program as a user who has passed the welcome: programs
// started on a display would otherwise stop at the first-run choices of a
// new user. The tests of the whole program that are not about the welcome
// start it so; the program then builds the factory index configuration
// unasked, as before the welcome existed.
#pragma once

#include <QProcessEnvironment>

namespace zinnor {

namespace QVTest {

inline void startPastTheWelcome(QProcessEnvironment &environment)
{
    environment.insert(QStringLiteral("ZINNOR_TEST_SKIP_WELCOME"), QStringLiteral("1"));
}

} // namespace QVTest

} // namespace zinnor
