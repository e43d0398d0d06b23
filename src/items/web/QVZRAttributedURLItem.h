// A URL item whose subtitle, label, badge, icon and Quick Look URL are set
// from outside: script results and item property dictionaries, text input
// handlers. Made by QVZRItemFactories::itemWithURLString(URL, name,
// subtitle, icon) and QVZRItemProperties.
#pragma once

#include "QVImage.h"
#include "QVZRURLItem.h"

namespace zinnor {

class QVZRAttributedURLItem : public QVZRURLItem
{
public:
    static std::shared_ptr<QVZRAttributedURLItem> itemWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                                 const QString &URLString, const QString &name,
                                                                 const QString &subtitle = QString(),
                                                                 const QVImage &icon = QVImage());
    explicit QVZRAttributedURLItem(const QString &name = QString());

    static QString staticClassName() { return QStringLiteral("QVZRAttributedURLItem"); }
    QString className() const override { return staticClassName(); }

    bool alwaysShowsSubtitle() const { return m_alwaysShowsSubtitle; }
    void setAlwaysShowsSubtitle(bool shows) { m_alwaysShowsSubtitle = shows; }
    // Null when none; an empty subtitle is stored as none.
    const QString &subtitle() const { return m_subtitle; }
    void setSubtitle(const QString &subtitle) { m_subtitle = subtitle.isEmpty() ? QString() : subtitle; }
    const QString &label() const { return m_label; }
    void setLabel(const QString &label) { m_label = label; }
    const QString &badge() const { return m_badge; }
    void setBadge(const QString &badge) { m_badge = badge; }
    const QUrl &quickLookURL() const { return m_quickLookURL; }
    void setQuickLookURL(const QUrl &url) { m_quickLookURL = url; }
    const QVImage &icon() const { return m_icon; }
    void setIcon(const QVImage &icon) { m_icon = icon; }

    // The label, so that it is found by typing it after the name.
    QString searchSuffix() const override { return m_label; }
    QList<QUrl> quickLookURLs() const override;
    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;
    bool shouldShowItemListSubtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    QString subtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    QString itemListLabeledExtraDetailsForDisplayContext(const QVZRDisplayContext *context,
                                                         QVRange *deemphasizedRange) const override;
    void getItemListExtraDetails(QString *details, double *truncatability, QVariantMap *proposedAttributes,
                                 const QVZRDisplayContext *context) const override;

private:
    bool m_alwaysShowsSubtitle = false;
    QString m_subtitle;
    QString m_label;
    QString m_badge;
    QUrl m_quickLookURL;
    QVImage m_icon;
};

} // namespace zinnor
