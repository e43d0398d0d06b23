#include "QVFontConfigurationWarmUp.h"

#include <fontconfig/fontconfig.h>
#include <system_error>

namespace zinnor {

QVFontConfigurationWarmUp::QVFontConfigurationWarmUp()
{
    try {
        // The configuration's files parsed and the fonts' list read from
        // their cache: the font database's first look asks for both, and
        // takes what is already there.
        m_thread = std::thread([] { FcInit(); });
    } catch (const std::system_error &) {
        // No thread: the font database reads them itself when first asked.
    }
}

QVFontConfigurationWarmUp::~QVFontConfigurationWarmUp()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace zinnor
