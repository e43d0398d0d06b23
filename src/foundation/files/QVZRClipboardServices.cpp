#include "QVZRClipboardServices.h"

#include "QVDesktopApplications.h"
#include "QVDesktopEntry.h"
#include "QVDigest.h"

namespace {

// The SHA-256 digest of the special extension of snippet files (19 characters).
const QString SpecialExtensionDigest
    = QStringLiteral("7da1c2ca63c8903d99134af507610a195ffa45b4902bf09206d5f377d39994f4");
constexpr qsizetype SpecialExtensionLength = 19;

} // namespace

QString QVZRStripHashedFileNameSuffix(const QString &fileName)
{
    const qsizetype suffixLength = SpecialExtensionLength + 1;
    if (fileName.size() <= suffixLength || fileName.at(fileName.size() - suffixLength) != u'.')
        return fileName;
    if (sha256DigestString(fileName.right(SpecialExtensionLength)) != SpecialExtensionDigest)
        return fileName;
    return fileName.chopped(suffixLength);
}

QString QVZRAppNameFromNormalizedAppBundleIdentifier(const QString &bundleIdentifier)
{
    if (bundleIdentifier == QLatin1String("org.keepassxc.KeePassXC"))
        return QStringLiteral("KeePassXC");
    const QString path = QVDesktopApplications::applicationPathForBundleIdentifier(bundleIdentifier);
    if (path.isEmpty())
        return QString();
    const std::optional<QVDesktopEntry> entry = QVDesktopEntry::read(path);
    if (!entry || entry->localizedName().isEmpty())
        return QString();
    return entry->localizedName();
}
