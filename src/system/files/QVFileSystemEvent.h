// One change reported by a QVFileSystemEventStream: the path, the change
// flags, the event identifier, and where it stands in its delivery. A stream
// fills one object again for every event of a delivery, so a receiver that
// keeps anything beyond the call copies the values, not the object. The
// indexing engine's path observer and the tag preferences read them.
#pragma once

#include <QString>
#include <QtGlobal>

namespace zinnor {

class QVFileSystemEvent
{
public:
    // The change flags. The values are the stored form (they travel with
    // remembered event identifiers and in logs), so they never change.
    enum Flag : quint32 {
        None = 0,
        // Something below the path changed in a way not reported item by
        // item; whoever keeps a picture of the tree scans it again.
        MustScanSubDirs = 0x1,
        UserDropped = 0x2, // with MustScanSubDirs: a folder could not be watched
        KernelDropped = 0x4, // with MustScanSubDirs: the kernel's event queue overflowed
        EventIdsWrapped = 0x8,
        HistoryDone = 0x10, // the replay of past events has ended
        RootChanged = 0x20, // the watched path itself or a folder above it moved or was removed
        Mount = 0x40,
        Unmount = 0x80,
        ItemCreated = 0x100,
        ItemRemoved = 0x200,
        ItemInodeMetaMod = 0x400,
        ItemRenamed = 0x800,
        ItemModified = 0x1000,
        ItemFinderInfoMod = 0x2000,
        ItemChangeOwner = 0x4000,
        ItemXattrMod = 0x8000,
        ItemIsFile = 0x10000,
        ItemIsDir = 0x20000,
        ItemIsSymlink = 0x40000,
    };

    bool isHistoric() const { return m_historic; }
    void setHistoric(bool historic) { m_historic = historic; }
    // A mark for events that code makes itself; a stream always delivers false.
    bool isMarker() const { return m_marker; }
    void setMarker(bool marker) { m_marker = marker; }
    // Further events of the same delivery follow this one.
    bool moreComing() const { return m_moreComing; }
    void setMoreComing(bool moreComing) { m_moreComing = moreComing; }
    quint32 flags() const { return m_flags; }
    void setFlags(quint32 flags) { m_flags = flags; }
    const QString &absolutePath() const { return m_absolutePath; }
    void setAbsolutePath(const QString &absolutePath) { m_absolutePath = absolutePath; }
    quint64 eventID() const { return m_eventID; }
    void setEventID(quint64 eventID) { m_eventID = eventID; }

    bool isHistoryDone() const { return m_flags & HistoryDone; }
    bool itemCreated() const { return m_flags & ItemCreated; }
    bool itemRemoved() const { return m_flags & ItemRemoved; }
    bool itemRenamed() const { return m_flags & ItemRenamed; }
    bool itemModified() const { return m_flags & ItemModified; }
    bool itemIsFile() const { return m_flags & ItemIsFile; }
    bool itemIsDirectory() const { return m_flags & ItemIsDir; }

    // "<QVFileSystemEvent 0x… path: …, eventID: …, isHistoric: 0, isMarker: 0,
    // moreComing: 0, flags: 0x… (flagsDescription: ItemCreated ItemIsFile)>".
    QString description() const;
    // The names of the set flags, each with a space before it, lowest bit first.
    static QString flagsDescription(quint32 flags);

private:
    bool m_historic = false;
    bool m_marker = false;
    bool m_moreComing = false;
    quint32 m_flags = 0;
    QString m_absolutePath;
    quint64 m_eventID = 0;
};

} // namespace zinnor
