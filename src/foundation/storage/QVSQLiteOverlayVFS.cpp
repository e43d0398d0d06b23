#include "QVSQLiteOverlayVFS.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace zinnor {

namespace {

// The open file of a served database, closed with the last user.
struct Source
{
    explicit Source(int descriptor)
        : fd(descriptor)
    { }
    ~Source() { ::close(fd); }
    Source(const Source &) = delete;
    Source &operator=(const Source &) = delete;
    const int fd;
};

std::mutex &servedMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, std::shared_ptr<Source>> &servedSources()
{
    static std::map<std::string, std::shared_ptr<Source>> sources;
    return sources;
}

std::shared_ptr<Source> servedSource(const char *path)
{
    const std::lock_guard lock(servedMutex());
    const auto found = servedSources().find(path);
    return found == servedSources().end() ? nullptr : found->second;
}

// The unit in which written bytes are kept; any page size divides it or is a
// multiple of it, so a page is never split between the file and memory.
constexpr sqlite3_int64 BlockSize = 4096;

// A served database as SQLite sees it: the source's bytes, where SQLite has
// written, the blocks it wrote, and its own idea of the file's size.
struct Overlay
{
    std::shared_ptr<Source> source;
    sqlite3_int64 size = 0;
    // Bytes of the source at or past this offset read as zeros: the file
    // was cut there and has not been written back since.
    sqlite3_int64 sourceEnd = 0;
    std::unordered_map<sqlite3_int64, std::unique_ptr<char[]>> blocks;
};

struct OverlayFile
{
    sqlite3_file base; // first: SQLite sees only this
    Overlay *overlay;
};

Overlay &overlayOf(sqlite3_file *file)
{
    return *reinterpret_cast<OverlayFile *>(file)->overlay;
}

// Reads the source's bytes of [offset, offset + length) into the buffer,
// zeros where the source ends or was cut.
bool readSource(const Overlay &overlay, char *buffer, sqlite3_int64 length, sqlite3_int64 offset)
{
    const sqlite3_int64 available = std::clamp<sqlite3_int64>(overlay.sourceEnd - offset, 0, length);
    sqlite3_int64 done = 0;
    while (done < available) {
        const ssize_t got = ::pread(overlay.source->fd, buffer + done, size_t(available - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break; // the file is shorter than it was
        done += got;
    }
    std::memset(buffer + done, 0, size_t(length - done));
    return true;
}

// The block to change, made from what it holds now when it is new.
char *writableBlock(Overlay &overlay, sqlite3_int64 index, bool *ioError)
{
    std::unique_ptr<char[]> &block = overlay.blocks[index];
    if (!block) {
        block = std::make_unique<char[]>(BlockSize);
        if (!readSource(overlay, block.get(), BlockSize, index * BlockSize))
            *ioError = true;
    }
    return block.get();
}

int overlayClose(sqlite3_file *file)
{
    delete reinterpret_cast<OverlayFile *>(file)->overlay;
    reinterpret_cast<OverlayFile *>(file)->overlay = nullptr;
    return SQLITE_OK;
}

int overlayRead(sqlite3_file *file, void *target, int amount, sqlite3_int64 offset)
{
    const Overlay &overlay = overlayOf(file);
    char *buffer = static_cast<char *>(target);
    const sqlite3_int64 inFile = std::clamp<sqlite3_int64>(overlay.size - offset, 0, amount);
    // Runs of blocks that were never written are read from the source at once.
    sqlite3_int64 done = 0;
    while (done < inFile) {
        const sqlite3_int64 position = offset + done;
        const sqlite3_int64 index = position / BlockSize;
        const auto written = overlay.blocks.find(index);
        if (written != overlay.blocks.end()) {
            const sqlite3_int64 within = position - index * BlockSize;
            const sqlite3_int64 length = std::min(BlockSize - within, inFile - done);
            std::memcpy(buffer + done, written->second.get() + within, size_t(length));
            done += length;
            continue;
        }
        sqlite3_int64 end = (index + 1) * BlockSize;
        while (end < offset + inFile && !overlay.blocks.contains(end / BlockSize))
            end += BlockSize;
        const sqlite3_int64 length = std::min(end, offset + inFile) - position;
        if (!readSource(overlay, buffer + done, length, position))
            return SQLITE_IOERR_READ;
        done += length;
    }
    if (inFile < amount) {
        // SQLite relies on the missing part being zeros.
        std::memset(buffer + inFile, 0, size_t(amount - inFile));
        return SQLITE_IOERR_SHORT_READ;
    }
    return SQLITE_OK;
}

int overlayWrite(sqlite3_file *file, const void *source, int amount, sqlite3_int64 offset)
{
    Overlay &overlay = overlayOf(file);
    const char *bytes = static_cast<const char *>(source);
    bool ioError = false;
    for (sqlite3_int64 done = 0; done < amount;) {
        const sqlite3_int64 position = offset + done;
        const sqlite3_int64 index = position / BlockSize;
        const sqlite3_int64 within = position - index * BlockSize;
        const sqlite3_int64 length = std::min<sqlite3_int64>(BlockSize - within, amount - done);
        std::memcpy(writableBlock(overlay, index, &ioError) + within, bytes + done, size_t(length));
        done += length;
    }
    overlay.size = std::max(overlay.size, offset + amount);
    return ioError ? SQLITE_IOERR_WRITE : SQLITE_OK;
}

int overlayTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    Overlay &overlay = overlayOf(file);
    const sqlite3_int64 partial = size / BlockSize;
    for (auto it = overlay.blocks.begin(); it != overlay.blocks.end();) {
        if (it->first > partial || (it->first == partial && size % BlockSize == 0))
            it = overlay.blocks.erase(it);
        else
            ++it;
    }
    if (const auto cut = overlay.blocks.find(partial); cut != overlay.blocks.end())
        std::memset(cut->second.get() + size % BlockSize, 0, size_t(BlockSize - size % BlockSize));
    overlay.size = size;
    overlay.sourceEnd = std::min(overlay.sourceEnd, size);
    return SQLITE_OK;
}

int overlaySync(sqlite3_file *, int)
{
    return SQLITE_OK;
}

int overlayFileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    *size = overlayOf(file).size;
    return SQLITE_OK;
}

// No lock is taken: the file is read as it is, and nothing else sees what
// is written to it.
int overlayLock(sqlite3_file *, int)
{
    return SQLITE_OK;
}

int overlayCheckReservedLock(sqlite3_file *, int *reserved)
{
    *reserved = 0;
    return SQLITE_OK;
}

int overlayFileControl(sqlite3_file *, int, void *)
{
    return SQLITE_NOTFOUND;
}

int overlaySectorSize(sqlite3_file *)
{
    return int(BlockSize);
}

int overlayDeviceCharacteristics(sqlite3_file *)
{
    return 0;
}

// Version 1: no shared memory (hence the exclusive locking mode for a log)
// and no memory mapping.
const sqlite3_io_methods overlayMethods = {
    1,
    overlayClose,
    overlayRead,
    overlayWrite,
    overlayTruncate,
    overlaySync,
    overlayFileSize,
    overlayLock,
    overlayLock,
    overlayCheckReservedLock,
    overlayFileControl,
    overlaySectorSize,
    overlayDeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

sqlite3_vfs *platformVfs()
{
    static sqlite3_vfs *const vfs = sqlite3_vfs_find(nullptr);
    return vfs;
}

int vfsOpen(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    file->pMethods = nullptr;
    if (!(flags & SQLITE_OPEN_MAIN_DB))
        return platformVfs()->xOpen(platformVfs(), name, file, flags, outFlags);
    // Never the file at the path itself: only a served database opens.
    std::shared_ptr<Source> source = name ? servedSource(name) : nullptr;
    if (!source)
        return SQLITE_CANTOPEN;
    struct stat status;
    if (::fstat(source->fd, &status) != 0)
        return SQLITE_CANTOPEN;
    auto *overlay = new Overlay;
    overlay->source = std::move(source);
    overlay->size = status.st_size;
    overlay->sourceEnd = status.st_size;
    reinterpret_cast<OverlayFile *>(file)->overlay = overlay;
    file->pMethods = &overlayMethods;
    if (outFlags)
        *outFlags = flags;
    return SQLITE_OK;
}

int vfsDelete(sqlite3_vfs *, const char *name, int syncDirectory)
{
    return platformVfs()->xDelete(platformVfs(), name, syncDirectory);
}

int vfsAccess(sqlite3_vfs *, const char *name, int flags, int *result)
{
    return platformVfs()->xAccess(platformVfs(), name, flags, result);
}

// The reader names its databases by absolute paths of its own making; they
// stay as they are, so that a served path is found again whatever links lie
// on the way to it.
int vfsFullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    if (name[0] != '/')
        return platformVfs()->xFullPathname(platformVfs(), name, size, out);
    const size_t length = std::strlen(name);
    if (length + 1 > size_t(size))
        return SQLITE_CANTOPEN;
    std::memcpy(out, name, length + 1);
    return SQLITE_OK;
}

void *vfsDlOpen(sqlite3_vfs *, const char *)
{
    return nullptr; // no extensions
}

void vfsDlError(sqlite3_vfs *, int size, char *message)
{
    if (size > 0)
        std::snprintf(message, size_t(size), "%s", "extensions are not loaded");
}

void (*vfsDlSym(sqlite3_vfs *, void *, const char *))(void)
{
    return nullptr;
}

void vfsDlClose(sqlite3_vfs *, void *) { }

int vfsRandomness(sqlite3_vfs *, int size, char *out)
{
    return platformVfs()->xRandomness(platformVfs(), size, out);
}

int vfsSleep(sqlite3_vfs *, int microseconds)
{
    return platformVfs()->xSleep(platformVfs(), microseconds);
}

int vfsCurrentTime(sqlite3_vfs *, double *now)
{
    return platformVfs()->xCurrentTime(platformVfs(), now);
}

int vfsGetLastError(sqlite3_vfs *, int size, char *message)
{
    return platformVfs()->xGetLastError ? platformVfs()->xGetLastError(platformVfs(), size, message) : 0;
}

int vfsCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *now)
{
    if (platformVfs()->iVersion >= 2 && platformVfs()->xCurrentTimeInt64)
        return platformVfs()->xCurrentTimeInt64(platformVfs(), now);
    double days = 0;
    const int result = platformVfs()->xCurrentTime(platformVfs(), &days);
    *now = sqlite3_int64(days * 86400000.0);
    return result;
}

constexpr const char *VfsName = "zinnor-overlay";

} // namespace

namespace QVSQLiteOverlayVFS {

const char *name()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        static sqlite3_vfs vfs = {};
        vfs.iVersion = 2;
        vfs.szOsFile = std::max<int>(int(sizeof(OverlayFile)), platformVfs()->szOsFile);
        vfs.mxPathname = platformVfs()->mxPathname;
        vfs.zName = VfsName;
        vfs.xOpen = vfsOpen;
        vfs.xDelete = vfsDelete;
        vfs.xAccess = vfsAccess;
        vfs.xFullPathname = vfsFullPathname;
        vfs.xDlOpen = vfsDlOpen;
        vfs.xDlError = vfsDlError;
        vfs.xDlSym = vfsDlSym;
        vfs.xDlClose = vfsDlClose;
        vfs.xRandomness = vfsRandomness;
        vfs.xSleep = vfsSleep;
        vfs.xCurrentTime = vfsCurrentTime;
        vfs.xGetLastError = vfsGetLastError;
        vfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
        sqlite3_vfs_register(&vfs, 0);
    });
    return VfsName;
}

ServedDatabase::ServedDatabase(const QByteArray &path, int fd)
    : m_path(path)
{
    auto source = std::make_shared<Source>(fd);
    const std::lock_guard lock(servedMutex());
    servedSources()[m_path.toStdString()] = std::move(source);
}

ServedDatabase::~ServedDatabase()
{
    const std::lock_guard lock(servedMutex());
    servedSources().erase(m_path.toStdString());
}

} // namespace QVSQLiteOverlayVFS

} // namespace zinnor
