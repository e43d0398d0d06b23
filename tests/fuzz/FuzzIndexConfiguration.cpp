// The index configuration file ("Configuration.plist" in the application's
// support folder) as it is loaded at start, from whatever an older version,
// a sync tool or a damaged disk left there: loading never loses it; a file
// that does not read is moved aside whole, an older one backed up.
#include "FuzzSupport.h"
#include "QVZRApplicationSupport.h"
#include "QVZRConfiguration.h"
#include "QVZRTypeCollection.h"

#include <QDir>
#include <QDirIterator>

namespace zinnor {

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
    // Loading may move a damaged file aside, back an older version up before
    // migrating it, or write the migrated version: whichever it does, the
    // bytes that were there survive whole in one of the files it leaves.
    QStringList files;
    bool kept = false;
    QDirIterator walk(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString file = walk.next();
        files.append(QDir(folder).relativeFilePath(file));
        kept = kept || QVFuzz::readFile(file) == input;
    }
    QVFuzz::check(kept, "the configuration as it was survives in the support folder");
    for (const QString &file : std::as_const(files)) {
        QVFuzz::check(file == QLatin1String("Configuration.plist")
                          || file.startsWith(QLatin1String("Configuration.plist.unreadable-"))
                          || file.startsWith(QLatin1String("Backup/Configuration_v"))
                          || file.startsWith(QLatin1String("Snippets/")),
                      "loading the configuration writes nothing but it, its backup, the moved-aside file "
                      "or the example snippets");
    }
    return 0;
}

} // namespace zinnor
