// What another Wayland program offers on the clipboard, as the background
// clipboard reads it: the list of types it names (lines up to an empty one)
// and the bytes it writes for them (the rest). Choosing the types answers a
// short list without repeats of types worth keeping, and the clipboard
// history makes an entry of what was read, or nothing, whatever the bytes.
#include "FuzzSupport.h"
#include "QVBackgroundClipboard.h"
#include "QVPasteboard.h"
#include "QVZRClipboardHistoryItem.h"
#include "QVZRPlainItemStore.h"

#include <QSet>

namespace zinnor {

int fuzzClipboardOffer(const uint8_t *data, size_t size)
{
    static const bool storeInstalled = [] {
        QVZRItemStore::setSharedStore(std::make_shared<QVZRPlainItemStore>());
        return true;
    }();
    (void)storeInstalled;
    const QByteArray input = QVFuzz::bytes(data, size);
    const qsizetype split = input.indexOf("\n\n");
    const QByteArray names = split < 0 ? input : input.left(split);
    const QByteArray content = split < 0 ? QByteArray() : input.mid(split + 2);
    QStringList offered;
    for (const QByteArray &name : names.split('\n'))
        offered.append(QString::fromUtf8(name));

    constexpr int limit = 8;
    const QList<QVBackgroundClipboard::ChosenType> chosen = QVBackgroundClipboard::chosenTypes(offered, limit);
    QVFuzz::check(chosen.size() <= limit, "no more types than the limit");
    QSet<QString> kept;
    const auto pasteboard = QVPasteboard::temporaryPasteboard();
    QVPasteboardSnapshot snapshot;
    for (const auto &type : chosen) {
        QVFuzz::check(offered.contains(type.offered), "a chosen type was offered");
        QVFuzz::check(!kept.contains(type.kept), "each type is read once");
        QVFuzz::check(type.kept.contains(u'/') || type.kept == u"x-kde-passwordManagerHint",
                      "a chosen type is a MIME type or the password hint");
        kept.insert(type.kept);
        snapshot.append({type.kept, content});
    }
    pasteboard->restoreFromSnapshot(snapshot);
    QVZRClipboardHistoryItem::itemWithPasteboard(*pasteboard, QStringLiteral(""));
    return 0;
}

} // namespace zinnor
