// The signature check of update archives, with a key pair of the test's
// own; without its plugin every archive counts as unsigned.
#include "QVSUSignature.h"
#include "TestSupport.h"
#include "WithoutPlugins.h"

#include <sodium.h>

#include <gtest/gtest.h>

namespace zinnor {

namespace {

class UpdateSignature : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // sodium_init() returns 1 when the library is already set up, as in the second test of a
        // process; only -1 is a failure.
        ASSERT_GE(sodium_init(), 0);
        crypto_sign_keypair(m_publicKey, m_secretKey);
        // The override makes the check use this test's public key, so signatures made with
        // m_secretKey can be valid. It is static and would reach other tests if TearDown() left
        // it.
        QVSUSignature::setPublicKeyOverride(
            QByteArray(reinterpret_cast<const char *>(m_publicKey), sizeof m_publicKey));
    }
    void TearDown() override { QVSUSignature::setPublicKeyOverride(std::nullopt); }

    // Signs the data apart from its content and returns the signature as base64 text, the form
    // checkData() takes. The length pointer may be null because the signature fills the whole
    // array.
    QString signatureOf(const QByteArray &data) const
    {
        unsigned char signature[crypto_sign_BYTES];
        crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char *>(data.constData()),
                             quint64(data.size()), m_secretKey);
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(signature), sizeof signature).toBase64());
    }

    unsigned char m_publicKey[crypto_sign_PUBLICKEYBYTES] = {};
    unsigned char m_secretKey[crypto_sign_SECRETKEYBYTES] = {};
};

} // namespace

TEST_F(UpdateSignature, TellsSignedFromTamperedAndUnsigned)
{
    const QByteArray archive = "the archive's bytes";
    const QString signature = signatureOf(archive);
    EXPECT_EQ(QVSUSignature::checkData(archive, signature), QVSUSignatureCheckValid);
    // A well-formed signature that does not fit the data is invalid, which is a different result
    // from unsigned.
    EXPECT_EQ(QVSUSignature::checkData(archive + '!', signature), QVSUSignatureCheckInvalid);
    EXPECT_EQ(QVSUSignature::checkData(archive, QString()), QVSUSignatureCheckUnsigned);
    // Twenty base64 characters hold at most 15 bytes, too few for a signature, so this counts as
    // no signature at all.
    EXPECT_EQ(QVSUSignature::checkData(archive, QStringLiteral("bm90IGEgc2lnbmF0dXJl")), QVSUSignatureCheckUnsigned);
}

TEST_F(UpdateSignature, WithoutItsPluginEveryArchiveIsUnsigned)
{
    const QByteArray archive = "the archive's bytes";
    const QString signature = signatureOf(archive);
    QVTest::LogCapture log;
    {
        // The plugins are gone only within this block; the valid result after it shows that the
        // check recovers.
        const QVTest::WithoutPlugins without;
        EXPECT_EQ(QVSUSignature::checkData(archive, signature), QVSUSignatureCheckUnsigned);
        EXPECT_EQ(QVSUSignature::checkData(archive, signature), QVSUSignatureCheckUnsigned);
        // Two checks, one message: the missing plugin is reported once, not at each check.
        EXPECT_EQ(without.mentions(log.messages(), "signature"), 1);
    }
    EXPECT_EQ(QVSUSignature::checkData(archive, signature), QVSUSignatureCheckValid);
}

} // namespace zinnor
