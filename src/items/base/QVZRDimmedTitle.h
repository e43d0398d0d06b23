// Items whose list title may be a placeholder drawn dimmed: the clipboard
// history's entries (an entry without text shows a description of its
// contents). The result list's row cell asks it of every item it draws. Main
// thread.
#pragma once

namespace zinnor {

class QVZRDimmedTitle
{
public:
    virtual ~QVZRDimmedTitle() = default;
    // Whether the title is a placeholder, drawn in the dimmed colour.
    virtual bool dimmedTitle() const = 0;
};

} // namespace zinnor
