/*
 * Recognises two file name extensions by their SHA-256 digests, so the code holds no plain text of
 * them, and finds the display name of an application from its identifier. The extension tests for
 * paths and URL schemes both end in QVZRIsHashedSpecialExtension(), which remembers the first
 * match.
 */
#include "QVZRClipboardServices.h"

#include "QVDesktopApplications.h"
#include "QVDesktopEntry.h"
#include "QVDigest.h"

#include <QFileInfo>
#include <QMutex>

namespace zinnor {

namespace {

// The SHA-256 digest of the special extension of snippet files (19 characters).
const QString SpecialExtensionDigest
    = QStringLiteral("7da1c2ca63c8903d99134af507610a195ffa45b4902bf09206d5f377d39994f4");
constexpr qsizetype SpecialExtensionLength = 19;

// The SHA-256 digest of the snippet property-list extension.
const QString SnippetExtensionDigest
    = QStringLiteral("4aee7489d824652bfd2fdd749ecf94691c211bcd53f3a4fcb23c37e6d87fd29d");

} // namespace

QString QVZRStripHashedFileNameSuffix(const QString &fileName)
{
    const qsizetype suffixLength = SpecialExtensionLength + 1;
    // The cheap tests for length and dot come before the digest. A name of 20 characters or fewer
    // stays whole, so the result is never empty through stripping.
    if (fileName.size() <= suffixLength || fileName.at(fileName.size() - suffixLength) != u'.')
        return fileName;
    if (sha256DigestString(fileName.right(SpecialExtensionLength)) != SpecialExtensionDigest)
        return fileName;
    return fileName.chopped(suffixLength);
}

bool QVZRIsHashedSpecialExtension(const QString &string)
{
    static QMutex lock;
    static QString matched;
    if (string.isEmpty())
        return false;
    {
        QMutexLocker locker(&lock);
        // Once a match is known, this comparison decides alone and no further digest is computed.
        if (!matched.isNull())
            return string == matched;
    }
    if (sha256DigestString(string) != SnippetExtensionDigest)
        return false;
    // The digest is computed outside the lock. Two threads may both get here, but they store the
    // same text.
    QMutexLocker locker(&lock);
    matched = string;
    return true;
}

// QFileInfo::suffix() is the part after the last dot, so "a.b.c" is tested as "c".
bool QVZRPathHasHashedSpecialExtension(const QString &path)
{
    return QVZRIsHashedSpecialExtension(QFileInfo(path).suffix());
}

bool QVZRIsHashedSpecialExtensionForURL(const QString &string)
{
    return QVZRIsHashedSpecialExtension(string);
}

QString QVZRAppNameFromNormalizedAppBundleIdentifier(const QString &bundleIdentifier)
{
    // Answered before the lookup, so it needs no installed desktop entry.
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

} // namespace zinnor
