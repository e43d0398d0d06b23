// The item of anything that has a path in the file system: a file, a folder,
// a package, an application, a volume. The file scanners, the applications
// scanner, the folder rules, browsing, drag and drop, pasteboards and script
// results make them, and most file-based kinds derive from it.
//
// A path item's resource locator is its path with the home folder written as
// "~" and a path inside the install tree as "@/…", so that its identifier is
// the same for every user name and install location. Its type token and its
// flags are derived when it is made and whenever its path changes; they are
// kept packed beside the interned type, since the index holds one path item
// per indexed file.
#pragma once

#include "QVFileType.h"
#include "QVZRItem.h"

namespace zinnor {

class QVFile;
class QVZRPathItemAppInfo;

class QVZRPathItem : public QVZRItem
{
public:
    // Made through create<QVZRPathItem>(parent, path, type, appInfo) — the
    // path given twice: as the locator and to the constructor — or, simpler,
    // through pathItem().
    QVZRPathItem() = default;
    ~QVZRPathItem() override;

    // A path item of the class T with the parent, the path (a trailing "/"
    // dropped from a path of two or more characters) and the type token (null:
    // the file's); appInfo gives the application facts of an "<application>".
    template<class T = QVZRPathItem, class... Args>
    static std::shared_ptr<T> pathItem(const std::shared_ptr<QVZRObject> &parent, const QString &path,
                                       const QString &type, const QVZRPathItemAppInfo *appInfo, Args &&...arguments)
    {
        const QString normalized = normalizedPath(path);
        auto item = QVZRItem::create<T>(parent, normalized, std::forward<Args>(arguments)...);
        item->pathDidChange(type, appInfo);
        return item;
    }
    // The entry of a file walk: its path and the type of the resolved file.
    static std::shared_ptr<QVZRPathItem> pathItemWithFile(const std::shared_ptr<QVZRObject> &parent,
                                                          const QVFile &file);

    // What the items of one walk share, worked out once for all of them
    // instead of once per item: the identifier prefix, the home folder, the
    // install tree's locator and the interned types. A scanner making a
    // hundred thousand items spends most of its time on these otherwise. The
    // items are those of pathItemWithFile(parent, file) as long as the home
    // folder and the install tree stay as they were when it was made. One
    // thread uses it.
    class WalkContext
    {
    public:
        WalkContext();
        // The identifier of a path item of the path (normalized), equal to
        // itemIdentifierWithPrefix("QVZRPathItem", path); the files of one
        // folder share the beginning of theirs.
        QVZRItemIdentifier identifierForPath(const QString &path) const;

    private:
        friend class QVZRPathItem;
        // An interned type token and its number (QVZRPathItem::m_typeNumber).
        struct Type
        {
            const QString *token = nullptr;
            quint16 number = 0;
        };
        Type internedType(const QString &type);

        const QString *m_prefix = nullptr;
        QString m_home;
        // The install tree as a locator begins ("~/…/" or "/…/"), or null
        // when "@" stands for nothing.
        QString m_treeLocator;
        QHash<QString, Type> m_types;
        QString m_lastTypeKey;
        Type m_lastType;
        // The head of the identifiers of the last folder's files.
        mutable QVZRItemIdentifier::Head m_lastHead;
    };
    static std::shared_ptr<QVZRPathItem> pathItemWithFile(const std::shared_ptr<QVZRObject> &parent, const QVFile &file,
                                                          WalkContext &context);
    // The item pathItem(parent, path, type, appInfo) gives, made through the
    // context: what the index caches' readers use. A null type is the file's.
    static std::shared_ptr<QVZRPathItem> pathItem(const std::shared_ptr<QVZRObject> &parent, const QString &path,
                                                  const QString &type, const QVZRPathItemAppInfo *appInfo,
                                                  WalkContext &context);

    static QString staticClassName() { return QStringLiteral("QVZRPathItem"); }
    QString className() const override { return staticClassName(); }
    // By the type token (QVZRPathItemBaseRating()): essential applications and
    // folders highest, documents of no special type 0.5.
    float baseRatingAdjustment() const override;

    // A trailing "/" removed from a path of two or more characters.
    static QString normalizedPath(const QString &path);

    // The actions a folder offers for files sent to it without a modifier key
    // (move, copy, link… into the folder), which the actions install; until
    // then such a send fails.
    using FileOperationActionsMaker = std::function<QVZRItemList(const QString &destination)>;
    static void setFileOperationActionsMaker(FileOperationActionsMaker maker);
    // The identifier of a path: the prefix, ":" and the path with "~" for the
    // home folder and "@" for the install tree.
    static QVZRItemIdentifier itemIdentifierWithPrefix(const QString &prefix, const QString &path);
    // The install tree that "@" stands for: the prefix of the resource bundle's
    // "share/zinnor" folder, else the bundle folder itself.
    static QString installTreePath();
    // The path of a locator: "@…" in the install tree, "~" expanded.
    static QString pathForResourceLocator(const QString &resourceLocator);
    // Whether the path's folder is the support folder's "Actions" folder.
    static bool isActionFolderPath(const QString &path);
    // Gives type tokens new numbers only below the limit (at most the
    // table's last number): the items of a type without one keep it beside
    // them, as they do once the numbers run out. Answers the limit it
    // replaces. For tests.
    static int setTypeNumberLimitForTesting(int limit);

    QString itemIdentifierPrefix() const override { return QVZRPathItem::staticClassName(); }
    QVZRItemIdentifier createItemIdentifierForResourceLocator(const QString &resourceLocator) const override;

    QString path() const override;
    void setPath(const QString &path) override;
    QUrl URL() const override;
    bool isValid() const override;
    QString itemType() const override
    {
        const QString *type = typeToken();
        return type ? *type : QString();
    }
    // The rule's feature key; without one, applications count as launching
    // applications, settings panes as settings, files in a sync client's
    // folder (QVZRCloudFolderDescriptions) as cloud documents, any other
    // path as opening documents.
    QString featureKey() const override;
    bool providesPathWhenParticipatingInMultipleSelection() const override { return true; }
    // Only plain path items (no subclass) stand for recent documents.
    virtual bool isSuitableForRecentDocuments() const { return className() == QVZRPathItem::staticClassName(); }
    // When the item's path is the old path or lies below it, the new path
    // takes its place.
    bool notePathsDidMove(const QString &oldPath, const QString &newPath) override;
    // The moved paths went into the destination folder: when the item's path
    // is among them, it becomes the folder joined with its name.
    bool notePathsDidMoveToFolder(const QStringList &movedPaths, const QString &destinationFolder);

    // Flags.
    bool isHomeFolder() const { return m_isHomeFolder; }
    bool isRootFolder() const { return m_isRootFolder; }
    bool isSharedFolder() const { return m_isSharedFolder; }
    bool isEssentialApplication() const { return m_isEssentialApplication; }
    bool isAppStoreApplication() const { return m_isAppStoreApplication; }
    bool isScriptableApplication() const { return m_isScriptableApplication; }
    bool isIOSApplication() const { return m_isIOSApplication; }
    bool isSafariWebApplication() const { return m_isSafariWebApplication; }
    bool isEssentialFolder() const { return m_isHomeFolder || m_isRootFolder || m_isSharedFolder; }
    bool isNonAppStoreApplication() const;
    // Mail mailboxes do not exist on this system: always false.
    bool isMailbox() const { return false; }
    qsizetype filenameExtensionLength() const { return m_filenameExtensionLength; }

    // Names and search characters.
    QString originalName() const override;
    QString searchSuffix() const override;
    void initSearchCharacters() const override;
    void adjustSearchCharacterCount(qsizetype &count, qsizetype abbreviationLength) const override;

    // Categories.
    QString categoryName() const override;
    QString subcategoryName() const override;
    QStringList categoryNames(qsizetype maxCount) const override;
    qint64 sortPrecedence() const override;

    // Display.
    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;
    QString subtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    QList<QColor> labelColors() const override;
    QString tableDetailsString() const override;
    virtual void setTableDetailsString(const QString &string);
    QString inspectorDetailsLabel() const override;
    QString inspectorDetailsString() const override;
    QString accessibilityTitleNameComponent() const override;
    QString accessibilityTitleDescriptionComponent() const override;
    QString accessibilityTitleContentDescriptionComponent(bool *omitsDescription) const override;

    // Rescan: a changed type is taken over and the search characters rebuilt;
    // the flags stay.
    void mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects) override;

    // Opening and sending.
    bool prepareToOpen() override;
    bool shouldOpenWithApplication(const QString &applicationPath, QVZRLaunchOptions options) const override;
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
    // A multiple selection of path items opens all paths at once.
    static QVZRActionResponse openPathItems(const QVZRItemList &items, const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *returnedItems);
    QString actionHandlerClassForMultipleSelection() const override { return QVZRPathItem::staticClassName(); }
    QString openActionName() const override;
    QString optionOpenActionName() const override;
    QString shiftOpenActionName() const override;
    QString controlOpenActionName() const override;
    bool shouldSwapShiftAndControlAction() const override { return true; }
    // The title of the open command for the held keys (null: none).
    QString openActionNameForModifierFlags(Qt::KeyboardModifiers modifiers) const;
    QString indexTableActionName() const override;
    bool isPotentialSendToTargetItem() const override;
    QString sendToActionNameForSourceItem(const std::shared_ptr<QVZRItem> &sourceItem,
                                          Qt::KeyboardModifiers modifiers) const override;
    std::shared_ptr<QVZRItem> sendToArgumentForTargetApplication(const QString &applicationPath) const override;
    QString textSearchTitle() const override;
    QString defaultTextInputHandlerClass() const override;
    // A text file's lines are searched (the factory's file content search).
    std::shared_ptr<QVZRTextInputHandler> alternativeTextInputHandler() const override;
    quint64 commitTextInputWithString(const QString &string, QVZRLaunchOptions options,
                                      QVZRItemList *items) override;
    QVZRSpaceKeyAction spaceKeyActionForChildren(bool hasChildren,
                                                 const QVZRTextInputHandler *textInputHandler) const override;

    // Browsing.
    bool hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const override;
    bool hasDescendants() const override;
    QVZRItemList children(quint64 browseOptions = 0, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;
    // A saved search of the file manager browses as the files it finds now
    // (the desktop's file indexer asked for at most this long).
    static constexpr int SavedSearchTimeoutMs = 3000;
    QVZRItemList savedSearchChildren(quint64 browseOptions) const;
    quint64 subsearchOptionsForModifierFlags(Qt::KeyboardModifiers modifiers) const override;
    std::shared_ptr<QVZRItem> parentItem() const override;
    QString showChildrenActionName() const override;
    QString showDescendantsActionName() const override;
    std::shared_ptr<QVZRItem> nameInfoItem() const override;
    QVZRItemList contentItems() const override;
    QVZRItemList additionalInfoItems() const override;
    // The entries of the folder for browsing and the folder-contents rule,
    // never empty (an empty folder gives its placeholder).
    static QVZRItemList childrenForPath(quint64 browseOptions, const QString &folderPath,
                                        const std::shared_ptr<QVZRItemStore> &indexDataSource);

    // The application's children (related rules, recent documents), its
    // browse title, or only whether it has any.
    bool getApplicationChildren(QVZRItemList *children, QString *actionName, quint64 browseOptions,
                                std::shared_ptr<QVZRItem> *preferred) const;

protected:
    // Derives the type and the flags (the initializer, setPath() and
    // setTableDetailsString() run it).
    void pathDidChange(const QString &type, const QVZRPathItemAppInfo *appInfo);
    // The flags of the interned type and the path; home is the home folder.
    void deriveFlags(const QString &itemPath, const QString &home, const QVZRPathItemAppInfo *appInfo);
    bool isContainer() const;
    bool isAppleScript() const;
    bool isExecutable() const;
    bool isWorkflow() const;

private:
    QVZRActionResponse openFolderContents();
    QVZRActionResponse openApplicationWithArgument(const std::shared_ptr<QVZRItem> &argument,
                                                   QVZRLaunchOptions options, QVZRItemList *items);
    QVZRActionResponse openExecutableWithArgument(const std::shared_ptr<QVZRItem> &argument,
                                                  QVZRLaunchOptions options, QVZRItemList *items);
    QVZRActionResponse dragToFolder(const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                    QVZRItemList *items);
    QVZRActionResponse runExecutable(QVZRLaunchOptions options);
    static FileOperationActionsMaker &fileOperationActionsMaker();


    // The interned type token (never freed): the one of m_typeNumber, or
    // the one kept beside the item; null for none.
    const QString *typeToken() const;
    void setTypeToken(const QString *token);
    void setTypeToken(const QString *token, quint16 number);

    // The type token's number in the process's table of path item types
    // (0: none; the table's last number: kept beside the item), and the
    // flags: with the item's own fields they take four bytes, which fill the
    // last word of the item. The index holds one path item per file.
    quint16 m_typeNumber = 0;
    bool m_isHomeFolder : 1 = false;
    bool m_isRootFolder : 1 = false;
    bool m_isSharedFolder : 1 = false;
    bool m_isEssentialApplication : 1 = false;
    bool m_isAppStoreApplication : 1 = false;
    bool m_isScriptableApplication : 1 = false;
    bool m_isIOSApplication : 1 = false;
    bool m_isSafariWebApplication : 1 = false;
    mutable quint8 m_filenameExtensionLength : 5 = 0;
};

// One path item per indexed file: its own fields stay within the base's last
// word, so that with the reference counts that allocate_shared puts before
// it, it takes an 80-byte block, no larger than a bare item's.
static_assert(sizeof(void *) != 8 || sizeof(QVZRPathItem) == sizeof(QVZRItem),
              "QVZRPathItem's own fields outgrew the base's last word: every file takes a larger pool block");

} // namespace zinnor
