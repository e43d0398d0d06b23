// Start-up of the actions subsystem: registers the action scanner with the
// indexing engine and the built-in actions by class name, and tells the actions rule how to read the application a
// script action belongs to. The program calls install() once at launch
// (tests too, before they scan the actions rule).
#pragma once

class QVZRActions
{
public:
    static void install();

    QVZRActions() = delete;
};
