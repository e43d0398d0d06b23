// The index configuration file ("Configuration.plist" in the application's
// support folder) as it is loaded at start, from whatever an older version,
// a sync tool or a damaged disk left there: loading never changes it, and a
// file that does not read is moved aside whole.
#include "FuzzSupport.h"
#include "QVZRApplicationSupport.h"
#include "QVZRConfiguration.h"
#include "QVZRTypeCollection.h"

#include <QDir>

int fuzzIndexConfiguration(const uint8_t *data, size_t size)
{
    const QByteArray input = QVFuzz::bytes(data, size);
    const QString folder = QVZRApplicationSupport::sharedInstance().applicationSupportFolder();
    QVFuzz::check(!folder.isEmpty(), "the fuzz home has a support folder");
    if (folder.isEmpty())
        return 0;
    QDir(folder).removeRecursively();
    const QString path = folder + QStringLiteral("/Configuration.plist");
    if (!QVFuzz::writeFile(path, input))
        return 0;
    {
        const std::shared_ptr<QVZRConfiguration> configuration = QVZRConfiguration::create();
        configuration->propertyListRepresentation();
        for (const std::shared_ptr<QVZRIndexingRule> &rule : configuration->indexingRules())
            rule->propertyListRepresentation();
        configuration->typeCollections();
        configuration->disabledItemIdentifiers();
        configuration->aliasNames();
        configuration->invalidate();
    }
    const QStringList files = QVFuzz::entries(folder);
    QVFuzz::check(files.size() == 1, "loading the configuration leaves one file");
    if (files.size() == 1) {
        QVFuzz::check(files.first() == QLatin1String("Configuration.plist")
                          || files.first().startsWith(QLatin1String("Configuration.plist.unreadable-")),
                      "the configuration is kept in place or moved aside");
        QVFuzz::check(QVFuzz::readFile(folder + u'/' + files.first()) == input,
                      "loading the configuration leaves its content as it was");
    }
    return 0;
}
