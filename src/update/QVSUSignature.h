// The check that a downloaded update archive comes from us: the feed entry's
// "DownloadSignature" is the base64 Ed25519 signature of the archive's
// bytes, checked against the public key compiled into this build (CMake's
// ZINNOR_UPDATE_PUBLIC_KEY, base64) before anything is unpacked. A build
// without a key checks for no updates at all.
//
// libsodium is loaded for the first check: its wrapper is the plugin
// "signature" (QVSUSignatureLibrary.cpp). Without it every archive counts
// as unsigned, and none is installed.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace zinnor {

enum QVSUSignatureCheckResult {
    QVSUSignatureCheckUnsigned = 0, // no signature, or one that is no signature
    QVSUSignatureCheckInvalid = 1, // a signature the bytes do not match
    QVSUSignatureCheckValid = 2,
};

// What the plugin implements: the check of the bytes against the decoded
// signature with the key.
class QVSUSignatureLibrary1
{
public:
    virtual QVSUSignatureCheckResult verify(const QByteArray &signature, const unsigned char *bytes, qint64 size,
                                            const QByteArray &key) const = 0;

protected:
    ~QVSUSignatureLibrary1() = default;
};

namespace QVSUSignature {

// The key compiled in, or one a test set; empty when there is none.
QByteArray publicKey();
// Replaces the compiled-in key (tests); nullopt goes back to it.
void setPublicKeyOverride(std::optional<QByteArray> key);

// Checks the file's bytes against the base64 signature with the key.
QVSUSignatureCheckResult checkFile(const QString &path, const QString &base64Signature);
QVSUSignatureCheckResult checkData(const QByteArray &data, const QString &base64Signature);

} // namespace QVSUSignature

} // namespace zinnor
