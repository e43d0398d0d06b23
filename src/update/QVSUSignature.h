// The check that a downloaded update archive comes from us: the feed entry's
// "DownloadSignature" is the base64 Ed25519 signature of the archive's
// bytes, checked against the public key compiled into this build (CMake's
// ZINNOR_UPDATE_PUBLIC_KEY, base64) before anything is unpacked. A build
// without a key checks for no updates at all.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

enum QVSUSignatureCheckResult {
    QVSUSignatureCheckUnsigned = 0, // no signature, or one that is no signature
    QVSUSignatureCheckInvalid = 1, // a signature the bytes do not match
    QVSUSignatureCheckValid = 2,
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
