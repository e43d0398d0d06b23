// Where the scanners keep their per-rule index cache files, as the index
// configuration asks when it deletes the files no enabled rule claims. The
// engine installs its cache manager's answer at start-up; until then the
// folder is unknown (a null path) and the configuration deletes nothing.
#pragma once

#include <QString>
#include <functional>

namespace zinnor {

class QVZRIndexCacheFolder
{
public:
    // The index cache folder; null when none is installed.
    static QString path()
    {
        const std::function<QString()> &function = pathFunction();
        return function ? function() : QString();
    }
    // Installs the engine's answer (an empty function: back to none).
    static void setPathFunction(std::function<QString()> function) { pathFunction() = std::move(function); }

private:
    static std::function<QString()> &pathFunction()
    {
        static std::function<QString()> function;
        return function;
    }
};

} // namespace zinnor
