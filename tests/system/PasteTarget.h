// The text field of another program on the virtual display (the program
// zinnor_paste_target, QVTest::pasteTargetProgram()): started with an
// optional text, shown selected, it reports when its field has the keyboard
// focus and each change of its text.
// The tests type into it, paste into it and copy from it.
#pragma once

#include "TestPaths.h"
#include "TestSupport.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <sys/types.h>

namespace zinnor {

class PasteTarget
{
public:
    explicit PasteTarget(const QString &initialText = QString())
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QVTest::pasteTargetProgram(),
                        initialText.isNull() ? QStringList() : QStringList{initialText});
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            while (m_process.canReadLine()) {
                QString line = QString::fromUtf8(m_process.readLine());
                line.chop(1);
                m_lines.append(line);
            }
        });
    }
    ~PasteTarget()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished();
    }
    bool waitUntilReady()
    {
        return QVTest::waitUntil([this] { return m_lines.contains(QStringLiteral("ready")); }, 60000);
    }
    bool waitForText(const QString &text)
    {
        return QVTest::waitUntil([&] { return m_lines.contains(QStringLiteral("text:") + text); }, 60000);
    }
    QStringList lines() const { return m_lines; }
    pid_t processId() const { return pid_t(m_process.processId()); }

private:
    QProcess m_process;
    QStringList m_lines;
};

} // namespace zinnor
