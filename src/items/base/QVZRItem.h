// The base of every object that the input window lists, opens, browses or
// sends: files and applications, URLs, contacts, music, text, characters,
// actions, rule items, categories and groups.
//
// This class holds what makes an item an item: its parent, its persistent
// identifier (QVZRItemIdentifier), equality and hashing by that identifier,
// the enabled and invisible flags, the way up to its configuration and rule,
// and the merge of a rescan's items into the items already registered. It also
// keeps the item's names and search characters, the text the abbreviation
// search matches, built once and kept in the compact form that the matcher's
// inner loop reads (QVZRSearchCharactersProvider), and the comparison
// operations that lists of items sort by (QVZRItemSorting.h).
//
// Items are made by scanners on the indexing thread, by factories and by other
// items' browsing, always through create(); an indexing rule owns the items of
// its scans. An item refers to its parent weakly: whoever keeps an item keeps
// its parents (a rule keeps the parent items among its invisible items). An
// item is used by one thread at a time and has no thread, timer or QObject of
// its own: an index holds hundreds of thousands of them.
#pragma once

#include "QVOrderedDictionary.h"
#include "QVRange.h"
#include "QVSearchCharacterBuffer.h"
#include "QVSmallBlockPool.h"
#include "QVZRItemIdentifier.h"
#include "QVZRLaunchOptions.h"
#include "QVZRObject.h"
#include "QVZRParentReference.h"
#include "QVZRSearchCharactersProvider.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QPainter;
class QRectF;

namespace zinnor {

class QVImage;
class QVPasteboard;
class QVZRDisplayContext;
class QVZRItem;
class QVZRRegisteredObjects;
class QVZRTextInputHandler;

using QVZRItemList = QList<std::shared_ptr<QVZRItem>>;

// Draws an item's icon into the rectangle, highlighted or not; answers
// whether it drew.
using QVZRIconDrawingHandler = std::function<bool(QPainter &painter, bool highlighted, const QRectF &rect)>;

class QVZRItem : public QVZRObject
{
public:
    // Makes an item of the class T with the constructor arguments, then gives it
    // its parent and its identifier for the resource locator (a null locator:
    // the identifier is the bare prefix). The identifier prefix is asked of the
    // finished object, so a class's own prefix is used.
    template<class T = QVZRItem, class... Args>
    static std::shared_ptr<T> create(const std::shared_ptr<QVZRObject> &parent, const QString &resourceLocator,
                                     Args &&...arguments)
    {
        // Object and reference counts in one block of the pool of small
        // blocks: an index holds hundreds of thousands of items.
        auto item = std::allocate_shared<T>(QVSmallBlockPool::Allocator<T>(), std::forward<Args>(arguments)...);
        item->initWithParent(parent, resourceLocator);
        return item;
    }

    QVZRItem() = default;
    ~QVZRItem() override;

    static QString staticClassName() { return QStringLiteral("QVZRItem"); }
    QString className() const override { return staticClassName(); }

    // ---------------------------------------------------------------------------
    // Identity.

    // The time of the item's last use (recent items), kept beside the item.
    virtual void bumpRecentUsageDate();
    virtual QDateTime recentUsageDate() const;
    // Records the given time as the last use (bumpRecentUsageDate() records
    // now); the recent-items rule records uses by its own clock.
    void setRecentUsageDate(const QDateTime &date);
    // The kind's factor in the relevance of search results: 0.5.
    virtual float baseRatingAdjustment() const;
    // Higher base rating first; equal ratings by name.
    QVComparisonResult compareBaseRatingAdjustment(const QVZRItem &other) const;
    virtual bool isRuleItem() const;
    // The usage-statistics feature key and zero-count wish of the item's rule.
    virtual QString featureKey() const;
    virtual bool shouldIncludeZeroCountInStatistics() const;
    // Invisible items are indexed but left out of search results; scanners mark
    // auxiliary items so.
    virtual bool isInvisible() const;
    virtual void setInvisible(bool invisible);
    // The class name unless a class says otherwise.
    virtual QString itemIdentifierPrefix() const;
    virtual QVZRItemIdentifier createItemIdentifierForResourceLocator(const QString &resourceLocator) const;
    const QVZRItemIdentifier &itemIdentifier() const { return m_identifier; }
    // "<class:address> id:<identifier>".
    virtual QString description() const;
    // The identifier after its prefix and colon; empty when there is none.
    virtual QString resourceLocator() const;
    virtual void setResourceLocator(const QString &resourceLocator);
    // Whether what the item stands for still exists.
    virtual bool isValid() const;
    virtual QString habitsRegistrationKey() const;
    // Items with the same key are one thing listed twice, of which a result
    // list shows the first: the identifier, unless the item stands for the
    // same thing as an item of another kind (a folder rule's item is also
    // its folder's path item).
    virtual QString duplicateKey() const { return m_identifier.toString(); }
    // Whether uses of the item are learnt: always with the user default
    // "RegisterHabitsForNonIndexedVolumes"; otherwise not for an item outside
    // every rule that lies on a removable or network volume.
    virtual bool shouldRegisterHabits() const;
    virtual bool shouldAddToRecentItems() const;
    // Whether the user left the item switched on; asked of the configuration
    // once and cached until setEnabled() or a reload of the configuration.
    // Every walk over the index asks it of every item: the cached answer is
    // read inline.
    bool isEnabled() const
    {
        if ((m_flags & EnabledFlagIsValidFlag)
            && m_enabledGeneration == s_enabledStateGeneration.load(std::memory_order_relaxed)) [[likely]]
            return m_flags & EnabledFlag;
        return readEnabledState();
    }
    virtual void setEnabled(bool enabled);
    QString notificationClassName() const override { return QVZRItem::staticClassName(); }
    // The parent's configuration, else the shared one.
    std::shared_ptr<QVZRItemStore> configuration() const override;
    // The parent's store of model objects, which undoable edits of the item go
    // through; none without a parent (unlike configuration()).
    std::shared_ptr<QVZRItemStore> modelObjectStore() const override;
    std::shared_ptr<QVZRItemRule> indexingRule() const override;
    bool isItem() const override { return true; }
    // Equal identifiers, and equal parents where both parents are items.
    virtual bool isEqual(const QVZRItem &other) const;
    // The hash of the identifier's characters; kinds whose equality is not
    // the identifier's hash what their equality compares.
    virtual size_t hash() const { return qHash(m_identifier); }
    // Registers the item (and what it owns) for the merge of a rescan.
    virtual void addToRegisteredObjects(QVZRRegisteredObjects &registeredObjects);
    // Takes over the state of the equal item of a rescan (null: the item itself
    // is new) and shares a registered parent item instead of a duplicate.
    virtual void mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects);
    // The file-system path of the item: the path of URL() when that is a file
    // URL with a path; null for items that have none.
    virtual QString path() const;
    virtual void setPath(const QString &path);
    // Updates the item's paths after a move; whether anything changed.
    virtual bool notePathsDidMove(const QString &oldPath, const QString &newPath);
    virtual void setParentObject(const std::shared_ptr<QVZRObject> &parent);
    std::shared_ptr<QVZRObject> parentObject() const { return m_parent.lock(); }
    // Forgets the parent and the search characters (the rule goes away).
    virtual void invalidateParentObject();
    // Whether other items can be sent to this one.
    virtual bool isPotentialSendToTargetItem() const;
    // "Item" for one, "%@ items" for more.
    QString undoActionSubject(qsizetype count) const override;

    // Key-value coding of the item's state that the index window edits:
    // "enabled" (bool) and "aliasName" (string or null).
    QVariant valueForKey(const QString &key) const override;
    void setValueForKey(const QVariant &value, const QString &key) override;

    // ---------------------------------------------------------------------------
    // Names and search characters.

    // The non-localized category name of the kind: "Item".
    virtual QString categoryName() const;
    // The domain of a URL or e-mail item's host or address, null otherwise.
    virtual QString URLDomain() const;
    virtual QString emailDomain() const;
    virtual QString localizedCategoryName() const;
    // A second, more specific category, null when none.
    virtual QString subcategoryName() const;
    virtual QString localizedSubcategoryName() const;
    // Up to maxCount category names: the category, then the subcategory when
    // it differs. Kinds append their own names after calling this.
    virtual QStringList categoryNames(qsizetype maxCount) const;
    virtual QString primaryDetail() const;
    // The item's own name: empty here; named items and kinds give theirs.
    virtual QString originalName() const;
    // The name the user gave the item, null when none.
    virtual QString aliasName() const;
    // Trims the name; a blank name, or the item's own name, removes the alias.
    virtual void setAliasName(const QString &aliasName);
    // Searched before and after the name; null when none.
    virtual QString searchPrefix() const;
    virtual QString searchSuffix() const;
    // Builds the search characters when none are stored.
    virtual void initSearchCharacters() const;
    // What the abbreviation search asks of an item (the members that
    // QVZRSearchCharactersProvider declares; an item has them without the
    // interface's second table pointer in every item).
    //
    // The stored characters (built when needed), their count and width. The
    // search reads both of every candidate, so they are inline.
    QVSearchCharacterRun getSearchCharacters() const
    {
        if (!(m_associatedValues & SearchCharactersBuilt)) [[unlikely]]
            initSearchCharacters();
        const bool eightBit = m_flags & EightBitFlag;
        const qsizetype size = m_searchCharacters.size();
        return {m_searchCharacters.data(), eightBit ? size : size / 2, eightBit};
    }
    // The stored characters as getSearchCharacters() answers them, or none
    // (no characters) when they are not built: never builds them, so that
    // readers on other threads (a search's) never write to the item.
    QVSearchCharacterRun builtSearchCharacters() const
    {
        if (!(m_associatedValues & SearchCharactersBuilt)) [[unlikely]]
            return {};
        const bool eightBit = m_flags & EightBitFlag;
        const qsizetype size = m_searchCharacters.size();
        return {m_searchCharacters.data(), eightBit ? size : size / 2, eightBit};
    }
    // The presence mask of the search characters (built when needed),
    // computed from them at each call: the search's table keeps its own copy
    // of every item's mask, taken once when it is filled, so the item keeps
    // none.
    quint64 aasHash() const { return QVSearchCharacterMask(getSearchCharacters()); }
    // How many of the characters an abbreviation of the length compares:
    // QVZRSearchCharactersProvider's default unless a kind says otherwise.
    virtual void adjustSearchCharacterCount(qsizetype &count, qsizetype abbreviationLength) const;
    // The name shown for the item: the name part of the search characters, or
    // the name as given where precomposition changed it.
    virtual QString displayName() const;
    // The whole search characters as a string.
    virtual QString searchString() const;
    virtual QString kindSortTerm() const;
    // Drops the search characters; the next access rebuilds them.
    void invalidateSearchCharacters();
    // Tells what the search keeps of the index that a property it reads of
    // this item (characters, identifier, kind, rating) has changed.
    void noteSearchedPropertiesChanged() const;
    // Asks the processor to fetch the stored characters into its cache, for a
    // walk that reads them soon.
    void prefetchSearchCharacters() const { __builtin_prefetch(m_searchCharacters.data()); }

    // The range of the display name inside the search characters, and whether
    // they are stored one byte each (built when needed).
    QVRange displayNameRange() const;
    bool searchCharactersAreEightBit() const;

    // ---------------------------------------------------------------------------
    // Sorting (the comparators are in QVZRItemSorting.h).

    // Higher comes first where precedence counts (folders before files); 0 here.
    virtual qint64 sortPrecedence() const;
    QVComparisonResult compareNameAscending(const QVZRItem &other) const;
    QVComparisonResult compareNameDescending(const QVZRItem &other) const;
    QVComparisonResult compareKindAscending(const QVZRItem &other) const;
    QVComparisonResult compareKindDescending(const QVZRItem &other) const;
    QVComparisonResult compareEnabledStateAscending(const QVZRItem &other) const;
    QVComparisonResult compareEnabledStateDescending(const QVZRItem &other) const;
    QVComparisonResult compareItemPreferContainer(const QVZRItem &other) const;
    // The order of the members of a category: precedence, then name.
    virtual QVComparisonResult compareCategoryMember(const QVZRItem &other) const;
    // The same with the sort context a category passes (the birthday
    // category: today's month × 32 + day, 0 for the plain order); the
    // context is not used here.
    virtual QVComparisonResult compareCategoryMember(const QVZRItem &other, qint64 context) const
    {
        Q_UNUSED(context)
        return compareCategoryMember(other);
    }

    // The comparison operation and the comparator of a sort ordering
    // (QVZRSortOrdering, 1 to 6); any other value is a programming error
    // (std::invalid_argument "invalid argument <n> for <operation>").
    using ComparisonOperation = QVComparisonResult (QVZRItem::*)(const QVZRItem &other) const;
    using Comparator = QVComparisonResult (*)(const QVZRItem &item, const QVZRItem &other);
    static ComparisonOperation sortSelectorForSortOrdering(qint64 sortOrdering);
    static Comparator mergeSortComparatorForSortOrdering(qint64 sortOrdering);

    // A reload of the configuration makes every item ask for its enabled state
    // again.
    static void invalidateAllEnabledStates();

    // ---------------------------------------------------------------------------
    // Display: icons, titles and subtitles for a display context, the list's
    // extra details, tool tip and accessibility title, and the index window's
    // details column and inspector. Main thread.

    // shortTitle().
    virtual QString accessibilityTitleNameComponent() const;
    // localizedCategoryName().
    virtual QString accessibilityTitleDescriptionComponent() const;
    // Null here; a kind that answers content may set the flag to leave the
    // description out.
    virtual QString accessibilityTitleContentDescriptionComponent(bool *omitsDescription) const;
    // The name, ", " and the description unless the name ends with it (any
    // letter case), then ", " and the content when there is one.
    virtual QString accessibilityTitle() const;
    // The accessibility role of a list entry: "ListItem".
    virtual QString accessibilityRole() const;
    // The colours of the item's labels (tags); none here.
    virtual QList<QColor> labelColors() const;
    // A template image of the size stroking a rounded rectangle (black at
    // 30 % opacity, line width 1, inset 0.5, corner radius a quarter of the
    // width): the icon of an item whose own icon is not there yet.
    static QVImage placeholderIconWithSize(const QSizeF &size);
    // The name of the item's icon image, null when none.
    virtual QString iconName(bool highlighted) const;
    // An icon identifier (QVIconProvider) of the item's icon, null when none.
    virtual QString iconIdentifier(bool highlighted) const;
    // A handler that draws the icon, null when none.
    virtual QVZRIconDrawingHandler iconDrawingHandler() const;
    // The same, and whether its drawing is a template (false here).
    virtual QVZRIconDrawingHandler iconDrawingHandlerWithTemplateFlag(bool *isTemplate) const;
    // Whether the handler draws a shadow: the icon is then drawn once, at
    // once, instead of whenever it is shown.
    virtual bool iconDrawingHandlerDrawsShadow() const;
    // The image named by iconName() (the program's images, then the icon
    // provider), else the drawing handler's image, else the rule's icon; a
    // null image when none.
    virtual QVImage iconWithSize(const QSizeF &size, bool highlighted) const;
    // Asks the icon provider to make the icons of the pending paths again.
    static void refreshIconsIfNeeded();
    // Adds the item's path, when it has one, to the pending paths.
    virtual void setNeedsRefreshIcon() const;
    // displayName().
    virtual QString titleForDisplayContext(const QVZRDisplayContext *context) const;
    virtual QString shortTitle() const;
    // primaryDetail().
    virtual QString subtitleForDisplayContext(const QVZRDisplayContext *context) const;
    // Two spaces, an em dash and two spaces.
    virtual QString subtitleSeparator() const;
    // Where a subtitle too long for its row is cut: in the middle.
    virtual Qt::TextElideMode subtitleTruncation() const;
    // The class-wide flag that shows list subtitles whatever the user default
    // "ShowItemListSubtitles" says (initially off).
    static void setEnforceShowItemListSubtitles(bool enforce);
    static bool enforceShowItemListSubtitles();
    virtual QString itemListTitleForDisplayContext(const QVZRDisplayContext *context, quint64 options) const;
    // The subtitle; a kind may store a range of it to emphasize.
    virtual QString itemListSubtitleForDisplayContext(const QVZRDisplayContext *context,
                                                      QVRange *emphasizedRange) const;
    // Never while browsing information; else with the class flag on, else
    // the user default "ShowItemListSubtitles".
    virtual bool shouldShowItemListSubtitleForDisplayContext(const QVZRDisplayContext *context) const;
    virtual QString itemListLabeledExtraDetailsForDisplayContext(const QVZRDisplayContext *context,
                                                                 QVRange *deemphasizedRange) const;
    // While browsing information, the localized category of an item of any
    // category but "Item" as the details; otherwise the references are left
    // alone. The truncatability is a fraction from 0 (the details keep their
    // width and the title is cut) to 1 (they give way to a long title).
    virtual void getItemListExtraDetails(QString *details, double *truncatability, QVariantMap *proposedAttributes,
                                         const QVZRDisplayContext *context) const;
    virtual Qt::TextElideMode itemListSubtitleLineBreakMode() const;
    // Rows with equal discriminators decide together whether the list shows
    // subtitles: the icon name, else the category name.
    virtual QString itemListSubtitleVisibilityDiscriminator() const;
    // The path of a file URL (none for "/"), else the URL's text; null
    // without URL.
    virtual QString toolTip() const;
    // 0; placeholders answer other values so that a list's only entry cannot
    // be selected.
    virtual qint64 singleItemListBehavior() const;

    // The index window.

    // The configuration's registered instance of the item.
    virtual std::shared_ptr<QVZRItem> itemForRevealingInConfiguration() const;
    // The localized subcategory, else the localized category.
    virtual QString tableDetailsString() const;
    virtual bool isTableDetailsStringDimmed() const;
    // Red for an invalid item; else dimmed or normal control text.
    virtual QColor tableDetailsTextColor() const;
    // Whether the rule's index is edited by hand.
    virtual bool isTableDetailsStringEditable() const;
    // "Details".
    virtual QString inspectorDetailsLabel() const;
    virtual QString inspectorDetailsString() const;
    virtual QString itemDescription() const;
    // The inspector's labelled values, in order: "Kind", "Original Name" and
    // "Alias Name", "Indexing Rule", "Search String" (with the user default
    // "AAS_InspectSearchString"), "Last Opened", and the details.
    virtual QVOrderedDictionary<QString, QVariant> labeledProperties() const;

    // ---------------------------------------------------------------------------
    // Opening, revealing and sending. Main thread.

    virtual bool isScriptAction() const;
    // originalName(); actions answer their fixed English name.
    virtual QString nonLocalizedActionName() const;
    // False cancels the open.
    virtual bool prepareToOpen();
    // "Enter Text" with a text input handler; else "Browse %@" with children;
    // else "Open".
    virtual QString openActionName() const;
    // The titles of the commands of other modifier keys; null: no command.
    virtual QString optionOpenActionName() const;
    virtual QString controlOpenActionName() const;
    virtual QString shiftOpenActionName() const;
    virtual QString optionShiftOpenActionName() const;
    virtual QString controlShiftOpenActionName() const;
    // The path of the application the item is opened with, null when none.
    virtual QString preferredApplication() const;
    // The name (without extension) of the application that would open the
    // item's file; null without path.
    virtual QString defaultApplicationName() const;
    // "Open with %@", or null.
    virtual QString openWithDefaultApplicationActionName() const;
    virtual bool shouldSwapShiftAndControlAction() const;
    // The title of the command that the held keys choose, null for none.
    virtual QString defaultActionNameForModifierFlags(Qt::KeyboardModifiers modifiers) const;

    // The launch options of the held keys: their compact bits, plus 0x2000
    // when instant.
    static QVZRLaunchOptions compactLaunchOptionsForModifierFlags(Qt::KeyboardModifiers modifiers, bool instantOpen);
    // The compact bits, 0x100 with Option (or with "HideOthersByDefault" and
    // no Shift), 0x200 with Command, 0x400 with Shift, 0x800 with Option.
    static QVZRLaunchOptions launchOptionsForModifierFlags(Qt::KeyboardModifiers modifiers);
    static Qt::KeyboardModifiers modifierFlagsFromLaunchOptions(QVZRLaunchOptions options);
    // The class's options, 0x2000 when instant; for an item with paths 0x400
    // inverted with "UseCurrentFileBrowserWindow", and 0x1000 for an instant
    // open of a container with "InstantOpenBrowseFolders".
    virtual QVZRLaunchOptions launchOptionsForModifierFlags(Qt::KeyboardModifiers modifiers, bool instantOpen) const;

    // Whether the items can be shown in the file browser: each has paths that
    // exist (an empty list can).
    static bool canRevealItems(const QVZRItemList &items);
    // Shows the verified paths of all items in the file browser: 0; -2 when a
    // verification failed or an item has no paths (nothing revealed).
    static QVZRActionResponse revealItems(const QVZRItemList &items, QVZRLaunchOptions options);
    virtual bool canBeRevealed() const;
    virtual QVZRActionResponse revealWithOptions(QVZRLaunchOptions options);
    virtual QString revealActionName() const;
    virtual QString shiftRevealActionName() const;
    virtual QString controlRevealActionName() const;

    // URL().
    virtual QUrl sendToSourceTemplateURL() const;
    virtual bool canBeSent() const;
    // The title of sending the source to this item (the target): shortTitle().
    virtual QString sendToActionNameForSourceItem(const std::shared_ptr<QVZRItem> &sourceItem,
                                                  Qt::KeyboardModifiers modifiers) const;
    // The targets this item was sent to before, then the applications that
    // can open its URL.
    virtual QVZRItemList preferredSendToTargetItems() const;
    virtual bool acceptsArgument(const std::shared_ptr<QVZRItem> &argument) const;
    virtual bool shouldOpenWithApplication(const QString &applicationPath, QVZRLaunchOptions options) const;
    // The item handed to the application when this item is opened with it;
    // null here.
    virtual std::shared_ptr<QVZRItem> sendToArgumentForTargetApplication(const QString &applicationPath) const;
    virtual void didOpenWithApplication(const QString &applicationPath);
    // Opens the item (with an argument: the argument is sent to it); the
    // response, and returned items in the reference (when given).
    virtual QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                                    const std::shared_ptr<QVZRItem> &argument,
                                                    QVZRLaunchOptions options, QVZRItemList *items);
    // The default open: text input, browsing, or failure (see the .cpp).
    static QVZRActionResponse openItem(const std::shared_ptr<QVZRItem> &item, const QVZRDisplayContext *context,
                                       const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                       QVZRItemList *items);

    // Opening several selected items as one: the class name of the handler
    // that does it, null when the item cannot take part. The operations below
    // are the defaults of such handlers.
    virtual QString actionHandlerClassForMultipleSelection() const;
    static bool shouldOpenItems(const QVZRItemList &items, const QString &applicationPath, QVZRLaunchOptions options);
    static bool acceptsArgumentWhenOpeningMultipleSelection();
    static QVZRActionResponse openItems(const QVZRItemList &items, const QVZRDisplayContext *context,
                                        const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                        QVZRItemList *returnedItems);
    static QString sendToActionNameForSourceItem(const std::shared_ptr<QVZRItem> &sourceItem,
                                                 const QVZRItemList &targetItems, Qt::KeyboardModifiers modifiers);

    // The index window's open command.
    virtual QString indexTableActionName() const;
    virtual void performIndexTableAction();

    // Where the item is. The base answers derive from URL().
    virtual QUrl URL() const;
    virtual QList<QUrl> URLs() const;
    virtual QString parentFolderPath() const;
    virtual QStringList paths() const;
    // The paths, when every one exists; else an alert about the first missing
    // one and nothing.
    virtual QString verifiedPath() const;
    virtual std::optional<QStringList> verifiedPaths() const;
    static std::optional<QStringList> verifiedPaths(const QStringList &paths);
    // path() with an alias or symbolic link resolved.
    virtual QString resolvedPath() const;
    // The file-type token of a file URL ("<unknown-filetype>" when none), the
    // scheme and ":" of another URL, null without URL.
    virtual QString itemType() const;
    virtual bool shouldPreserveFilenameExtensionOnRename() const;
    virtual bool providesPathWhenParticipatingInMultipleSelection() const;
    virtual QList<QUrl> URLsParticipatingInMultipleSelection() const;

    // ---------------------------------------------------------------------------
    // Text input, pasteboard, copy, Quick Look and Large Type. Main thread.

    // The class name of the item's text input handler, null for none.
    virtual QString defaultTextInputHandlerClass() const;
    virtual bool allowsTextInput() const;
    virtual bool allowsInstantReuseOfLastTextInputString() const;
    // A new handler of the class for this item (QVZRTextInputHandlerFactory),
    // null without class.
    virtual std::shared_ptr<QVZRTextInputHandler> defaultTextInputHandler() const;
    virtual std::shared_ptr<QVZRTextInputHandler> alternativeTextInputHandler() const;
    virtual QString textSearchTitle() const;
    // The text to start with and its selection; false: none.
    virtual bool getInitialStringValue(QString *string, std::optional<QVRange> *selectedRange) const;
    virtual QVZRItemList itemsForTextInputString(const QString &string) const;
    virtual qint64 textInputSuggestionReplacementBehavior() const;
    // Stores itemsForTextInputString() of the text in the reference and
    // answers 0.
    virtual quint64 commitTextInputWithString(const QString &string, QVZRLaunchOptions options,
                                              QVZRItemList *items);

    // The pasteboard types the item writes, in order of preference.
    virtual QStringList writableTypesForPasteboard(const QVPasteboard &pasteboard) const;
    // The value of one type: the text, the URL's text, the first file's URL
    // text; null for others.
    virtual QVariant pasteboardPropertyListForType(const QString &type) const;
    virtual QVZRItemList pasteboardWriterItems() const;
    // The item as plain text: its name, or its paths one per line.
    virtual QString pasteboardString() const;
    virtual QUrl pasteboardURL() const;
    virtual QStringList pasteboardFilenames() const;
    // Of the requested types (all three without a list): file URL, URL and
    // string, each when the item has it; no string on a drag pasteboard for
    // an item with a path.
    virtual QStringList availableTypesForPasteboard(const QVPasteboard *pasteboard,
                                                    const std::optional<QStringList> &types) const;
    // Writes one type to the pasteboard; whether anything was written.
    virtual bool providePasteboardDataForType(QVPasteboard &pasteboard, const QString &type) const;
    virtual bool providesPasteboardDataForType(const QString &type) const;
    // Replaces the pasteboard's contents with the available types; false and
    // the pasteboard untouched when none is available.
    virtual bool writeToPasteboard(QVPasteboard &pasteboard, const QStringList &types) const;
    // Copies the contents of the item's file.
    virtual bool writeAlternateContentToPasteboard(QVPasteboard &pasteboard) const;
    // "Items", "Folder", "File" or "Name".
    virtual QString copyActionSubject() const;
    virtual QString copyActionName() const;
    virtual QString copyPasteActionName() const;
    // "File Contents" when the file's contents can be copied, else null.
    virtual QString alternativeCopyActionSubject() const;
    virtual QString alternativeCopyActionName() const;
    virtual QString alternativeCopyPasteActionName() const;
    // "Copy %@" of the subject, "Copy" for an empty one, null for none.
    static QString copyActionNameForSubject(const QString &subject);
    static QString copyPasteActionNameForSubject(const QString &subject);
    // The action that makes new content in the item, null for none.
    virtual std::shared_ptr<QVZRItem> createNewContentAction() const;
    // The file URLs of the existing paths, links resolved.
    virtual QList<QUrl> quickLookURLs() const;
    // The text for Large Type (QVZRLargeType::stringKey()); empty without text.
    virtual QVariantMap quickLookLargeTypeProperties() const;
    virtual QVZRSpaceKeyAction spaceKeyActionForChildren(bool hasChildren,
                                                         const QVZRTextInputHandler *textInputHandler) const;
    virtual bool allowsNewFolderAction() const;
    virtual bool allowsNewFolderWithSelectionAction() const;
    // Entries the context menu adds for the item; the caller owns them.
    virtual QList<QAction *> additionalContextMenuItems() const;

    // ---------------------------------------------------------------------------
    // Browsing. Main thread.

    virtual bool hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const;
    bool hasChildren() const { return hasChildrenForDisplayContext(nullptr, 0); }
    virtual bool hasDescendants() const;
    // The children for the browse options; a kind may store in the reference
    // the child to select first. None here.
    virtual QVZRItemList children(quint64 browseOptions = 0, std::shared_ptr<QVZRItem> *preferred = nullptr) const;
    // The browse options that the Space key adds with the held keys: 0x20.
    virtual quint64 subsearchOptionsForModifierFlags(Qt::KeyboardModifiers modifiers) const;
    // The window's list mode for the item's children: 1.
    virtual qint64 itemListMode() const;
    // The parent when it is an item, else the rule item of the item's rule.
    virtual std::shared_ptr<QVZRItem> parentItem() const;
    virtual QVZRItemList parentItems() const;
    // The parent's children, or the item alone.
    virtual QVZRItemList siblings(quint64 browseOptions) const;
    // An information item of the name.
    virtual std::shared_ptr<QVZRItem> nameInfoItem() const;
    virtual QVZRItemList contentItems() const;
    virtual QVZRItemList additionalInfoItems() const;
    // Content items, the name, the additional items, the categories (or a
    // "Kind" item for an empty one) and the rule item.
    virtual QVZRItemList infoItems() const;
    virtual bool hasInfoItems() const;
    // "Browse %@" with the category name.
    virtual QString showChildrenActionName() const;
    virtual QString showDescendantsActionName() const;

    // The placeholder of an empty list browsed into the item.
    static std::shared_ptr<QVZRItem> emptyListItemWithParentItem(const std::shared_ptr<QVZRItem> &parentItem);
    // The item of a file, folder or application at the path (the type token
    // may be null): made by the factory registered as "QVZRPathItem" in
    // QVClassRegistry<QVZRItem, QString, QString>; null while none is.
    static std::shared_ptr<QVZRItem> itemWithPath(const QString &path, const QString &type);

protected:
    // Sets the parent, then the identifier for the locator (see create()).
    void initWithParent(const std::shared_ptr<QVZRObject> &parent, const QString &resourceLocator);
    // Sets the parent and an identifier made already, the one the locator
    // would give.
    void initWithParent(const std::shared_ptr<QVZRObject> &parent, QVZRItemIdentifier identifier);

    // Stores built search characters and their width.
    void setSearchCharacters(QVSearchCharacterBuffer characters, bool eightBit) const;
    // Whether the search characters are built (a kind that derives facts
    // from them knows when to derive them again).
    bool hasSearchCharacters() const { return m_associatedValues & SearchCharactersBuilt; }
    // Eight-bit bytes that the item keeps anyway and that its search
    // characters share when they are the same bytes (instead of a copy of
    // their own): the identifier's rest after its shared head, null when
    // it has none.
    virtual const QVSearchCharacterBuffer *sharableSearchCharacterBytes() const
    {
        return m_identifier.eightBitRest();
    }

private:
    enum Flag : quint32 {
        EnabledFlag = 1u << 0,
        EnabledFlagIsValidFlag = 1u << 1,
        InvisibleFlag = 1u << 2,
        EightBitFlag = 1u << 3,
    };
    static constexpr int LocationShift = 4;
    static constexpr int LengthShift = 18;
    static constexpr quint32 RangeFieldMask = (1u << 14) - 1;

    // Values kept beside the item in a side table; these bits say which, so
    // that an item without any never looks there.
    enum AssociatedValue : quint8 {
        SearchCharactersBuilt = 1u << 0,
        HasStoredDisplayName = 1u << 1,
        HasRecentUsageDate = 1u << 2,
    };

    // Asks the configuration whether the item is enabled and caches the answer.
    bool readEnabledState() const;
    void setDisplayNameRange(qsizetype location, qsizetype length) const;

    // Bumped by every reload of the configuration; an enabled flag read in an
    // earlier generation is asked again.
    static std::atomic<quint16> s_enabledStateGeneration;
    void setStoredDisplayName(const QString &displayName) const;

    // What the search reads of every item comes first, next to the object's
    // header and reference counts: the flags (enabled, invisible, width)
    // share one cache line with them, and the characters follow.
    //
    // The fields are packed so that the common kinds land in the smaller
    // blocks of the pool of small blocks (see the size checks below the
    // class): an index holds one item per file.
    //
    // Enabled (bit 0), enabled flag is valid (1), invisible (2), eight-bit (3),
    // display-name location (4-17), display-name length (18-31).
    mutable quint32 m_flags = 0;
    // The reload generation the enabled flag was read in.
    mutable quint16 m_enabledGeneration = 0;
    mutable quint8 m_associatedValues = 0;
    mutable QVSearchCharacterBuffer m_searchCharacters;
    QVZRItemIdentifier m_identifier;
    // Last: a kind's own fields of up to four bytes fill the rest of its word.
    QVZRParentReference m_parent;
};

// Every indexed item is one block of the pool of small blocks, object and
// reference counts together, in steps of 8 bytes: a field that grows the
// base grows every item of the index by a step. The base takes 60 bytes
// (table pointer, weak self-reference, flags, characters, identifier,
// parent) and leaves the last four of its 64 to a kind's own small fields.
static_assert(sizeof(void *) != 8 || sizeof(QVZRItem) <= 64,
              "QVZRItem grew: every indexed item takes a larger pool block");

// An item's identity for hash tables of shared items: equality by isEqual(),
// hashed by hash().
struct QVZRItemHash
{
    size_t operator()(const std::shared_ptr<QVZRItem> &item) const noexcept { return item->hash(); }
};
struct QVZRItemEqual
{
    bool operator()(const std::shared_ptr<QVZRItem> &a, const std::shared_ptr<QVZRItem> &b) const
    {
        return a == b || (a && b && a->isEqual(*b));
    }
};


// Sends the paths that revealItems() shows to the function instead of the
// file browser (null: the file browser again). For tests.
void QVZRItemSetPathRevealerForTesting(std::function<void(const QStringList &paths, bool useCurrentWindow,
                                                          bool hideOtherApplications)>
                                           revealer);

// The image of an item's icon name: the program's image of that name, else
// the icon provider's icon of the name, else the desktop theme's icon that
// stands for it; a null image when none is found. Main thread.
QVImage QVZRItemIconImageNamed(const QString &name);

} // namespace zinnor
