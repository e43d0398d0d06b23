// The editor window's filter control: the button over the sidebar, the
// popover of categories it opens, and the details shown beside the "My
// Actions" and "Recently Modified" choices while the pointer rests on them.
#include "QVZROrvelleFilter.h"

#include "QVUserDefaults.h"
#include "QVZREditableComponent.h"
#include "QVZROrvelleLocations.h"
#include "QVZROrvelleShorthands.h"
#include "QVZROrvelleWindowController.h"
#include "widgets/QVZRPopoverButton.h"
#include "widgets/QVZRPopoverMatrix.h"
#include "widgets/QVZRPopupPopover.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

namespace {

using QVZROrvelleShorthands::L;

// How long the pointer rests on a choice before its details show, and how
// long the details stay after it left.
constexpr int kShowDetailsDelay = 800;
constexpr int kHideDetailsDelay = 300;

bool hasDetails(int tag)
{
    return tag == QVZROrvelleWindowController::FilterMine || tag == QVZROrvelleWindowController::FilterRecentlyModified;
}

// The count pop-up of the recently-modified details: it tells when its menu
// closes, whether a count was chosen or not.
class QVZRCountMenu : public QComboBox
{
public:
    std::function<void()> menuDidClose;

    void hidePopup() override
    {
        // Also called when the pop-up itself is hidden with the popover.
        const bool wasOpen = view() && view()->isVisible();
        QComboBox::hidePopup();
        if (wasOpen && menuDidClose)
            menuDidClose();
    }
};

} // namespace

QVZROrvelleFilter::QVZROrvelleFilter(QVZROrvelleWindowController &controller)
    : m_controller(controller)
{
}

QWidget *QVZROrvelleFilter::buildFilterControl()
{
    m_filterButton = new QVZRPopoverButton;
    QVZRPopoverButtonCell *cell = m_filterButton->cell();
    cell->setTextToImageSpacing(8.0);
    cell->setHorizontalPadding(10.0);
    cell->setVerticalPadding(3.0);
    m_filterButton->setImage(QVZROrvelleImage(QStringLiteral("down-arrow")));

    m_filterPopover = new QVZRPopupPopover;
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_filterMatrix = new QVZRPopoverMatrix;
    const QList<std::pair<int, QString>> categories
        = {{QVZROrvelleWindowController::FilterAll, L("All Actions")},
           {QVZROrvelleWindowController::FilterNotBuiltIn, L("User Installed")},
           {QVZROrvelleWindowController::FilterMine, L("My Actions")},
           {QVZROrvelleWindowController::FilterRecentlyModified, L("Recently Modified")}};
    for (const auto &[tag, title] : categories) {
        QVZRMatrixButtonCell *choice = m_filterMatrix->addCell(title, tag);
        choice->setDelegate(this);
        if (tag == QVZROrvelleWindowController::FilterNotBuiltIn)
            choice->setToolTip(L("Show user installed actions (i.e. not bundled with Zinnor)"));
    }
    m_filterMatrix->selectCellWithTag(m_controller.filterCategory());
    connect(m_filterMatrix, &QVZRPopoverMatrix::action, this, &QVZROrvelleFilter::updateFilter);
    row->addWidget(m_filterMatrix, 0, Qt::AlignTop);

    // The details, beside the choice they belong to.
    m_filterDetails = new QWidget;
    auto *detailsLayout = new QVBoxLayout(m_filterDetails);
    detailsLayout->setContentsMargins(0, 0, 0, 0);
    m_myActionsDetails = new QWidget;
    {
        auto *layout = new QVBoxLayout(m_myActionsDetails);
        layout->setContentsMargins(8, 4, 8, 4);
        layout->addWidget(new QLabel(L("Your bundle identifier prefix")));
        m_filterPrefixField = new QLineEdit;
        m_filterPrefixField->setMinimumWidth(180);
        m_filterPrefixField->setPlaceholderText(QVZREditableComponent::defaultBundleIdentifierPrefix());
        m_filterPrefixField->setText(QVZROrvelleUserDefaults().stringForKey(QStringLiteral("myBundleIdentifier")));
        layout->addWidget(m_filterPrefixField);
        connect(m_filterPrefixField, &QLineEdit::textEdited, this, [this] {
            // Typing a prefix shows the actions it picks.
            if (m_controller.filterCategory() != QVZROrvelleWindowController::FilterMine)
                m_controller.setFilterCategory(QVZROrvelleWindowController::FilterMine);
        });
        connect(m_filterPrefixField, &QLineEdit::editingFinished, this, [this] { m_controller.commitFilterPrefix(); });
    }
    m_recentlyModifiedDetails = new QWidget;
    {
        auto *layout = new QVBoxLayout(m_recentlyModifiedDetails);
        layout->setContentsMargins(8, 4, 8, 4);
        layout->addWidget(new QLabel(L("Recently Modified Count")));
        auto *countMenu = new QVZRCountMenu;
        m_countMenu = countMenu;
        layout->addWidget(m_countMenu);
        // The category whose details were being edited stays chosen.
        const auto keepCategory = [this] {
            const int tag = shownFilterDetailsTag() == QVZROrvelleWindowController::FilterMine
                ? QVZROrvelleWindowController::FilterMine
                : QVZROrvelleWindowController::FilterRecentlyModified;
            if (m_controller.filterCategory() != tag)
                m_controller.setFilterCategory(tag);
        };
        countMenu->menuDidClose = keepCategory;
        connect(m_countMenu, &QComboBox::activated, this, [this, keepCategory](int index) {
            m_controller.setSelectedRecentlyModifiedCountValue(m_countMenu->itemText(index));
            keepCategory();
        });
    }
    detailsLayout->addWidget(m_myActionsDetails);
    detailsLayout->addWidget(m_recentlyModifiedDetails);
    m_myActionsDetails->hide();
    m_recentlyModifiedDetails->hide();
    m_filterDetails->hide();
    row->addWidget(m_filterDetails, 0, Qt::AlignTop);
    m_filterPopover->setContentView(content);
    m_filterButton->setPopover(m_filterPopover);

    m_showDetailsTimer = new QTimer(this);
    m_showDetailsTimer->setSingleShot(true);
    connect(m_showDetailsTimer, &QTimer::timeout, this, [this] { showDetailsForFilterTag(m_pendingDetailsTag); });
    m_hideDetailsTimer = new QTimer(this);
    m_hideDetailsTimer->setSingleShot(true);
    m_hideDetailsTimer->setInterval(kHideDetailsDelay);
    connect(m_hideDetailsTimer, &QTimer::timeout, this, &QVZROrvelleFilter::hideFilterDetailsPopover);
    connect(m_filterPopover, &QVZRPopupPopover::didClose, this, [this] {
        m_showDetailsTimer->stop();
        m_hideDetailsTimer->stop();
        m_pendingDetailsTag = 0;
        m_filterDetails->hide();
        for (QVZRMatrixButtonCell *choice : m_filterMatrix->cells()) {
            choice->setBackgroundColor(QColor());
            choice->setShowsRightArrowImage(false);
        }
    });
    return m_filterButton;
}

void QVZROrvelleFilter::updateFilter(int tag)
{
    m_controller.setFilterCategory(tag);
    closeFilterPopover();
}

void QVZROrvelleFilter::closeFilterPopover()
{
    if (m_filterPopover && m_filterPopover->isShown())
        m_filterPopover->close();
}

bool QVZROrvelleFilter::isFilterDetailsShown() const
{
    return m_filterDetails && m_filterPopover->isShown() && !m_filterDetails->isHidden();
}

int QVZROrvelleFilter::shownFilterDetailsTag() const
{
    if (!isFilterDetailsShown())
        return 0;
    return m_myActionsDetails->isHidden() ? QVZROrvelleWindowController::FilterRecentlyModified
                                          : QVZROrvelleWindowController::FilterMine;
}

void QVZROrvelleFilter::showDetailsForFilterTag(int tag)
{
    QVZRMatrixButtonCell *choice = m_filterMatrix->cellWithTag(tag);
    if (!hasDetails(tag) || !choice || !m_filterPopover->isShown()) {
        m_filterDetails->hide();
        return;
    }
    if (tag == QVZROrvelleWindowController::FilterRecentlyModified) {
        const QSignalBlocker blocker(m_countMenu);
        m_countMenu->clear();
        m_countMenu->addItems(m_controller.recentlyModifiedCountValues());
        m_countMenu->setCurrentText(m_controller.selectedRecentlyModifiedCountValue());
    }
    m_myActionsDetails->setVisible(tag == QVZROrvelleWindowController::FilterMine);
    m_recentlyModifiedDetails->setVisible(tag == QVZROrvelleWindowController::FilterRecentlyModified);
    // Level with the choice it belongs to.
    m_filterDetails->setContentsMargins(0, choice->y(), 0, 0);
    m_filterDetails->show();
}

void QVZROrvelleFilter::hideFilterDetailsPopover()
{
    if (!m_filterDetails->isVisible())
        return;
    // The pointer on the details keeps them (the user is about to use them).
    const QRect area(m_filterDetails->mapToGlobal(QPoint(0, 0)), m_filterDetails->size());
    if (area.contains(QCursor::pos()))
        return;
    m_filterDetails->hide();
}

void QVZROrvelleFilter::matrixButtonCellDidMouseEnter(QVZRMatrixButtonCell *cell, QEvent *)
{
    if (m_pendingDetailsTag) {
        m_showDetailsTimer->stop();
        m_pendingDetailsTag = 0;
    }
    if (hasDetails(cell->tag())) {
        cell->setShowsRightArrowImage(true);
        m_hideDetailsTimer->stop();
        m_pendingDetailsTag = cell->tag();
        m_showDetailsTimer->start(isFilterDetailsShown() ? 0 : kShowDetailsDelay);
    } else if (isFilterDetailsShown()) {
        hideFilterDetailsPopover();
    }
}

void QVZROrvelleFilter::matrixButtonCellDidMouseExit(QVZRMatrixButtonCell *cell, QEvent *)
{
    cell->setShowsRightArrowImage(false);
    if (m_pendingDetailsTag && hasDetails(cell->tag())) {
        m_hideDetailsTimer->stop();
        m_showDetailsTimer->stop();
        m_pendingDetailsTag = 0;
        m_hideDetailsTimer->start();
    }
}
