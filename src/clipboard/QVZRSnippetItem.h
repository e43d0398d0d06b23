// The item of a snippet file (QVZRSnippetFiles.h). Opening it inserts the
// snippet into the application the user came from: the text is read, its
// placeholders filled in (QVZRSnippetExpansion.h), pasted through the
// program's paste path (which puts the user's clipboard back afterwards), and
// the caret moved to the cursor mark with arrow keys. Copying and dragging
// give the same filled-in text. QVZRSnippetFileItem is the item of a
// property-list snippet file, whose sections are its children.
//
// Both register by class name ("QVZRSnippetItem", QVZRSnippetItemBase.h), so
// that the snippets rule makes them without linking this library. A rich-text
// snippet goes on the clipboard as RTF with its formatting, its placeholders
// filled in within it, and as plain text beside it; several snippets pasted
// together are plain text only, unless just one of them could be read.
#pragma once

#include "QVZRBaseRatings.h"
#include "QVZRSnippetExpansion.h"
#include "QVZRSnippetItemBase.h"

#include <functional>
#include <optional>

namespace zinnor {

class QVZRSnippetItem : public QVZRSnippetItemBase
{
public:
    // The usage-statistics feature the class counts, whatever its rule.
    QString featureKey() const override { return QStringLiteral("Snippets"); }
    // How pasting reaches the other application; tests put their own here.
    struct PasteServices
    {
        // Puts the text (and its rich form, an RTF document, when not null)
        // on the clipboard and sends the paste key (the delay until the key
        // in the reference); false when no key can be sent.
        std::function<bool(const QString &string, const QByteArray &richText, double *delay)> pasteString;
        // Pastes into Zinnor's own focused field; false when there is none.
        std::function<bool(const QString &string, const QByteArray &richText)> pasteIntoSelf;
        // Sends a key with modifiers to the focused window.
        std::function<void(int keyCode, Qt::KeyboardModifiers modifiers)> postKey;
        // Runs the function the seconds later on the main thread.
        std::function<void(double seconds, std::function<void()> function)> schedule;

        static PasteServices system();
    };
    static void setPasteServicesForTesting(std::optional<PasteServices> services);
    static void setExpansionSourcesForTesting(std::optional<QVZRSnippetExpansionSources> sources);

    // Registers the snippet items' factory under "QVZRSnippetItem".
    static void registerClass();

    static bool isPropertyListSnippet(const QString &path);

    // The largest RTF document filled in as rich text (each of its
    // characters costs a few dozen bytes while it is filled in); a larger
    // one goes on the clipboard as plain text only.
    static constexpr qsizetype RichTextMaximumSize = 8 * 1024 * 1024;

    // The snippet's text with its placeholders filled in; nothing when the
    // file cannot be read. A null sentText is none.
    std::optional<QVZRSnippetExpansion> expand(const QString &sentText) const;
    // The texts of the snippets joined by line feeds, with the first cursor
    // selection (-1 without); nothing when none could be read. The rich form
    // is that of the one snippet read, when it has one.
    static std::optional<QVZRSnippetExpansion> expandItems(const QList<std::shared_ptr<QVZRSnippetItem>> &items,
                                                           const QString &sentText);
    // Writes the joined text to the pasteboard (cleared first), its rich form
    // as "public.rtf" beside it when there is one; false when none of the
    // snippets could be read, and the pasteboard is left as it was.
    static bool writeItems(const QList<std::shared_ptr<QVZRSnippetItem>> &items, QVPasteboard &pasteboard,
                           const QString &sentText, QVZRSnippetExpansion *expansion = nullptr);
    // Pastes into the previous application (intoSelf: into Zinnor's own
    // field). Failed when no snippet could be read; None when no key could be
    // sent (the text then stays on the clipboard for the user to paste).
    static QVZRActionResponse pasteItems(const QList<std::shared_ptr<QVZRSnippetItem>> &items, bool intoSelf,
                                         const QString &sentText);
    static QVZRActionResponse openItems(const QVZRItemList &items, const std::shared_ptr<QVZRItem> &argument,
                                        QVZRLaunchOptions options);

    QString categoryName() const override { return QStringLiteral("Snippet"); }
    QString originalName() const override;
    bool shouldPreserveFilenameExtensionOnRename() const override { return true; }
    QString pasteboardString() const override;
    QStringList pasteboardFilenames() const override { return {}; }
    bool writeToPasteboard(QVPasteboard &pasteboard, const QStringList &types) const override;
    QString tableDetailsString() const override;
    QString subtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    QString iconName(bool highlighted) const override;
    bool hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const override;
    std::shared_ptr<QVZRItem> createNewContentAction() const override;
    bool allowsNewFolderAction() const override { return false; }
    bool isPotentialSendToTargetItem() const override { return true; }
    std::shared_ptr<QVZRItem> sendToArgumentForTargetApplication(const QString &applicationPath) const override;
    QString sendToActionNameForSourceItem(const std::shared_ptr<QVZRItem> &sourceItem,
                                          Qt::KeyboardModifiers modifiers) const override;
    QString openActionName() const override;
    QString actionHandlerClassForMultipleSelection() const override { return staticClassName(); }
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context, const std::shared_ptr<QVZRItem> &argument,
                                            QVZRLaunchOptions options, QVZRItemList *items) override;
};

class QVZRSnippetFileItem : public QVZRSnippetItem
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRSnippetFileItem"); }
    QString className() const override { return staticClassName(); }
    float baseRatingAdjustment() const override { return QVZRBaseRating::snippetFileItem; }
    // One section: an item per line; several: a text item per section.
    QVZRItemList children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const override;
};

} // namespace zinnor
