// Reads the desktop's font configuration and font list on a thread of its
// own, so that the first text drawn (the window's, as a key arrives) finds
// them read. Before the GUI application is made; what it does not finish by
// then the font database waits for. The thread is joined when the object goes.
#pragma once

#include <thread>

namespace zinnor {

class QVFontConfigurationWarmUp
{
public:
    QVFontConfigurationWarmUp();
    ~QVFontConfigurationWarmUp();
    QVFontConfigurationWarmUp(const QVFontConfigurationWarmUp &) = delete;
    QVFontConfigurationWarmUp &operator=(const QVFontConfigurationWarmUp &) = delete;

private:
    std::thread m_thread;
};

} // namespace zinnor
