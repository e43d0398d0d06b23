#include "QVZRDevelopmentResourceScanner.h"

#include "QVDigest.h"
#include "QVFileEnumerator.h"
#include "QVHTMLString.h"
#include "QVLocalization.h"
#include "QVPkgConfigModules.h"
#include "QVRegularFile.h"
#include "QVStringTransformations.h"
#include "QVZRAttributedPathItem.h"
#include "QVZRDevelopmentResourcesRule.h"
#include "QVZREngineIndexingCenter.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace zinnor {

namespace {

const QString ResourceItemsKey = QStringLiteral("items");
const QString ResourceVersionKey = QStringLiteral("version");
const QString ResourcePathKey = QStringLiteral("path");
const QString ResourceTypeKey = QStringLiteral("type");
const QString ResourceNameKey = QStringLiteral("name");
const QString ResourceSubcategoryKey = QStringLiteral("subcategoryName");
// The folder of every library's headers: listing it under one library would
// be wrong and under all of them useless.
const QString SystemIncludeFolder = QStringLiteral("/usr/include");

void showDetail(QVZREngineIndexingCenter *center, std::atomic<bool> *showDetails, const QString &details)
{
    if (center && showDetails && showDetails->load(std::memory_order_relaxed))
        center->setDetailsString(details);
}

// "http-equiv=refresh" or "http-equiv="refresh"", in any case.
qsizetype indexOfRefresh(const QString &html)
{
    const qsizetype bare = html.indexOf(QLatin1String("http-equiv=refresh"), 0, Qt::CaseInsensitive);
    const qsizetype quoted = html.indexOf(QLatin1String("http-equiv=\"refresh\""), 0, Qt::CaseInsensitive);
    if (bare < 0)
        return quoted;
    if (quoted < 0)
        return bare;
    return std::min(bare, quoted);
}

// The text between the first opening tag and its closing tag, plain; null
// when either is missing.
QString elementText(const QString &html, QLatin1StringView open, QLatin1StringView close)
{
    const qsizetype start = html.indexOf(open, 0, Qt::CaseInsensitive);
    if (start < 0)
        return QString();
    const qsizetype contentStart = html.indexOf(u'>', start);
    if (contentStart < 0)
        return QString();
    const qsizetype end = html.indexOf(close, contentStart + 1, Qt::CaseInsensitive);
    if (end < 0)
        return QString();
    const QString plain = stringByDeletingHTMLMarkup(html.mid(contentStart + 1, end - contentStart - 1));
    QString text = plain.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).join(u' ');
    if (text.contains(u'&')) {
        text.replace(QLatin1String("&zwj;"), QString());
        text = stringByReplacingHTMLEscapes(text);
    }
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

QVZRDevelopmentResourceScanner::QVZRDevelopmentResourceScanner(std::shared_ptr<QVZRIndexingRule> rule)
    : QVZRIndexScannerBase(rule)
    , m_headerFile(QVLocalizedStringFromTable(QStringLiteral("Header File"),
                                              QVZREngineIndexingCenter::localizationTable()))
{
    const auto resources = std::dynamic_pointer_cast<QVZRDevelopmentResourcesRule>(rule);
    if (!resources)
        return;
    m_scope = resources->scope();
    m_includeFrameworks = resources->includeFrameworkFolders();
    m_includeHeaders = resources->includeHeaderFiles();
    m_includeReference = resources->includeReference();
    m_scansThisSystem = resources->scopeIncludesThisSystem();
    m_essentialOnly = resources->scopeIsEssentialOnly();
    m_frameworkFolders = resources->frameworkFolders();
    m_documentationFolders = resources->documentationSetFolders();
    m_essentialFrameworks = QVZRDevelopmentResourcesRule::essentialFrameworks();
}

QString QVZRDevelopmentResourceScanner::cacheNameForIndexingRule(const std::shared_ptr<QVZRIndexingRule> &rule)
{
    const auto resources = std::dynamic_pointer_cast<QVZRDevelopmentResourcesRule>(rule);
    if (!resources)
        return QString();
    const QString key = QStringLiteral("scope=%1 frameworks=%2 headers=%3 reference=%4 guides=%5 releasenotes=%6")
                            .arg(resources->scope())
                            .arg(resources->includeFrameworkFolders() ? 1 : 0)
                            .arg(resources->includeHeaderFiles() ? 1 : 0)
                            .arg(resources->includeReference() ? 1 : 0)
                            .arg(resources->includeGuides() ? 1 : 0)
                            .arg(resources->includeReleaseNotes() ? 1 : 0);
    return QStringLiteral("0%1.frameworkCache").arg(sha1DigestString(key));
}

bool QVZRDevelopmentResourceScanner::scanItems(QVZREngineIndexingCenter *center, bool usingCache,
                                               std::atomic<bool> *showDetails, const std::atomic<bool> *stop)
{
    if (usingCache) {
        if (center)
            center->setDetailsString(QVZRLocalizedScanStep(QStringLiteral("Reading Cache")));
        if (readCache())
            return true;
    }
    enterBackgroundPriority();
    if (m_scansThisSystem && (m_includeFrameworks || m_includeHeaders))
        scanLibraries(center, showDetails, stop);
    if (m_scansThisSystem && m_includeReference) {
        const QString subcategory = QVZRDevelopmentResourcesRule::documentationPlatform()
            + QVZRDevelopmentResourcesRule::referenceSuffix();
        for (const QString &folder : std::as_const(m_documentationFolders)) {
            if (QVZRScanIsStopped(stop))
                break;
            scanReferenceFolder(folder, subcategory, center, showDetails, stop);
        }
    }
    if (QVZRScanIsStopped(stop))
        return true;
    if (center)
        center->setDetailsString(QVZRLocalizedScanStep(QStringLiteral("Writing Cache")));
    writeCache();
    return true;
}

void QVZRDevelopmentResourceScanner::scanLibraries(QVZREngineIndexingCenter *center, std::atomic<bool> *showDetails,
                                                   const std::atomic<bool> *stop)
{
    const std::shared_ptr<QVZRIndexingRule> &rule = indexingRule();
    QSet<QString> folders;
    for (const QVPkgConfigModule &module : QVPkgConfigModulesInFolders(m_frameworkFolders, stop)) {
        if (QVZRScanIsStopped(stop))
            return;
        if (m_essentialOnly && !m_essentialFrameworks.contains(module.name))
            continue;
        const QString folder = QDir::cleanPath(module.includeFolder);
        if (module.includeFolder.isEmpty() || folders.contains(folder) || !QFileInfo(folder).isDir())
            continue;
        folders.insert(folder);
        if (m_includeFrameworks) {
            addItem(QVZRAttributedPathItem::attributedPathItem(rule, folder,
                                                               QVZRDevelopmentResourcesRule::frameworkType(),
                                                               QString(), module.name));
            showDetail(center, showDetails, folder);
        }
        if (!m_includeHeaders || folder == SystemIncludeFolder)
            continue;
        const QString subcategory = module.name + u' ' + m_headerFile;
        const QStringList headers = QDir(folder).entryList({QStringLiteral("*.h")}, QDir::Files, QDir::Name);
        for (const QString &header : headers) {
            if (QVZRScanIsStopped(stop))
                return;
            const QString path = folder + u'/' + header;
            addItem(QVZRAttributedPathItem::attributedPathItem(rule, path, QStringLiteral("h"), subcategory,
                                                               QString()));
            showDetail(center, showDetails, path);
        }
    }
}

void QVZRDevelopmentResourceScanner::scanReferenceFolder(const QString &folder, const QString &subcategory,
                                                         QVZREngineIndexingCenter *center,
                                                         std::atomic<bool> *showDetails,
                                                         const std::atomic<bool> *stop)
{
    const std::shared_ptr<QVZRIndexingRule> &rule = indexingRule();
    QVFileEnumerator enumerator(folder, QVFileEnumerator::UnlimitedDepth, QVFileEnumeratorFollowSymlinks);
    while (const std::optional<std::shared_ptr<QVFile>> entry = enumerator.nextObject()) {
        if (QVZRScanIsStopped(stop))
            return;
        const QVFile &file = **entry;
        if (!file.isFolder())
            continue;
        const QString folderPath = file.path();
        QString page = folderPath + QStringLiteral("/index.html");
        if (!QFileInfo(page).isFile())
            continue;
        const std::optional<QByteArray> bytes = QVReadRegularFile(page, MaximumPageSize);
        if (bytes) {
            const QString target = refreshTargetOfHTML(QString::fromUtf8(*bytes));
            if (!target.isEmpty() && QFileInfo::exists(folderPath + u'/' + target))
                page = QDir::cleanPath(folderPath + u'/' + target);
        }
        if (QFileInfo(page).fileName() != QLatin1String("RevisionHistory.html")) {
            const QString title = nameForHTMLFile(page);
            if (!title.isEmpty())
                addItem(QVZRAttributedPathItem::attributedPathItem(rule, page, QStringLiteral("html"), subcategory,
                                                                   title));
        }
        showDetail(center, showDetails, page);
        // The index page stands for the whole manual below it.
        enumerator.skipDescendants();
    }
}

QString QVZRDevelopmentResourceScanner::refreshTargetOfHTML(const QString &html)
{
    const qsizetype refresh = indexOfRefresh(html);
    if (refresh < 0)
        return QString();
    const qsizetype lineStart = html.lastIndexOf(u'\n', refresh) + 1;
    qsizetype lineEnd = html.indexOf(u'\n', refresh);
    if (lineEnd < 0)
        lineEnd = html.size();
    const QString line = html.mid(lineStart, lineEnd - lineStart);
    const qsizetype url = line.indexOf(QLatin1String("URL="), 0, Qt::CaseInsensitive);
    if (url < 0)
        return QString();
    const qsizetype quote = line.indexOf(u'"', url + 4);
    if (quote < 0)
        return QString();
    const QString target = line.mid(url + 4, quote - url - 4);
    if (target.isEmpty() || target.startsWith(QLatin1String("http://")) || target.startsWith(QLatin1String("https://"))
        || target.startsWith(u'/'))
        return QString();
    return target;
}

QString QVZRDevelopmentResourceScanner::titleOfHTML(const QString &html)
{
    if (indexOfRefresh(html) >= 0)
        return QString();
    const QLatin1StringView title("<title"), titleEnd("</title>"), h1("<h1"), h1End("</h1>");
    const bool hasTitle = html.contains(title, Qt::CaseInsensitive);
    QString text = hasTitle ? elementText(html, title, titleEnd) : elementText(html, h1, h1End);
    if (hasTitle && text.isEmpty())
        text = elementText(html, h1, h1End);
    if (text.isEmpty())
        return QString();
    const qsizetype colon = text.indexOf(QLatin1String(": "));
    if (colon < 0)
        return text;
    const QString head = text.left(colon);
    const QString tail = text.mid(colon + 2);
    const auto both = [&](QLatin1StringView word) { return head.contains(word) && tail.contains(word); };
    if (tail.contains(head) || both(QLatin1String("Reference")) || both(QLatin1String("Release Note")))
        return tail.isEmpty() ? QString() : tail;
    return text;
}

QString QVZRDevelopmentResourceScanner::nameForHTMLFile(const QString &path)
{
    const std::optional<QByteArray> bytes = QVReadRegularFile(path, MaximumPageSize);
    return bytes ? titleOfHTML(QString::fromUtf8(*bytes)) : QString();
}

bool QVZRDevelopmentResourceScanner::readCache()
{
    const QVariantMap cache = indexCacheNamed(cacheName()).toMap();
    if (cache.value(ResourceVersionKey).toLongLong() <= 0)
        return false;
    const std::shared_ptr<QVZRIndexingRule> &rule = indexingRule();
    for (const QVariant &entry : cache.value(ResourceItemsKey).toList()) {
        const QVariantMap values = entry.toMap();
        const QString path = values.value(ResourcePathKey).toString();
        if (path.isEmpty())
            continue;
        const QString type = values.value(ResourceTypeKey).toString();
        const QString subcategory = values.value(ResourceSubcategoryKey).toString();
        const QString name = values.value(ResourceNameKey).toString();
        if (subcategory.isEmpty() && name.isEmpty())
            addItem(QVZRPathItem::pathItem(rule, path, type, nullptr));
        else
            addItem(QVZRAttributedPathItem::attributedPathItem(rule, path, type, subcategory, name));
    }
    return true;
}

void QVZRDevelopmentResourceScanner::writeCache()
{
    QVariantList entries;
    for (const std::shared_ptr<QVZRItem> &item : items()) {
        QVariantMap entry{{ResourcePathKey, item->path()}, {ResourceTypeKey, item->itemType()}};
        if (const auto attributed = std::dynamic_pointer_cast<QVZRAttributedPathItem>(item)) {
            entry.insert(ResourceNameKey, attributed->originalName());
            if (!attributed->subcategoryName().isEmpty())
                entry.insert(ResourceSubcategoryKey, attributed->subcategoryName());
        }
        entries.append(entry);
    }
    writeIndexCache(QVariantMap{{ResourceItemsKey, entries}, {ResourceVersionKey, 1}}, cacheName());
}

} // namespace zinnor
