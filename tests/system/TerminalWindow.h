// An xterm on the virtual display, for the tests that type and paste into
// a terminal (scripts/install-deps installs it): its shell hands every byte
// that reaches it, as it came, to a file (raw mode: no echo, no line
// editing, control characters kept).
#pragma once

#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace zinnor {

class TerminalWindow
{
public:
    TerminalWindow()
        : m_received(m_folder.filePath(QStringLiteral("received")))
        , m_ready(m_folder.filePath(QStringLiteral("ready")))
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(QStringLiteral("xterm"),
                        {QStringLiteral("-geometry"), QStringLiteral("80x10+0+0"), QStringLiteral("-e"),
                         QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                         QStringLiteral("stty raw -echo && : > \"$2\" && exec cat > \"$1\""), QStringLiteral("sh"),
                         m_received, m_ready});
    }
    ~TerminalWindow()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished();
    }
    // Waits for the shell, then gives the window the keyboard focus: by
    // the window manager's activation where one runs, else directly.
    bool waitUntilFocused(bool underWindowManager = false)
    {
        QStringList windows;
        if (!QVTest::waitUntil(
                [&] {
                    windows = X11TestDisplay::visibleWindowsOf(m_process.processId());
                    return QFile::exists(m_ready) && !windows.isEmpty();
                },
                60000))
            return false;
        const QString action = underWindowManager ? QStringLiteral("windowactivate") : QStringLiteral("windowfocus");
        return X11TestDisplay::run(QStringLiteral("xdotool"), {action, QStringLiteral("--sync"), windows.first()}) == 0;
    }
    QByteArray received() const
    {
        QFile file(m_received);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_folder;
    QString m_received;
    QString m_ready;
    QProcess m_process;
};

} // namespace zinnor
