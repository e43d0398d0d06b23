/*
 * Presents one item as both a folder and its indexing rule. The name, identifier prefix and icon
 * come from static QVZRRuleItem helpers given the current indexingRule(), while path handling and
 * plain browsing stay with QVZRPathItem. The rule is looked up again on each call and may be null,
 * so nothing here holds on to it. The sub-search bit from subsearchOptionsForModifierFlags() is
 * what makes children() switch from the folder to the rule.
 */
#include "QVZRPathRuleItem.h"

#include "QVFile.h"
#include "QVLocalization.h"
#include "QVStringFormat.h"
#include "QVZRDisplayContext.h"
#include "QVZRItemRule.h"
#include "QVZRRuleItem.h"

namespace zinnor {

std::shared_ptr<QVZRItem> QVZRPathRuleItem::pathRuleItem(const std::shared_ptr<QVZRObject> &rule, const QString &path,
                                                         const QString &type)
{
    // An empty path gives null instead of an item, so callers must check the result.
    if (path.isEmpty())
        return nullptr;
    return QVZRPathItem::pathItem<QVZRPathRuleItem>(rule, path, type, nullptr);
}

QString QVZRPathRuleItem::originalName() const
{
    return QVZRRuleItem::nameOfRule(indexingRule().get());
}

QString QVZRPathRuleItem::itemIdentifierPrefix() const
{
    return QVZRRuleItem::identifierPrefixForRule(indexingRule().get(), className());
}

QString QVZRPathRuleItem::resourceLocator() const
{
    return QVZRRuleItem::locatorOfIdentifier(itemIdentifier());
}

QString QVZRPathRuleItem::duplicateKey() const
{
    // The qualified call matters: the overridden prefix names the rule, and the key would then no
    // longer match the folder's own item.
    return QVZRPathItem::itemIdentifierWithPrefix(QVZRPathItem::itemIdentifierPrefix(), path()).toString();
}

QVImage QVZRPathRuleItem::iconWithSize(const QSizeF &size, bool highlighted) const
{
    Q_UNUSED(size)
    return QVZRRuleItem::iconOfRule(indexingRule().get(), highlighted);
}

QStringList QVZRPathRuleItem::categoryNames(qsizetype maxCount) const
{
    QStringList names = QVZRPathItem::categoryNames(maxCount);
    // Checked after the base call: with maxCount 1 and one name already there, the folder's
    // category is left out.
    if (names.size() < maxCount)
        names.append(QVZRPathItem::categoryName());
    return names;
}

QString QVZRPathRuleItem::subtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    Q_UNUSED(context)
    return QVLocalizedString(categoryName());
}

QString QVZRPathRuleItem::itemListSubtitleForDisplayContext(const QVZRDisplayContext *context,
                                                            QVRange *emphasizedRange) const
{
    Q_UNUSED(context)
    Q_UNUSED(emphasizedRange)
    return QVLocalizedString(categoryName());
}

QString QVZRPathRuleItem::itemListSubtitleVisibilityDiscriminator() const
{
    return QVFile::localizedTypeDescriptionForFileType(QVFileTypeFolder);
}

quint64 QVZRPathRuleItem::subsearchOptionsForModifierFlags(Qt::KeyboardModifiers modifiers) const
{
    Q_UNUSED(modifiers)
    return QVZRBrowseOptionSubsearch;
}

QVZRItemList QVZRPathRuleItem::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    if (!(browseOptions & QVZRBrowseOptionSubsearch))
        return QVZRPathItem::children(browseOptions, preferred);
    // The local pointer keeps the rule alive during the call; without a rule the sub-search is
    // empty and does not fall back to the folder's contents.
    const std::shared_ptr<QVZRItemRule> rule = indexingRule();
    return rule ? rule->children(browseOptions, preferred) : QVZRItemList();
}

QString QVZRPathRuleItem::showChildrenActionName() const
{
    return QVStringWithFormat(QVLocalizedString(QStringLiteral("Browse “%@”")), {displayName()});
}

} // namespace zinnor
