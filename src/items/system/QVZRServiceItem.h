// Service items: one service of the file managers (a service menu's action
// or a script, QVFileManagerServices) that the services scanner lists, with
// the services rule as parent. Sending files to it performs it with them;
// opening it alone asks for the files first. The locator is the providing
// bundle's identifier, " - " and the service's own name, so the identifier
// stays the same in every language. A service workflow is the subclass
// QVZRWorkflowServiceItem, which the actions library registers.
#pragma once

#include "QVZRBaseRatings.h"
#include "QVZRNamedItem.h"

#include <QVariantMap>
#include <optional>

namespace zinnor {

class QVZRServiceItem : public QVZRNamedItem
{
public:
    // The usage-statistics feature the class counts, whatever its rule.
    QString featureKey() const override { return QStringLiteral("Services"); }
    // The keys of the service dictionaries that the scanner stores.
    static inline const QString BundlePathKey = QStringLiteral("bundlePath");
    static inline const QString NonLocalizedServiceNameKey = QStringLiteral("nonLocalizedServiceName");
    static inline const QString LocalizedServiceNameKey = QStringLiteral("localizedServiceName");
    static inline const QString BundleIdentifierKey = QStringLiteral("bundleIdentifier");
    static inline const QString AcceptsStringsKey = QStringLiteral("acceptsStrings");
    static inline const QString AcceptsFilesKey = QStringLiteral("acceptsFiles");
    static inline const QString MessageKey = QStringLiteral("message");

    // A workflow service item when the bundle path ends with ".workflow" and
    // that class is registered, else a service item.
    static std::shared_ptr<QVZRServiceItem> serviceItemWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                                  const QVariantMap &properties);

    struct Service
    {
        QString nonLocalizedServiceName;
        QString localizedServiceName; // may hold "/" for a submenu: the last part is the name
        QString bundlePath;
        QString bundleIdentifier; // empty: "(null)" in the locator
        bool acceptsStrings = false;
        bool acceptsFiles = false;
    };
    // Sets the locator, name, flags and bundle path of a new item.
    void initWithParent(const std::shared_ptr<QVZRObject> &parent, const Service &service);
    static std::shared_ptr<QVZRServiceItem> serviceItem(const std::shared_ptr<QVZRObject> &parent,
                                                        const Service &service);

    static QString staticClassName() { return QStringLiteral("QVZRServiceItem"); }
    QString className() const override { return staticClassName(); }
    QString categoryName() const override { return QStringLiteral("Service"); }
    float baseRatingAdjustment() const override { return QVZRBaseRating::serviceItem; }

    // The locator after the first " - ": the name it is performed by.
    QString nonLocalizedServiceName() const;
    // The locator before the first " - "; null when none or "(null)".
    QString bundleIdentifier() const;
    const QString &bundlePath() const { return m_bundlePath; }
    bool acceptsStrings() const { return m_acceptsStrings; }
    bool acceptsFiles() const { return m_acceptsFiles; }
    // The bundle's display name without ".app", ".service" or ".desktop";
    // the bundle identifier without a bundle path. Computed once.
    QString bundleName() const;

    QString subcategoryName() const override;
    QString inspectorDetailsLabel() const override;
    QString inspectorDetailsString() const override;
    QVImage iconWithSize(const QSizeF &size, bool highlighted) const override;
    void mergeWithItem(const std::shared_ptr<QVZRItem> &item, QVZRRegisteredObjects &registeredObjects) override;
    QString openActionName() const override;
    bool isPotentialSendToTargetItem() const override { return true; }
    QString textSearchTitle() const override { return displayName(); }
    QString defaultTextInputHandlerClass() const override;
    QString indexTableActionName() const override { return QString(); }

    QVZRActionResponse openInDisplayContext(const QVZRDisplayContext *context,
                                            const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                            QVZRItemList *items) override;
    quint64 commitTextInputWithString(const QString &string, QVZRLaunchOptions options,
                                      QVZRItemList *items) override;

protected:
    // Performs the service with the item (or none): 1 when result items were
    // produced (none are here: the programs run detached), 0 when it was
    // performed, -1 when it could not be.
    virtual QVZRActionResponse performServiceWithItem(const std::shared_ptr<QVZRItem> &item, QVZRItemList *items);

private:
    QString m_bundlePath;
    mutable std::optional<QString> m_bundleName;
    bool m_acceptsStrings = false;
    bool m_acceptsFiles = false;
};

} // namespace zinnor
