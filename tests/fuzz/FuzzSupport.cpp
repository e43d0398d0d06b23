/*
 * Converts raw fuzz input, does file work below a temporary home and sends broken properties to a
 * replaceable handler. The parts meet through the environment: makeTemporaryHome() sets HOME, and
 * scratchPath() later asks QDir::homePath() for it, so the home must be in place before a target
 * requests a path. The one piece of state kept here is the failure handler, a plain global without
 * locking that check() calls.
 */
#include "FuzzSupport.h"

#include "QVPropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zinnor {

namespace QVFuzz {

namespace {

void abortOnFailure(const char *what)
{
    fprintf(stderr, "fuzz check failed: %s\n", what);
    abort();
}

FailureHandler failureHandler = abortOnFailure;

} // namespace

QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

QString text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

std::unique_ptr<QTemporaryDir> makeTemporaryHome()
{
    auto home = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/zinnor-fuzz-XXXXXX"));
    // Returns before any variable is set, so a failure leaves the environment as it was.
    if (!home->isValid())
        return nullptr;
    const QByteArray root = home->path().toUtf8();
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/.config");
    qputenv("XDG_DATA_HOME", root + "/.local/share");
    qputenv("XDG_CACHE_HOME", root + "/.cache");
    qputenv("XDG_STATE_HOME", root + "/.local/state");
    // The two system-wide folders are only named, not created by the loop below, so look-ups there
    // find nothing unless something writes to them.
    qputenv("XDG_DATA_DIRS", root + "/.local/share-system");
    qputenv("XDG_CONFIG_DIRS", root + "/.config-system");
    for (const char *folder : {"/.config", "/.local/share", "/.cache", "/.local/state"})
        QDir().mkpath(home->path() + QLatin1String(folder));
    return home;
}

void silenceLogging()
{
    QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
}

QString scratchPath(const QString &name)
{
    const QString folder = QDir::homePath() + QStringLiteral("/fuzz-scratch");
    QDir().mkpath(folder);
    return folder + u'/' + name;
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Written through to the file, so that a full disk counts as a file that
    // could not be written rather than one that changed.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size()
        && file.flush();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray content = file.readAll();
    // An empty file can read as a null array; it becomes empty but not null, because null is kept
    // for a file that did not open.
    if (content.isNull())
        content = QByteArray("");
    return content;
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

void check(bool condition, const char *what)
{
    // A handler that returns lets the target run on, so a target must still guard whatever the
    // failed condition protected.
    if (!condition)
        failureHandler(what);
}

void setFailureHandler(FailureHandler handler)
{
    failureHandler = handler ? handler : abortOnFailure;
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    // Types are compared before values, so the integer 1 and the double 1.0 differ.
    if (a.typeId() != b.typeId())
        return false;
    switch (a.typeId()) {
    case QMetaType::Double: {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x == y || (std::isnan(x) && std::isnan(y));
    }
    case QMetaType::QVariantList: {
        const QVariantList x = a.toList();
        const QVariantList y = b.toList();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i) {
            if (!sameValue(x.at(i), y.at(i)))
                return false;
        }
        return true;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap x = a.toMap();
        const QVariantMap y = b.toMap();
        if (x.size() != y.size())
            return false;
        // Both maps iterate in key order and have equal sizes, so one loop walks them in step and
        // j cannot pass its end. Keys {a, b} against {a, c} fail at the second pair.
        for (auto i = x.cbegin(), j = y.cbegin(); i != x.cend(); ++i, ++j) {
            if (i.key() != j.key() || !sameValue(i.value(), j.value()))
                return false;
        }
        return true;
    }
    default:
        // The id of a custom type is assigned at run time, so it cannot be a case label above.
        if (a.typeId() == qMetaTypeId<QVPropertyListUID>())
            return a.value<QVPropertyListUID>() == b.value<QVPropertyListUID>();
        return a == b;
    }
}

} // namespace QVFuzz

} // namespace zinnor
