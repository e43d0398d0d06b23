#include "QVRecentDocumentsManager.h"

#include "QVApplicationLauncher.h"
#include "QVPropertyList.h"
#include "QVRecentDocuments.h"
#include "QVSystemFacts.h"
#include "QVSystemLogging.h"
#include "QVTimestamp.h"

#include <QDateTime>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace zinnor {

QVRecentDocumentsManager &QVRecentDocumentsManager::defaultManager()
{
    static QVRecentDocumentsManager *manager = new QVRecentDocumentsManager(defaultFilePath());
    return *manager;
}

QString QVRecentDocumentsManager::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Zinnor/Recent Documents.plist");
}

QVRecentDocumentsManager::QVRecentDocumentsManager(QString filePath)
    : m_filePath(std::move(filePath))
{
    const QVariant stored = QVPropertyList::readFile(m_filePath);
    if (stored.typeId() == QMetaType::QVariantMap)
        m_record = stored.toMap();
}

void QVRecentDocumentsManager::registerDocumentPaths(const QStringList &paths, const QString &applicationPath)
{
    // Group the documents by the application that opens them.
    QMap<QString, QStringList> groups;
    for (const QString &path : paths) {
        const QString application = applicationPath.isNull()
            ? QVApplicationLauncher::defaultApplicationForURL(QUrl::fromLocalFile(path))
            : applicationPath;
        if (application.isEmpty() || application == path)
            continue;
        groups[application].append(path);
    }

    double now = QVTimestamp::now().secondsSince2001();
    if (now <= m_lastTime)
        now = std::nextafter(m_lastTime, m_lastTime + 1);
    m_lastTime = now;

    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        const QString identifier = QVBundleIdentifierOfBundleAtPath(group.key());
        if (identifier.isEmpty())
            continue;
        QVariantMap documents = m_record.value(identifier).toMap();
        for (const QString &path : group.value())
            documents.insert(path, now);
        if (documents.size() >= maximumDocumentsPerApplication) {
            QList<std::pair<double, QString>> byTime;
            for (auto it = documents.cbegin(); it != documents.cend(); ++it)
                byTime.append({it.value().toDouble(), it.key()});
            std::stable_sort(byTime.begin(), byTime.end(),
                             [](const auto &a, const auto &b) { return a.first > b.first; });
            for (qsizetype i = maximumDocumentsPerApplication; i < byTime.size(); ++i)
                documents.remove(byTime[i].second);
        }
        m_record.insert(identifier, documents);
    }
    save();
}

std::optional<QStringList> QVRecentDocumentsManager::recentDocumentsOfApplication(const QString &applicationPath) const
{
    return QVRecentDocumentPathsOfApplication(applicationPath);
}

bool QVRecentDocumentsManager::save() const
{
    QVError error;
    if (!QVPropertyList::writeFile(m_filePath, m_record, QVPropertyList::Format::Binary, &error)) {
        qCWarning(lcSystem, "Could not save %s: %s", qUtf8Printable(m_filePath), qUtf8Printable(error.toString()));
        return false;
    }
    return true;
}

} // namespace zinnor
