/*
 * Turns a file URL into a check result by consulting the shared cache first, then digesting the
 * tree, then locating the main executable, and finally storing the result with the snapshot that
 * came with the digest. The asynchronous overload runs that same path on a background queue and
 * hands the outcome to the main queue. The certificate classification is a separate step that
 * depends only on its arguments; the file check feeds it an empty chain to get its "not signed"
 * defaults. The process check uses neither the cache nor the digest.
 */
#include "QVCodeSignatureChecker.h"

#include "QVBundleDigest.h"
#include "QVCodeSignatureCheckerCache.h"
#include "QVCollectionExtensions.h"
#include "QVDigest.h"
#include "QVDispatchQueue.h"
#include "QVPropertyList.h"

#include <QFileInfo>
#include <QSslCertificateExtension>

#include <cerrno>
#include <csignal>

namespace zinnor {

namespace {

// Leaf extensions that name the kind of signing certificate, in the order
// they are tested.
const struct
{
    QLatin1String oid;
    QVCodeSignatureCertificateType type;
} kLeafExtensions[] = {
    {QLatin1String("1.2.840.113635.100.6.1.2"), QVCodeSignatureCertificateTypeIOSDeveloper},
    {QLatin1String("1.2.840.113635.100.6.1.3"), QVCodeSignatureCertificateTypeIOSAppStore},
    {QLatin1String("1.2.840.113635.100.6.1.9"), QVCodeSignatureCertificateTypeMacAppStore},
    {QLatin1String("1.2.840.113635.100.6.1.13"), QVCodeSignatureCertificateTypeDeveloperIDApplication},
    {QLatin1String("1.2.840.113635.100.6.1.12"), QVCodeSignatureCertificateTypeMacDeveloper},
};

// The value of a name attribute that occurs last in the certificate, or
// null. Qt lists the values of a repeated attribute from the last one in the
// name to the first.
QString lastValue(const QStringList &values)
{
    return values.isEmpty() ? QString() : values.first();
}

// What bundleFacts learns in one pass. mainExecutable is a path and is filled in on every return;
// infoPList stays empty for a plain file, a missing Info.plist or one whose root is no dictionary.
struct BundleFacts
{
    QString mainExecutable;
    std::optional<QVariantMap> infoPList;
};

// The main executable and the information dictionary of the checked path.
BundleFacts bundleFacts(const QString &path, bool isDirectory)
{
    if (!isDirectory)
        return {path, std::nullopt};
    const QString infoPath = path + QStringLiteral("/Contents/Info.plist");
    if (!QFileInfo(infoPath).isFile())
        return {path, std::nullopt};
    const QVariant info = QVPropertyList::readFile(infoPath);
    std::optional<QVariantMap> infoPList;
    if (info.typeId() == QMetaType::QVariantMap)
        infoPList = info.toMap();
    // A plain file name only, so that the executable stays inside the bundle.
    const QString name = infoPList ? stringForKey(*infoPList, QStringLiteral("CFBundleExecutable")) : QString();
    // With "Tool" the candidate is Contents/MacOS/Tool; "../Tool" is refused for its slash, and
    // "." and ".." because they would name folders.
    if (!name.isEmpty() && !name.contains(u'/') && name != QLatin1String(".") && name != QLatin1String("..")) {
        const QString executable = path + QStringLiteral("/Contents/MacOS/") + name;
        if (QFileInfo(executable).isFile())
            return {executable, infoPList};
    }
    // Also reached when the property list could not be used or names no existing file, so the
    // dictionary returned here may be empty although the path is that of Info.plist.
    return {infoPath, infoPList};
}

} // namespace

QVCodeSignatureChecker::Result QVCodeSignatureChecker::checkFileURL(const QUrl &fileURL,
                                                                    QVCodeSignatureCheckOptions options, QVError *error)
{
    // Every read of the cache skips it; a new result stands for every later
    // read, so it is stored under the options without that bit.
    const auto key
        = QVCodeSignatureCheckerCache::keyWithFileURL(fileURL, options & ~unsigned(QVCodeSignatureCheckBypassCache));
    QVCodeSignatureCheckerCache &cache = QVCodeSignatureCheckerCache::sharedCache();
    if (!(options & QVCodeSignatureCheckBypassCache)) {
        // The lookup can precede the test for a file URL because cacheResult refuses to store
        // anything under another kind of URL.
        if (Result cached = cache.cachedResultForKey(key)) {
            QVSetError(error, QVError());
            return cached;
        }
    }

    if (!fileURL.isLocalFile()) {
        QVSetError(error,
                   QVError(QVPOSIXErrorDomain, EINVAL,
                           QStringLiteral("“%1” is not the URL of a file.").arg(fileURL.toString()),
                           {{QVURLErrorKey, fileURL}}));
        return nullptr;
    }
    // "/a/B.bundle//" becomes "/a/B.bundle", while "/" is kept by the size test. The cache key was
    // made from the URL as given, so spellings with and without the slash have separate entries.
    QString path = fileURL.toLocalFile();
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);

    const std::optional<QVBundleDigest::Digest> digest
        = QVBundleDigest::digestOfPath(path, options & QVCodeSignatureCheckIncludeInternalInformation, error);
    if (!digest)
        return nullptr;
    const BundleFacts facts = bundleFacts(path, digest->isDirectory);

    // No signature exists here, hence no certificates to describe.
    const QVCodeSignatureCertificateDetails certificate = certificateDetailsForChain({});
    // Fields not named here (identifier, team, certificates, details) keep their absent defaults.
    // The initializers must follow the declaration order of the struct.
    QVCodeSignatureCheckResultValues values{
        .mainExecutableFileURL = QUrl::fromLocalFile(facts.mainExecutable),
        .validity = QVCodeSignatureValidityCodeNotSigned,
        .certificateType = certificate.certificateType,
        .codeDirectoryHash = digest->digest,
        .certificateIssuerDisplayString = certificate.issuerDisplayString,
        .certificateSubjectDisplayString = certificate.subjectDisplayString,
        .certificateSubjectUnitString = certificate.subjectUnitString,
        .bundleResourceFileInfos = digest->fileDigests,
    };
    // The dictionary is read in any case to find the executable, but is only exposed on request.
    // The option is part of the cache key, so results with and without it are not mixed up.
    if (options & QVCodeSignatureCheckIncludeInfoPlist)
        values.infoPList = facts.infoPList;
    Result result = QVCodeSignatureCheckResult::codeSignatureCheckResultWithMainExecutableFileURL(std::move(values));
    // The cache may later digest the path again and compare it with the result's
    // codeDirectoryHash, so that field has to stay the digest taken here. Failed checks return
    // earlier and are not cached.
    cache.cacheResult(result, key, digest->snapshot);
    QVSetError(error, QVError());
    return result;
}

void QVCodeSignatureChecker::checkFileURL(const QUrl &fileURL, QVCodeSignatureCheckOptions options,
                                          CompletionHandler completionHandler)
{
    // The URL, options and handler are captured by value because the caller may have returned
    // before the block runs. An empty handler is allowed; the check then still fills the cache.
    QVDispatchQueue::performOnGlobalQueueWithPriority(
        QVDispatchQueue::Priority::Default, [fileURL, options, completionHandler = std::move(completionHandler)] {
            QVError error;
            Result result = checkFileURL(fileURL, options, &error);
            QVDispatchQueue::performAsyncOnMainQueue([completionHandler, result, error] {
                if (completionHandler)
                    completionHandler(result, error);
            });
        });
}

QVCodeSignatureValidity QVCodeSignatureChecker::checkPID(qint32 pid, QVCodeSignatureCheckOptions)
{
    // kill() with 0 and below addresses process groups or every process.
    if (pid <= 0)
        return QVCodeSignatureValidityUnknown;
    // Signal 0 delivers nothing and only tests for existence. EPERM means the process exists but
    // may not be signalled; errno is read only after kill() has failed.
    if (::kill(pid, 0) == 0 || errno == EPERM)
        return QVCodeSignatureValidityCodeNotSigned;
    return QVCodeSignatureValidityUnknown;
}

QVCodeSignatureCertificateDetails
QVCodeSignatureChecker::certificateDetailsForChain(const QList<QSslCertificate> &chain,
                                                   const QString &anchorFingerprint)
{
    QVCodeSignatureCertificateDetails details;
    if (chain.isEmpty())
        return details;
    const QSslCertificate &leaf = chain.first();
    details.issuerDisplayString = lastValue(leaf.issuerInfo(QSslCertificate::Organization));
    details.subjectDisplayString = lastValue(leaf.subjectInfo(QSslCertificate::Organization));
    details.subjectUnitString = lastValue(leaf.subjectInfo(QSslCertificate::OrganizationalUnitName));

    // Collected into a set so that the table's order decides, not the certificate's: a leaf
    // carrying both …6.1.13 and …6.1.2 is classified as iOS development.
    QSet<QString> leafExtensions;
    for (const QSslCertificateExtension &extension : leaf.extensions())
        leafExtensions.insert(extension.oid());
    for (const auto &[oid, type] : kLeafExtensions) {
        if (leafExtensions.contains(oid)) {
            details.certificateType = type;
            return details;
        }
    }
    // In a chain of one certificate the leaf is also the anchor. The comparison is case-sensitive,
    // so a custom fingerprint must be written in the same form as sha1DigestString returns.
    details.certificateType = sha1DigestString(chain.last().toDer()) == anchorFingerprint
        ? QVCodeSignatureCertificateTypeAppleSoftware
        : QVCodeSignatureCertificateTypeUnknown;
    return details;
}

} // namespace zinnor
