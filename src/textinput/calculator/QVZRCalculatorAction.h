// The built-in Calculator action as the calculator's history rows see it:
// opening a history row opens this action with the row as its argument (the
// action registers the row's result as the calculator's history string and
// starts the calculator). Its children are the calculator history.
//
// The actions subsystem implements the action and installs its maker with
// setActionMaker() at start-up. Until then there is no action to open, and
// actionWithParent() answers null. Main thread only.
#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace zinnor {

class QVZRItem;
class QVZRObject;

class QVZRCalculatorAction
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRCalculatorAction"); }
    using Maker = std::function<std::shared_ptr<QVZRItem>(const std::shared_ptr<QVZRObject> &parent)>;

    // A new Calculator action, null while none is installed.
    static std::shared_ptr<QVZRItem> actionWithParent(const std::shared_ptr<QVZRObject> &parent)
    {
        const Maker &make = maker();
        return make ? make(parent) : nullptr;
    }
    // Installs the actions subsystem's maker (empty: none again).
    static void setActionMaker(Maker make) { maker() = std::move(make); }

private:
    static Maker &maker()
    {
        static Maker installed;
        return installed;
    }
};

} // namespace zinnor
