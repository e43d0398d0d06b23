// The clipboard as a program sees it from the background, without a window
// in front: on a Wayland desktop whose compositor offers data control (KWin,
// wlroots compositors), every selection another program sets is announced to
// Zinnor's own connection (QVDataControlClipboard), and this object reads
// what it offers. The clipboard history records from it as it samples the
// X11 clipboard; elsewhere there is none (shared() is null).
//
// A selection lists the MIME types it offers; chosenTypes() picks the ones
// worth keeping (what the history keeps, and the markers that keep secrets
// out of it), and each is read through a pipe that the offering program
// writes into, one type after the other, on a thread of its own: the main
// thread goes on, and may itself be the writer (a copy made in Zinnor). The
// offering program is outside input: a selection larger than the limit in
// all is dropped as soon as its reads pass it (a program that writes without
// end gives nothing), and a new selection ends the reads of the one it
// replaces. The content of the latest selection read whole is pasteboard();
// its change count counts the selections read since watching began (what was
// there at the start is not a change). Main thread only.
#pragma once

#include "QVPasteboard.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace zinnor {

class QVBackgroundClipboard : public QObject
{
    Q_OBJECT
public:
    // Asks the program that offers the type to write it into the descriptor
    // (the write end of a pipe, which the caller closes afterwards); false
    // when the request cannot be sent.
    using Request = std::function<bool(const QString &mimeType, int fd)>;

    struct Limits
    {
        // The bytes of one selection, all its types together.
        qint64 selectionBytes = 32 * 1024 * 1024;
        // The types read of one selection.
        int types = 24;
    };

    // A type to read: as offered, and the MIME type it is kept under.
    struct ChosenType
    {
        QString offered;
        QString kept;
        bool operator==(const ChosenType &) const = default;
    };
    // The types of an offer worth reading, in the offer's order: MIME types
    // (a name with "/"; X11's target names such as "UTF8_STRING" repeat them)
    // and KDE's password-manager hint; plain text once, in UTF-8, kept as
    // "text/plain"; no repeats, no Qt-internal image, none longer than 256
    // characters, at most `limit` of them.
    static QList<ChosenType> chosenTypes(const QStringList &offered, int limit);

    // The desktop's, made on first use; null when the desktop offers no
    // background clipboard.
    static QVBackgroundClipboard *shared();

    explicit QVBackgroundClipboard(QObject *parent = nullptr);
    explicit QVBackgroundClipboard(Limits limits, QObject *parent = nullptr);
    ~QVBackgroundClipboard() override;

    // From now on a selection is a change; what came before is the content
    // present when watching began.
    void beginWatching();
    // A new selection offering these types (read through the request), or,
    // with no request, an empty clipboard.
    void takeSelection(const QStringList &offeredTypes, Request request);
    // Whether a selection is being read.
    bool isReading() const { return m_read != nullptr; }

    // The latest selection read whole.
    const QVPasteboard &pasteboard() const { return *m_pasteboard; }

signals:
    // A new selection has been read (not the one present at the start).
    void changed();

private:
    struct Read;
    void readNextType();
    void pipeReadEnded(bool overLimit, const QByteArray &data);
    void endRead();
    void finishRead();

    Limits m_limits;
    std::shared_ptr<QVPasteboard> m_pasteboard;
    std::unique_ptr<Read> m_read;
    // Tells the pipe reads' threads whether this object is still there, and
    // which read step their answer belongs to.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    quint64 m_readSerial = 0;
    bool m_watching = false;
};

} // namespace zinnor
