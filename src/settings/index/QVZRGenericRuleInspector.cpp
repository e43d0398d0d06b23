/*
 * Lays out a rule's option sections by hand, from the top down, and binds each control to one key
 * of the rule. A running y position carries the layout: each part adds its gap, places its control
 * and adds the height used, and the last value sets the view's minimum height. Between control and
 * rule stands a small key-value object, which reads and writes through the shared rule properties
 * and lives as long as its control. Another rule gets newly built controls.
 */
#include "QVZRGenericRuleInspector.h"

#include "QVBinding.h"
#include "QVLocalization.h"
#include "QVZRIndexingRule.h"
#include "QVZRRepresentedObjectPopUp.h"
#include "QVZRRuleProperties.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>

namespace zinnor {

namespace {

// The keys of one section's map. A pop-up's titles and tags, and the boxes' key paths and titles,
// are lists matched by position.
const QString HeaderKey = QStringLiteral("QVZRInspector_SectionHeader");
const QString PopUpKeyPathKey = QStringLiteral("QVZRInspector_PopUpButtonKeyPath");
const QString PopUpTitlesKey = QStringLiteral("QVZRInspector_PopUpButtonTitles");
const QString PopUpTagsKey = QStringLiteral("QVZRInspector_PopUpButtonTags");
const QString PopUpToolTipKey = QStringLiteral("QVZRInspector_PopUpButtonToolTip");
const QString AnnotationKeyPathKey = QStringLiteral("QVZRInspector_PopUpButtonAnnotationKeyPath");
const QString CheckboxKeyPathsKey = QStringLiteral("QVZRInspector_CheckboxMatrixKeyPaths");
const QString CheckboxTitlesKey = QStringLiteral("QVZRInspector_CheckboxMatrixTitles");
const QString CheckboxToolTipsKey = QStringLiteral("QVZRInspector_CheckboxMatrixToolTips");
const QString CheckboxToolTipKey = QStringLiteral("QVZRInspector_CheckboxMatrixToolTip");
const QString TwoColumnKey = QStringLiteral("QVZRInspector_CheckboxMatrixTwoColumnLayout");

QFont smallFont(bool bold)
{
    QFont font;
    font.setPointSizeF(font.pointSizeF() - 1);
    font.setBold(bold);
    return font;
}

} // namespace

QVZRRuleKeyValue::QVZRRuleKeyValue(QVZRRuleProperties *properties, QString key, QObject *parent)
    : QObject(parent)
    , m_properties(properties)
    , m_key(std::move(key))
{
    // Passed on for any change of the properties, not only of this key, so a listener has to read
    // the value to see whether it differs.
    connect(properties, &QVZRRuleProperties::changed, this, &QVZRRuleKeyValue::changed);
}

QVariant QVZRRuleKeyValue::value() const
{
    return m_properties->value(m_key);
}

void QVZRRuleKeyValue::setValue(const QVariant &value)
{
    // An equal value is not written again, so a control that is updated from the rule and reports
    // back does not start a new change.
    if (value.isValid() && value != this->value())
        m_properties->setValues({{m_key, value}});
}

void QVZRGenericRuleInspector::setInspectedRule(const std::shared_ptr<QVZRIndexingRule> &rule)
{
    if (rule == inspectedRule())
        return;
    // The new controls come first, so rebuild() takes the rule as an argument: inspectedRule()
    // still gives the previous one until the base class is called.
    rebuild(rule);
    QVZRIndexingRuleInspector::setInspectedRule(rule);
}

void QVZRGenericRuleInspector::rebuild(const std::shared_ptr<QVZRIndexingRule> &rule)
{
    QWidget *view = this->view();
    for (QObject *child : view->children())
        delete child;
    m_layoutBottom = 0;
    if (!rule)
        return;
    // The annotations span the view, also after it was resized.
    view->installEventFilter(this);
    // Points from the top, downwards.
    int y = 0;
    bool first = true;
    for (const QVariant &entry : rule->inspectorUIConfiguration()) {
        const QVariantMap section = entry.toMap();
        y += first ? FirstSectionSpacing : SectionSpacing;
        first = false;

        QString headerText = section.value(HeaderKey).toString();
        if (headerText.isEmpty())
            headerText = QVLocalizedStringFromTable(QStringLiteral("Options"), QVZRIndexingRule::localizationTable());
        auto *header = new QLabel(headerText, view);
        header->setObjectName(QStringLiteral("sectionHeader"));
        header->setFont(smallFont(true));
        // No layout manager is at work: each control must be sized here, and shown explicitly,
        // because a child added to a view already on screen starts hidden.
        header->adjustSize();
        header->move(LeftMargin, y);
        header->show();
        y += header->height();

        const QString popUpKey = section.value(PopUpKeyPathKey).toString();
        const QVariantList titles = section.value(PopUpTitlesKey).toList();
        if (!popUpKey.isEmpty() && !titles.isEmpty()) {
            const QVariantList tags = section.value(PopUpTagsKey).toList();
            // Checked up front because tags are read by the index of the title.
            if (!tags.isEmpty() && tags.size() != titles.size())
                throw std::logic_error("tags count != titles count");
            auto *popUp = new QVZRRepresentedObjectPopUp(view);
            popUp->setObjectName(QStringLiteral("popUp:") + popUpKey);
            popUp->setFont(smallFont(false));
            popUp->setToolTip(section.value(PopUpToolTipKey).toString());
            // Without given tags the titles are numbered from 0, and an empty title, a separator,
            // takes -1 and uses up no number: "A", "", "B" get 0, -1, 1. Given tags are read by
            // position, separators included.
            qint64 nextTag = 0;
            for (qsizetype index = 0; index < titles.size(); ++index) {
                const QString title = titles.at(index).toString();
                const qint64 tag = !tags.isEmpty() ? tags.at(index).toLongLong() : title.isEmpty() ? -1 : nextTag++;
                if (title.isEmpty()) {
                    popUp->insertSeparator(popUp->count());
                    popUp->setItemData(popUp->count() - 1, tag, Qt::UserRole + 2);
                } else {
                    popUp->addObjectItem(title, tag);
                }
            }
            popUp->adjustSize();
            y += 7;
            popUp->move(LeftMargin, y);
            popUp->show();
            y += popUp->height();
            // A child of the pop-up, so it is deleted along with it.
            auto *value = new QVZRRuleKeyValue(properties(), popUpKey, popUp);
            QVBinding::bind(popUp, "selectedObject", value, "value");
        }

        const QString annotationKey = section.value(AnnotationKeyPathKey).toString();
        if (!annotationKey.isEmpty()) {
            auto *annotation = new QLabel(view);
            annotation->setObjectName(QStringLiteral("annotation"));
            annotation->setFont(smallFont(false));
            // In a view 300 wide the label gets 256, which leaves 20 free at the right as it
            // starts at 24. A view under 44 wide gives 0 and not a negative width.
            annotation->setFixedWidth(std::max(0, view->width() - AnnotationInset));
            annotation->setFixedHeight(annotation->fontMetrics().height());
            auto *value = new QVZRRuleKeyValue(properties(), annotationKey, annotation);
            QVBinding::bind(annotation, "text", value, "value");
            y += 8;
            annotation->move(24, y);
            annotation->show();
            y += annotation->height();
        }

        const QVariantList keyPaths = section.value(CheckboxKeyPathsKey).toList();
        if (!keyPaths.isEmpty()) {
            const QVariantList boxTitles = section.value(CheckboxTitlesKey).toList();
            if (boxTitles.size() != keyPaths.size())
                throw std::logic_error("titles count != keys count");
            const QVariantList toolTips = section.value(CheckboxToolTipsKey).toList();
            const QString toolTip = section.value(CheckboxToolTipKey).toString();
            const bool twoColumns = section.value(TwoColumnKey).toBool();
            // The first column fills before the second: 5 boxes in two columns make (5 + 1) / 2 =
            // 3 rows, with boxes 0 to 2 at the left and 3 and 4 at the right. In one column the
            // index never reaches the row count.
            const int rows = twoColumns ? int((keyPaths.size() + 1) / 2) : int(keyPaths.size());
            y += 5;
            int x = LeftMargin;
            int widest = 0;
            for (qsizetype index = 0; index < keyPaths.size(); ++index) {
                const int row = int(index % rows);
                if (index == rows) {
                    // With the widest first-column box 100 wide, the second column starts at 20 +
                    // 32 + 100 = 152.
                    x = LeftMargin + ColumnGap + widest;
                }
                auto *box = new QCheckBox(boxTitles.at(index).toString(), view);
                box->setObjectName(QStringLiteral("checkbox:") + keyPaths.at(index).toString());
                box->setFont(smallFont(false));
                // A box past the end of the tool tip list gets the section's common one.
                box->setToolTip(index < toolTips.size() ? toolTips.at(index).toString() : toolTip);
                box->adjustSize();
                if (index < rows)
                    widest = std::max(widest, box->width());
                box->move(x, y + CheckboxRowHeight * row);
                box->show();
                auto *value = new QVZRRuleKeyValue(properties(), keyPaths.at(index).toString(), box);
                QVBinding::bind(box, "checked", value, "value");
            }
            y += CheckboxRowHeight * rows;
        }
    }
    m_layoutBottom = y;
    view->setMinimumHeight(y + SectionSpacing);
}

bool QVZRGenericRuleInspector::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == view()) {
        // Repeats the width rule of rebuild(), which applies it only when the controls are made.
        const int width = std::max(0, view()->width() - AnnotationInset);
        for (QLabel *annotation :
             view()->findChildren<QLabel *>(QStringLiteral("annotation"), Qt::FindDirectChildrenOnly))
            annotation->setFixedWidth(width);
    }
    return QVZRIndexingRuleInspector::eventFilter(watched, event);
}

} // namespace zinnor

#include "moc_QVZRGenericRuleInspector.cpp"
