// The tags the user has defined for files, in the user's order, with each
// tag's colour label (0 to 7), for the tag items and groups and the tags
// rule; it announces changes so that tag items follow the user's settings
// without a relaunch. Main thread only.
//
// This desktop keeps no store of defined tags, so there are no names, no
// labels and nothing to watch. Reading a store goes through a replaceable
// reader (none by default); every re-read compares with what is known and
// announces only a change: QVFinderTagsPreferencesDidChangeNotification
// (object: the shared instance), after the signals tagColorLabelsChanged()
// and tagNamesChanged() of what changed, in that order.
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

inline const QString QVFinderTagsPreferencesDidChangeNotification
    = QStringLiteral("QVFinderTagsPreferencesDidChangeNotification");

class QVFinderTagsPreferences : public QObject,
                                public QVShared<QVFinderTagsPreferences>,
                                public QVFileSystemEventStreamDelegate
{
    Q_OBJECT
public:
    // Reads the tag dictionary from a store: under "FinderTags" an array of
    // entries, each a dictionary with the name "n" and the colour label
    // "l". An empty dictionary when there is no store or it cannot be read.
    using TagDictionaryReader = std::function<QVariantMap()>;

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

signals:
    void tagColorLabelsChanged();
    void tagNamesChanged();

private:
    friend class QVShared<QVFinderTagsPreferences>;
    QVFinderTagsPreferences() = default;
    void initSharedInstance() override;
    void updateTagColorLabels(bool sendNotification);

    TagDictionaryReader m_reader;
    QStringList m_tagNames;
    QMap<QString, quint64> m_tagColorLabels;
    // One stream per watched file of the store; none while there is no store.
    std::vector<std::shared_ptr<QVFileSystemEventStream>> m_eventStreams;
};
