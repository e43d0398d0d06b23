// Checks the code signature of a bundle or file on disk, or of a running
// process, and describes the outcome as a QVCodeSignatureCheckResult. The
// actions subsystem checks action bundles when it loads their information
// (with QVCodeSignatureCheckValidateResources) and keeps the result's
// dictionary representation with the action.
//
// This system has no code signatures: a check never answers "valid". A file
// or bundle that exists is "not signed" (certificate type "not signed", no
// certificates, identifier or team), with the digest of its contents
// (QVBundleDigest) as the code-directory hash, which the actions subsystem
// pins when the user confirms an install. The main executable is the
// bundle's "Contents/MacOS/<CFBundleExecutable>" (a plain name only) when
// that is a file, else the bundle's "Contents/Info.plist" when there is one,
// else the checked folder itself; for a plain file, the file.
//
// Results for files are cached per file URL and option set (see
// QVCodeSignatureCheckerCache) until anything in the checked tree changes.
// The synchronous checks run on any thread.
#pragma once

#include "QVCodeSignatureCheckResult.h"
#include "QVError.h"

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

namespace zinnor {

enum QVCodeSignatureCheckOption : unsigned {
    // Check without a requirement on the anchor of the signing chain.
    QVCodeSignatureCheckSkipAppleAnchorRequirement = 1,
    // Do not answer from the cache; the new result is stored all the same,
    // so later checks with the other options get it.
    QVCodeSignatureCheckBypassCache = 2,
    // Validate the sealed resources too.
    QVCodeSignatureCheckValidateResources = 4,
    // Fill bundleResourceFileInfos: each file's relative path -> its SHA-256
    // ({"symlink": target} for a link); folders only.
    QVCodeSignatureCheckIncludeInternalInformation = 8,
    // Check one architecture only; nothing differs on this system.
    QVCodeSignatureCheckI386Only = 16,
    // Fill infoPList with the bundle's "Contents/Info.plist".
    QVCodeSignatureCheckIncludeInfoPlist = 32,
};
using QVCodeSignatureCheckOptions = unsigned;

// The SHA-1 fingerprint (lower-case hexadecimal of the DER data) of the root
// certificate that anchors the platform vendor's own signatures: a chain
// ending in it, without a more specific leaf extension, is the vendor's
// software.
inline const QString QVCodeSignatureVendorAnchorFingerprint
    = QStringLiteral("611e5b662c593a08ff58d14ae22452d198df6c60");

// What a signing chain says about its signer.
struct QVCodeSignatureCertificateDetails
{
    QVCodeSignatureCertificateType certificateType = QVCodeSignatureCertificateTypeNotSigned;
    QString issuerDisplayString; // organization name of the leaf's issuer, or null
    QString subjectDisplayString; // organization name of the leaf's subject, or null
    QString subjectUnitString; // organizational-unit name of the leaf's subject, or null
    bool operator==(const QVCodeSignatureCertificateDetails &other) const = default;
};

class QVCodeSignatureChecker
{
public:
    using Result = std::shared_ptr<QVCodeSignatureCheckResult>;
    using CompletionHandler = std::function<void(Result result, QVError error)>;

    // The result for the file or bundle at the file URL, or null with the
    // error: QVPOSIXErrorDomain with the errno value (ENOENT for a missing
    // file, EINVAL for a URL that is no file URL, the reason of a file or
    // folder inside that cannot be read).
    static Result checkFileURL(const QUrl &fileURL, QVCodeSignatureCheckOptions options, QVError *error = nullptr);
    // The same on a thread of the default-priority global queue; the handler
    // is called on the main thread with the result or the error.
    static void checkFileURL(const QUrl &fileURL, QVCodeSignatureCheckOptions options,
                             CompletionHandler completionHandler);
    // The validity of a running process: "not signed" while the process
    // exists (also one of another user), unknown (0) when there is none.
    // Identifiers of 0 and below name no single process and read as unknown.
    static QVCodeSignatureValidity checkPID(qint32 pid, QVCodeSignatureCheckOptions options);

    // The certificate type and names of a signing chain (leaf first). The
    // leaf's extensions decide first, in this order: iOS development
    // (1.2.840.113635.100.6.1.2), iOS App Store (…6.1.3), Mac App Store
    // (…6.1.9), Developer ID application (…6.1.13), Mac development (…6.1.12).
    // Without any of them the anchor (last certificate) decides: the vendor's
    // software when its SHA-1 fingerprint is anchorFingerprint, else unknown.
    // An empty chain is not signed. The names come from the leaf; where an
    // attribute occurs more than once, the last one counts.
    static QVCodeSignatureCertificateDetails certificateDetailsForChain(const QList<QSslCertificate> &chain,
                                                                        const QString &anchorFingerprint
                                                                        = QVCodeSignatureVendorAnchorFingerprint);
};

} // namespace zinnor
