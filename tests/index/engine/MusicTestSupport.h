// Records of the music library built by the tests, and a fixture with a
// music rule of the configuration that takes built tracks and groups as one
// scan or scans a folder of test-made files.
#pragma once

#include "EngineTestSupport.h"
#include "QVUserDefaults.h"
#include "QVZRAlbum.h"
#include "QVZRDisplayContext.h"
#include "QVZRMusicRule.h"
#include "QVZRMusicScanner.h"
#include "QVZRPlaylist.h"
#include "QVZRTrackGroup.h"

#include <QTemporaryDir>

namespace zinnor {

// The values of one record, with defaults so that a test names just those it cares about.
// Designated initializers have to follow the order of declaration, so moving a field breaks the
// calls that name it.
struct TrackRecord
{
    quint64 id = 0;
    QString title;
    quint64 disc = 0;
    quint64 track = 0;
    quint64 rating = 0;
    quint64 seconds = 0;
    QString path;
    int mediaKind = QVMusicMediaKindSong;
    int locationType = QVMusicLocationFile;
};

inline QVMusicMediaItemPointer makeRecord(const TrackRecord &values)
{
    auto record = std::make_shared<QVMusicMediaItem>();
    record->persistentID = values.id;
    record->setTitle(values.title);
    record->discNumber = values.disc;
    record->trackNumber = values.track;
    record->rating = values.rating;
    // The record counts in milliseconds: 3 seconds become 3000.
    record->totalTimeMilliseconds = values.seconds * 1000;
    record->mediaKind = values.mediaKind;
    record->locationType = values.locationType;
    // Without a path one is made from the number, so id 6 gives /music/6.wav. The file need not
    // exist for a record to be built.
    const QString path = values.path.isEmpty() ? QStringLiteral("/music/%1.wav").arg(values.id) : values.path;
    record->setLocation(values.locationType == QVMusicLocationFile ? QUrl::fromLocalFile(path) : QUrl(path));
    return record;
}

// The base fixture is set up first, then the rule's class is registered and the rule added, and it
// is pointed at a music folder inside the temporary one. Tests either build items with track() and
// group() or write files and call scanFolder(). Either way they look at the result through the
// rule.
class MusicTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        QVZRModelObject::registerModelClass<QVZRMusicRule, QVZRIndexingRule>(
            QVZRModelObject::factoryOf<QVZRMusicRule>(), QVZRMusicRule::migrateProperties);
        rule = addRule<QVZRMusicRule>({{QStringLiteral("enabled"), true}});
        music = folder.filePath(QStringLiteral("Music"));
        QDir().mkpath(music);
        rule->setMusicFolderForTesting(music);
    }
    void TearDown() override
    {
        // The preferences are shared by the process and outlive the fixture, so the keys that
        // tests set are removed whether or not they were used.
        QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("SongPlaybackMode"));
        QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("SortTracksByRating"));
        EngineTest::TearDown();
    }

    std::shared_ptr<QVZRTrackItem> track(const TrackRecord &values)
    {
        return QVZRTrackItem::trackWithParent(rule, makeRecord(values), false);
    }
    // The name is passed twice to the item's creation, so groups of one type in a test need
    // different names to be told apart.
    template<class Group> std::shared_ptr<Group> group(const QString &name, quint64 count = 0)
    {
        auto made = QVZRItem::create<Group>(rule, name, name);
        made->setNumberOfItems(count);
        return made;
    }
    static QVZRSharedArtistList artists(const QVZRArtistList &list)
    {
        return std::make_shared<const QVZRArtistList>(list);
    }
    // Scans the music folder with the rule's scanner and gives the rule the
    // result.
    bool scanFolder()
    {
        // Sets the folder again, so a scan starts from this one even if the test had chosen
        // another.
        rule->setMusicFolderForTesting(music);
        const auto scanner = QVZRIndexScannerBase::make<QVZRMusicScanner>(rule);
        // On failure the rule is handed nothing from this scanner.
        if (!scanner->scanItems(nullptr, false, nullptr, nullptr))
            return false;
        rule->takeItemsFromScanner(scanner.get());
        return true;
    }
    // Every item of the rule, visible or not.
    QVZRItemList allItems() const { return rule->items() + rule->invisibleItems(); }
    // The cast also accepts derived classes, so asking for a base type returns its subclasses too.
    // The order is that of allItems(), visible items first.
    template<class T> QList<std::shared_ptr<T>> itemsOf() const
    {
        QList<std::shared_ptr<T>> found;
        for (const auto &item : allItems()) {
            if (auto typed = std::dynamic_pointer_cast<T>(item))
                found.append(typed);
        }
        return found;
    }
    // Returns the first match, or null when there is none, so a test checks the result before
    // using it. Where several items share a name, a visible one wins.
    template<class T> std::shared_ptr<T> named(const QString &name) const
    {
        for (const auto &item : itemsOf<T>()) {
            if (item->originalName() == name)
                return item;
        }
        return nullptr;
    }
    static QStringList titles(const QVZRItemList &items, const std::shared_ptr<QVZRItem> &parent = nullptr)
    {
        // The context is passed on only when there is a parent; otherwise the titles are asked for
        // without one.
        const QVZRDisplayContext context(parent, 0);
        QStringList names;
        for (const auto &item : items)
            names.append(item->itemListTitleForDisplayContext(parent ? &context : nullptr, 0));
        return names;
    }

    // Deletes its directory when the fixture is destroyed, and the music folder with it.
    QTemporaryDir folder;
    QString music;
    std::shared_ptr<QVZRMusicRule> rule;
};

} // namespace zinnor
