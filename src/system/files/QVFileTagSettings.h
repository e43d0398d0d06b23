// The tags the user has defined for files, in the user's order, with each
// tag's colour label (0 to 7), for the tag items and groups and the tags
// rule; it announces changes so that tag items follow the user's settings
// without a relaunch. Main thread only.
//
// The store is "Tags.plist" in the support folder: under "FinderTags" an
// array of entries, each a dictionary with the name "n" and the colour label
// "l". While the file is absent the seven coloured tags stand (Gray 1,
// Green 2, Purple 3, Blue 4, Yellow 5, Red 6, Orange 7); a file that is no
// such property list is moved aside and the seven stand again. The file is
// watched, so an edit takes effect at once. Reading a store goes through a
// replaceable reader (tests give their own); every re-read compares with
// what is known and announces only a change: the signals
// tagColorLabelsChanged() and tagNamesChanged() of what changed, then
// announcements().didChange(), in that order. The preferences are made on
// first use, after views that show tags: those follow announcements().
#pragma once

#include "QVFileSystemEventStreamDelegate.h"
#include "QVSingleton.h"

#include <QColor>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zinnor {

class QVFileTagSettings;

// Tells of the changes of the tags without making the preferences.
class QVFileTagSettingsAnnouncements : public QObject
{
    Q_OBJECT
signals:
    // After the preferences' own signals of a change.
    void didChange(QVFileTagSettings *preferences);
};

class QVFileTagSettings : public QObject, public QVShared<QVFileTagSettings>, public QVFileSystemEventStreamDelegate
{
    Q_OBJECT
public:
    // Reads the tag dictionary from a store: under "FinderTags" an array of
    // entries, each a dictionary with the name "n" and the colour label
    // "l". An empty dictionary when there is no store or it cannot be read.
    using TagDictionaryReader = std::function<QVariantMap()>;

    // Where the changes are told, whether the preferences exist yet or not.
    static QVFileTagSettingsAnnouncements &announcements();

    // The highest colour label; higher ones are shown in its colour.
    static constexpr quint64 MaximumColorLabel = 7;

    // The tag names in the store's order.
    const QStringList &tagNames() const { return m_tagNames; }
    // Tag name → colour label, as stored.
    const QMap<QString, quint64> &tagColorLabels() const { return m_tagColorLabels; }
    // The label of a tag; none for a tag that is not in the list.
    std::optional<quint64> colorLabelForTagName(const QString &name) const;
    // The colour of a tag's label, capped at 7; a null name or one not in the
    // list gets the colour of label 0.
    QColor colorForTagName(const QString &name) const;
    // The colour of a label: none (transparent), grey, green, purple, blue,
    // yellow, red, orange for 0 to 7; higher labels get the colour of 7.
    static QColor colorForLabel(quint64 label);

    // A store file changed: read it again and announce what changed.
    void fileSystemEventStream(QVFileSystemEventStream &stream, const QVFileSystemEvent &event) override;

    // Reads through the reader from now on (null: no store). The read it
    // makes at once announces nothing, like the first read at start-up.
    void setTagDictionaryReader(TagDictionaryReader reader);
    // Reads and watches "Tags.plist" of the support folder from now on (what
    // the shared instance does when it is made). False without a support
    // folder or when the file cannot be watched.
    bool useSupportFolderStore();
    // The store's name in the support folder.
    static QString storeFileName() { return QStringLiteral("Tags.plist"); }
    // The dictionary of the seven coloured tags that stand without a store.
    static QVariantMap defaultTagDictionary();

signals:
    void tagColorLabelsChanged();
    void tagNamesChanged();

private:
    friend class QVShared<QVFileTagSettings>;
    QVFileTagSettings() = default;
    void initSharedInstance() override;
    void updateTagColorLabels(bool sendNotification);

    TagDictionaryReader m_reader;
    QStringList m_tagNames;
    QMap<QString, quint64> m_tagColorLabels;
    // One stream per watched file of the store; none while there is no store.
    std::vector<std::shared_ptr<QVFileSystemEventStream>> m_eventStreams;
};

} // namespace zinnor
