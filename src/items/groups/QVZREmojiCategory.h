// An emoji category: the invisible group of the emoji rule that holds the
// emoji of one category of the system's emoji data ("EmojiCategory-People"),
// named in the user's language and drawn with the category's symbol. It
// lists its emoji by how recently they were used. The emoji scanner makes
// the categories; browsing the emoji rule lists them.
#pragma once

#include "QVImage.h"
#include "QVZRLazyItemGroup.h"

namespace zinnor {

class QVZREmojiCategory : public QVZRLazyItemGroup
{
public:
    using QVZRLazyItemGroup::QVZRLazyItemGroup;

    static QString staticClassName() { return QStringLiteral("QVZREmojiCategory"); }
    QString className() const override { return staticClassName(); }
    QString categoryName() const override { return QStringLiteral("Emoji Category"); }

    const QVImage &icon() const { return m_icon; }
    // Stored as a template image.
    void setIcon(const QVImage &icon);
    // The symbol itself up to 16 points wide; larger, the symbol at half the
    // size inside a rounded frame.
    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;
    // The emoji, the most recently used first, then by name.
    QVZRItemList children(quint64 browseOptions = 0, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;

private:
    QVImage m_icon;
};

} // namespace zinnor
