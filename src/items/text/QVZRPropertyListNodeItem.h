// One node of a property-list value tree shown while browsing the
// information of a property-list or JSON file, an application's Info.plist
// or its settings: a dictionary entry or array element named by its key or
// position, showing its value or its size, opening into its own children.
// The path item makes the roots; the nodes below are made here.
#pragma once

#include "QVZRNamedItem.h"

#include <QVariant>

namespace zinnor {

class QVZRPropertyListNodeItem : public QVZRNamedItem
{
public:
    // A node of the value, named by the name with unprintable characters
    // escaped ("\U000A" for a line feed).
    static std::shared_ptr<QVZRPropertyListNodeItem> nodeItem(const std::shared_ptr<QVZRObject> &parent,
                                                              const QVariant &value, const QString &name);
    // The children of a value: a node per array element ("Item 1 (name)")
    // or dictionary key (in key order); a scalar's item of its text.
    static std::optional<QVZRItemList> nodeItemsWithParent(const std::shared_ptr<QVZRObject> &parent,
                                                           const QVariant &value);
    static QString escapedName(const QString &name);
    // "Array", "Dictionary", "Data" (33 bytes or more), else null.
    static QString valueContainerType(const QVariant &value);
    // "YES"/"NO" for booleans, else the value's description.
    static QString valueText(const QVariant &value);
    // The value text as shown: its last 1000 characters, on one line.
    static QString shownValueText(const QVariant &value);

    explicit QVZRPropertyListNodeItem(const QVariant &value = QVariant(), const QString &name = QString());

    static QString staticClassName() { return QStringLiteral("QVZRPropertyListNodeItem"); }
    QString className() const override { return staticClassName(); }
    QString categoryName() const override { return QStringLiteral("Property List Item"); }

    const QVariant &value() const { return m_value; }
    QString searchSuffix() const override;
    void adjustSearchCharacterCount(qsizetype &count, qsizetype abbreviationLength) const override;
    bool shouldRegisterHabits() const override { return false; }
    QString iconName(bool highlighted) const override;
    QString subtitleForDisplayContext(const QVZRDisplayContext *context) const override;
    QString itemListLabeledExtraDetailsForDisplayContext(const QVZRDisplayContext *context,
                                                         QVRange *deemphasizedRange) const override;
    void getItemListExtraDetails(QString *details, double *truncatability, QVariantMap *proposedAttributes,
                                 const QVZRDisplayContext *context) const override;
    QString copyActionSubject() const override { return QStringLiteral(""); }
    bool hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const override;
    QVZRItemList children(quint64 browseOptions = 0, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;

private:
    QVariant m_value;
};

} // namespace zinnor
