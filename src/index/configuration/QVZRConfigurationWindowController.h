// What the rule factory needs of the index window: the configuration it
// edits, bringing the window to the front, and asking the user for a folder or
// file (an open panel as a sheet on the window). The index window's controller
// (the settings library) implements it; tests give stand-ins.
#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace zinnor {

class QVZRConfiguration;

class QVZRConfigurationWindowController
{
public:
    struct ChoosePathOptions
    {
        bool canChooseFolders = true;
        bool canChooseFiles = false;
        // The text of the button that confirms the choice.
        QString prompt;
    };

    virtual ~QVZRConfigurationWindowController() = default;

    virtual std::shared_ptr<QVZRConfiguration> configuration() const = 0;
    virtual void showWindow() = 0;
    // Asks for one path; the completion gets the chosen path, or a null string
    // when the user cancelled. It may run later, from the event loop.
    virtual void choosePath(const ChoosePathOptions &options, std::function<void(const QString &path)> completion) = 0;
};

} // namespace zinnor
