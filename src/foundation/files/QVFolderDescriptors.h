// Working on a file tree through descriptors of its folders, for the copies,
// moves and removals of the file operations (QVFileManagerExtensions.h,
// QVFileOperationManager.h).
//
// A tree may lie in a folder that others can change while the work runs. A
// path resolved again at each step goes wherever its components lead at that
// moment: a subfolder exchanged for a link between two steps sends the next
// step into the folder the link names, and a removal or copy by path then
// deletes or reads files that were never part of the tree. So each folder is
// opened once, without following a link, and everything below it is reached
// by name from that descriptor (the *at calls). A link met in the tree is an
// entry like any other: copied or removed as the link, never gone through.
// Only the folder a caller names by path is resolved, once: that is the
// folder the user chose.
//
// An entry that changes its type between the look at it and the open (a
// folder that has just become a link) is looked at again, up to
// QVChangedEntryAttempts times; then the step fails with EAGAIN.
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <optional>
#include <utility>

namespace zinnor {

// How often an entry that keeps changing under a copy or a removal is looked
// at before the step gives up.
inline constexpr int QVChangedEntryAttempts = 4;

// A descriptor that is closed with its owner.
class QVFileDescriptor
{
public:
    QVFileDescriptor() = default;
    explicit QVFileDescriptor(int descriptor)
        : m_descriptor(descriptor)
    { }
    QVFileDescriptor(QVFileDescriptor &&other) noexcept
        : m_descriptor(std::exchange(other.m_descriptor, -1))
    { }
    QVFileDescriptor &operator=(QVFileDescriptor &&other) noexcept;
    QVFileDescriptor(const QVFileDescriptor &) = delete;
    QVFileDescriptor &operator=(const QVFileDescriptor &) = delete;
    ~QVFileDescriptor();

    // Closes it now; false, with errno set, when closing reports an error
    // (a write that failed late, on some file systems).
    bool close();

    int get() const { return m_descriptor; }
    bool isValid() const { return m_descriptor >= 0; }
    explicit operator bool() const { return isValid(); }

private:
    int m_descriptor = -1;
};

// An item given by the folder that holds it and its name there.
struct QVItemLocation
{
    QVFileDescriptor folder;
    QByteArray name;
};

// Opens the folder that holds the item at the path (links on the way
// followed) and names the item in it. A path that ends in "/", "." or ".."
// is resolved first, so it names the folder it leads to; "/" is the entry
// "." of itself. Nothing, with errno in error, when that folder cannot be
// opened; the item itself need not exist.
std::optional<QVItemLocation> QVOpenItemLocation(const QString &path, int *error);

// Opens the entry as a folder for reading and for the *at calls; never
// through a link (-1 with errno ELOOP or ENOTDIR then).
QVFileDescriptor QVOpenFolderAt(int folder, const QByteArray &name);

// The names in the folder, "." and ".." left out. When the listing fails,
// errno in error and the names read so far.
QByteArrayList QVFolderEntryNames(int folder, int *error);

// Removes the entry and, when it is a folder, everything below it; a link is
// removed itself. Goes on past failures; 0 or the first errno met.
int QVRemoveItemAt(int folder, const QByteArray &name);

// Renames the entry without replacing whatever has the new name, a link that
// points nowhere included (on a file system without the no-replace rename:
// looks, then renames). 0 or the errno. AT_FDCWD names the current folder,
// for paths.
int QVRenameWithoutReplacingAt(int fromFolder, const QByteArray &from, int toFolder, const QByteArray &to);

// A new folder in the folder that only this user may enter: the prefix and
// six random letters or digits, made with mode 0700 and held open.
struct QVPrivateFolder
{
    QByteArray name;
    QVFileDescriptor descriptor;
};
// Nothing, with errno in error, when it cannot be made, or when what is
// found under its name at once is not a private folder of this user (then it
// is left alone).
std::optional<QVPrivateFolder> QVMakePrivateFolderAt(int folder, const QByteArray &prefix, int *error);

// Empties the private folder through its descriptor and removes it from the
// folder, as long as its name still leads to it. 0 or the first errno.
int QVRemovePrivateFolderAt(int folder, const QVPrivateFolder &privateFolder);

} // namespace zinnor
