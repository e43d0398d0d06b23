// Character items: one Unicode character (one composed character sequence)
// as an item. A text browsed character by character, the character text
// input and the related characters of a character make them. Opening types
// the character into the front application; the alternative copy copies its
// Unicode name; its information shows its code points, encodings, categories
// and related characters.
//
// QVZRAbstractCharacterItem is the base of every character-like item (emoji
// items too): encodings, search suffix, inserting, copying.
#pragma once

#include "QVImage.h"
#include "QVUnicodeInfo.h"
#include "QVZRInfoItem.h"
#include "QVZRNamedItem.h"

namespace zinnor {

class QVZRAbstractCharacterItem : public QVZRNamedItem
{
public:
    using QVZRNamedItem::QVZRNamedItem;

    static QString staticClassName() { return QStringLiteral("QVZRAbstractCharacterItem"); }
    QString className() const override { return staticClassName(); }
    QString categoryName() const override { return QStringLiteral("Character"); }

    // "U+0065 U+0301"; "00E9"; "C3 A9".
    static QString codePointDescriptionForString(const QString &string);
    static QString UTF16DescriptionForString(const QString &string);
    static QString UTF8DescriptionForString(const QString &string);
    // "Unicode", "UTF-16" (only with a surrogate pair) and "UTF-8" items.
    static QVZRItemList additionalUnicodeRepresentationInfoItemsForString(const QString &string);

    // The code points, so a character is found by typing them.
    QString searchSuffix() const override;
    void adjustSearchCharacterCount(qsizetype &count, qsizetype abbreviationLength) const override;
    QString pasteboardString() const override { return resourceLocator(); }
    QString openActionName() const override;
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
    // Several characters are typed as one string, in selection order.
    static QVZRActionResponse openCharacterItems(const QVZRItemList &items, const std::shared_ptr<QVZRItem> &argument);
    QString actionHandlerClassForMultipleSelection() const override
    {
        return QVZRAbstractCharacterItem::staticClassName();
    }
    QString copyActionSubject() const override { return QStringLiteral(""); }
    QString alternativeCopyActionSubject() const override;
    // The display name as plain text.
    bool writeAlternateContentToPasteboard(QVPasteboard &pasteboard) const override;
};

class QVZRCharacterItem : public QVZRAbstractCharacterItem
{
public:
    // The first composed character sequence of the string, named by its
    // code points' Unicode names joined by ", ".
    static std::shared_ptr<QVZRCharacterItem> characterItem(const QString &string,
                                                            const std::shared_ptr<QVZRObject> &parent);

    using QVZRAbstractCharacterItem::QVZRAbstractCharacterItem;
    static QString staticClassName() { return QStringLiteral("QVZRCharacterItem"); }
    QString className() const override { return staticClassName(); }

    const QList<QVUnicodeInfo> &unicodeInfos() const;
    // The categories of the code points, each once.
    QStringList unicodeCategoryNames() const;
    // The related characters (when any), the categories, the encodings.
    QVZRItemList additionalInfoItems() const override;

private:
    mutable std::optional<QList<QVUnicodeInfo>> m_unicodeInfos;
};

// The information item of a character's Unicode categories, with the first
// category's icon.
class QVZRUnicodeCategoryInfoItem : public QVZRInfoItem
{
public:
    static std::shared_ptr<QVZRUnicodeCategoryInfoItem> infoItemWithString(const QString &string, const QString &label,
                                                                            const QVUnicodeInfo &unicodeInfo);
    QVZRUnicodeCategoryInfoItem(const QString &string, const QString &label, QVUnicodeInfo unicodeInfo);
    static QString staticClassName() { return QStringLiteral("QVZRUnicodeCategoryInfoItem"); }
    QString className() const override { return staticClassName(); }
    const QVUnicodeInfo &unicodeInfo() const { return m_unicodeInfo; }
    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;

private:
    QVUnicodeInfo m_unicodeInfo;
    mutable QVImage m_icon;
};

// The characters related to a character, named by the first seven of them
// and opening into all.
class QVZRRelatedCharactersItem : public QVZRNamedItem
{
public:
    // Null when the character has no related characters.
    static std::shared_ptr<QVZRRelatedCharactersItem> relatedCharactersItem(const QString &character,
                                                                            const std::shared_ptr<QVZRObject> &parent);
    // The name of a list of related characters.
    static QString nameForRelatedCharacters(const QStringList &characters);

    using QVZRNamedItem::QVZRNamedItem;
    static QString staticClassName() { return QStringLiteral("QVZRRelatedCharactersItem"); }
    QString className() const override { return staticClassName(); }
    const QStringList &relatedCharacters() const { return m_relatedCharacters; }
    QString iconName(bool highlighted) const override;
    void getItemListExtraDetails(QString *details, double *truncatability, QVariantMap *proposedAttributes,
                                 const QVZRDisplayContext *context) const override;
    bool hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const override;
    QVZRItemList children(quint64 browseOptions = 0, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;

private:
    QStringList m_relatedCharacters;
};

} // namespace zinnor
