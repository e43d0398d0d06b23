#include "QVUserAgent.h"

#include "QVBundle.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <sys/utsname.h>

namespace zinnor {

namespace {

// The application's name and version as its bundle states them.
QString applicationInfo(bool version)
{
    const auto bundle = QVBundle::resourceBundle();
    const QString value = bundle
        ? bundle
              ->objectForInfoDictionaryKey(version ? QStringLiteral("CFBundleVersion") : QStringLiteral("CFBundleName"))
              .toString()
        : QString();
    if (!value.isEmpty())
        return value;
    return version ? QCoreApplication::applicationVersion() : QCoreApplication::applicationName();
}

// The machine's model as the firmware names it ("ThinkPad X1 Carbon Gen 9";
// device-tree systems name their board). Nothing when unreadable, empty or
// longer than 255 bytes.
QString machineModel()
{
    for (const char *path : {"/sys/class/dmi/id/product_name", "/sys/firmware/devicetree/base/model"}) {
        QFile file(QString::fromLatin1(path));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QByteArray model = file.read(256);
        if (model.size() >= 256)
            continue;
        while (!model.isEmpty() && (model.endsWith('\0') || model.endsWith('\n') || model.endsWith(' ')))
            model.chop(1);
        if (!model.isEmpty())
            return QString::fromUtf8(model);
    }
    return QString();
}

QString encodedPart(const QString &part, const char *fallback)
{
    const QString value = part.isEmpty() ? QString::fromLatin1(fallback) : part;
    // Letters and digits of ASCII, "." and "_" stay; everything else
    // (including "-", "~" and non-ASCII letters) is escaped.
    return QString::fromLatin1(value.toUtf8().toPercentEncoding(QByteArray(), QByteArray("-~")));
}

QString buildUserAgent()
{
    QString systemName, systemRelease, machine;
    struct utsname names = {};
    if (uname(&names) == 0) {
        systemName = QString::fromUtf8(names.sysname);
        systemRelease = QString::fromUtf8(names.release);
        machine = QString::fromUtf8(names.machine);
    }
    return QStringLiteral("%1/%2 %3/%4 %5/%6 (%7) (%8)")
        .arg(encodedPart(applicationInfo(false), "UnknownApp"), encodedPart(applicationInfo(true), "UnknownAppVersion"),
             encodedPart(QStringLiteral("QtNetwork"), "UnknownFramework"),
             encodedPart(QString::fromLatin1(qVersion()), "UnknownFrameworkVersion"),
             encodedPart(systemName, "UnknownSystem"), encodedPart(systemRelease, "UnknownSystemVersion"),
             encodedPart(machine, "UnknownArchitecture"), encodedPart(machineModel(), "UnknownModel"));
}

} // namespace

QString defaultUserAgentStringIncludingModelIdentifier()
{
    static const QString userAgent = buildUserAgent();
    return userAgent;
}

} // namespace zinnor
