#include "QVZRMetadataQuery.h"

namespace zinnor {

QVZRMetadataQueryAnnouncements &QVZRMetadataQuery::announcements()
{
    // Lives until the process ends, like every shared service.
    static auto *announcements = new QVZRMetadataQueryAnnouncements;
    return *announcements;
}

void QVZRMetadataQuery::noteResultsChanged()
{
    if (isStarted())
        emit announcements().resultsDidChange(this);
}

} // namespace zinnor

#include "moc_QVZRMetadataQuery.cpp"
