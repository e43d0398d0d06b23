// "<Application> Documents": the indexed files of an application's document
// types, listed among the application's content items and appended to its
// recent documents. Made afresh each time an application is browsed; it scans
// the index at most once.
#pragma once

#include "QVZRItem.h"

namespace zinnor {

class QVZRAppDocumentItem;

class QVZRAppDocumentGroup : public QVZRItem
{
public:
    static std::shared_ptr<QVZRAppDocumentGroup> appDocumentGroupForApplicationAtPath(const QString &applicationPath);

    static QString staticClassName() { return QStringLiteral("QVZRAppDocumentGroup"); }
    QString className() const override { return staticClassName(); }

    const QString &applicationPath() const { return m_appPath; }
    // The indexed plain files of the application's types, one per path, in
    // index order; computed once.
    const QList<std::shared_ptr<QVZRAppDocumentItem>> &documentItems() const;
    // The application's display name without extension.
    QString localizedAppName() const;
    QString titleForDisplayContext(const QVZRDisplayContext *context) const override;
    QString originalName() const override { return titleForDisplayContext(nullptr); }
    QString subtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    QString iconName(bool highlighted) const override;
    QVZRItemList infoItems() const override { return {}; }
    bool hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const override;
    QVZRItemList children(quint64 browseOptions = 0, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;

private:
    bool getDocumentItems(QList<std::shared_ptr<QVZRAppDocumentItem>> *items) const;

    QString m_appPath;
    mutable std::optional<QList<std::shared_ptr<QVZRAppDocumentItem>>> m_documentItems;
    mutable std::optional<bool> m_hasChildren;
};

} // namespace zinnor
