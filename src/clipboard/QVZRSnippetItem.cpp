#include "QVZRSnippetItem.h"

#include "QVClassRegistry.h"
#include "QVInterApplicationServices.h"
#include "QVKeyCodes.h"
#include "QVLocalization.h"
#include "QVPasteboard.h"
#include "QVPasteboardType.h"
#include "QVPathExtensions.h"
#include "QVRTFTextReplacer.h"
#include "QVZRAddSnippetAction.h"
#include "QVZRClipboardHistory.h"
#include "QVZRClipboardServices.h"
#include "QVZRItemFactories.h"
#include "QVZRSnippetFiles.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

namespace zinnor {

namespace {

std::optional<QVZRSnippetItem::PasteServices> &testServices()
{
    static std::optional<QVZRSnippetItem::PasteServices> services;
    return services;
}

std::optional<QVZRSnippetExpansionSources> &testSources()
{
    static std::optional<QVZRSnippetExpansionSources> sources;
    return sources;
}

QVZRSnippetItem::PasteServices services()
{
    return testServices() ? *testServices() : QVZRSnippetItem::PasteServices::system();
}

QVZRSnippetExpansionSources sources()
{
    return testSources() ? *testSources() : QVZRSnippetExpansionSources::standard();
}

QList<std::shared_ptr<QVZRSnippetItem>> snippetsOf(const QVZRItemList &items)
{
    QList<std::shared_ptr<QVZRSnippetItem>> snippets;
    for (const auto &item : items) {
        if (auto snippet = std::dynamic_pointer_cast<QVZRSnippetItem>(item))
            snippets.append(snippet);
    }
    return snippets;
}

} // namespace

QVZRSnippetItem::PasteServices QVZRSnippetItem::PasteServices::system()
{
    PasteServices services;
    services.pasteString = [](const QString &string, const QByteArray &richText, double *delay) {
        if (richText.isNull())
            return QVInterApplicationServices::pasteInFrontmostApplication(string, delay);
        return QVInterApplicationServices::pasteInFrontmostApplication(string, {{QVPasteboardTypeRTF, richText}},
                                                                       delay);
    };
    services.pasteIntoSelf = [](const QString &string, const QByteArray &richText) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            return false;
        QVPasteboard &general = QVPasteboard::generalPasteboard();
        const QVPasteboardSnapshot saved = general.snapshot();
        QVZRClipboardHistory::clipboardHistory().ignoreNextChange();
        {
            // Handed before the paste reads it.
            const QVPasteboardWriting writing(general);
            general.clearContents();
            if (!richText.isNull())
                general.setData(richText, QVPasteboardTypeRTF);
            zinnor::setString(general, string);
        }
        const bool pasted = QMetaObject::invokeMethod(focus, "paste");
        QTimer::singleShot(200, QCoreApplication::instance(), [saved] {
            QVPasteboard::generalPasteboard().restoreFromSnapshot(saved);
        });
        return pasted;
    };
    services.postKey = [](int keyCode, Qt::KeyboardModifiers modifiers) {
        QVInterApplicationServices::postKeyCode(keyCode, modifiers, nullptr);
    };
    services.schedule = [](double seconds, std::function<void()> function) {
        QTimer::singleShot(int(seconds * 1000), QCoreApplication::instance(), std::move(function));
    };
    return services;
}

void QVZRSnippetItem::setPasteServicesForTesting(std::optional<PasteServices> services)
{
    testServices() = std::move(services);
}

void QVZRSnippetItem::setExpansionSourcesForTesting(std::optional<QVZRSnippetExpansionSources> sources)
{
    testSources() = std::move(sources);
}

void QVZRSnippetItem::registerClass()
{
    QVClassRegistry<QVZRItem, std::shared_ptr<QVZRObject>, QString, QString>::registerClass<QVZRSnippetItem>(
        [](std::shared_ptr<QVZRObject> parent, QString path, QString type) -> std::shared_ptr<QVZRItem> {
            if (path.isEmpty())
                return nullptr;
            if (isPropertyListSnippet(path))
                return QVZRPathItem::pathItem<QVZRSnippetFileItem>(parent, path, type, nullptr);
            return QVZRPathItem::pathItem<QVZRSnippetItem>(parent, path, type, nullptr);
        });
}

bool QVZRSnippetItem::isPropertyListSnippet(const QString &path)
{
    return QVZRPathHasHashedSpecialExtension(path);
}

QString QVZRSnippetItem::originalName() const
{
    const QString name = isPropertyListSnippet(path()) ? QVZRSnippetTitleAtPath(path())
                                                       : QVZRSnippetItemBase::originalName();
    return stringByDeletingPathExtension(name);
}

std::optional<QVZRSnippetExpansion> QVZRSnippetItem::expand(const QString &sentText) const
{
    const QString file = verifiedPath();
    if (file.isEmpty())
        return std::nullopt;
    // A rich-text snippet fills in its document as it fills in its text.
    std::optional<QVRTFTextReplacer> document;
    if (QVZRSnippetIsRichText(file)) {
        if (const std::optional<QByteArray> rtf = QVZRSnippetRTFAtPath(file); rtf && rtf->size() <= RichTextMaximumSize)
            document = QVRTFTextReplacer::fromRTF(*rtf);
    }
    const QString text = document ? document->text() : QVZRSnippetSourceTextAtPath(file);
    if (text.isNull())
        return std::nullopt;
    QVZRSnippetReplacementObserver observer;
    if (document)
        observer
            = [&document](qsizetype from, qsizetype to, const QString &value) { document->replace(from, to, value); };
    QVZRSnippetExpansion expansion = QVZRExpandSnippetPlaceholders(text, sentText, sources(), observer);
    if (document)
        expansion.richText = document->rtf();
    return expansion;
}

std::optional<QVZRSnippetExpansion> QVZRSnippetItem::expandItems(const QList<std::shared_ptr<QVZRSnippetItem>> &items,
                                                                 const QString &sentText)
{
    std::optional<QVZRSnippetExpansion> joined;
    for (const auto &item : items) {
        const std::optional<QVZRSnippetExpansion> expansion = item->expand(sentText);
        if (!expansion)
            continue;
        if (!joined) {
            joined = QVZRSnippetExpansion{};
            joined->string = QStringLiteral("");
            // The rich form of a snippet read alone. Documents are not joined:
            // each has its own tables of fonts, colours and styles, which the
            // text of another cannot refer to.
            joined->richText = expansion->richText;
        } else {
            joined->richText = QByteArray();
        }
        if (!joined->string.isEmpty())
            joined->string += u'\n';
        if (joined->selectionLocation < 0 && expansion->selectionLocation >= 0) {
            joined->selectionLocation = joined->string.size() + expansion->selectionLocation;
            joined->selectionLength = expansion->selectionLength;
        }
        joined->string += expansion->string;
    }
    return joined;
}

bool QVZRSnippetItem::writeItems(const QList<std::shared_ptr<QVZRSnippetItem>> &items, QVPasteboard &pasteboard,
                                 const QString &sentText, QVZRSnippetExpansion *expansion)
{
    const std::optional<QVZRSnippetExpansion> joined = expandItems(items, sentText);
    if (!joined)
        return false;
    const QVPasteboardWriting writing(pasteboard);
    pasteboard.clearContents();
    if (!joined->richText.isNull())
        pasteboard.setData(joined->richText, QVPasteboardTypeRTF);
    zinnor::setString(pasteboard, joined->string);
    if (expansion)
        *expansion = *joined;
    return true;
}

QVZRActionResponse QVZRSnippetItem::pasteItems(const QList<std::shared_ptr<QVZRSnippetItem>> &items, bool intoSelf,
                                               const QString &sentText)
{
    QVZRClipboardHistory &history = QVZRClipboardHistory::clipboardHistory();
    history.ignoreNextChange();
    const std::optional<QVZRSnippetExpansion> expansion = expandItems(items, sentText);
    if (!expansion) {
        history.dontIgnoreNextChange();
        return QVZRActionResponseFailed;
    }
    const PasteServices paste = services();
    double delay = 0;
    if (intoSelf) {
        if (!paste.pasteIntoSelf || !paste.pasteIntoSelf(expansion->string, expansion->richText))
            return QVZRActionResponseNone;
    } else {
        // The paste path marks its text as transient: the history skips it
        // by its marker, and the flag stays for the user's own next copy.
        history.dontIgnoreNextChange();
        if (!paste.pasteString || !paste.pasteString(expansion->string, expansion->richText, &delay))
            return QVZRActionResponseNone;
    }
    if (expansion->selectionLocation >= 0 && paste.postKey) {
        // Arrow keys move over characters as the user sees them.
        const QString &text = expansion->string;
        const qsizetype selectionEnd = expansion->selectionLocation + expansion->selectionLength;
        const qsizetype after = QVZRGraphemeCount(QStringView(text).mid(selectionEnd));
        const qsizetype selected
            = QVZRGraphemeCount(QStringView(text).mid(expansion->selectionLocation, expansion->selectionLength));
        const auto postArrows = [postKey = paste.postKey, after, selected] {
            for (qsizetype i = 0; i < after; ++i)
                postKey(QVKeyCode::LeftArrow, Qt::NoModifier);
            for (qsizetype i = 0; i < selected; ++i)
                postKey(QVKeyCode::LeftArrow, Qt::ShiftModifier);
        };
        // After the paste key has been typed.
        if (paste.schedule)
            paste.schedule(delay + 0.05, postArrows);
        else
            postArrows();
    }
    return intoSelf ? QVZRActionResponseShowResultItems : QVZRActionResponseDone;
}

QVZRActionResponse QVZRSnippetItem::openItems(const QVZRItemList &items, const std::shared_ptr<QVZRItem> &argument,
                                              QVZRLaunchOptions options)
{
    const QString sentText = argument ? argument->pasteboardString() : QString();
    const bool intoSelf = !argument && (options & QVZRLaunchOptionTextInputOverlay);
    return pasteItems(snippetsOf(items), intoSelf, sentText);
}

QString QVZRSnippetItem::pasteboardString() const
{
    const std::optional<QVZRSnippetExpansion> expansion = expand(QString());
    return expansion ? expansion->string : QString();
}

bool QVZRSnippetItem::writeToPasteboard(QVPasteboard &pasteboard, const QStringList &types) const
{
    Q_UNUSED(types)
    auto self = std::static_pointer_cast<QVZRSnippetItem>(std::const_pointer_cast<QVZRObject>(shared_from_this()));
    return writeItems({self}, pasteboard, QString());
}

QString QVZRSnippetItem::tableDetailsString() const
{
    return localizedCategoryName();
}

QString QVZRSnippetItem::subtitleForDisplayContext(const QVZRDisplayContext *) const
{
    return localizedCategoryName();
}

QString QVZRSnippetItem::iconName(bool) const
{
    return QStringLiteral("SnippetTemplate");
}

bool QVZRSnippetItem::hasChildrenForDisplayContext(const QVZRDisplayContext *, quint64) const
{
    return true;
}

std::shared_ptr<QVZRItem> QVZRSnippetItem::createNewContentAction() const
{
    return QVClassRegistry<QVZRItem>::create<QVZRAddSnippetAction>();
}

std::shared_ptr<QVZRItem> QVZRSnippetItem::sendToArgumentForTargetApplication(const QString &) const
{
    return std::static_pointer_cast<QVZRItem>(std::const_pointer_cast<QVZRObject>(shared_from_this()));
}

QString QVZRSnippetItem::sendToActionNameForSourceItem(const std::shared_ptr<QVZRItem> &, Qt::KeyboardModifiers) const
{
    return QVLocalizedString(QStringLiteral("Open with Snippet “%@”")).replace(QLatin1String("%@"), displayName());
}

QString QVZRSnippetItem::openActionName() const
{
    return QVLocalizedString(QStringLiteral("Insert"));
}

QVZRActionResponse QVZRSnippetItem::openInDisplayContext(const QVZRDisplayContext *,
                                                         const std::shared_ptr<QVZRItem> &argument,
                                                         QVZRLaunchOptions options, QVZRItemList *)
{
    auto self = std::static_pointer_cast<QVZRItem>(shared_from_this());
    return openItems({self}, argument, options);
}

QVZRItemList QVZRSnippetFileItem::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    // The sections of the snippet's text as written: a "+++" line that
    // ends the pasted text starts the next section here.
    const QString text = QVZRSnippetStringAtPath(path());
    if (text.isEmpty())
        return QVZRSnippetItem::children(browseOptions, preferred);
    auto self = std::const_pointer_cast<QVZRObject>(shared_from_this());
    const QStringList sections = QVZRSnippetSectionsSeparatedByPlusLines(text);
    if (sections.size() == 1)
        return QVZRItemFactories::itemsFromLinesOfString(sections.first(), self);
    QVZRItemList items;
    for (const QString &section : sections)
        items.append(QVZRItemFactories::itemWithString(section, self));
    return items;
}

} // namespace zinnor
