// A path shown among the information items of another item, with a label in
// the details column and optionally its own name and icon: the target of a
// symbolic link, the files of tracks and script actions. Made by its
// factories while an item's information is browsed.
#pragma once

#include "QVImage.h"
#include "QVZRPathItem.h"

namespace zinnor {

class QVZRPathInfoItem : public QVZRPathItem
{
public:
    static std::shared_ptr<QVZRPathInfoItem> infoItemWithPath(const QString &path, const QString &label,
                                                              const QVImage &icon = QVImage(),
                                                              const QString &name = QString());

    static QString staticClassName() { return QStringLiteral("QVZRPathInfoItem"); }
    QString className() const override { return staticClassName(); }

    const QString &label() const { return m_label; }
    QString titleForDisplayContext(const QVZRDisplayContext *context) const override;
    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;
    // While browsing information: the label (else the category).
    void getItemListExtraDetails(QString *details, double *truncatability, QVariantMap *proposedAttributes,
                                 const QVZRDisplayContext *context) const override;

private:
    QString m_label;
    QString m_name;
    QVImage m_icon;
};

} // namespace zinnor
