// Collects everything written to a pipe, in the background, for a program
// whose output is read after it has ended: give the writing end to the
// program as its standard output (attachAsStandardOutput), and ask data()
// once it is done. The executable-script runner and the scanners that read a
// tool's output use it.
//
// A thread of the buffer's own reads the pipe to its end; data() waits for
// that, at most for a timeout. Freeing the buffer closes the reading end.
#pragma once

#include <QByteArray>
#include <memory>
#include <optional>

class QProcess;

namespace zinnor {

class QVPipeOutputBuffer
{
public:
    // Makes the pipe and starts reading it. Without a pipe (the system refused
    // one) isValid() is false, "Could not create a pipe for standard output"
    // is logged, and data() answers nothing at once.
    QVPipeOutputBuffer();
    ~QVPipeOutputBuffer();
    QVPipeOutputBuffer(const QVPipeOutputBuffer &) = delete;
    QVPipeOutputBuffer &operator=(const QVPipeOutputBuffer &) = delete;

    bool isValid() const;

    // The writing end, or -1. It is closed on exec in this process's children
    // unless handed over with attachAsStandardOutput.
    int fileDescriptorForWriting() const;
    // Makes the writing end the standard output of the program that the
    // process starts next, and closes this process's copy once it has
    // started, so that the end of the program's output is the end of file.
    void attachAsStandardOutput(QProcess &process);
    // Closes this process's copy of the writing end (for writers in this
    // process, or a program started otherwise).
    void closeWritingEnd();

    // Everything read up to the end of file. While the end has not come yet
    // it waits for it, at most timeoutMs milliseconds from the call, and then
    // answers nothing.
    std::optional<QByteArray> data(int timeoutMs = 2000);
    // Stops reading and answers everything read so far together with what
    // the pipe holds at this moment, without waiting for the end of file
    // (everything, when the end has come): for a program that has ended
    // while a child of its own still holds the writing end. Later writes
    // are not read.
    QByteArray drain();

    struct State;

private:
    void stopReading();

    std::shared_ptr<State> m_state;
};

} // namespace zinnor
