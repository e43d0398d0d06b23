/*
 * Turns a tag dictionary into an ordered list of names and a map from name to label, and answers
 * label and colour queries from those two members. updateTagColorLabels() fills both from whatever
 * m_reader returns; start-up and a change of reader run it silently, while a file event runs it
 * with announcing on. Queries do not touch the store, so they give the state of the last read. The
 * store's reader is installed before its stream starts, so an event finds it in place.
 */
#include "QVFileTagSettings.h"

#include "QVFileSystemEventStream.h"
#include "QVSystemLogging.h"
#include "QVZRApplicationSupport.h"

#include <array>

namespace zinnor {

namespace {

// The colours of the labels 0 to 7. Label 0 means "no colour".
constexpr std::array<QRgb, QVFileTagSettings::MaximumColorLabel + 1> LabelColors = {
    0x00000000, // none
    0xff8a8a8e, // grey
    0xff4caf50, // green
    0xff9c5fc4, // purple
    0xff3d85e0, // blue
    0xfff2c200, // yellow
    0xffe0443e, // red
    0xfff08c1e, // orange
};

// A stored label; what is not a non-negative number counts as no colour.
quint64 colorLabelFromValue(const QVariant &value)
{
    bool ok = false;
    const qint64 label = value.toLongLong(&ok);
    return ok && label > 0 ? quint64(label) : 0;
}

} // namespace

QVFileTagSettingsAnnouncements &QVFileTagSettings::announcements()
{
    // Lives until the process ends, like the preferences.
    static auto *announcements = new QVFileTagSettingsAnnouncements;
    return *announcements;
}

void QVFileTagSettings::initSharedInstance()
{
    QVShared<QVFileTagSettings>::initSharedInstance();
    // False can also come after the reader was installed, when the watch fails; this read then
    // repeats the first one, just as silently. Without a support folder there is no reader yet,
    // and both members stay empty.
    if (!useSupportFolderStore())
        updateTagColorLabels(false);
}

QVariantMap QVFileTagSettings::defaultTagDictionary()
{
    static const char *const names[] = {"Gray", "Green", "Purple", "Blue", "Yellow", "Red", "Orange"};
    QVariantList entries;
    for (qint64 label = 1; const char *name : names)
        entries.append(QVariantMap{{QStringLiteral("n"), QString::fromLatin1(name)}, {QStringLiteral("l"), label++}});
    return {{QStringLiteral("FinderTags"), entries}};
}

bool QVFileTagSettings::useSupportFolderStore()
{
    const QString path = QVZRApplicationSupportPath(storeFileName());
    if (path.isNull())
        return false;
    // An unreadable store is moved aside by the reading, so the defaults stand
    // until the user writes a new one.
    setTagDictionaryReader([] {
        const QVariant store = QVZRReadApplicationSupportFile(storeFileName(), QMetaType::QVariantMap);
        // Only an invalid result brings the defaults: a valid dictionary without entries gives no
        // tags at all.
        return store.isValid() ? store.toMap() : defaultTagDictionary();
    });
    // A repeated call lets go of the earlier stream before it makes the new one, so streams do not
    // pile up.
    m_eventStreams.clear();
    auto stream = QVFileSystemEventStream::streamForPath(path);
    stream->setIncludeFileEvents(true);
    stream->setLatency(0.2);
    stream->setDelegate(this);
    if (!stream->start()) {
        qCWarning(lcSystem, "Could not watch the tags file %s", qUtf8Printable(path));
        return false;
    }
    m_eventStreams.push_back(std::move(stream));
    return true;
}

std::optional<quint64> QVFileTagSettings::colorLabelForTagName(const QString &name) const
{
    const auto found = m_tagColorLabels.constFind(name);
    // Keeps an unknown tag apart from a known one without colour, whose stored label is 0.
    if (found == m_tagColorLabels.cend())
        return std::nullopt;
    return *found;
}

QColor QVFileTagSettings::colorForTagName(const QString &name) const
{
    return colorForLabel(name.isNull() ? 0 : colorLabelForTagName(name).value_or(0));
}

QColor QVFileTagSettings::colorForLabel(quint64 label)
{
    // The cap keeps the index inside the table: label 12 reads entry 7, orange.
    return QColor::fromRgba(LabelColors[std::min(label, MaximumColorLabel)]);
}

void QVFileTagSettings::fileSystemEventStream(QVFileSystemEventStream &, const QVFileSystemEvent &)
{
    updateTagColorLabels(true);
}

void QVFileTagSettings::setTagDictionaryReader(TagDictionaryReader reader)
{
    m_reader = std::move(reader);
    updateTagColorLabels(false);
}

void QVFileTagSettings::updateTagColorLabels(bool sendNotification)
{
    const QVariantMap dictionary = m_reader ? m_reader() : QVariantMap();
    QStringList names;
    QMap<QString, quint64> labels;
    for (const QVariant &entry : dictionary.value(QStringLiteral("FinderTags")).toList()) {
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap tag = entry.toMap();
        const QVariant name = tag.value(QStringLiteral("n"));
        if (name.typeId() != QMetaType::QString)
            continue;
        names.append(name.toString());
        // For a name listed twice, say with labels 2 and then 5, the map keeps 5 while the list
        // keeps both names.
        labels.insert(name.toString(), colorLabelFromValue(tag.value(QStringLiteral("l"))));
    }

    // The list compares in order, so swapping two tags changes the names but not the labels.
    const bool namesDiffer = names != m_tagNames;
    const bool labelsDiffer = labels != m_tagColorLabels;
    if (namesDiffer)
        m_tagNames = names;
    if (labelsDiffer)
        m_tagColorLabels = labels;
    // Both members are up to date by now, so a silent read still sets what the next one compares
    // with, and slots called below see the new tags.
    if (!sendNotification || !(namesDiffer || labelsDiffer))
        return;
    if (labelsDiffer)
        emit tagColorLabelsChanged();
    if (namesDiffer)
        emit tagNamesChanged();
    emit announcements().didChange(this);
}

} // namespace zinnor

#include "moc_QVFileTagSettings.cpp"
