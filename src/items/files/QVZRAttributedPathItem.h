// A file with a fixed subcategory and name, made by the scanners of
// developer documentation and repositories. A rescan that brings another
// name rebuilds its search characters; another subcategory is simply taken.
#pragma once

#include "QVFileType.h"
#include "QVZRBaseRatings.h"
#include "QVZRPathItem.h"

namespace zinnor {

class QVZRAttributedPathItem : public QVZRPathItem
{
public:
    static std::shared_ptr<QVZRAttributedPathItem> attributedPathItem(const std::shared_ptr<QVZRObject> &parent,
                                                                      const QString &path, const QString &type,
                                                                      const QString &subcategoryName,
                                                                      const QString &name);

    static QString staticClassName() { return QStringLiteral("QVZRAttributedPathItem"); }
    QString className() const override { return staticClassName(); }
    // Header files a little below the other attributed files. A library
    // ("<framework>") is a folder's path item listed under the library's
    // name, and rates as that path item: with the user's documents, so that
    // a few initials find "Quarterly Sales Report.pdf" before
    // "Qt6QmlWorkerScript".
    float baseRatingAdjustment() const override
    {
        const QString type = itemType();
        if (type == QVFileTypeFramework)
            return QVZRPathItemBaseRating(type, false);
        return type == QLatin1String("h") ? QVZRBaseRating::attributedHeaderPathItem
                                          : QVZRBaseRating::attributedPathItem;
    }

    // The given name; without one the file's name, worked out once.
    QString originalName() const override;
    QString subcategoryName() const override { return m_subcategoryName; }
    QString itemListSubtitleForDisplayContext(const QVZRDisplayContext *context,
                                              QVRange *emphasizedRange) const override;
    QString iconName(bool highlighted) const override;
    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;
    void mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects) override;

protected:
    // For the kinds built on this one, right after they are made.
    void setAttributes(const QString &subcategoryName, const QString &name)
    {
        m_subcategoryName = subcategoryName;
        m_name = name;
    }

private:
    QString m_subcategoryName;
    mutable QString m_name;
};

} // namespace zinnor
