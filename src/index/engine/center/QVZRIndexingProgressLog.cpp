#include "QVZRIndexingProgressLog.h"

#include "QVAtomicFile.h"
#include "QVCacheManager.h"
#include "QVPropertyList.h"
#include "QVZRIndexingRule.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>

namespace zinnor {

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
    // The guard has to outlive a crash of the program, not of the system:
    // what was written stays with the kernel when the program dies, so it is
    // not synced to the disk. A sync before each scan held every rule's scan
    // (and so the index the user waits for after a start) for the time the
    // disk took. It is still put in place whole, by a rename.
    const QByteArray data = QVPropertyList::toData(dictionary, QVPropertyList::Format::XML);
    if (data.isEmpty() || !QVMakeFolderPath(QFileInfo(path).absolutePath()))
        return;
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open() || file.write(data) != data.size() || !file.flush())
        return;
    if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) == 0)
        file.setAutoRemove(false);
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
    QVPropertyList::writeFile(crashLogPath(), dictionary, QVPropertyList::Format::XML);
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

} // namespace zinnor
