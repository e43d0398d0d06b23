// A file with a full presentation of its own (name, subtitle, label, badge,
// icon, Quick Look URL): made from item property dictionaries and from the
// output of script actions, which set its fields after making it.
#pragma once

#include "QVImage.h"
#include "QVZRPathItem.h"

namespace zinnor {

class QVZRCustomPathItem : public QVZRPathItem
{
public:
    static std::shared_ptr<QVZRCustomPathItem> customPathItem(const std::shared_ptr<QVZRObject> &parent,
                                                              const QString &path, const QString &name);

    static QString staticClassName() { return QStringLiteral("QVZRCustomPathItem"); }
    QString className() const override { return staticClassName(); }

    const QString &subtitle() const { return m_subtitle; }
    void setSubtitle(const QString &subtitle) { m_subtitle = subtitle; }
    const QString &label() const { return m_label; }
    void setLabel(const QString &label) { m_label = label; }
    const QString &badge() const { return m_badge; }
    void setBadge(const QString &badge) { m_badge = badge; }
    const QUrl &quickLookURL() const { return m_quickLookURL; }
    void setQuickLookURL(const QUrl &url) { m_quickLookURL = url; }
    const QVImage &icon() const { return m_icon; }
    void setIcon(const QVImage &icon) { m_icon = icon; }
    bool alwaysShowsSubtitle() const { return m_alwaysShowsSubtitle; }
    void setAlwaysShowsSubtitle(bool shows) { m_alwaysShowsSubtitle = shows; }

    QString originalName() const override;
    QString pasteboardString() const override;
    QString subtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    bool shouldShowItemListSubtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    QString itemListLabeledExtraDetailsForDisplayContext(const QVZRDisplayContext *context,
                                                         QVRange *deemphasizedRange) const override;
    void getItemListExtraDetails(QString *details, double *truncatability, QVariantMap *proposedAttributes,
                                 const QVZRDisplayContext *context) const override;
    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;

private:
    QString m_name;
    bool m_alwaysShowsSubtitle = false;
    QString m_subtitle;
    QString m_label;
    QString m_badge;
    QUrl m_quickLookURL;
    QVImage m_icon;
};

} // namespace zinnor
