// The shared source of the small icons that the launcher shows for files,
// file types and icon identifiers. Items, indexing rules, script actions and
// clipboard entries ask it for their icons.
//
// File icons are kept in two tables, by file type and by path (only kinds
// whose icon differs from file to file are kept by path: volumes,
// applications, scripts, special folders, settings panes, app extensions).
// With the user default "CacheFileIcons" on they are loaded from and saved to
// the cache "Icons" (QVCacheManager: {"cacheByType", "cacheByPath",
// "version": 2}, images as PNG data); with it off nothing is stored, and no
// cache file is read or written. Identifier icons live in a table of their
// own for the life of the process.
//
// An icon identifier is the string by which item properties, script output
// and action bundles name an icon; these rules are its only definition:
// - "data:…": a data URL (RFC 2397), decoded at its own size. No other URL
//   is ever loaded.
// - an identifier that begins with an emoji (as QVEmoji.h tells them): that
//   emoji.
// - "character:<c>[?font=<family>]": the first character of the rest in the
//   font (percent-encoded family name; a family stands in for a PostScript
//   name), bordered, as QVEmoji.h draws character images; an emoji is drawn as
//   one. "character:?" is the question mark, and "character:??…" the
//   question mark followed by the query.
// - "font-awesome:<name>": a glyph of the Font Awesome font, by identifier
//   ("star" or "fa-star") or as the glyph character itself.
// - "<bundle part>[:<resource>]": an absolute path ("~" expanded) to a
//   bundle (an application's desktop entry counts as one) or an image file,
//   or an application's identifier (its desktop file id) with a dot in it;
//   with a resource name, that image resource of the bundle, else the
//   bundle's own icon. When no bundle is found, the bundle part as written
//   names the image: a resource of the resource bundle, then a named image (the
//   program's resources, then the icon theme).
//
// Threads: every operation may be called from any thread. The tables are
// read and written under the provider's lock; the icons themselves are made
// without holding it, on the main thread (the icon theme belongs to the GUI
// thread): another thread's request waits there for the main thread
// (QVIconTheme::onMainThread). When the main thread does not answer in time
// the caller gets a transparent placeholder (file icons) or no icon
// (identifiers), and nothing is stored, so the next request tries again.
// Notes of a changed cache go to the main thread, and the save works on
// copies of the tables.
#pragma once

#include "QVCacheManager.h"
#include "QVIconImage.h"
#include "QVSingleton.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace zinnor {

class QVBundle;

class QVIconProvider : public QVShared<QVIconProvider>, public QVCacheOwner
{
public:
    static inline const QString CacheName = QStringLiteral("Icons");
    static constexpr qint64 CacheVersion = 2;

    // The icon of the file at the path (its type taken from the hint when
    // given), or of the file type given as hint when there is no path.
    QVIconImage iconForFile(const QString &path, const QString &typeHint = QString());
    // Makes the icon of the path again, bypassing the tables, and stores it;
    // a change is noted only when the new icon differs.
    void refreshIconForFile(const QString &path);

    // The icon of an identifier, or a null icon; plain image names are looked
    // up in the resource bundle (or the given one) first.
    QVIconImage iconForIdentifier(const QString &identifier);
    QVIconImage iconForIdentifier(const QString &identifier, const std::shared_ptr<QVBundle> &resourceBundle);

    static bool isCharacterIconIdentifier(const QString &string);
    // "character:<character>[?font=<percent-encoded family>]"; null for a
    // null or empty character. A character that already begins with
    // "character:" is taken as it is; a font name, also an empty one, is
    // appended.
    static QString identifierForCharacterIconWithCharacter(const QString &character,
                                                           const QString &fontName = QString());
    // What a "character:" identifier draws: the character and the font
    // family (null when none is named).
    struct CharacterIcon
    {
        QString character;
        QString fontName;
    };
    static CharacterIcon characterIconOfIdentifier(const QString &identifier);

    // The data of the cache "Icons", from copies of the two tables; null
    // while the tables are absent. The cache manager asks for it when a
    // delayed save is due.
    QVariant provideDataForCacheNamed(const QString &name) override;

    // Forgets the tables and the identifier icons, as at a launch. For tests.
    void resetForTesting();

protected:
    using Table = QHash<QString, QVIconImage>;
    // Applied to every freshly made file icon before it is stored and returned.
    using Filter = std::function<QVIconImage(const QVIconImage &)>;

    void initSharedInstance() override;

    // The inner look-ups, called with the lock held (the locker is released
    // while an icon is made). The tables may be absent (null): nothing is
    // then stored in them.
    QVIconImage iconForFile(const QString &path, const QString &typeHint, const Filter &filter, Table *byType,
                            Table *byPath, bool refresh, QMutexLocker<QMutex> &locker);
    QVIconImage iconForFileType(const QString &fileType, const Filter &filter, Table *cache, bool refresh,
                                QMutexLocker<QMutex> &locker);
    // Stores the icon under the key (see the .cpp) and returns it.
    QVIconImage writeIcon(const QVIconImage &icon, Table *cache, const QString &key,
                          const std::optional<QVIconImage> &currentIcon);
    // The identifier schemes; a null icon when none resolves.
    QVIconImage makeIconForIdentifier(const QString &identifier, const std::shared_ptr<QVBundle> &resourceBundle);

private:
    static bool cachesFileIcons();
    void loadTablesIfNeeded();
    void noteCacheChanged();
    bool hasIconOfItsOwn(const QString &path, const QString &fileType) const;
    static QVIconImage smallIconFilter(const QVIconImage &icon);
    // The small transparent icon given when the main thread did not answer.
    static QVIconImage placeholderIcon();
    // Makes an icon on the main thread with the lock released; nothing when
    // the main thread did not answer.
    static std::optional<QVIconImage> makeUnlocked(QMutexLocker<QMutex> &locker,
                                                   const std::function<QVIconImage()> &make);

    QMutex m_lock; // the tables
    std::optional<Table> m_iconCacheByType; // absent until the first look-up with caching on
    std::optional<Table> m_iconCacheByPath;

    QMutex m_identifierLock;
    QHash<QString, QVIconImage> m_identifierIcons; // never emptied, never saved
};

} // namespace zinnor
