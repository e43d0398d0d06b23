// The Tags action as the main window's Remove Tag command sees it: a new
// action of a kind (2 removes) for tag names, which the window opens with the
// tagged file's item as its argument. A tag group (the rows that stand for
// one tag of a file in its information list) is an item of the class
// "QVZRTagGroup".
//
// The actions subsystem implements the action and installs its maker with
// setActionMaker(). Until then tagActionWithParent() answers null and the
// command does nothing. Main thread only.
#pragma once

#include "QVZRTagGroup.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace zinnor {

class QVZRItem;
class QVZRObject;

class QVZRTagAction
{
public:
    enum Kind : qint64 { add = 1, remove = 2 };
    using Maker = std::function<std::shared_ptr<QVZRItem>(const std::shared_ptr<QVZRObject> &parent, qint64 kind,
                                                          const QStringList &tagNames)>;

    static QString staticClassName() { return QStringLiteral("QVZRTagAction"); }
    static QString tagGroupClassName() { return QVZRTagGroup::staticClassName(); }

    static std::shared_ptr<QVZRItem> tagActionWithParent(const std::shared_ptr<QVZRObject> &parent, qint64 kind,
                                                         const QStringList &tagNames)
    {
        const Maker &make = maker();
        return make ? make(parent, kind, tagNames) : nullptr;
    }
    static void setActionMaker(Maker make) { maker() = std::move(make); }

private:
    static Maker &maker()
    {
        static Maker installed;
        return installed;
    }
};

} // namespace zinnor
