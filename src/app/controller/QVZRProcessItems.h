// The running applications of the user as items, for the main window's
// application-switching list and for send-to when an item names no
// targets of its own.
//
// The process items install their listing with setProvider() once they
// exist; until then there are no running applications to list and the
// lists that show them stay empty. Main thread only.
#pragma once

#include <QList>
#include <functional>
#include <memory>

namespace zinnor {

class QVZRItem;

class QVZRProcessItems
{
public:
    // The items of the user's applications with a window; most recently
    // active first when sortedByActivation.
    using Provider = std::function<QList<std::shared_ptr<QVZRItem>>(bool sortedByActivation)>;

    static QList<std::shared_ptr<QVZRItem>> userProcessItemsSortedByActivation(bool sortedByActivation)
    {
        const Provider &provider = installed();
        return provider ? provider(sortedByActivation) : QList<std::shared_ptr<QVZRItem>>();
    }
    // Installs the listing (an empty function: none).
    static void setProvider(Provider provider) { installed() = std::move(provider); }

private:
    static Provider &installed()
    {
        static Provider provider;
        return provider;
    }
};

} // namespace zinnor
