// A problem reported as a row of a list: a scanner that failed to index puts
// one among its results. The list shows the title and the subtitle; opening
// the row shows the details in an alert. Lives as long as the list (or the
// scan result) that holds it.
#pragma once

#include "QVZRNamedItem.h"

namespace zinnor {

class QVZRAlertItem : public QVZRNamedItem
{
public:
    // The named item of the parent (usually a rule), without resource
    // locator, named by the title; keeps the three texts.
    static std::shared_ptr<QVZRAlertItem> alertItemWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                              const QString &title, const QString &subtitle,
                                                              const QString &messageText,
                                                              const QString &informativeText);
    QVZRAlertItem(const QString &title, QString subtitle, QString messageText, QString informativeText);

    static QString staticClassName() { return QStringLiteral("QVZRAlertItem"); }
    QString className() const override { return staticClassName(); }
    // "Error".
    QString categoryName() const override;

    const QString &subtitle() const { return m_subtitle; }
    const QString &messageText() const { return m_messageText; }
    const QString &informativeText() const { return m_informativeText; }

    QString subtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    bool shouldShowItemListSubtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    // "Caution".
    QString iconName(bool highlighted) const override;
    // The localized "Info" with the informative text.
    QVOrderedDictionary<QString, QVariant> labeledProperties() const override;
    // Shows the alert (message and informative text) and waits for it to be
    // dismissed; 1 (show the returned items) with no items, so the list stays.
    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
    QVZRItemList infoItems() const override;

private:
    QString m_subtitle;
    QString m_messageText;
    QString m_informativeText;
};

} // namespace zinnor
