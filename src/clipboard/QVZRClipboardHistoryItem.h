// One entry of the clipboard history: a snapshot of what the clipboard held
// at a copy, the fingerprint that decides which entries are the same, the
// title, details and icon kind chosen from the content, the application that
// copied it, the time, and (for files, URLs and text) the item the content
// stands for, to which most item behaviour is handed. The history store
// makes entries from the general clipboard, keeps them in its cache file,
// merges them for ReriZazer and writes them back; the main window lists and
// opens them.
//
// Entries carry the history's private marker type when the history itself
// wrote the clipboard ("local"), and content marked "ignore", transient or
// secret (password managers' concealed and KDE's password hint) never makes
// an entry; a secret makes none even when it carries the marker.
#pragma once

#include "QVPasteboard.h"
#include "QVTimestamp.h"
#include "QVZRNamedItem.h"

#include <QImage>
#include <QVariantMap>

namespace zinnor {

class QVZRClipboardHistoryItem : public QVZRNamedItem
{
public:
    // The usage-statistics feature the class counts, whatever its rule.
    QString featureKey() const override { return QStringLiteral("ClipboardHistory"); }
    // The values of a new entry (the designated initialiser's arguments).
    struct Fields
    {
        QString identifier;
        QString name;
        QVPasteboardSnapshot snapshot;
        QVariantMap fingerprint;
        QString marker;
        QString contentDetails;
        QString details;
        QString originator;
        QVTimestamp timestamp;
        bool dimmedTitle = false;
        QImage image;
        QString iconName;
        std::shared_ptr<QVZRItem> representedItem;
        // An entry read back from the history's cache: the item the snapshot
        // stands for is made, and the stored thumbnail (PNG) decoded, only
        // when first asked for.
        bool representedItemFromSnapshot = false;
        QByteArray storedImage;
    };

    explicit QVZRClipboardHistoryItem(const QString &name = QString());
    static std::shared_ptr<QVZRClipboardHistoryItem> itemWithFields(Fields fields);
    // The entry of the pasteboard's contents, or null for content that is
    // not recorded (marked "ignore", transient, secret, empty, too large, or
    // unreadable rich text).
    static std::shared_ptr<QVZRClipboardHistoryItem> itemWithPasteboard(const QVPasteboard &pasteboard,
                                                                        const QString &originator);
    // The stored form (a property-list dictionary) and back; null for a
    // malformed value.
    QVariantMap encoded() const;
    static std::shared_ptr<QVZRClipboardHistoryItem> decoded(const QVariant &value);

    static QString staticClassName() { return QStringLiteral("QVZRClipboardHistoryItem"); }
    QString className() const override { return staticClassName(); }

    // The private marker type ("<reverse-DNS prefix>.ClipboardHistory") and
    // its MIME type.
    static QString markerType();
    static QString markerMimeType();
    // The pasteboard types whose presence keeps content out of the history.
    static QStringList ignoredTypes();

    const QString &contentDetails() const { return m_contentDetails; }
    const QString &details() const { return m_details; }
    const QString &marker() const { return m_marker; }
    const QImage &image() const;
    bool dimmedTitle() const { return m_dimmedTitle; }
    const QVPasteboardSnapshot &snapshot() const { return m_snapshot; }
    const QVariantMap &fingerprint() const { return m_fingerprint; }
    const std::shared_ptr<QVZRItem> &representedItem() const;
    quint64 runtimeID() const { return m_runtimeID; }
    const QString &originator() const { return m_originator; }
    QVTimestamp timestamp() const { return m_timestamp; }
    void setTimestamp(QVTimestamp timestamp) { m_timestamp = timestamp; }
    // The timestamp becomes now.
    void touch();
    // -1 when this entry is newer, 1 when older, 0 when equal.
    int compareTimestampDescending(const QVZRClipboardHistoryItem &other) const;

    // The merged entry of this (earlier) and the later one, or null when
    // their contents cannot be joined.
    std::shared_ptr<QVZRClipboardHistoryItem> itemByAppendingItem(const QVZRClipboardHistoryItem &later) const;

    std::shared_ptr<QVPasteboard> restoredPasteboard() const;
    // Clears the general clipboard and writes the snapshot (only the listed
    // pasteboard types when some are given) with the marker.
    void restoreGeneralPasteboardWithTypes(const QStringList &types, const QString &marker) const;
    void restoreGeneralPasteboardWithTypes(const QStringList &types) const
    {
        restoreGeneralPasteboardWithTypes(types, QStringLiteral("local"));
    }

    // Scaled to fit 32 × 32 keeping its aspect ratio.
    static QImage thumbnailFromImage(const QImage &image);
    // The folder of the preview files, removed with its files.
    static void emptyQuickLookCache();
    static QString quickLookFolder();

    // Item model.
    bool isEqual(const QVZRItem &other) const override;
    size_t hash() const override;
    QString categoryName() const override { return QStringLiteral("Clipboard Object"); }
    bool shouldRegisterHabits() const override { return false; }
    bool shouldAddToRecentItems() const override { return false; }
    QString searchPrefix() const override { return m_originator; }
    QUrl URL() const override;
    QString path() const override;
    QStringList paths() const override;
    QString itemType() const override;
    bool acceptsArgument(const std::shared_ptr<QVZRItem> &argument) const override;
    bool hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const override;
    bool hasDescendants() const override;
    // What the represented item answers, else the plain item's answer.
    QString showChildrenActionName() const override;
    QVZRItemList infoItems() const override;
    QVZRItemList preferredSendToTargetItems() const override;
    QVZRItemList children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const override;
    QString iconName(bool highlighted) const override;
    QVZRSpaceKeyAction spaceKeyActionForChildren(bool hasChildren,
                                                 const QVZRTextInputHandler *textInputHandler) const override;
    QString subtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    QString itemListSubtitleForDisplayContext(const QVZRDisplayContext *context,
                                              QVRange *emphasizedRange) const override;
    QString itemListLabeledExtraDetailsForDisplayContext(const QVZRDisplayContext *context,
                                                         QVRange *deemphasizedRange) const override;
    QString pasteboardString() const override;
    bool providesPasteboardDataForType(const QString &type) const override;
    bool writeToPasteboard(QVPasteboard &pasteboard, const QStringList &types) const override;
    QString copyActionSubject() const override { return QStringLiteral(""); }
    QList<QUrl> quickLookURLs() const override;
    QString openActionName() const override;
    QString optionOpenActionName() const override;
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;

private:
    void setFields(Fields fields);
    QString openActionTitle(bool plain) const;

    QString m_contentDetails;
    QString m_details;
    QString m_iconName;
    QString m_marker;
    // Made on first use for entries read from the cache (a history of
    // thousands loads at Zinnor's start; few are ever shown).
    mutable QImage m_image;
    mutable QByteArray m_storedImage;
    bool m_dimmedTitle = false;
    QVPasteboardSnapshot m_snapshot;
    QVariantMap m_fingerprint;
    mutable std::shared_ptr<QVZRItem> m_representedItem;
    mutable bool m_representedItemPending = false;
    quint64 m_runtimeID = 0;
    QString m_originator;
    QVTimestamp m_timestamp;
};

} // namespace zinnor
