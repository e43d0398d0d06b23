/*
 * Builds an information dictionary for either form of application: a desktop entry is translated
 * into the three bundle keys, and a bundle folder has its Info.plist read. The identifier lookup
 * goes through the same dictionary, so it reads the disk on each call.
 */
#include "QVSystemFacts.h"

#include "QVCollectionExtensions.h"
#include "QVDesktopApplications.h"
#include "QVDesktopEntry.h"
#include "QVPropertyList.h"

#include <QFileInfo>

std::optional<QVariantMap> QVInfoDictionaryOfBundleAtPath(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    if (QVDesktopEntry::isDesktopEntryPath(path)) {
        const std::optional<QVDesktopEntry> entry = QVDesktopEntry::read(path);
        if (!entry)
            return std::nullopt;
        // The identifier is set in any case, while a null name or program leaves its key out, so
        // callers must be ready for a missing key.
        QVariantMap info {
            {QStringLiteral("CFBundleIdentifier"), QVDesktopApplications::bundleIdentifierOfDesktopEntry(path)}};
        if (!entry->name().isNull())
            info.insert(QStringLiteral("CFBundleName"), entry->name());
        if (!entry->executableProgram().isNull())
            info.insert(QStringLiteral("CFBundleExecutable"), entry->executableProgram());
        return info;
    }
    // A directory bundle keeps it in "Contents"; a flat one at its top.
    QString infoPath = path + QStringLiteral("/Contents/Info.plist");
    if (!QFileInfo::exists(infoPath))
        infoPath = path + QStringLiteral("/Info.plist");
    const QVariant info = QVPropertyList::readFile(infoPath);
    // A property list may hold an array or a single value at its top; only a dictionary counts,
    // and anything else reads as no bundle.
    if (info.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return info.toMap();
}

QString QVBundleIdentifierOfBundleAtPath(const QString &path)
{
    const std::optional<QVariantMap> info = QVInfoDictionaryOfBundleAtPath(path);
    return info ? stringForKey(*info, QStringLiteral("CFBundleIdentifier")) : QString();
}
