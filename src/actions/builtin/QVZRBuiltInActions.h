// Start-up of the built-in actions: registers every built-in action class
// with the action factory (one action each) and the lists that the action
// scanner appends for a class (the transformations, the shared Recent
// Items re-parented to the actions rule). QVZRActions::install() calls it.
#pragma once

namespace zinnor {

class QVZRBuiltInActions
{
public:
    static void registerClasses();

    QVZRBuiltInActions() = delete;
};

} // namespace zinnor
