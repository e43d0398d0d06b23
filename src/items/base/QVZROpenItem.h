// The one road by which the main window opens an item: with an argument the
// argument is sent to the item; with the reveal option the item is revealed;
// otherwise the item prepares, may be opened through its preferred
// application (which gets the item's argument for it), and hears that it was
// opened. The window then acts on the response (QVZRActionResponse) and the
// returned items. Main thread.
#pragma once

#include "QVZRItem.h"
#include "QVZRLaunchOptions.h"

namespace zinnor {

class QVZRDisplayContext;

// Opens the item as the window does; 0x4000 is added to the options while a
// text input overlay shows. Returned items go to the reference (when given).
QVZRActionResponse QVZROpenItem(const std::shared_ptr<QVZRItem> &item, const QVZRDisplayContext *context,
                                const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                QVZRItemList *items, bool textInputOverlayShown = false);

} // namespace zinnor
