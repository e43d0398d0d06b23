// A typing suggestion shown while the user enters text: a text item with a
// subtitle, an icon and a label, which either replaces the whole entered text
// or completes the word being typed. Text input handlers make them and keep
// them while they show them.
#pragma once

#include "QVZRAttributedStringItem.h"

namespace zinnor {

class QVZRTextInputSuggestionItem : public QVZRAttributedStringItem
{
public:
    using QVZRAttributedStringItem::QVZRAttributedStringItem;

    // A suggestion without parent: the text, its icon, its subtitle, the
    // extra detail shown as its label, and whether a long subtitle is cut at
    // its end rather than in the middle.
    static std::shared_ptr<QVZRTextInputSuggestionItem>
    textInputSuggestionItem(const QString &suggestion, const QVImage &icon, const QString &subtitle,
                            const QString &extraDetail, bool truncateTail);

    static QString staticClassName() { return QStringLiteral("QVZRTextInputSuggestionItem"); }
    QString className() const override { return staticClassName(); }

    bool truncatesSubtitleTail() const { return m_truncatesSubtitleTail; }
    void setTruncatesSubtitleTail(bool truncates) { m_truncatesSubtitleTail = truncates; }
    bool replacesEntireString() const { return m_replacesEntireString; }
    void setReplacesEntireString(bool replaces) { m_replacesEntireString = replaces; }

    // 1: the suggestion replaces the entered text; 2: it completes it.
    qint64 textInputSuggestionReplacementBehavior() const override { return m_replacesEntireString ? 1 : 2; }
    Qt::TextElideMode itemListSubtitleLineBreakMode() const override
    {
        return m_truncatesSubtitleTail ? Qt::ElideRight : Qt::ElideMiddle;
    }
    bool hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const override
    {
        Q_UNUSED(context)
        Q_UNUSED(browseOptions)
        return false;
    }

private:
    bool m_truncatesSubtitleTail = false;
    bool m_replacesEntireString = true;
};

} // namespace zinnor
