/*
 * Checks bytes in memory or a mapped file against a base64 signature; both ways meet in check(),
 * which decodes the text and hands the work to the plugin. Whatever prevents the verification,
 * such as an unreadable file or a missing plugin, is reported as unsigned, so a caller must accept
 * only QVSUSignatureCheckValid.
 */
#include "QVSUSignature.h"

#include "QVPlugin.h"
#include "QVSULog.h"

#include <QFile>

namespace zinnor {

namespace QVSUSignature {

namespace {

std::optional<QByteArray> &keyOverride()
{
    static std::optional<QByteArray> key;
    return key;
}

QVSUSignatureCheckResult check(const unsigned char *bytes, qint64 size, const QString &base64Signature)
{
    const QByteArray key = publicKey();
    // Strict decoding: one stray character refuses the whole signature instead of being skipped.
    // Characters outside Latin-1 become question marks and are refused as well.
    const auto decoded = QByteArray::fromBase64Encoding(base64Signature.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return QVSUSignatureCheckUnsigned;
    const QVSUSignatureLibrary1 *library
        = QVPlugins::instance<QVSUSignatureLibrary1>("signature", "QVSUSignatureLibrary1Instance");
    if (!library)
        return QVSUSignatureCheckUnsigned;
    return library->verify(decoded.decoded, bytes, size, key);
}

} // namespace

QByteArray publicKey()
{
    // An override that holds an empty array still counts as set, which lets a test act as a build
    // without a key.
    if (keyOverride())
        return *keyOverride();
#ifdef ZINNOR_UPDATE_PUBLIC_KEY
    static const QByteArray compiled = QByteArray::fromBase64(QByteArrayLiteral(ZINNOR_UPDATE_PUBLIC_KEY));
    return compiled;
#else
    return QByteArray();
#endif
}

void setPublicKeyOverride(std::optional<QByteArray> key)
{
    keyOverride() = std::move(key);
}

QVSUSignatureCheckResult checkData(const QByteArray &data, const QString &base64Signature)
{
    return check(reinterpret_cast<const unsigned char *>(data.constData()), data.size(), base64Signature);
}

QVSUSignatureCheckResult checkFile(const QString &path, const QString &base64Signature)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QVSUSignatureCheckUnsigned;
    // An empty file cannot be mapped, so it takes the way through memory.
    if (file.size() == 0)
        return checkData(QByteArray(), base64Signature);
    // Mapped rather than read: archives run to a few hundred megabytes.
    const uchar *bytes = file.map(0, file.size());
    if (!bytes) {
        QVSULog(QStringLiteral("Signature check: cannot read %1: %2").arg(path, file.errorString()));
        return QVSUSignatureCheckUnsigned;
    }
    // The mapping must last until the check returns, as the plugin reads straight from it.
    const QVSUSignatureCheckResult result = check(bytes, file.size(), base64Signature);
    file.unmap(const_cast<uchar *>(bytes));
    return result;
}

} // namespace QVSUSignature

} // namespace zinnor
