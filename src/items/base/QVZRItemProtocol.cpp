#include "QVZRItem.h"

#include "QVZRDisplayContext.h"

QString QVZRItem::accessibilityTitleNameComponent() const
{
    return {};
}

QString QVZRItem::accessibilityTitleDescriptionComponent() const
{
    return {};
}

QString QVZRItem::accessibilityTitleContentDescriptionComponent(bool *omitsDescription) const
{
    Q_UNUSED(omitsDescription)
    return {};
}

QString QVZRItem::accessibilityTitle() const
{
    return {};
}

QString QVZRItem::accessibilityRole() const
{
    return {};
}

QList<QColor> QVZRItem::labelColors() const
{
    return {};
}

QVImage QVZRItem::placeholderIconWithSize(const QSizeF &size)
{
    Q_UNUSED(size)
    return {};
}

QString QVZRItem::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return {};
}

QString QVZRItem::iconIdentifier(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return {};
}

QVZRIconDrawingHandler QVZRItem::iconDrawingHandler() const
{
    return {};
}

QVZRIconDrawingHandler QVZRItem::iconDrawingHandlerWithTemplateFlag(bool *isTemplate) const
{
    Q_UNUSED(isTemplate)
    return {};
}

bool QVZRItem::iconDrawingHandlerDrawsShadow() const
{
    return {};
}

QVImage QVZRItem::iconWithSize(const QSizeF &size, bool highlighted) const
{
    Q_UNUSED(size)
    Q_UNUSED(highlighted)
    return {};
}

void QVZRItem::refreshIconsIfNeeded()
{
}

void QVZRItem::setNeedsRefreshIcon() const
{
}

QString QVZRItem::titleForDisplayContext(const QVZRDisplayContext *context) const
{
    Q_UNUSED(context)
    return {};
}

QString QVZRItem::shortTitle() const
{
    return {};
}

QString QVZRItem::subtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    Q_UNUSED(context)
    return {};
}

QString QVZRItem::subtitleSeparator() const
{
    return {};
}

Qt::TextElideMode QVZRItem::subtitleTruncation() const
{
    return {};
}

void QVZRItem::setEnforceShowItemListSubtitles(bool enforce)
{
    Q_UNUSED(enforce)
}

bool QVZRItem::enforceShowItemListSubtitles()
{
    return {};
}

QString QVZRItem::itemListTitleForDisplayContext(const QVZRDisplayContext *context, quint64 options) const
{
    Q_UNUSED(context)
    Q_UNUSED(options)
    return {};
}

QString QVZRItem::itemListSubtitleForDisplayContext(const QVZRDisplayContext *context, QVRange *emphasizedRange) const
{
    Q_UNUSED(context)
    Q_UNUSED(emphasizedRange)
    return {};
}

bool QVZRItem::shouldShowItemListSubtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    Q_UNUSED(context)
    return {};
}

QString QVZRItem::itemListLabeledExtraDetailsForDisplayContext(const QVZRDisplayContext *context, QVRange *deemphasizedRange) const
{
    Q_UNUSED(context)
    Q_UNUSED(deemphasizedRange)
    return {};
}

void QVZRItem::getItemListExtraDetails(QString *details, qint64 *truncatability, QVariantMap *proposedAttributes, const QVZRDisplayContext *context) const
{
    Q_UNUSED(details)
    Q_UNUSED(truncatability)
    Q_UNUSED(proposedAttributes)
    Q_UNUSED(context)
}

Qt::TextElideMode QVZRItem::itemListSubtitleLineBreakMode() const
{
    return {};
}

QString QVZRItem::itemListSubtitleVisibilityDiscriminator() const
{
    return {};
}

QString QVZRItem::toolTip() const
{
    return {};
}

qint64 QVZRItem::singleItemListBehavior() const
{
    return {};
}

std::shared_ptr<QVZRItem> QVZRItem::itemForRevealingInConfiguration() const
{
    return {};
}

QString QVZRItem::tableDetailsString() const
{
    return {};
}

bool QVZRItem::isTableDetailsStringDimmed() const
{
    return {};
}

QColor QVZRItem::tableDetailsTextColor() const
{
    return {};
}

bool QVZRItem::isTableDetailsStringEditable() const
{
    return {};
}

QString QVZRItem::inspectorDetailsLabel() const
{
    return {};
}

QString QVZRItem::inspectorDetailsString() const
{
    return {};
}

QString QVZRItem::itemDescription() const
{
    return {};
}

QVOrderedDictionary<QString, QVariant> QVZRItem::labeledProperties() const
{
    return {};
}

bool QVZRItem::isScriptAction() const
{
    return {};
}

QString QVZRItem::nonLocalizedActionName() const
{
    return {};
}

bool QVZRItem::prepareToOpen()
{
    return {};
}

QString QVZRItem::openActionName() const
{
    return {};
}

QString QVZRItem::optionOpenActionName() const
{
    return {};
}

QString QVZRItem::controlOpenActionName() const
{
    return {};
}

QString QVZRItem::shiftOpenActionName() const
{
    return {};
}

QString QVZRItem::optionShiftOpenActionName() const
{
    return {};
}

QString QVZRItem::controlShiftOpenActionName() const
{
    return {};
}

QString QVZRItem::preferredApplication() const
{
    return {};
}

QString QVZRItem::defaultApplicationName() const
{
    return {};
}

QString QVZRItem::openWithDefaultApplicationActionName() const
{
    return {};
}

bool QVZRItem::shouldSwapShiftAndControlAction() const
{
    return {};
}

QString QVZRItem::defaultActionNameForModifierFlags(Qt::KeyboardModifiers modifiers) const
{
    Q_UNUSED(modifiers)
    return {};
}

QVZRLaunchOptions QVZRItem::compactLaunchOptionsForModifierFlags(Qt::KeyboardModifiers modifiers, bool instantOpen)
{
    Q_UNUSED(modifiers)
    Q_UNUSED(instantOpen)
    return {};
}

QVZRLaunchOptions QVZRItem::launchOptionsForModifierFlags(Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(modifiers)
    return {};
}

Qt::KeyboardModifiers QVZRItem::modifierFlagsFromLaunchOptions(QVZRLaunchOptions options)
{
    Q_UNUSED(options)
    return {};
}

QVZRLaunchOptions QVZRItem::launchOptionsForModifierFlags(Qt::KeyboardModifiers modifiers, bool instantOpen) const
{
    Q_UNUSED(modifiers)
    Q_UNUSED(instantOpen)
    return {};
}

bool QVZRItem::canRevealItems(const QVZRItemList &items)
{
    Q_UNUSED(items)
    return {};
}

QVZRActionResponse QVZRItem::revealItems(const QVZRItemList &items, QVZRLaunchOptions options)
{
    Q_UNUSED(items)
    Q_UNUSED(options)
    return {};
}

bool QVZRItem::canBeRevealed() const
{
    return {};
}

QVZRActionResponse QVZRItem::revealWithOptions(QVZRLaunchOptions options)
{
    Q_UNUSED(options)
    return {};
}

QString QVZRItem::revealActionName() const
{
    return {};
}

QString QVZRItem::shiftRevealActionName() const
{
    return {};
}

QString QVZRItem::controlRevealActionName() const
{
    return {};
}

QUrl QVZRItem::sendToSourceTemplateURL() const
{
    return {};
}

bool QVZRItem::canBeSent() const
{
    return {};
}

QString QVZRItem::sendToActionNameForSourceItem(const std::shared_ptr<QVZRItem> &sourceItem, Qt::KeyboardModifiers modifiers) const
{
    Q_UNUSED(sourceItem)
    Q_UNUSED(modifiers)
    return {};
}

QVZRItemList QVZRItem::preferredSendToTargetItems() const
{
    return {};
}

bool QVZRItem::acceptsArgument(const std::shared_ptr<QVZRItem> &argument) const
{
    Q_UNUSED(argument)
    return {};
}

bool QVZRItem::shouldOpenWithApplication(const QString &applicationPath, QVZRLaunchOptions options) const
{
    Q_UNUSED(applicationPath)
    Q_UNUSED(options)
    return {};
}

std::shared_ptr<QVZRItem> QVZRItem::sendToArgumentForTargetApplication(const QString &applicationPath) const
{
    Q_UNUSED(applicationPath)
    return {};
}

void QVZRItem::didOpenWithApplication(const QString &applicationPath)
{
    Q_UNUSED(applicationPath)
}

QVZRActionResponse QVZRItem::openInDisplayContext(const QVZRDisplayContext *context, const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options, QVZRItemList *items)
{
    Q_UNUSED(context)
    Q_UNUSED(argument)
    Q_UNUSED(options)
    Q_UNUSED(items)
    return {};
}

QVZRActionResponse QVZRItem::openItem(const std::shared_ptr<QVZRItem> &item, const QVZRDisplayContext *context, const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options, QVZRItemList *items)
{
    Q_UNUSED(item)
    Q_UNUSED(context)
    Q_UNUSED(argument)
    Q_UNUSED(options)
    Q_UNUSED(items)
    return {};
}

QString QVZRItem::actionHandlerClassForMultipleSelection() const
{
    return {};
}

bool QVZRItem::shouldOpenItems(const QVZRItemList &items, const QString &applicationPath, QVZRLaunchOptions options)
{
    Q_UNUSED(items)
    Q_UNUSED(applicationPath)
    Q_UNUSED(options)
    return {};
}

bool QVZRItem::acceptsArgumentWhenOpeningMultipleSelection()
{
    return {};
}

QVZRActionResponse QVZRItem::openItems(const QVZRItemList &items, const QVZRDisplayContext *context, const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options, QVZRItemList *returnedItems)
{
    Q_UNUSED(items)
    Q_UNUSED(context)
    Q_UNUSED(argument)
    Q_UNUSED(options)
    Q_UNUSED(returnedItems)
    return {};
}

QString QVZRItem::sendToActionNameForSourceItem(const std::shared_ptr<QVZRItem> &sourceItem, const QVZRItemList &targetItems, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(sourceItem)
    Q_UNUSED(targetItems)
    Q_UNUSED(modifiers)
    return {};
}

QString QVZRItem::indexTableActionName() const
{
    return {};
}

void QVZRItem::performIndexTableAction()
{
}

QUrl QVZRItem::URL() const
{
    return {};
}

QList<QUrl> QVZRItem::URLs() const
{
    return {};
}

QString QVZRItem::parentFolderPath() const
{
    return {};
}

QStringList QVZRItem::paths() const
{
    return {};
}

QString QVZRItem::verifiedPath() const
{
    return {};
}

std::optional<QStringList> QVZRItem::verifiedPaths() const
{
    return {};
}

std::optional<QStringList> QVZRItem::verifiedPaths(const QStringList &paths)
{
    Q_UNUSED(paths)
    return {};
}

QString QVZRItem::resolvedPath() const
{
    return {};
}

QString QVZRItem::itemType() const
{
    return {};
}

bool QVZRItem::shouldPreserveFilenameExtensionOnRename() const
{
    return {};
}

bool QVZRItem::providesPathWhenParticipatingInMultipleSelection() const
{
    return {};
}

QList<QUrl> QVZRItem::URLsParticipatingInMultipleSelection() const
{
    return {};
}

QString QVZRItem::defaultTextInputHandlerClass() const
{
    return {};
}

bool QVZRItem::allowsTextInput() const
{
    return {};
}

bool QVZRItem::allowsInstantReuseOfLastTextInputString() const
{
    return {};
}

std::shared_ptr<QVZRTextInputHandler> QVZRItem::defaultTextInputHandler() const
{
    return {};
}

std::shared_ptr<QVZRTextInputHandler> QVZRItem::alternativeTextInputHandler() const
{
    return {};
}

QString QVZRItem::textSearchTitle() const
{
    return {};
}

bool QVZRItem::getInitialStringValue(QString *string, QVRange *selectedRange) const
{
    Q_UNUSED(string)
    Q_UNUSED(selectedRange)
    return {};
}

QVZRItemList QVZRItem::itemsForTextInputString(const QString &string) const
{
    Q_UNUSED(string)
    return {};
}

qint64 QVZRItem::textInputSuggestionReplacementBehavior() const
{
    return {};
}

quint64 QVZRItem::commitTextInputWithString(const QString &string, QVZRLaunchOptions options, QVZRItemList *items)
{
    Q_UNUSED(string)
    Q_UNUSED(options)
    Q_UNUSED(items)
    return {};
}

QStringList QVZRItem::writableTypesForPasteboard(const QVPasteboard &pasteboard) const
{
    Q_UNUSED(pasteboard)
    return {};
}

QVariant QVZRItem::pasteboardPropertyListForType(const QString &type) const
{
    Q_UNUSED(type)
    return {};
}

QVZRItemList QVZRItem::pasteboardWriterItems() const
{
    return {};
}

QString QVZRItem::pasteboardString() const
{
    return {};
}

QUrl QVZRItem::pasteboardURL() const
{
    return {};
}

QStringList QVZRItem::pasteboardFilenames() const
{
    return {};
}

QStringList QVZRItem::availableTypesForPasteboard(const QVPasteboard *pasteboard, const std::optional<QStringList> &types) const
{
    Q_UNUSED(pasteboard)
    Q_UNUSED(types)
    return {};
}

bool QVZRItem::providePasteboardDataForType(QVPasteboard &pasteboard, const QString &type) const
{
    Q_UNUSED(pasteboard)
    Q_UNUSED(type)
    return {};
}

bool QVZRItem::providesPasteboardDataForType(const QString &type) const
{
    Q_UNUSED(type)
    return {};
}

bool QVZRItem::writeToPasteboard(QVPasteboard &pasteboard, const QStringList &types) const
{
    Q_UNUSED(pasteboard)
    Q_UNUSED(types)
    return {};
}

bool QVZRItem::writeAlternateContentToPasteboard(QVPasteboard &pasteboard) const
{
    Q_UNUSED(pasteboard)
    return {};
}

QString QVZRItem::copyActionSubject() const
{
    return {};
}

QString QVZRItem::copyActionName() const
{
    return {};
}

QString QVZRItem::copyPasteActionName() const
{
    return {};
}

QString QVZRItem::alternativeCopyActionSubject() const
{
    return {};
}

QString QVZRItem::alternativeCopyActionName() const
{
    return {};
}

QString QVZRItem::alternativeCopyPasteActionName() const
{
    return {};
}

QString QVZRItem::copyActionNameForSubject(const QString &subject)
{
    Q_UNUSED(subject)
    return {};
}

QString QVZRItem::copyPasteActionNameForSubject(const QString &subject)
{
    Q_UNUSED(subject)
    return {};
}

std::shared_ptr<QVZRItem> QVZRItem::createNewContentAction() const
{
    return {};
}

QList<QUrl> QVZRItem::quickLookURLs() const
{
    return {};
}

QVariantMap QVZRItem::quickLookLargeTypeProperties() const
{
    return {};
}

QVZRSpaceKeyAction QVZRItem::spaceKeyActionForChildren(bool hasChildren, const QVZRTextInputHandler *textInputHandler) const
{
    Q_UNUSED(hasChildren)
    Q_UNUSED(textInputHandler)
    return {};
}

bool QVZRItem::allowsNewFolderAction() const
{
    return {};
}

bool QVZRItem::allowsNewFolderWithSelectionAction() const
{
    return {};
}

QList<QAction *> QVZRItem::additionalContextMenuItems() const
{
    return {};
}

bool QVZRItem::hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const
{
    Q_UNUSED(context)
    Q_UNUSED(browseOptions)
    return {};
}

QVZRItemList QVZRItem::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    Q_UNUSED(browseOptions)
    Q_UNUSED(preferred)
    return {};
}

quint64 QVZRItem::subsearchOptionsForModifierFlags(Qt::KeyboardModifiers modifiers) const
{
    Q_UNUSED(modifiers)
    return {};
}

qint64 QVZRItem::itemListMode() const
{
    return {};
}

std::shared_ptr<QVZRItem> QVZRItem::parentItem() const
{
    return {};
}

QVZRItemList QVZRItem::parentItems() const
{
    return {};
}

QVZRItemList QVZRItem::siblings(quint64 browseOptions) const
{
    Q_UNUSED(browseOptions)
    return {};
}

std::shared_ptr<QVZRItem> QVZRItem::nameInfoItem() const
{
    return {};
}

QVZRItemList QVZRItem::contentItems() const
{
    return {};
}

QVZRItemList QVZRItem::additionalInfoItems() const
{
    return {};
}

QVZRItemList QVZRItem::infoItems() const
{
    return {};
}

bool QVZRItem::hasInfoItems() const
{
    return {};
}

QString QVZRItem::showChildrenActionName() const
{
    return {};
}

QString QVZRItem::showDescendantsActionName() const
{
    return {};
}

std::shared_ptr<QVZRItem> QVZRItem::emptyListItemWithParentItem(const std::shared_ptr<QVZRItem> &parentItem)
{
    Q_UNUSED(parentItem)
    return {};
}

bool QVZRItem::hasDescendants() const
{
    return {};
}
