// The update feed as the maker's server sends it: every entry read is
// complete (its required keys are strings), and reading its normalized form
// again gives the same entry.
#include "FuzzSupport.h"
#include "QVSUUpdate.h"

namespace zinnor {

int fuzzUpdateFeed(const uint8_t *data, size_t size)
{
    const auto updates = QVSUUpdate::updatesFromFeedData(QVFuzz::bytes(data, size));
    if (!updates)
        return 0;
    for (const auto &update : *updates) {
        QVFuzz::check(!update->version().versionNumber().isNull(), "an entry has a version");
        QVFuzz::check(!update->installationObject().isNull(), "an entry names what it installs");
        const auto again = QVSUUpdate::updateWithProperties(update->properties());
        QVFuzz::check(again && again->properties() == update->properties(), "a normalized entry reads the same");
        update->isBetterThanUpdate(again.get());
        update->releaseNotesURL();
        update->description();
    }
    return 0;
}

} // namespace zinnor
