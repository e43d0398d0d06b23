// The plugin "public-suffixes": registered domains by the public-suffix list
// through libpsl.
#include "QVSUTransport.h"

#include "QVPlugin.h"

#include <libpsl.h>

namespace zinnor {

namespace {

class Library final : public QVSUPublicSuffixLibrary1
{
public:
    QString registeredDomain(const QByteArray &host) const override
    {
        // The system's list when it is installed, else the library's own copy.
        static const psl_ctx_t *const list = [] {
            const psl_ctx_t *latest = psl_latest(nullptr);
            return latest ? latest : psl_builtin();
        }();
        if (!list)
            return QString();
        const char *domain = psl_registrable_domain(list, host.constData());
        return domain ? QString::fromLatin1(domain) : QString();
    }
};

} // namespace

ZINNOR_PLUGIN_EXPORT QVSUPublicSuffixLibrary1 *QVSUPublicSuffixLibrary1Instance()
{
    static Library library;
    return &library;
}

} // namespace zinnor
