/*
 * Checks that a signature check result survives its two stored forms, the dictionary and the
 * coder's archive fields, and that its enum values have display texts. The full round trips start
 * from everyValue and compare values() at the end. The two forms name the executable and the
 * certificate chain by different keys and treat bad input differently: the dictionary drops what
 * it can't read and still gives a result, while the archive refuses the whole and names the key at
 * fault.
 */
#include "CertificateFixtures.h"
#include "QVCodeSignatureCheckResult.h"
#include "QVKeyedArchive.h"
#include "QVLocalization.h"
#include "TestSupport.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace zinnor {

// A namespace of the file's own: the names the directive below makes visible
// reach no other source compiled in the same unit.
namespace CodeSignatureCheckResultTest {

using namespace CertificateFixtures;

namespace {

// Serves both as the input and as the expected value. It is built anew on each call, so a match
// shows equal contents rather than shared data.
QVCodeSignatureCheckResultValues everyValue()
{
    const QSslCertificate leaf = certificate(kLeafCertificate);
    const QSslCertificate root = certificate(kRootCertificate);
    // The hash holds a zero byte and a byte above 0x7f, which handling as text would damage. The
    // information dictionary mixes an integer, a fraction, a boolean and a date, so that each kind
    // must come back equal.
    return {
        .mainExecutableFileURL = QUrl::fromLocalFile("/opt/Actions/Tool.bundle/Contents/MacOS/tool"),
        .validity = QVCodeSignatureValidityResourcesInvalidOrModified,
        .certificateType = QVCodeSignatureCertificateTypeDeveloperIDApplication,
        .codeDirectoryHash = QByteArray::fromHex("00ff10"),
        .identifier = "org.example.tool",
        .teamIdentifier = "TEAM123",
        .localizedTrustEvaluationErrorDescription = "expired",
        .certificateIssuerDisplayString = "Example Root Authority",
        .certificateSubjectDisplayString = "Example Signer",
        .certificateSubjectUnitString = "Tools Unit",
        .certificates = QList<QSslCertificate>{leaf, root},
        .bundleResourceFileInfos = QVariantMap{{"Contents/Resources/a.txt", QByteArray(32, 'a')},
                                               {"Contents/link", QVariantMap{{"symlink", "a.txt"}}}},
        .infoPList = QVariantMap{{"CFBundleExecutable", "tool"},
                                 {"Numbers", QVariantList{qint64(1), 2.5, true}},
                                 {"Date", QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC)}},
        .details = QVariantMap{{"SecCSResourceAltered", QVariantList{"Contents/Resources/a.txt"}}},
    };
}

// The round trip through an archive as a cache file holds it.
std::shared_ptr<QVCodeSignatureCheckResult> throughArchive(const QVariantMap &fields, QVError *error)
{
    // Kept apart from the caller's error, which then tells of decoding alone.
    QVError writeError;
    const QByteArray data = QVKeyedArchive::archivedDataWithRootObject(fields, &writeError);
    EXPECT_FALSE(writeError) << writeError.toString().toStdString();
    QVCoder coder(QVKeyedArchive::unarchivedTopLevelObjectFromData(data).toMap());
    return QVCodeSignatureCheckResult::initWithCoder(coder, error);
}

} // namespace

// Text that is no readable PEM gives a null certificate instead of an error, so a damaged fixture
// shows here.
TEST(CodeSignatureCheckResult, CertificateFixturesAreReadable)
{
    // Every other chain test depends on these.
    for (const char *pem : {kRootCertificate, kLeafCertificate, kDeveloperApplicationCertificate, kStoreCertificate})
        EXPECT_FALSE(certificate(pem).isNull());
}

TEST(CodeSignatureCheckResult, DictionaryRoundTripKeepsEveryValueAndTheChainInOrder)
{
    const QVCodeSignatureCheckResult result(everyValue());
    const QVariantMap dictionary = result.dictionaryRepresentation();
    EXPECT_EQ(dictionary.value("mainExecutablePath"), "/opt/Actions/Tool.bundle/Contents/MacOS/tool");
    // The enum is stored as its plain number, so renumbering it would change the meaning of saved
    // dictionaries.
    EXPECT_EQ(dictionary.value("validity"), qint64(3));
    EXPECT_EQ(dictionary.value("certificates").toList().size(), 2);
    // These two keys belong to the archive form. Here the path is plain text and the certificates
    // sit under another key, which keeps the forms distinct.
    EXPECT_FALSE(dictionary.contains("mainExecutableFileURL"));
    EXPECT_FALSE(dictionary.contains("certificatesData"));

    const auto copy = QVCodeSignatureCheckResult::codeSignatureCheckResultWithDictionaryRepresentation(dictionary);
    EXPECT_EQ(copy->values(), everyValue());
    ASSERT_TRUE(copy->certificates());
    EXPECT_EQ(copy->certificates()->at(0), certificate(kLeafCertificate));
    EXPECT_EQ(copy->certificates()->at(1), certificate(kRootCertificate));
}

TEST(CodeSignatureCheckResult, DictionaryLeavesOutElementsThatAreNoCertificate)
{
    const QByteArray leaf = certificate(kLeafCertificate).toDer();
    const QByteArray root = certificate(kRootCertificate).toDer();
    // Seven elements go in and two come out. Trailing bytes or a cut in the middle disqualify an
    // otherwise good certificate, and the survivors keep their order.
    const QVariantMap dictionary{
        {"validity", qint64(4)},
        {"certificates",
         QVariantList{leaf, QByteArray("not a certificate"), QString("text"), root, leaf + "trailing bytes",
                      leaf.left(leaf.size() / 2), QByteArray()}},
    };
    const auto result = QVCodeSignatureCheckResult::codeSignatureCheckResultWithDictionaryRepresentation(dictionary);
    ASSERT_TRUE(result->certificates());
    EXPECT_EQ(*result->certificates(),
              (QList<QSslCertificate>{certificate(kLeafCertificate), certificate(kRootCertificate)}));
}

TEST(CodeSignatureCheckResult, AbsentValuesHaveNoKeysAndReadBackAbsent)
{
    const auto result = QVCodeSignatureCheckResult::codeSignatureCheckResultWithMainExecutableFileURL(
        QUrl(), QVCodeSignatureValidityCodeNotSigned, QVCodeSignatureCertificateTypeNotSigned, QByteArray(),
        std::nullopt);
    const QVariantMap dictionary = result->dictionaryRepresentation();
    // The map lists its keys in sorted order. Both enums are written, even certificateType, which
    // is 0 here.
    EXPECT_EQ(dictionary.keys(), (QStringList{"certificateType", "validity"}));

    const auto back = QVCodeSignatureCheckResult::codeSignatureCheckResultWithDictionaryRepresentation(dictionary);
    EXPECT_FALSE(back->certificates());
    EXPECT_TRUE(back->mainExecutableFileURL().isEmpty());
    EXPECT_EQ(back->values(), result->values());

    // An empty chain or dictionary is a value, unlike none.
    QVCodeSignatureCheckResultValues empty = result->values();
    empty.certificates = QList<QSslCertificate>();
    empty.details = QVariantMap();
    const QVariantMap emptyDictionary = QVCodeSignatureCheckResult(empty).dictionaryRepresentation();
    // An absent key would give an invalid variant, which does not equal an empty list, so this
    // proves that the key was written.
    EXPECT_EQ(emptyDictionary.value("certificates"), QVariantList());
    EXPECT_EQ(QVCodeSignatureCheckResult::initWithDictionaryRepresentation(emptyDictionary).values(), empty);
}

TEST(CodeSignatureCheckResult, DictionaryReadsNumbersAsUnsignedAndValuesOfWrongTypeAsAbsent)
{
    // The validity -1 becomes 18446744073709551615, the largest unsigned 64-bit number, and is
    // kept whole. The type loses its upper bits: 0x104 is 260, and 260 modulo 256 is 4, the store
    // type.
    const QVariantMap dictionary{
        {"validity", qint64(-1)},
        {"certificateType", qint64(0x104)}, // only the low 8 bits count
        {"identifier", qint64(7)},
        {"codeDirectoryHash", QString("not data")},
        {"infoPList", QVariantList{"not a dictionary"}},
        {"certificates", QByteArray("not an array")},
        {"mainExecutablePath", qint64(1)},
    };
    const QVCodeSignatureCheckResult result = QVCodeSignatureCheckResult::initWithDictionaryRepresentation(dictionary);
    EXPECT_EQ(quint64(result.validity()), ~quint64(0));
    EXPECT_EQ(result.certificateType(), QVCodeSignatureCertificateTypeMacAppStore);
    EXPECT_TRUE(result.identifier().isNull());
    EXPECT_TRUE(result.codeDirectoryHash().isNull());
    EXPECT_FALSE(result.infoPList());
    EXPECT_FALSE(result.certificates());
    EXPECT_TRUE(result.mainExecutableFileURL().isEmpty());
    // The wrapped validity survives another round.
    EXPECT_EQ(
        QVCodeSignatureCheckResult::initWithDictionaryRepresentation(result.dictionaryRepresentation()).validity(),
        result.validity());
}

TEST(CodeSignatureCheckResult, ArchiveRoundTripKeepsEveryValue)
{
    const QVCodeSignatureCheckResult result(everyValue());
    const QVariantMap fields = result.encodeWithCoder();
    // The archive keeps the URL as text with its scheme, where the dictionary has the bare path.
    EXPECT_EQ(fields.value("mainExecutableFileURL"), "file:///opt/Actions/Tool.bundle/Contents/MacOS/tool");
    EXPECT_EQ(fields.value("certificatesData").toList().size(), 2);
    EXPECT_FALSE(fields.contains("mainExecutablePath"));
    EXPECT_FALSE(fields.contains("certificates"));
    EXPECT_TRUE(QVCodeSignatureCheckResult::supportsSecureCoding());

    QVError error;
    const auto copy = throughArchive(fields, &error);
    ASSERT_TRUE(copy) << error.toString().toStdString();
    EXPECT_EQ(copy->values(), everyValue());

    // An archived URL object decodes to a URL, which is taken as it is.
    QVariantMap withURL = fields;
    withURL.insert("mainExecutableFileURL", QUrl::fromLocalFile("/x/y"));
    QVCoder coder(withURL);
    const auto fromURL = QVCodeSignatureCheckResult::initWithCoder(coder, &error);
    ASSERT_TRUE(fromURL);
    EXPECT_EQ(fromURL->mainExecutableFileURL(), QUrl::fromLocalFile("/x/y"));
}

TEST(CodeSignatureCheckResult, ArchiveRefusesKindsOfValueThatAKeyDoesNotAdmit)
{
    // One bad value at a time goes into fields that otherwise decode. The checks reach inside
    // containers: a file info may be data or a map, but not a number or a list. What is admitted
    // depends on the key, for a date passes in infoPList but not in details. The last text is no
    // URL, since its bracket is not closed.
    const struct
    {
        const char *key;
        QVariant value;
    } cases[] = {
        {"certificatesData", QVariantList{QString("text")}},
        {"certificatesData", QByteArray("a single data, not an array")},
        {"certificatesData", QVariantList{QVariantMap{}}},
        {"bundleResourceFileInfos", QVariantMap{{"a", qint64(1)}}},
        {"bundleResourceFileInfos", QVariantMap{{"a", QVariantList{}}}},
        {"bundleResourceFileInfos", QVariantList{}},
        {"infoPList", QVariantMap{{"a", QByteArray("data")}}},
        {"infoPList", QString("not a dictionary")},
        {"details", QVariantMap{{"a", QVariantList{qint64(1)}}}},
        {"details", QVariantMap{{"a", QDateTime::currentDateTimeUtc()}}},
        {"identifier", qint64(1)},
        {"codeDirectoryHash", QString("text")},
        {"validity", QString("4")},
        {"mainExecutableFileURL", qint64(3)},
        {"mainExecutableFileURL", QString("http://[broken")},
    };
    const QVariantMap good = QVCodeSignatureCheckResult(everyValue()).encodeWithCoder();
    for (const auto &[key, value] : cases) {
        // A fresh copy for each case, so that a refusal can't stem from an earlier one.
        QVariantMap fields = good;
        fields.insert(key, value);
        QVCoder coder(fields);
        QVError error;
        EXPECT_FALSE(QVCodeSignatureCheckResult::initWithCoder(coder, &error)) << key;
        EXPECT_EQ(error.domain(), QVCoderErrorDomain) << key;
        // The key in the error tells a refusal of the value under test from one caused by
        // something else.
        EXPECT_EQ(error.userInfo().value("key"), QString::fromLatin1(key)) << key;
    }
}

TEST(CodeSignatureCheckResult, CertificatesAndTheirDataConvertBothWaysAndNoneStaysNone)
{
    const QList<QSslCertificate> chain{certificate(kDeveloperApplicationCertificate), certificate(kRootCertificate)};
    const std::optional<QVariantList> data = QVCodeSignatureCheckResult::dataForCertificates(chain);
    ASSERT_TRUE(data);
    EXPECT_EQ(*data, (QVariantList{chain.at(0).toDer(), chain.at(1).toDer()}));
    // The way back restores the chain with its order. nullopt stays nullopt in both directions,
    // since an empty list would claim a chain that has no certificates.
    EXPECT_EQ(QVCodeSignatureCheckResult::createCertificatesForData(data), chain);
    EXPECT_FALSE(QVCodeSignatureCheckResult::dataForCertificates(std::nullopt));
    EXPECT_FALSE(QVCodeSignatureCheckResult::createCertificatesForData(std::nullopt));
}

TEST(CodeSignatureCheckResult, DisplayStringsComeFromTheTableAndUnknownValuesReadAsUnknown)
{
    // Expected texts are looked up in the same table, so the wording or language can change
    // without breaking the test. What is checked is which key a value leads to.
    const auto text = [](const char *key) {
        return QVLocalizedStringFromTable(QString::fromLatin1(key), QStringLiteral("CodeSignature"));
    };
    // 8 is the last known validity and 9 the first past it. The largest number is what a stored -1
    // reads back as.
    const struct
    {
        quint64 validity;
        const char *key;
    } validities[] = {
        {0, "validity_Unknown"},         {1, "validity_Valid"},   {4, "validity_CodeNotSigned"},
        {8, "validity_ValidationError"}, {9, "validity_Unknown"}, {~quint64(0), "validity_Unknown"},
    };
    for (const auto &[validity, key] : validities) {
        const QVCodeSignatureCheckResult result({.validity = QVCodeSignatureValidity(validity)});
        EXPECT_EQ(result.validityDisplayString(), text(key)) << validity;
    }
    // The type is one byte, so 255 is its upper end; 8 is the last number with a text of its own.
    const struct
    {
        quint8 type;
        const char *key;
    } types[] = {
        {0, "certificateType_NotSigned"}, {7, "certificateType_TestFlight"}, {8, "certificateType_AppleSoftware"},
        {9, "certificateType_Unknown"},   {255, "certificateType_Unknown"},
    };
    for (const auto &[type, key] : types) {
        const QVCodeSignatureCheckResult result({.certificateType = QVCodeSignatureCertificateType(type)});
        EXPECT_EQ(result.certificateTypeDisplayString(), text(key)) << int(type);
    }
    // If the lookup gave the same text for each key, the comparisons above would pass without
    // meaning; this rules that out.
    EXPECT_NE(text("validity_Unknown"), text("validity_CodeNotSigned"));
}

TEST(CodeSignatureCheckResult, EveryDisplayKeyHasItsOwnText)
{
    // Nine validity and ten certificate type keys. A new enum value needs its key added here, as
    // nothing derives this list from the enums.
    const QStringList keys{
        "validity_Unknown",
        "validity_Valid",
        "validity_CodeOrSignatureModified",
        "validity_ResourcesInvalidOrModified",
        "validity_CodeNotSigned",
        "validity_AdHocSigned",
        "validity_NotAnchorAppleGeneric",
        "validity_Revoked",
        "validity_ValidationError",
        "certificateType_NotSigned",
        "certificateType_AdHoc",
        "certificateType_DeveloperIDApplication",
        "certificateType_MacDeveloper",
        "certificateType_MacAppStore",
        "certificateType_IOSDeveloper",
        "certificateType_IOSAppStore",
        "certificateType_TestFlight",
        "certificateType_AppleSoftware",
        "certificateType_Unknown",
    };
    for (const QString &key : keys) {
        const QString text = QVLocalizedStringFromTable(key, QStringLiteral("CodeSignature"));
        EXPECT_FALSE(text.isEmpty()) << key.toStdString();
        // The key coming back as its own text counts as a failed lookup, which the test for
        // emptiness would not reveal.
        EXPECT_NE(text, key) << "missing from the table: " << key.toStdString();
    }
}

} // namespace CodeSignatureCheckResultTest

} // namespace zinnor
