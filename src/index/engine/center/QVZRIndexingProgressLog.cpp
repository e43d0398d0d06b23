#include "QVZRIndexingProgressLog.h"

#include "QVCacheManager.h"
#include "QVPropertyList.h"
#include "QVZRIndexingRule.h"

#include <QFile>

namespace {

constexpr qint64 LogVersion = 1;

// The value as a property list reads it back, so that a dictionary built in
// memory compares equal to the same one read from the file.
QVariant normalized(const QVariant &value)
{
    const QByteArray data = QVPropertyList::toData(value, QVPropertyList::Format::Binary);
    return data.isEmpty() ? QVariant() : QVPropertyList::fromData(data);
}

} // namespace

namespace QVZRIndexingProgressLog {

QString path()
{
    return QVCacheManager::cacheFolderPath() + QStringLiteral("/IndexingProgressLog.plist");
}

QVariantMap dictionaryForRule(const QVZRIndexingRule &rule)
{
    QVariantMap properties = rule.propertyListRepresentation();
    properties.remove(QStringLiteral("scheduleProperties"));
    properties.remove(QStringLiteral("enabled"));
    return {{QStringLiteral("version"), LogVersion}, {QStringLiteral("properties"), properties}};
}

void writeForRule(const QVZRIndexingRule &rule)
{
    write(path(), dictionaryForRule(rule));
}

void write(const QString &path, const QVariantMap &dictionary)
{
    QVPropertyList::writeFile(path, dictionary, QVPropertyList::Format::XML);
}

QVariantMap read()
{
    if (!QFile::exists(path()))
        return QVariantMap();
    return QVPropertyList::readFile(path()).toMap();
}

void remove()
{
    QFile::remove(path());
}

QString crashLogPath()
{
    return QVCacheManager::cacheFolderPath() + QStringLiteral("/IndexingCrashLog.plist");
}

QVariantMap readCrashLog()
{
    if (!QFile::exists(crashLogPath()))
        return QVariantMap();
    return QVPropertyList::readFile(crashLogPath()).toMap();
}

void writeCrashLog(const QVariantMap &dictionary)
{
    write(crashLogPath(), dictionary);
}

void removeCrashLog()
{
    QFile::remove(crashLogPath());
}

bool matches(const QVariantMap &log, const QVZRIndexingRule &rule)
{
    return !log.isEmpty() && normalized(log) == normalized(dictionaryForRule(rule));
}

} // namespace QVZRIndexingProgressLog
