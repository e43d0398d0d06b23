// One item a script action's script returned that asks for more than an
// ordinary item can give: it calls back into its action ("action"), nests
// child items ("children") or carries information rows ("infoItems"). It
// remembers its dictionary and its action, and opens, browses, copies and
// shows itself from the dictionary's keys.
//
// itemWithProperties() decides what one result dictionary becomes: the
// installed script action it names ("actionBundleIdentifier"), a result
// item, or an ordinary item of the item model. Everything made here comes
// from a script: its command URLs are never run as local commands.
#pragma once

#include "QVImage.h"
#include "QVZRItem.h"
#include "QVZRItemProperties.h"
#include "QVZRScriptInfo.h"

namespace zinnor {

class QVZRScriptAction;

class QVZRScriptActionResultItem : public QVZRItem
{
public:
    // The item of one result dictionary, or null (the dictionary is dropped).
    static std::shared_ptr<QVZRItem> itemWithProperties(const QVariantMap &properties,
                                                        const std::shared_ptr<QVZRScriptAction> &scriptAction);
    static bool shouldReturnActionItemForProperties(const QVariantMap &properties);
    static bool shouldCreateScriptActionResultItemForProperties(const QVariantMap &properties);
    // The indexed script action of the identifier, null for none.
    static std::shared_ptr<QVZRItem> existingActionWithBundleIdentifier(const QString &bundleIdentifier);
    // A result item; null without a "title", "path" or "url" string.
    static std::shared_ptr<QVZRScriptActionResultItem>
    scriptActionResultItemWithProperties(const QVariantMap &properties,
                                         const std::shared_ptr<QVZRScriptAction> &scriptAction);
    // The validation rules of result dictionaries.
    static const QVZRItemProperties &validation();

    static QString staticClassName() { return QStringLiteral("QVZRScriptActionResultItem"); }
    QString className() const override { return staticClassName(); }

    const QVariantMap &properties() const { return m_properties; }
    const std::shared_ptr<QVZRScriptAction> &scriptAction() const { return m_scriptAction; }
    const std::optional<QVZRItemList> &storedChildren() const { return m_children; }

    QString originalName() const override;
    QUrl URL() const override;
    QString path() const override;
    QString actionName() const;
    // "actionArgument" when a string or a dictionary, else null.
    QVariant actionArgument() const;
    QVZRScriptLaunchMode actionLaunchMode() const;

    QString searchSuffix() const override;
    QString subtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    bool shouldShowItemListSubtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    QString itemListLabeledExtraDetailsForDisplayContext(const QVZRDisplayContext *context,
                                                         QVRange *deemphasizedRange) const override;
    void getItemListExtraDetails(QString *details, double *truncatability, QVariantMap *proposedAttributes,
                                 const QVZRDisplayContext *context) const override;
    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;

    QVZRLaunchOptions launchOptionsForModifierFlags(Qt::KeyboardModifiers modifiers, bool instantOpen) const override;
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
    bool hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const override;
    QVZRItemList children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const override;
    QVZRItemList infoItems() const override;
    QVZRItemList additionalInfoItems() const override;
    QList<QUrl> quickLookURLs() const override;
    QString pasteboardString() const override;
    QStringList availableTypesForPasteboard(const QVPasteboard *pasteboard,
                                            const std::optional<QStringList> &types) const override;
    bool providePasteboardDataForType(QVPasteboard &pasteboard, const QString &type) const override;

    void initWithProperties(const QVariantMap &properties, const std::shared_ptr<QVZRScriptAction> &scriptAction);

private:
    bool actionReturnsItems() const;

    QVariantMap m_properties;
    std::shared_ptr<QVZRScriptAction> m_scriptAction;
    std::optional<QVZRItemList> m_children;
    std::optional<QVZRItemList> m_infoItems;
    mutable bool m_iconResolved = false;
    mutable QVImage m_icon;
};

} // namespace zinnor
