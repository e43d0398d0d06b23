// The settings file of a defaults domain, as another process or an older
// version may have left it: reading never changes it, and a file that does
// not read is moved aside whole, never rewritten. A file that reads gains
// a copy of what was read beside it.
#include "FuzzSupport.h"
#include "QVPropertyList.h"
#include "QVUserDefaults.h"

#include <QDir>

namespace zinnor {

int fuzzUserDefaults(const uint8_t *data, size_t size)
{
    const QByteArray input = QVFuzz::bytes(data, size);
    const QString folder = QVFuzz::scratchPath(QStringLiteral("defaults"));
    QDir(folder).removeRecursively();
    const QString path = folder + QStringLiteral("/org.example.Fuzz.plist");
    if (!QVFuzz::writeFile(path, input))
        return 0;
    {
        QVUserDefaults defaults(QStringLiteral("org.example.Fuzz"), folder);
        defaults.registerDefaults({{QStringLiteral("Registered"), 1}});
        const QVariantMap values = defaults.dictionaryRepresentation();
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            defaults.stringForKey(it.key());
            defaults.boolForKey(it.key());
            defaults.integerForKey(it.key());
            defaults.doubleForKey(it.key());
            defaults.arrayForKey(it.key());
            defaults.stringArrayForKey(it.key());
            defaults.dictionaryForKey(it.key());
            defaults.dataForKey(it.key());
        }
    }
    // Kept as it was, or moved aside whole when it did not read (the lock
    // file of that move may stay).
    QStringList files = QVFuzz::entries(folder);
    files.removeAll(QStringLiteral("org.example.Fuzz.plist.lock"));
    if (files.removeAll(QStringLiteral("org.example.Fuzz.plist.last-good")) > 0) {
        QVFuzz::check(files == QStringList{QStringLiteral("org.example.Fuzz.plist")},
                      "only settings that read are copied");
        // Compared as written, where a NaN equals itself.
        const auto written = [](const QVariant &value) {
            return QVPropertyList::toData(value, QVPropertyList::Format::XML);
        };
        QVFuzz::check(written(QVPropertyList::readFile(folder + QStringLiteral("/org.example.Fuzz.plist.last-good")))
                          == written(QVUserDefaults::persistentDomainForName(QStringLiteral("org.example.Fuzz"), folder)),
                      "the copy holds the settings read");
    }
    QVFuzz::check(files.size() == 1, "reading settings leaves one file");
    if (files.size() == 1) {
        QVFuzz::check(files.first() == QLatin1String("org.example.Fuzz.plist")
                          || files.first().startsWith(QLatin1String("org.example.Fuzz.plist.unreadable-")),
                      "settings are kept in place or moved aside");
        QVFuzz::check(QVFuzz::readFile(folder + u'/' + files.first()) == input,
                      "reading settings leaves their content as it was");
    }
    return 0;
}

} // namespace zinnor
