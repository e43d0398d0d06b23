/*
 * Renders an event as one line of text, with its flags both in hex and as names looked up by bit
 * position, so the name table must keep the order of the Flag values.
 */
#include "QVFileSystemEvent.h"

#include <array>

namespace zinnor {

namespace {

// The names of the flag bits 0x1 to 0x40000, in bit order.
constexpr std::array<const char *, 19> FlagNames = {
    "MustScanSubDirs",  "UserDropped", "KernelDropped", "EventIDsWrapped", "HistoryDone",
    "RootChanged",      "Mount",       "Unmount",       "ItemCreated",     "ItemRemoved",
    "ItemInodeMetaMod", "Renamed",     "Modified",      "FinderInfoMod",   "ChangeOwner",
    "XattrMod",         "ItemIsFile",  "ItemIsDir",     "ItemIsSymlink",
};

} // namespace

// Zero gives an empty string; bits above 0x40000 add no name and show only in the hex value that
// description() prints.
QString QVFileSystemEvent::flagsDescription(quint32 flags)
{
    QString names;
    for (size_t bit = 0; bit < FlagNames.size(); ++bit) {
        if (flags & (quint32(1) << bit)) {
            // The space goes first because description() has none after its colon: 0x10100 has
            // bits 8 and 16 set and gives " ItemCreated ItemIsFile".
            names += u' ';
            names += QLatin1String(FlagNames[bit]);
        }
    }
    return names;
}

QString QVFileSystemEvent::description() const
{
    // The casts make the variadic arguments match %p, %llu and %i; the temporary UTF-8 buffers
    // live until the call has returned.
    return QString::asprintf("<%s %p path: %s, eventID: %llu, isHistoric: %i, isMarker: %i, moreComing: %i, flags: "
                             "0x%x (flagsDescription:%s)>",
                             "QVFileSystemEvent", static_cast<const void *>(this), qUtf8Printable(m_absolutePath),
                             static_cast<unsigned long long>(m_eventID), int(m_historic), int(m_marker),
                             int(m_moreComing), m_flags, qUtf8Printable(flagsDescription(m_flags)));
}

} // namespace zinnor
