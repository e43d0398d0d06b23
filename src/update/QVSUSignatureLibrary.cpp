// The plugin "signature": the update archives' signatures through libsodium.
#include "QVSUSignature.h"

#include "QVPlugin.h"

#include <sodium.h>

namespace zinnor {

namespace {

class Library final : public QVSUSignatureLibrary1
{
public:
    QVSUSignatureCheckResult verify(const QByteArray &signature, const unsigned char *bytes, qint64 size,
                                    const QByteArray &key) const override
    {
        // libsodium takes plain pointers and reads fixed lengths, 64 bytes of signature and 32 of
        // key, so shorter arrays would be read past their end. An empty key stops here too.
        if (signature.size() != crypto_sign_BYTES || key.size() != crypto_sign_PUBLICKEYBYTES)
            return QVSUSignatureCheckUnsigned;
        // Calling this every time is fine: it returns 1 when the library is already set up, and
        // only a negative value is a failure.
        if (sodium_init() < 0)
            return QVSUSignatureCheckUnsigned;
        const int status
            = crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()), bytes,
                                          quint64(size), reinterpret_cast<const unsigned char *>(key.constData()));
        return status == 0 ? QVSUSignatureCheckValid : QVSUSignatureCheckInvalid;
    }
};

} // namespace

// The name must match the string QVSUSignature.cpp asks for. The object belongs to the plugin, and
// callers never delete it.
ZINNOR_PLUGIN_EXPORT QVSUSignatureLibrary1 *QVSUSignatureLibrary1Instance()
{
    static Library library;
    return &library;
}

} // namespace zinnor
