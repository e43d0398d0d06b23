#include "QVZRMetadataQuery.h"

#include "QVMetadataQuery.h"
#include "QVNotificationCenter.h"

void QVZRMetadataQuery::noteResultsChanged()
{
    if (isStarted())
        QVNotificationCenter::defaultCenter().post(QVMetadataQueryDidUpdateNotification, this);
}
