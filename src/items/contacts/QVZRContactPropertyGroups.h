// The groups of contacts that share a company, a job title or a department:
// typing a company's name finds the company, browsing it lists its people.
// Lazy groups: their members are the contacts of the rule that refer to
// them (QVZRContactItem::company() and so on), found when asked. Made by the
// contacts scanner, one per distinct value of a scan.
#pragma once

#include "QVZRBaseRatings.h"
#include "QVZRLazyItemGroup.h"

namespace zinnor {

class QVZRContactPropertyGroup : public QVZRLazyItemGroup
{
public:
    using QVZRLazyItemGroup::QVZRLazyItemGroup;

    static QString staticClassName() { return QStringLiteral("QVZRContactPropertyGroup"); }
    QString className() const override { return staticClassName(); }
    // Summaries count contacts.
    QString itemNotation() const override { return QStringLiteral("contact"); }
    QString label() const { return localizedCategoryName(); }
    // The label while a contact is browsed and list subtitles are off.
    void getItemListExtraDetails(QString *details, double *truncatability, QVariantMap *proposedAttributes,
                                 const QVZRDisplayContext *context) const override;
};

class QVZRCompanyGroup : public QVZRContactPropertyGroup
{
public:
    using QVZRContactPropertyGroup::QVZRContactPropertyGroup;

    static QString staticClassName() { return QStringLiteral("QVZRCompanyGroup"); }
    QString className() const override { return staticClassName(); }
    float baseRatingAdjustment() const override { return QVZRBaseRating::companyGroup; }
    QString categoryName() const override { return QStringLiteral("Company"); }
    QString iconName(bool highlighted) const override;
    bool isGroupMember(const std::shared_ptr<QVZRItem> &item,
                       const std::shared_ptr<QVZRObject> &iterationContext) const override;
    // The members by base rating.
    QVZRItemList children(quint64 browseOptions = 0, std::shared_ptr<QVZRItem> *preferred = nullptr) const override;
    // Seen from one of its contacts, only a company of two or more.
    bool hasChildrenForDisplayContext(const QVZRDisplayContext *context, quint64 browseOptions) const override;
};

class QVZRJobTitleGroup : public QVZRContactPropertyGroup
{
public:
    using QVZRContactPropertyGroup::QVZRContactPropertyGroup;

    static QString staticClassName() { return QStringLiteral("QVZRJobTitleGroup"); }
    QString className() const override { return staticClassName(); }
    float baseRatingAdjustment() const override { return QVZRBaseRating::jobTitleGroup; }
    QString categoryName() const override { return QStringLiteral("Job Title"); }
    QString iconName(bool highlighted) const override;
    bool isGroupMember(const std::shared_ptr<QVZRItem> &item,
                       const std::shared_ptr<QVZRObject> &iterationContext) const override;
};

class QVZRDepartmentGroup : public QVZRContactPropertyGroup
{
public:
    using QVZRContactPropertyGroup::QVZRContactPropertyGroup;

    static QString staticClassName() { return QStringLiteral("QVZRDepartmentGroup"); }
    QString className() const override { return staticClassName(); }
    float baseRatingAdjustment() const override { return QVZRBaseRating::departmentGroup; }
    QString categoryName() const override { return QStringLiteral("Department"); }
    QString iconName(bool highlighted) const override;
    bool isGroupMember(const std::shared_ptr<QVZRItem> &item,
                       const std::shared_ptr<QVZRObject> &iterationContext) const override;
};

} // namespace zinnor
