// Start-up of the actions subsystem: registers the action scanner with the
// indexing engine and the built-in actions by class name, and tells the actions rule how to read the application a
// script action belongs to. The program calls install() once at launch
// (tests too, before they scan the actions rule).
#pragma once

namespace zinnor {

class QVZRActions
{
public:
    static void install();

    // Once per user: actions that lie in the custom actions folder when
    // approvals first guard it (and the switch of an earlier configuration,
    // which nothing could turn on) keep running — the switch is turned on
    // and the folder's bundles are approved as they are. Whatever arrives
    // later without the installation window asks first. Called when the
    // configuration is loaded; a no-op once the approvals file exists (it is
    // written then, also when empty).
    static void approveActionsOfEarlierVersions();

    QVZRActions() = delete;
};

} // namespace zinnor
