#include "QVCodeSignatureCheckResult.h"

#include "QVCollectionExtensions.h"
#include "QVKeyedArchive.h"
#include "QVLocalization.h"

#include <algorithm>
#include <array>
#include <utility>

namespace zinnor {

namespace {

const QString kMainExecutablePath = QStringLiteral("mainExecutablePath");
const QString kMainExecutableFileURL = QStringLiteral("mainExecutableFileURL");
const QString kValidity = QStringLiteral("validity");
const QString kCertificateType = QStringLiteral("certificateType");
const QString kCodeDirectoryHash = QStringLiteral("codeDirectoryHash");
const QString kIdentifier = QStringLiteral("identifier");
const QString kTeamIdentifier = QStringLiteral("teamIdentifier");
const QString kTrustError = QStringLiteral("localizedTrustEvaluationErrorDescription");
const QString kIssuer = QStringLiteral("certificateIssuerDisplayString");
const QString kSubject = QStringLiteral("certificateSubjectDisplayString");
const QString kSubjectUnit = QStringLiteral("certificateSubjectUnitString");
const QString kCertificates = QStringLiteral("certificates");
const QString kCertificatesData = QStringLiteral("certificatesData");
const QString kBundleResourceFileInfos = QStringLiteral("bundleResourceFileInfos");
const QString kInfoPList = QStringLiteral("infoPList");
const QString kDetails = QStringLiteral("details");

// Display keys, indexed by value.
const std::array<const char *, 9> kValidityKeys = {
    "validity_Unknown",
    "validity_Valid",
    "validity_CodeOrSignatureModified",
    "validity_ResourcesInvalidOrModified",
    "validity_CodeNotSigned",
    "validity_AdHocSigned",
    "validity_NotAnchorAppleGeneric",
    "validity_Revoked",
    "validity_ValidationError",
};
const std::array<const char *, 10> kCertificateTypeKeys = {
    "certificateType_NotSigned",    "certificateType_AdHoc",       "certificateType_DeveloperIDApplication",
    "certificateType_MacDeveloper", "certificateType_MacAppStore", "certificateType_IOSDeveloper",
    "certificateType_IOSAppStore",  "certificateType_TestFlight",  "certificateType_AppleSoftware",
    "certificateType_Unknown",
};

// A stored number read as an unsigned integer: negative integers wrap, as an
// unsigned read of a signed number does; reals that no unsigned integer holds
// read as 0.
quint64 unsignedValue(const QVariant &number)
{
    switch (number.typeId()) {
    case QMetaType::Bool:
        return number.toBool() ? 1 : 0;
    case QMetaType::Double: {
        const double value = number.toDouble();
        return value >= 0 && value < 18446744073709551616.0 ? quint64(value) : 0;
    }
    case QMetaType::ULongLong:
        return number.toULongLong();
    default:
        return quint64(number.toLongLong());
    }
}

void insertString(QVariantMap &map, const QString &key, const QString &value)
{
    if (!value.isNull())
        map.insert(key, value);
}

void insertDictionary(QVariantMap &map, const QString &key, const std::optional<QVariantMap> &value)
{
    if (value)
        map.insert(key, *value);
}

// The fields both written forms share.
QVariantMap sharedFields(const QVCodeSignatureCheckResultValues &values)
{
    QVariantMap map;
    // Integers are stored signed, as property lists hold them; a value above
    // the signed range wraps and reads back the same.
    map.insert(kValidity, qint64(values.validity));
    map.insert(kCertificateType, qint64(values.certificateType));
    if (!values.codeDirectoryHash.isNull())
        map.insert(kCodeDirectoryHash, values.codeDirectoryHash);
    insertString(map, kIdentifier, values.identifier);
    insertString(map, kTeamIdentifier, values.teamIdentifier);
    insertString(map, kTrustError, values.localizedTrustEvaluationErrorDescription);
    insertString(map, kIssuer, values.certificateIssuerDisplayString);
    insertString(map, kSubject, values.certificateSubjectDisplayString);
    insertString(map, kSubjectUnit, values.certificateSubjectUnitString);
    insertDictionary(map, kBundleResourceFileInfos, values.bundleResourceFileInfos);
    insertDictionary(map, kInfoPList, values.infoPList);
    insertDictionary(map, kDetails, values.details);
    return map;
}

// A dictionary value of a property list from outside: absent unless it is a
// dictionary (a value of another type is reported by dictionaryForKey).
std::optional<QVariantMap> optionalDictionary(const QVariantMap &dictionary, const QString &key)
{
    if (!dictionary.contains(key))
        return std::nullopt;
    if (dictionary.value(key).typeId() != QMetaType::QVariantMap) {
        dictionaryForKey(dictionary, key);
        return std::nullopt;
    }
    return dictionary.value(key).toMap();
}

// The kinds of value an archived field admits.
enum Kind : unsigned {
    Dictionaries = 1,
    Arrays = 2,
    Strings = 4,
    Data = 8,
    Numbers = 16,
    Dates = 32,
};

// Whether the value and everything inside it is of the admitted kinds. The
// archive reader bounds the nesting, so the recursion is bounded too.
bool holdsOnly(const QVariant &value, unsigned kinds)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        if (!(kinds & Dictionaries))
            return false;
        const QVariantMap map = value.toMap();
        return std::all_of(map.cbegin(), map.cend(),
                           [kinds](const QVariant &element) { return holdsOnly(element, kinds); });
    }
    case QMetaType::QVariantList: {
        if (!(kinds & Arrays))
            return false;
        const QVariantList list = value.toList();
        return std::all_of(list.cbegin(), list.cend(),
                           [kinds](const QVariant &element) { return holdsOnly(element, kinds); });
    }
    case QMetaType::QString:
        return kinds & Strings;
    case QMetaType::QByteArray:
        return kinds & Data;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return kinds & Numbers;
    case QMetaType::QDateTime:
        return kinds & Dates;
    default:
        return false;
    }
}

QVError disallowedValueError(const QString &key)
{
    return QVError(
        QVCoderErrorDomain, QVKeyedArchive::ReadCorruptError,
        QStringLiteral("The value for the key “%1” holds a kind of value that is not allowed there.").arg(key),
        {{QStringLiteral("key"), key}});
}

// An archived value whose top level must be of one kind and whose contents of
// the admitted kinds: absent when the key is, nothing and an error otherwise.
std::optional<QVariant> decodeRestricted(const QVCoder &coder, const QString &key, QMetaType::Type topLevel,
                                         unsigned kinds, QVError &error)
{
    const QVariant value = coder.decodeObjectForKey(key);
    if (!value.isValid())
        return QVariant();
    if (value.typeId() != topLevel || !holdsOnly(value, kinds)) {
        if (!error)
            error = disallowedValueError(key);
        return std::nullopt;
    }
    return value;
}

} // namespace

QVCodeSignatureCheckResult::QVCodeSignatureCheckResult(QVCodeSignatureCheckResultValues values)
    : m_values(std::move(values))
{ }

std::shared_ptr<QVCodeSignatureCheckResult>
QVCodeSignatureCheckResult::codeSignatureCheckResultWithMainExecutableFileURL(QVCodeSignatureCheckResultValues values)
{
    return std::make_shared<QVCodeSignatureCheckResult>(std::move(values));
}

std::shared_ptr<QVCodeSignatureCheckResult>
QVCodeSignatureCheckResult::codeSignatureCheckResultWithMainExecutableFileURL(
    const QUrl &mainExecutableFileURL, QVCodeSignatureValidity validity, QVCodeSignatureCertificateType certificateType,
    const QByteArray &codeDirectoryHash, const std::optional<QVariantMap> &bundleResourceFileInfos)
{
    return codeSignatureCheckResultWithMainExecutableFileURL(QVCodeSignatureCheckResultValues{
        .mainExecutableFileURL = mainExecutableFileURL,
        .validity = validity,
        .certificateType = certificateType,
        .codeDirectoryHash = codeDirectoryHash,
        .bundleResourceFileInfos = bundleResourceFileInfos,
    });
}

QVariantMap QVCodeSignatureCheckResult::dictionaryRepresentation() const
{
    QVariantMap dictionary = sharedFields(m_values);
    const QUrl &url = m_values.mainExecutableFileURL;
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.path();
    if (!path.isEmpty())
        dictionary.insert(kMainExecutablePath, path);
    if (const std::optional<QVariantList> data = dataForCertificates(m_values.certificates))
        dictionary.insert(kCertificates, *data);
    return dictionary;
}

QVCodeSignatureCheckResult QVCodeSignatureCheckResult::initWithDictionaryRepresentation(const QVariantMap &dictionary)
{
    QVCodeSignatureCheckResultValues values;
    const QString path = stringForKey(dictionary, kMainExecutablePath);
    if (!path.isEmpty())
        values.mainExecutableFileURL = QUrl::fromLocalFile(path);
    values.validity = QVCodeSignatureValidity(unsignedValue(numberForKey(dictionary, kValidity)));
    values.certificateType
        = QVCodeSignatureCertificateType(quint8(unsignedValue(numberForKey(dictionary, kCertificateType))));
    values.codeDirectoryHash = dataForKey(dictionary, kCodeDirectoryHash);
    values.identifier = stringForKey(dictionary, kIdentifier);
    values.teamIdentifier = stringForKey(dictionary, kTeamIdentifier);
    values.localizedTrustEvaluationErrorDescription = stringForKey(dictionary, kTrustError);
    values.certificateIssuerDisplayString = stringForKey(dictionary, kIssuer);
    values.certificateSubjectDisplayString = stringForKey(dictionary, kSubject);
    values.certificateSubjectUnitString = stringForKey(dictionary, kSubjectUnit);
    if (dictionary.contains(kCertificates)) {
        const QVariant certificates = dictionary.value(kCertificates);
        if (certificates.typeId() == QMetaType::QVariantList)
            values.certificates = createCertificatesForData(certificates.toList());
        else
            arrayForKey(dictionary, kCertificates); // reports the value of the wrong type
    }
    values.bundleResourceFileInfos = optionalDictionary(dictionary, kBundleResourceFileInfos);
    values.infoPList = optionalDictionary(dictionary, kInfoPList);
    values.details = optionalDictionary(dictionary, kDetails);
    return QVCodeSignatureCheckResult(std::move(values));
}

std::shared_ptr<QVCodeSignatureCheckResult>
QVCodeSignatureCheckResult::codeSignatureCheckResultWithDictionaryRepresentation(const QVariantMap &dictionary)
{
    return std::make_shared<QVCodeSignatureCheckResult>(initWithDictionaryRepresentation(dictionary));
}

QVariantMap QVCodeSignatureCheckResult::encodeWithCoder() const
{
    QVariantMap fields = sharedFields(m_values);
    if (!m_values.mainExecutableFileURL.isEmpty())
        fields.insert(kMainExecutableFileURL, m_values.mainExecutableFileURL.toString(QUrl::FullyEncoded));
    if (const std::optional<QVariantList> data = dataForCertificates(m_values.certificates))
        fields.insert(kCertificatesData, *data);
    return fields;
}

std::shared_ptr<QVCodeSignatureCheckResult> QVCodeSignatureCheckResult::initWithCoder(QVCoder &coder, QVError *error)
{
    QVError failure;
    QVCodeSignatureCheckResultValues values;

    // Our own archives hold the URL as its string; an archived URL object
    // decodes to a URL.
    const QVariant url = coder.decodeObjectForKey(kMainExecutableFileURL);
    if (url.typeId() == QMetaType::QString) {
        values.mainExecutableFileURL = QUrl(url.toString(), QUrl::StrictMode);
        if (!values.mainExecutableFileURL.isValid())
            failure = disallowedValueError(kMainExecutableFileURL);
    } else {
        values.mainExecutableFileURL = coder.decodeURLForKey(kMainExecutableFileURL);
    }
    values.validity = QVCodeSignatureValidity(unsignedValue(coder.decodeNumberForKey(kValidity)));
    values.certificateType
        = QVCodeSignatureCertificateType(quint8(unsignedValue(coder.decodeNumberForKey(kCertificateType))));
    values.codeDirectoryHash = coder.decodeDataForKey(kCodeDirectoryHash);
    values.identifier = coder.decodeStringForKey(kIdentifier);
    values.teamIdentifier = coder.decodeStringForKey(kTeamIdentifier);
    values.localizedTrustEvaluationErrorDescription = coder.decodeStringForKey(kTrustError);
    values.certificateIssuerDisplayString = coder.decodeStringForKey(kIssuer);
    values.certificateSubjectDisplayString = coder.decodeStringForKey(kSubject);
    values.certificateSubjectUnitString = coder.decodeStringForKey(kSubjectUnit);

    const auto certificates
        = decodeRestricted(coder, kCertificatesData, QMetaType::QVariantList, Arrays | Data, failure);
    if (certificates && certificates->isValid())
        values.certificates = createCertificatesForData(certificates->toList());
    const struct
    {
        const QString &key;
        unsigned kinds;
        std::optional<QVariantMap> &target;
    } dictionaries[] = {
        {kBundleResourceFileInfos, Dictionaries | Strings | Data, values.bundleResourceFileInfos},
        {kInfoPList, Dictionaries | Arrays | Strings | Numbers | Dates, values.infoPList},
        {kDetails, Dictionaries | Arrays | Strings, values.details},
    };
    for (const auto &dictionary : dictionaries) {
        const auto value = decodeRestricted(coder, dictionary.key, QMetaType::QVariantMap, dictionary.kinds, failure);
        if (value && value->isValid())
            dictionary.target = value->toMap();
    }

    if (!failure)
        failure = coder.error();
    if (failure) {
        QVSetError(error, failure);
        return nullptr;
    }
    QVSetError(error, QVError());
    return std::make_shared<QVCodeSignatureCheckResult>(std::move(values));
}

std::optional<QVariantList>
QVCodeSignatureCheckResult::dataForCertificates(const std::optional<QList<QSslCertificate>> &certificates)
{
    if (!certificates)
        return std::nullopt;
    QVariantList data;
    data.reserve(certificates->size());
    for (const QSslCertificate &certificate : *certificates)
        data.append(certificate.toDer());
    return data;
}

std::optional<QList<QSslCertificate>>
QVCodeSignatureCheckResult::createCertificatesForData(const std::optional<QVariantList> &data)
{
    if (!data)
        return std::nullopt;
    QList<QSslCertificate> certificates;
    for (const QVariant &element : *data) {
        if (element.typeId() != QMetaType::QByteArray)
            continue;
        const QByteArray der = element.toByteArray();
        const QSslCertificate certificate(der, QSsl::Der);
        // Only data that is exactly one certificate: trailing bytes would not
        // come back when the chain is written again.
        if (!certificate.isNull() && certificate.toDer() == der)
            certificates.append(certificate);
    }
    return certificates;
}

QString QVCodeSignatureCheckResult::validityDisplayString() const
{
    const quint64 validity = m_values.validity;
    const bool known = validity >= QVCodeSignatureValidityValid && validity <= QVCodeSignatureValidityValidationError;
    return QVLocalizeString<QVCodeSignatureCheckResult>(
        QString::fromLatin1(kValidityKeys.at(known ? validity : quint64(QVCodeSignatureValidityUnknown))));
}

QString QVCodeSignatureCheckResult::certificateTypeDisplayString() const
{
    const quint8 type = m_values.certificateType;
    const bool known = type <= QVCodeSignatureCertificateTypeAppleSoftware;
    return QVLocalizeString<QVCodeSignatureCheckResult>(
        QString::fromLatin1(kCertificateTypeKeys.at(known ? type : quint8(QVCodeSignatureCertificateTypeUnknown))));
}

} // namespace zinnor
