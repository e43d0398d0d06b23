/*
 * Registers the services' fallback values on the first call; later calls return at once, and
 * threads that arrive during the first wait until the values are in place.
 */
#include "QVSystemServiceDefaults.h"

#include "QVUserDefaults.h"

#include <mutex>

void QVRegisterSystemServiceDefaults()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QVUserDefaults::standardUserDefaults().registerDefaults({
            {QStringLiteral("DefaultApplication"), QStringLiteral("")},
            {QStringLiteral("EmailHandler"), QStringLiteral("")},
            {QStringLiteral("DictionaryLookUpDelay"), 0.5},
            {QStringLiteral("PreferredFileBrowser"), qint64(0)},
            {QStringLiteral("PreferredTerminal"), qint64(0)},
        });
    });
}
