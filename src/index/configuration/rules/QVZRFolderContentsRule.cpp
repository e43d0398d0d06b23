#include "QVZRFolderContentsRule.h"

#include "QVFileType.h"
#include "QVIconProvider.h"
#include "QVLocalization.h"
#include "QVPathExtensions.h"
#include "QVStringFormat.h"
#include "QVUserFolders.h"
#include "QVZRConfiguration.h"
#include "QVZRPathItem.h"
#include "QVZRTypeCollection.h"

#include <QDir>

namespace zinnor {

namespace {

const QString SubfolderLevelsKey = QStringLiteral("subfolderLevels");
const QString SearchFilePackageContentsKey = QStringLiteral("searchFilePackageContents");
const QString ExcludeAliasesKey = QStringLiteral("excludeAliases");
const QString TypeCollectionIdentifierKey = QStringLiteral("typeCollectionIdentifier");
const QString SkipQualifiersKey = QStringLiteral("skipQualifiers");
const QString ExcludeQualifiersKey = QStringLiteral("excludeQualifiers");

// The user folder; null when the desktop sets none apart from the home
// folder (a folder that is the home folder itself is no user folder of its
// own).
QString userFolder(QVUserFolders::Folder which)
{
    const QString folder = QVUserFolders::path(which);
    if (folder.isEmpty() || folder == QDir::cleanPath(QDir::homePath()))
        return QString();
    return folder;
}

QString qualifierInfo(qsizetype count)
{
    const QString table = QStringLiteral("FolderContentsRuleInspector");
    if (count == 0)
        return QVLocalizedStringFromTable(QStringLiteral("No rules defined"), table);
    const QString format = QVLocalizedStringFromTable(
        count == 1 ? QStringLiteral("%lu rule defined") : QStringLiteral("%lu rules defined"), table);
    return QVStringWithFormat(format, {qint64(count)});
}

QStringList stringList(const QVariant &value)
{
    return value.toStringList();
}

} // namespace

qint64 QVZRFolderContentsRule::comparingPrecedence() const
{
    return path().startsWith(QDir::homePath()) ? 18 : 17;
}

QVImage QVZRFolderContentsRule::ruleIcon(const QVariant &variant) const
{
    Q_UNUSED(variant)
    return QVIconProvider::sharedInstance().iconForFile(path()).toImage();
}

std::shared_ptr<QVZRItem> QVZRFolderContentsRule::createRuleItem()
{
    return pathRuleItem(shared_from_this(), path(), QVFileTypeFolder);
}

QString QVZRFolderContentsRule::ruleDescription() const
{
    if (QDir::cleanPath(path()) == QDir::cleanPath(QDir::homePath()))
        return QVLocalizedStringFromTable(QStringLiteral("FolderContentsRuleDescriptionHomeFolder"),
                                          localizationTable());
    return QVStringWithFormat(
        QVLocalizedStringFromTable(QStringLiteral("FolderContentsRuleDescriptionFormat %@"), localizationTable()),
        {displayNameAtPath(path())});
}

QString QVZRFolderContentsRule::localizedInvalidityInfo() const
{
    return QVStringWithFormat(
        QVLocalizedStringFromTable(QStringLiteral("FolderContentsRuleInvalidityInfoFormat %@"), localizationTable()),
        {stringByAbbreviatingWithTildeInPath(path())});
}

QVariantMap QVZRFolderContentsRule::legacyKeyMigrationDictionary() const
{
    return {{QStringLiteral("skipQualifierProperties"), SkipQualifiersKey},
            {QStringLiteral("excludeQualifierProperties"), ExcludeQualifiersKey}};
}

QVZRItemList QVZRFolderContentsRule::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    if (!m_typeCollectionIdentifier.isEmpty())
        return QVZRMutablePathRule::children(browseOptions, preferred);
    return QVZRPathItem::childrenForPath(browseOptions, path(), configuration());
}

const QHash<QString, QVZRMutablePathRule::PathOperation> &QVZRFolderContentsRule::pathOperations() const
{
    static const QHash<QString, PathOperation> operations = [] {
        QHash<QString, PathOperation> table;
        using Folder = QVUserFolders::Folder;
        const std::pair<const char *, Folder> folders[] = {
            {"_xdgDesktopDir", Folder::Desktop},         {"_xdgDocumentsDir", Folder::Documents},
            {"_xdgDownloadDir", Folder::Download},       {"_xdgMusicDir", Folder::Music},
            {"_xdgPicturesDir", Folder::Pictures},       {"_xdgVideosDir", Folder::Videos},
            {"_xdgPublicShareDir", Folder::PublicShare}, {"_xdgTemplatesDir", Folder::Templates},
        };
        for (const auto &[name, folder] : folders)
            table.insert(QString::fromLatin1(name), [folder = folder] { return userFolder(folder); });
        return table;
    }();
    return operations;
}

QVariant QVZRFolderContentsRule::valueForKey(const QString &key) const
{
    if (key == SubfolderLevelsKey)
        return m_subfolderLevels;
    if (key == SearchFilePackageContentsKey)
        return m_searchFilePackageContents;
    if (key == ExcludeAliasesKey)
        return m_excludeAliases;
    if (key == TypeCollectionIdentifierKey)
        return m_typeCollectionIdentifier.isNull() ? QVariant() : QVariant(m_typeCollectionIdentifier);
    if (key == SkipQualifiersKey)
        return QVariant(QVariantList(m_skipQualifiers.cbegin(), m_skipQualifiers.cend()));
    if (key == ExcludeQualifiersKey)
        return QVariant(QVariantList(m_excludeQualifiers.cbegin(), m_excludeQualifiers.cend()));
    if (key == QLatin1String("typeCollectionBindingIdentifier"))
        return typeCollectionBindingIdentifier();
    if (key == QLatin1String("skipInfo"))
        return skipInfo();
    if (key == QLatin1String("excludeInfo"))
        return excludeInfo();
    return QVZRMutablePathRule::valueForKey(key);
}

void QVZRFolderContentsRule::setValueForKey(const QVariant &value, const QString &key)
{
    if (key == SubfolderLevelsKey)
        setSubfolderLevels(value.toLongLong());
    else if (key == SearchFilePackageContentsKey)
        setSearchFilePackageContents(value.toBool());
    else if (key == ExcludeAliasesKey)
        setExcludeAliases(value.toBool());
    else if (key == TypeCollectionIdentifierKey)
        setTypeCollectionIdentifier(value.toString());
    else if (key == SkipQualifiersKey)
        setSkipQualifiers(stringList(value));
    else if (key == ExcludeQualifiersKey)
        setExcludeQualifiers(stringList(value));
    else if (key == QLatin1String("typeCollectionBindingIdentifier"))
        setTypeCollectionBindingIdentifier(value.toString());
    else
        QVZRMutablePathRule::setValueForKey(value, key);
}

void QVZRFolderContentsRule::setSubfolderLevels(qint64 levels)
{
    changeValue(m_subfolderLevels, levels, SubfolderLevelsKey);
}

void QVZRFolderContentsRule::setSearchFilePackageContents(bool search)
{
    changeValue(m_searchFilePackageContents, search, SearchFilePackageContentsKey);
}

void QVZRFolderContentsRule::setExcludeAliases(bool exclude)
{
    changeValue(m_excludeAliases, exclude, ExcludeAliasesKey);
}

void QVZRFolderContentsRule::setTypeCollectionIdentifier(const QString &identifier)
{
    changeValue(m_typeCollectionIdentifier, identifier, TypeCollectionIdentifierKey);
}

void QVZRFolderContentsRule::setSkipQualifiers(const QStringList &qualifiers)
{
    changeValue(m_skipQualifiers, qualifiers, SkipQualifiersKey);
}

void QVZRFolderContentsRule::setExcludeQualifiers(const QStringList &qualifiers)
{
    changeValue(m_excludeQualifiers, qualifiers, ExcludeQualifiersKey);
}

std::shared_ptr<QVZRTypeCollection> QVZRFolderContentsRule::typeCollection() const
{
    const std::shared_ptr<QVZRConfiguration> configuration = modelConfiguration();
    if (!configuration)
        return nullptr;
    for (const std::shared_ptr<QVZRTypeCollection> &collection : configuration->typeCollections()) {
        if (collection->identifier() == m_typeCollectionIdentifier)
            return collection;
    }
    return nullptr;
}

QString QVZRFolderContentsRule::typeCollectionBindingIdentifier() const
{
    return m_typeCollectionIdentifier.isEmpty() ? anyItemTypeCollectionIdentifier() : m_typeCollectionIdentifier;
}

QString QVZRFolderContentsRule::skipInfo() const
{
    return qualifierInfo(m_skipQualifiers.size());
}

QString QVZRFolderContentsRule::excludeInfo() const
{
    return qualifierInfo(m_excludeQualifiers.size());
}

} // namespace zinnor
