/*
 * Answers for the photo rule in three areas: where the photos lie, which categories it shows when
 * browsed, and which kinds of item are switched on. QVPhotoLibrary decides availability, the
 * observed path and the associated application, so no path is kept here. The three include flags
 * are reached by key from the inspector and by setter from code, and both ways of writing end in
 * changeValue().
 */
#include "QVZRPhotoRule.h"

#include "QVLocalization.h"
#include "QVPhotoLibrary.h"
#include "QVZRCategoriesRule.h"
#include "QVZRConfiguration.h"
#include "QVZRItemGroup.h"

namespace zinnor {

namespace {

// These strings are at once the inspector's key paths and the keys that valueForKey() and
// setValueForKey() compare, so a changed string must still match the stored one.
const QString IncludeEventsKey = QStringLiteral("includeEvents");
const QString IncludePhotoAlbumsKey = QStringLiteral("includeAlbums");
const QString IncludePhotosKey = QStringLiteral("includePhotos");

} // namespace

QString QVZRPhotoRule::ruleIconName(const QVariant &variant) const
{
    Q_UNUSED(variant)
    return QStringLiteral("PhotoLibrary");
}

QString QVZRPhotoRule::associatedApplication() const
{
    // Names an application only when the source in use is the photo manager's own database; a
    // plain pictures folder belongs to none.
    return QVPhotoLibrary::sourcePath() == QVPhotoLibrary::photoManagerDatabasePath()
        ? QStringLiteral("org.gnome.Shotwell")
        : QString();
}

bool QVZRPhotoRule::isAvailable() const
{
    return QVPhotoLibrary::isAvailable();
}

QStringList QVZRPhotoRule::observedPaths() const
{
    const QString source = QVPhotoLibrary::sourcePath();
    // A null source becomes an empty list, not a list holding a null path, since a non-empty list
    // is what leads to a path observer.
    return source.isNull() ? QStringList() : QStringList{source};
}

QVariantList QVZRPhotoRule::inspectorUIConfiguration() const
{
    const QString table = localizationTable();
    // Titles and key paths are two parallel lists: the first title belongs to the first key, so a
    // new check box needs an entry in both at the same position.
    return {QVariantMap{
        {QStringLiteral("QVZRInspector_CheckboxMatrixTitles"),
         QVariantList{QVLocalizedStringFromTable(QStringLiteral("Include Events"), table),
                      QVLocalizedStringFromTable(QStringLiteral("Include Photo Albums"), table),
                      QVLocalizedStringFromTable(QStringLiteral("Include Photos"), table)}},
        {QStringLiteral("QVZRInspector_CheckboxMatrixKeyPaths"),
         QVariantList{IncludeEventsKey, IncludePhotoAlbumsKey, IncludePhotosKey}},
    }};
}

QVZRItemList QVZRPhotoRule::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    if (browseOptions & 0x20)
        return QVZRIndexingRule::children(browseOptions, preferred);
    QVZRItemList children;
    const auto configuration = std::dynamic_pointer_cast<QVZRConfiguration>(QVZRIndexingRule::configuration());
    // Without a configuration, or without a categories rule in it, the list stays empty.
    if (const std::shared_ptr<QVZRCategoriesRule> categories = configuration ? configuration->categoriesRule() : nullptr) {
        for (const char *name : {"Photo Event", "Photo Album", "Photo"})
            categories->addNonEmptyCategoryWithName(QString::fromLatin1(name), children);
    }
    // A single category would be a needless level, so its members take its place: with photos but
    // no events or albums, the photos are listed directly.
    if (children.size() == 1)
        return children.constFirst()->children(0);
    return children;
}

QVariant QVZRPhotoRule::valueForKey(const QString &key) const
{
    if (key == IncludeEventsKey)
        return m_includeEvents;
    if (key == IncludePhotoAlbumsKey)
        return m_includeAlbums;
    if (key == IncludePhotosKey)
        return m_includePhotos;
    return QVZRIndexingRule::valueForKey(key);
}

void QVZRPhotoRule::setValueForKey(const QVariant &value, const QString &key)
{
    if (key == IncludeEventsKey)
        setIncludeEvents(value.toBool());
    else if (key == IncludePhotoAlbumsKey)
        setIncludeAlbums(value.toBool());
    else if (key == IncludePhotosKey)
        setIncludePhotos(value.toBool());
    else
        QVZRIndexingRule::setValueForKey(value, key);
}

void QVZRPhotoRule::setIncludeEvents(bool include)
{
    changeValue(m_includeEvents, include, IncludeEventsKey);
}

void QVZRPhotoRule::setIncludeAlbums(bool include)
{
    changeValue(m_includeAlbums, include, IncludePhotoAlbumsKey);
}

void QVZRPhotoRule::setIncludePhotos(bool include)
{
    changeValue(m_includePhotos, include, IncludePhotosKey);
}

} // namespace zinnor
