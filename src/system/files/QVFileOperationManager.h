// The file operations that the user applies to items dropped on, or sent
// to, a folder: move, copy, symbolic link (absolute or relative), hard link
// and alias. The file items' copy and move actions, drag and drop onto the
// main window and its action menu, the index observers and the
// file-operation actions call it; the main window observes its completion
// notification.
//
// The manager maps held modifier keys to an operation, proposes the
// operation of a plain drop, names operations for menus and alerts, checks
// the destination, asks before replacing existing items and runs the
// operation: moves and copies in the background with progress
// (QVFileManagerExtensions.h), links and aliases at once. Every failure
// before the work starts is told in one modal alert and answered with false.
//
// On this system:
// - modifier keys are event modifier flags (QVEventModifierFlags.h): Command
//   is Super, Option is Alt;
// - an alias is a symbolic link whose content is the source's absolute path;
// - a volume root is any mount point, and two items are on the same volume
//   when their device numbers (st_dev) are equal;
// - a link never removes what it replaces before it is made: the link is
//   made under a temporary name in a private folder beside the target and
//   renamed into place, a folder in its way is moved aside first and removed
//   only once the link is in place, and put back when that fails. The folder
//   is removed through descriptors, never through a link inside it.
//
// Texts come from the string table "QVFileOperationManager". Main thread.
#pragma once

#include "QVError.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zinnor {

// The file operations; any other value is no operation.
enum QVFileOperation : qint64 {
    QVFileOperationNone = 0,
    QVFileOperationMove = 1,
    QVFileOperationCopy = 2,
    QVFileOperationSymbolicLinkAbsolute = 3,
    QVFileOperationSymbolicLinkRelative = 4,
    QVFileOperationHardLink = 5,
    QVFileOperationAlias = 6,
};

class QVFileOperationManager : public QObject
{
    Q_OBJECT
public:
    static QVFileOperationManager &defaultManager();
    static QString localizationTable() { return QStringLiteral("QVFileOperationManager"); }

    // The operation of the held keys, by the Shift, Control, Option and
    // Command bits alone: Command moves, Option copies, Control links
    // absolutely, Control-Option relatively, Shift-Control makes a hard link,
    // Option-Command an alias; anything else (no key, Shift alone) is none.
    static qint64 fileOperationForModifierFlags(quint64 modifierFlags);
    // The keys of an operation (the reverse); 0 for anything but 1 to 6.
    static quint64 modifierFlagsForFileOperation(qint64 operation);
    // The operation a plain drop of the sources on the destination folder
    // proposes: an alias for "/", "/Network" or a volume root; a copy when
    // any source lies on another volume than the destination (or its volume
    // cannot be told); else a move when the sources may be moved away, a
    // copy when not. No sources: a move.
    static qint64 defaultFileOperationForSource(const QStringList &sources, const QString &destination);
    // The operation's name ("Copy"), or with a destination the name that
    // names its folder ("Copy to “Documents”"); null for none or an unknown
    // value.
    static QString actionNameForFileOperation(qint64 operation, const QString &destination = QString());

    // Checks, asks and runs the operation on the sources (paths) with the
    // destination folder; true when it was carried out or, for moves and
    // copies, started. An unknown operation is false without an alert.
    bool performFileOperation(qint64 operation, const QStringList &sources, const QString &destination);

    // The single-item operations: the target is the full path of the new
    // item. Links and aliases are made now and replace what is at the target
    // (which must itself be movable); moves and copies join the batch of the
    // target's folder and start in the background, and answer true at once.
    bool move(const QString &source, const QString &target);
    bool copy(const QString &source, const QString &target);
    bool symbolicLinkAbsolute(const QString &source, const QString &target);
    bool symbolicLinkRelative(const QString &source, const QString &target);
    bool hardLink(const QString &source, const QString &target);
    bool alias(const QString &source, const QString &target);
    // A move whose outcome the caller tells the user: the completion gets the
    // source's error (none on success) when the move has ended; the manager
    // shows no alert for it and plays no sound for a batch of such moves
    // alone. didComplete is emitted as for any move.
    using MoveCompletion = std::function<void(const QVError &error)>;
    bool move(const QString &source, const QString &target, MoveCompletion completion);
    // The sound of finished work (the completion sound, or the player set
    // below).
    void playCompletionSound();

    // The content of a relative symbolic link at the target that leads to the
    // source (both absolute): "../b/file" for the source "/a/b/file" at
    // "/a/c/link"; "." when the link's own folder is the source.
    static QString relativeSymbolicLinkContent(const QString &source, const QString &target);

    // The answer to a failed step of a link: logs "File operation error: <error>"
    // with the error and answers false, so the operation stops there.
    bool shouldProceedAfterError(const QVError &error);

    // The sound played when a batch of moves or copies ends; null restores
    // the completion sound (QVCompletionSound.h). Returns the previous one.
    using SoundPlayer = std::function<void()>;
    SoundPlayer setSoundPlayer(SoundPlayer player);

    // Replaces the look-up of an item's volume (its device number, or
    // nothing when it cannot be told; followLink false for the item itself)
    // for tests; null restores stat(2).
    using VolumeLookup = std::function<std::optional<quint64>(const QString &path, bool followLink)>;
    static void setVolumeLookupForTesting(VolumeLookup lookup);
    // Replaces the renames in the placing of links, so tests can make a step
    // fail (answer -1 with errno set); it gets the paths of both items. Null
    // restores renameat(2).
    using RenameFunction = std::function<int(const QByteArray &from, const QByteArray &to)>;
    static void setRenameForTesting(RenameFunction rename);

signals:
    // An operation is done: the operation, the sources done and the resolved
    // destination folder. Links and aliases emit it when
    // performFileOperation() returns; moves and copies once every item sent
    // to the same folder while earlier ones still ran has ended.
    void didComplete(qint64 operation, const QStringList &sourcePaths, const QString &destinationFolder);

private:
    QVFileOperationManager();

    // Drops the sources that need not or may not be placed and asks before
    // replacing; false when the user stopped the operation.
    bool checkExistingItems(QStringList &sources, const QString &destinationFolder, const QString &actionName);
    bool startBackgroundOperation(bool isMove, const QString &source, const QString &target,
                                  MoveCompletion completion = {});
    void backgroundOperationDidEnd(bool isMove, const QString &source, const QString &folder, const QVError &error,
                                   const MoveCompletion &completion);
    // Puts a new link, made by makeLink under a temporary name in a private
    // folder (given as its descriptor and the name), at the target.
    bool placeLink(const QString &target, const std::function<int(int folder, const char *name)> &makeLink);
    void postCompletion(qint64 operation, const QStringList &sources, const QString &folder);

    // Per destination folder, the sources started and not yet ended, and
    // those ended without error in the batch under way. A list, not a set:
    // the same item sent twice is still running until both have ended.
    QHash<QString, QStringList> m_moveOperationsInProgress;
    QHash<QString, QStringList> m_moveOperationsCompleted;
    QHash<QString, QStringList> m_copyOperationsInProgress;
    QHash<QString, QStringList> m_copyOperationsCompleted;
    // Per destination folder, the sources of the batch under way that were
    // done for a caller who tells the user itself.
    QHash<QString, QStringList> m_callerReportedMoves;
    SoundPlayer m_soundPlayer;
};

} // namespace zinnor
