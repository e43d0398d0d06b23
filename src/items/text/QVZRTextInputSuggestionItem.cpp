/*
 * Builds a suggestion without a parent, using its text as both locator and name, then fills in the
 * display details through setters.
 */
#include "QVZRTextInputSuggestionItem.h"

namespace zinnor {

std::shared_ptr<QVZRTextInputSuggestionItem>
QVZRTextInputSuggestionItem::textInputSuggestionItem(const QString &suggestion, const QVImage &icon,
                                                     const QString &subtitle, const QString &extraDetail,
                                                     bool truncateTail)
{
    auto item = QVZRItem::create<QVZRTextInputSuggestionItem>(nullptr, suggestion, suggestion);
    item->setIcon(icon);
    item->setSubtitle(subtitle);
    item->setLabel(extraDetail);
    item->setTruncatesSubtitleTail(truncateTail);
    // The replacement flag keeps its default, so the suggestion replaces the whole entry unless
    // the caller changes that.
    return item;
}

} // namespace zinnor
