// The small integer vocabularies of opening an item: the launch options that
// the main window passes to an item's open, reveal and send operations (the
// modifier keys held, and what the window wants done), the action responses
// with which an item tells the window what to do next, the commit result bits
// of a text input, and the Space-key actions.
//
// Modifier keys arrive as Qt::KeyboardModifiers; their compact form is the
// four low bits of the launch options: Command (the Super key, Qt's Meta) 0x1,
// Option (Alt) 0x2, Shift 0x4, Control 0x8. The same compact bits open the
// browse options of a display context (QVZRDisplayContext.h).
#pragma once

#include <Qt>
#include <QtGlobal>

namespace zinnor {

// Bits of the launch options.
enum QVZRLaunchOption : quint64 {
    QVZRLaunchOptionCommand = 0x1,
    QVZRLaunchOptionOption = 0x2,
    QVZRLaunchOptionShift = 0x4,
    QVZRLaunchOptionControl = 0x8,
    // Hide the other applications after opening.
    QVZRLaunchOptionHideOthers = 0x100,
    // Reveal instead of opening (set with Command).
    QVZRLaunchOptionReveal = 0x200,
    // Reveal or open folders in the file browser's current window.
    QVZRLaunchOptionUseCurrentBrowserWindow = 0x400,
    // The kind's alternative behaviour (set with Option).
    QVZRLaunchOptionAlternate = 0x800,
    // An instant open of a folder browses into it.
    QVZRLaunchOptionBrowseFolders = 0x1000,
    // Opened by the window's instant open of the selected item.
    QVZRLaunchOptionInstantOpen = 0x2000,
    // Set by the window while a text input overlay shows.
    QVZRLaunchOptionTextInputOverlay = 0x4000,
    // Set by the window for items dropped on it.
    QVZRLaunchOptionDrop = 0x8000,
    // The four compact modifier bits.
    QVZRLaunchOptionModifierMask = 0xF,
};
using QVZRLaunchOptions = quint64;

// The answer of open, reveal and multiple-open operations.
enum QVZRActionResponse : qint64 {
    // Nothing more: the failure was already reported to the user.
    QVZRActionResponseNone = -2,
    // The window beeps.
    QVZRActionResponseFailed = -1,
    // Done; the window hides unless items were returned.
    QVZRActionResponseDone = 0,
    QVZRActionResponseShowResultItems = 1,
    QVZRActionResponseReloadList = 2,
    QVZRActionResponseShowSendToTargets = 3,
    // Done; the whole application hides unless items were returned.
    QVZRActionResponseDoneHideApplication = 4,
    // Start text input with the item's default text input handler.
    QVZRActionResponseEnterText = 5,
    QVZRActionResponseRunOpenPanel = 6,
    QVZRActionResponseBrowseChildren = 7,
    QVZRActionResponseShowSiblings = 8,
    QVZRActionResponseAwaitMountedVolume = 9,
    QVZRActionResponseShowVolumes = 10,
    QVZRActionResponseRename = 11,
    // The returned items, without the sign that Return sends to them.
    QVZRActionResponseShowResultItemsWithoutInstantSend = 12,
};

// Bits of a text input handler's commit result that an item's default open
// reads (the window reads further bits of its own).
enum QVZRTextInputCommitResult : quint64 {
    QVZRTextInputCommitReloadList = 0x10,
    QVZRTextInputCommitHideWindow = 0x20,
    QVZRTextInputCommitHideApplication = 0x40,
    QVZRTextInputCommitDone = 0x400,
};

// What the Space key does with the selected item.
enum QVZRSpaceKeyAction : qint64 {
    QVZRSpaceKeyActionTextInput = 0,
    QVZRSpaceKeyActionShowChildren = 1,
    QVZRSpaceKeyActionQuickLook = 2,
};

// The compact bits of the held modifier keys (other keys are ignored).
QVZRLaunchOptions QVZRCompactModifierFlags(Qt::KeyboardModifiers modifiers);
// The modifier keys of the compact bits (other bits are ignored).
Qt::KeyboardModifiers QVZRModifierFlagsFromCompactFlags(QVZRLaunchOptions compactFlags);

} // namespace zinnor
