// The process's own memory figures for the benches, from /proc: resident
// size now ("VmRSS:") and its peak ("VmHWM:") in kilobytes, and a reset of
// that peak, so that a bench can measure the peak of one phase.
#pragma once

#include <QByteArray>
#include <QFile>

namespace zinnor {

namespace ProcessMemory {

// A kilobyte figure of /proc/self/status; 0 when it cannot be read.
inline qint64 statusKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Starts the peak ("VmHWM:") again from the resident size now.
inline void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace ProcessMemory

} // namespace zinnor
