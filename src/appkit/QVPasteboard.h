// A pasteboard: the general one (the desktop's clipboard, through
// QClipboard), or a private one that holds data of its own (a temporary
// pasteboard, the data of a drag). Items copy and drag through it, the paste
// into other applications writes and restores the clipboard with it, and the
// clipboard history keeps its snapshots.
//
// Data is kept by MIME type (QVPasteboardType.h maps the pasteboard type
// names); the typed readers and writers at the end of this file work on any
// pasteboard. The change count rises when the contents are cleared, and for
// the general pasteboard also whenever another application takes the
// clipboard. None of the writers clears the pasteboard first: a caller that
// replaces the contents calls clearContents() before, inside a
// QVPasteboardWriting (below) so that the clipboard gets all its types at once.
//
// Main thread only (the clipboard is the GUI thread's).
#pragma once

#include "QVPasteboardType.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QMimeData;

namespace zinnor {

// A copy of a pasteboard's contents: each MIME type with its data, in order.
using QVPasteboardSnapshot = QList<std::pair<QString, QByteArray>>;

class QVPasteboard : public QObject
{
    Q_OBJECT
public:
    // The desktop's clipboard.
    static QVPasteboard &generalPasteboard();
    // A new private pasteboard with a unique name.
    static std::shared_ptr<QVPasteboard> temporaryPasteboard();
    // The same holding the string as plain text.
    static std::shared_ptr<QVPasteboard> temporaryPasteboardWithString(const QString &string);
    // A private pasteboard holding a copy of the data (of a drag, a drop).
    static std::shared_ptr<QVPasteboard> pasteboardWithMimeData(const QMimeData *data);
    // A new private pasteboard marked as the one a drag is written to (what
    // is dragged may write less there, as a file without its text).
    static std::shared_ptr<QVPasteboard> dragPasteboard();

    ~QVPasteboard() override;

    const QString &name() const { return m_name; }
    bool isGeneral() const { return m_general; }
    bool isDragPasteboard() const { return m_drag; }

    qint64 changeCount() const { return m_changeCount; }
    // Removes every type; returns the new change count.
    qint64 clearContents();

    // The MIME types present, in order.
    QStringList mimeTypes() const;
    // The pasteboard type names present (QVPasteboardTypeForMimeType of each;
    // URL lists add "public.file-url" when they hold a file URL).
    QStringList types() const;
    // Whether the type's name is among types().
    bool hasType(const QString &type) const;

    // The data of a type; a null array when absent.
    QByteArray dataForType(const QString &type) const;
    // The data of a type as UTF-8 text; a null string when absent.
    QString stringForType(const QString &type) const;
    // Adds or replaces one type.
    void setData(const QByteArray &data, const QString &type);
    void setString(const QString &string, const QString &type);

    // A copy of the contents, which restoreFromSnapshot() writes back.
    QVPasteboardSnapshot snapshot() const;
    // Clears the pasteboard and writes the snapshot's types back.
    void restoreFromSnapshot(const QVPasteboardSnapshot &snapshot);

    // A new QMimeData holding the contents (to start a drag with).
    std::unique_ptr<QMimeData> mimeData() const;

    // Whether the general pasteboard takes writes as a whole only: on
    // Wayland, other programs learn the types when the clipboard is set and
    // none added afterwards. Tests may say so on any platform (nothing
    // resets to the platform's answer).
    static bool takesWholeWritesOnly();
    static void setTakesWholeWritesOnlyForTesting(std::optional<bool> whole);

signals:
    // The general pasteboard changed (here or in another application).
    void changed();

private:
    friend class QVPasteboardWriting;
    // Hands the writes gathered by the outermost QVPasteboardWriting.
    void endWriting();
    // The clipboard's contents with one type added or replaced, handed anew.
    void handWithType(const QString &format, const QByteArray &data);

    QVPasteboard(QString name, bool general);
    // The data being read: the clipboard's or the private copy.
    const QMimeData *currentData() const;
    // The object to write to: for the general pasteboard the data this
    // process has put on the clipboard, put there anew when another
    // application has taken the clipboard since.
    QMimeData *writableData();
    void clipboardChanged();

    QString m_name;
    bool m_general = false;
    bool m_drag = false;
    qint64 m_changeCount = 0;
    std::unique_ptr<QMimeData> m_privateData;
    QPointer<QMimeData> m_ownedClipboardData;
    // Writes gathered for the general pasteboard, handed when the outermost
    // QVPasteboardWriting ends (only where it takes whole writes).
    int m_writingDepth = 0;
    std::unique_ptr<QMimeData> m_pendingData;
};

// Gathers the writes to a pasteboard made while it lives (clearing it
// included) and hands them to the desktop's clipboard together when it ends,
// so that other programs learn every type the writer wrote; until then this
// process reads what was written. Only the general pasteboard where it takes
// whole writes waits: elsewhere the writes go through at once, as X11's
// clipboard names its types when another program asks. Nests; the outermost
// one hands the writes. Main thread only.
class QVPasteboardWriting
{
public:
    explicit QVPasteboardWriting(QVPasteboard &pasteboard);
    ~QVPasteboardWriting();
    QVPasteboardWriting(const QVPasteboardWriting &) = delete;
    QVPasteboardWriting &operator=(const QVPasteboardWriting &) = delete;

private:
    QVPasteboard &m_pasteboard;
};

// ---------------------------------------------------------------------------
// Typed readers and writers. Readers answer nothing (false, a null string,
// std::nullopt) for absent or undecodable content and never throw.

// Plain text.
bool containsString(const QVPasteboard &pasteboard);
QString string(const QVPasteboard &pasteboard);
void setString(QVPasteboard &pasteboard, const QString &string);

// URLs of every scheme.
bool containsURLs(const QVPasteboard &pasteboard);
// Every URL, in order; nothing when there is none.
std::optional<QList<QUrl>> urls(const QVPasteboard &pasteboard);
// Writes the URLs (one list entry each).
void setURLs(QVPasteboard &pasteboard, const QList<QUrl> &urls);

// File URLs.
bool containsPaths(const QVPasteboard &pasteboard);
// The paths of the file URLs among urls(), in order; nothing when none.
std::optional<QStringList> paths(const QVPasteboard &pasteboard);
void setPaths(QVPasteboard &pasteboard, const QStringList &paths);

// Index sets: indexes in ascending order without repeats, held as ranges of
// consecutive indexes, since a few ranges may hold billions of indexes.
// Written as an archive of ranges under QVPasteboardType::indexSet(). Indexes
// are not negative, and a range ends (location + length) at the largest
// qint64 at most.
struct QVIndexRange
{
    qint64 location = 0;
    qint64 length = 0;
    bool operator==(const QVIndexRange &other) const = default;
};
// The ranges in ascending order, none empty, none overlapping or touching the next.
using QVIndexSet = QList<QVIndexRange>;
// The index set of the indexes, given in any order and with repeats.
QVIndexSet indexSetWithIndexes(QList<qint64> indexes);
bool containsIndexSet(const QVPasteboard &pasteboard);
// Nothing when the data is absent, is no archive of an index set, or holds a
// range with a negative index or one ending beyond the largest qint64.
std::optional<QVIndexSet> indexSet(const QVPasteboard &pasteboard);
// Writes the ranges, sorted and merged where they overlap or touch; writes
// nothing when a range has a negative index or ends beyond the largest qint64.
void setIndexSet(QVPasteboard &pasteboard, const QVIndexSet &indexSet);

// Promised files.
bool containsFilePromise(const QVPasteboard &pasteboard);
QString promisedFiletype(const QVPasteboard &pasteboard);
// Receives the promised files into the folder, calling the handler on the
// main thread once per file with its path, or with nothing for a file that
// failed. The desktops here have no file-promise receivers: the handler is
// called once with nothing.
void writePromisedFilesToDirectory(const QVPasteboard &pasteboard, const QString &directory,
                                   std::function<void(std::optional<QStringList>)> completionHandler);

} // namespace zinnor
