// A text item whose presentation is set from outside: a subtitle, a label
// shown as its details, a badge, an icon and a Quick Look URL. Item property
// dictionaries and script results make it; typing suggestions derive from it.
#pragma once

#include "QVImage.h"
#include "QVZRStringItem.h"

#include <QUrl>

namespace zinnor {

class QVZRAttributedStringItem : public QVZRStringItem
{
public:
    using QVZRStringItem::QVZRStringItem;

    // An attributed item whose resource locator and name are the text.
    static std::shared_ptr<QVZRAttributedStringItem>
    attributedStringItem(const QString &string, const std::shared_ptr<QVZRObject> &parent = nullptr);

    static QString staticClassName() { return QStringLiteral("QVZRAttributedStringItem"); }
    QString className() const override { return staticClassName(); }

    bool alwaysShowsSubtitle() const { return m_alwaysShowsSubtitle; }
    void setAlwaysShowsSubtitle(bool shows) { m_alwaysShowsSubtitle = shows; }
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

    QString subtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    bool shouldShowItemListSubtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    // The details are the label; nothing else is set.
    void getItemListExtraDetails(QString *details, double *truncatability, QVariantMap *proposedAttributes,
                                 const QVZRDisplayContext *context) const override;
    QString itemListLabeledExtraDetailsForDisplayContext(const QVZRDisplayContext *context,
                                                         QVRange *deemphasizedRange) const override;
    // The icon at every size when one is set.
    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;
    QList<QUrl> quickLookURLs() const override;

private:
    bool m_alwaysShowsSubtitle = false;
    QString m_subtitle;
    QString m_label;
    QString m_badge;
    QUrl m_quickLookURL;
    QVImage m_icon;
};

} // namespace zinnor
