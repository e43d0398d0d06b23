// The immutable outcome of a code-signature check: how valid the signature
// is, which kind of certificate signed it, who signed it and what was
// checked. QVCodeSignatureChecker makes it; the actions subsystem keeps its
// dictionary representation with an action's information and pins its
// code-directory hash when the user confirms an install; windows show its
// display strings.
//
// It travels in three forms: as an object, as an archive (encodeWithCoder /
// initWithCoder, read back through QVCoder's typed decoders) and as a
// property-list dictionary. Every object value may be absent: a null string,
// URL or data, or an empty optional for the certificate chain and the
// dictionaries (an empty dictionary and no dictionary differ).
#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace zinnor {

class QVCoder;
class QVError;

// How the validation of a signature ended. Stored values outside this list
// may arrive from other versions; they read as unknown.
enum QVCodeSignatureValidity : quint64 {
    QVCodeSignatureValidityUnknown = 0,
    QVCodeSignatureValidityValid = 1,
    QVCodeSignatureValidityCodeOrSignatureModified = 2,
    QVCodeSignatureValidityResourcesInvalidOrModified = 3,
    QVCodeSignatureValidityCodeNotSigned = 4,
    QVCodeSignatureValidityAdHocSigned = 5,
    QVCodeSignatureValidityNotAnchorAppleGeneric = 6,
    QVCodeSignatureValidityRevoked = 7,
    QVCodeSignatureValidityValidationError = 8,
};

// The kind of certificate that signed the code. The checker never produces
// QVCodeSignatureCertificateTypeTestFlight; values above 9 read as unknown.
enum QVCodeSignatureCertificateType : quint8 {
    QVCodeSignatureCertificateTypeNotSigned = 0,
    QVCodeSignatureCertificateTypeAdHoc = 1,
    QVCodeSignatureCertificateTypeDeveloperIDApplication = 2,
    QVCodeSignatureCertificateTypeMacDeveloper = 3,
    QVCodeSignatureCertificateTypeMacAppStore = 4,
    QVCodeSignatureCertificateTypeIOSDeveloper = 5,
    QVCodeSignatureCertificateTypeIOSAppStore = 6,
    QVCodeSignatureCertificateTypeTestFlight = 7,
    QVCodeSignatureCertificateTypeAppleSoftware = 8,
    QVCodeSignatureCertificateTypeUnknown = 9,
};

// Every value of a result, for making one.
struct QVCodeSignatureCheckResultValues
{
    QUrl mainExecutableFileURL; // the main executable of the checked code
    QVCodeSignatureValidity validity = QVCodeSignatureValidityUnknown;
    QVCodeSignatureCertificateType certificateType = QVCodeSignatureCertificateTypeNotSigned;
    QByteArray codeDirectoryHash; // identifies the checked code
    QString identifier; // the signing identifier
    QString teamIdentifier;
    QString localizedTrustEvaluationErrorDescription; // why the certificate was not trusted
    QString certificateIssuerDisplayString; // organization of the leaf certificate's issuer
    QString certificateSubjectDisplayString; // organization of the leaf certificate's subject
    QString certificateSubjectUnitString; // organizational unit of the leaf certificate's subject
    std::optional<QList<QSslCertificate>> certificates; // the signing chain, leaf first
    std::optional<QVariantMap> bundleResourceFileInfos; // relative path -> digest of each file
    std::optional<QVariantMap> infoPList; // the bundle's Info.plist
    std::optional<QVariantMap> details; // added, altered and missing resources

    bool operator==(const QVCodeSignatureCheckResultValues &other) const = default;
};

class QVCodeSignatureCheckResult
{
public:
    static QString localizationTable() { return QStringLiteral("CodeSignature"); }

    // The designated initializer: a result holding its own copy of the values.
    explicit QVCodeSignatureCheckResult(QVCodeSignatureCheckResultValues values);
    static std::shared_ptr<QVCodeSignatureCheckResult>
    codeSignatureCheckResultWithMainExecutableFileURL(QVCodeSignatureCheckResultValues values);
    // The short form: every other object value is absent.
    static std::shared_ptr<QVCodeSignatureCheckResult> codeSignatureCheckResultWithMainExecutableFileURL(
        const QUrl &mainExecutableFileURL, QVCodeSignatureValidity validity,
        QVCodeSignatureCertificateType certificateType, const QByteArray &codeDirectoryHash,
        const std::optional<QVariantMap> &bundleResourceFileInfos);

    const QVCodeSignatureCheckResultValues &values() const { return m_values; }
    const QUrl &mainExecutableFileURL() const { return m_values.mainExecutableFileURL; }
    QVCodeSignatureValidity validity() const { return m_values.validity; }
    QVCodeSignatureCertificateType certificateType() const { return m_values.certificateType; }
    const QByteArray &codeDirectoryHash() const { return m_values.codeDirectoryHash; }
    const QString &identifier() const { return m_values.identifier; }
    const QString &teamIdentifier() const { return m_values.teamIdentifier; }
    const QString &localizedTrustEvaluationErrorDescription() const
    {
        return m_values.localizedTrustEvaluationErrorDescription;
    }
    const QString &certificateIssuerDisplayString() const { return m_values.certificateIssuerDisplayString; }
    const QString &certificateSubjectDisplayString() const { return m_values.certificateSubjectDisplayString; }
    const QString &certificateSubjectUnitString() const { return m_values.certificateSubjectUnitString; }
    const std::optional<QList<QSslCertificate>> &certificates() const { return m_values.certificates; }
    const std::optional<QVariantMap> &bundleResourceFileInfos() const { return m_values.bundleResourceFileInfos; }
    const std::optional<QVariantMap> &infoPList() const { return m_values.infoPList; }
    const std::optional<QVariantMap> &details() const { return m_values.details; }

    // The property-list form: "mainExecutablePath" (the URL's path),
    // "validity", "certificateType" (integers), "codeDirectoryHash",
    // "identifier", "teamIdentifier", "localizedTrustEvaluationErrorDescription",
    // "certificateIssuerDisplayString", "certificateSubjectDisplayString",
    // "certificateSubjectUnitString", "certificates" (the DER data of the
    // chain, leaf first), "bundleResourceFileInfos", "infoPList" and "details".
    // A key is absent when its value is.
    QVariantMap dictionaryRepresentation() const;
    // A result from the property-list form. The dictionary may come from any
    // file, so values of the wrong type read as absent, and elements of
    // "certificates" that are no certificate are left out.
    static QVCodeSignatureCheckResult initWithDictionaryRepresentation(const QVariantMap &dictionary);
    static std::shared_ptr<QVCodeSignatureCheckResult>
    codeSignatureCheckResultWithDictionaryRepresentation(const QVariantMap &dictionary);

    // The archive form: the keys of the property-list form, except
    // "mainExecutableFileURL" (the URL, written as its string since archives
    // are plain property lists) for "mainExecutablePath" and "certificatesData"
    // for "certificates". Ready for QVKeyedArchive::archivedDataWithRootObject.
    QVariantMap encodeWithCoder() const;
    // Decodes the archive form. Each key admits only its own kinds of value
    // (strings, data, numbers; "certificatesData" an array of data,
    // "bundleResourceFileInfos" dictionaries, strings and data, "infoPList"
    // dictionaries, arrays, strings, numbers and dates, "details"
    // dictionaries, arrays and strings); anything else fails the whole
    // decoding: null, with the error.
    static std::shared_ptr<QVCodeSignatureCheckResult> initWithCoder(QVCoder &coder, QVError *error = nullptr);
    static constexpr bool supportsSecureCoding() { return true; }

    // The DER data of each certificate, in order; nothing for no chain.
    static std::optional<QVariantList> dataForCertificates(const std::optional<QList<QSslCertificate>> &certificates);
    // Certificates made from DER data, in order, leaving out every element
    // that is no certificate; nothing for no array.
    static std::optional<QList<QSslCertificate>> createCertificatesForData(const std::optional<QVariantList> &data);

    // The localized text of the validity (values outside 1 to 8 read as
    // unknown) and of the certificate type (values above 8 read as unknown),
    // from the table "CodeSignature".
    QString validityDisplayString() const;
    QString certificateTypeDisplayString() const;

private:
    QVCodeSignatureCheckResultValues m_values;
};

} // namespace zinnor
