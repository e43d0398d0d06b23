// The editor window's filter control over the sidebar: the button, the
// popover of categories it opens, and the details shown beside the "My
// Actions" and "Recently Modified" choices while the pointer rests on them.
// The categories themselves and the list they filter are the controller's.
// Owned by the editor window controller; main thread only.
#pragma once

#include "widgets/QVZRPopoverMatrix.h"

#include <QObject>

class QComboBox;
class QLineEdit;
class QTimer;
class QVZROrvelleWindowController;
class QVZRPopoverButton;
class QVZRPopupPopover;

class QVZROrvelleFilter : public QObject, public QVZRMatrixButtonCellDelegate
{
    Q_OBJECT
public:
    explicit QVZROrvelleFilter(QVZROrvelleWindowController &controller);

    // Builds the control; returns its button (the sidebar lays it out).
    QWidget *buildFilterControl();
    // A choice was clicked: the category changes and the popover closes.
    void updateFilter(int tag);
    void closeFilterPopover();

    // The button, the popover it opens, the choices in it, and the details
    // shown beside a choice (the tag shown or requested, 0 for none).
    QVZRPopoverButton *filterButton() const { return m_filterButton; }
    QVZRPopupPopover *filterPopover() const { return m_filterPopover; }
    QVZRPopoverMatrix *filterMatrix() const { return m_filterMatrix; }
    QComboBox *recentlyModifiedCountMenu() const { return m_countMenu; }
    bool isFilterDetailsShown() const;
    int shownFilterDetailsTag() const;
    int pendingFilterDetailsTag() const { return m_pendingDetailsTag; }
    // The identifier prefix in the "My Actions" details.
    QLineEdit *filterPrefixField() const { return m_filterPrefixField; }

    // QVZRMatrixButtonCellDelegate: hovering the choices.
    void matrixButtonCellDidMouseEnter(QVZRMatrixButtonCell *cell, QEvent *event) override;
    void matrixButtonCellDidMouseExit(QVZRMatrixButtonCell *cell, QEvent *event) override;

private:
    void showDetailsForFilterTag(int tag);
    void hideFilterDetailsPopover();

    QVZROrvelleWindowController &m_controller;
    QVZRPopoverButton *m_filterButton = nullptr;
    QVZRPopupPopover *m_filterPopover = nullptr;
    QVZRPopoverMatrix *m_filterMatrix = nullptr;
    QWidget *m_filterDetails = nullptr;
    QWidget *m_myActionsDetails = nullptr;
    QWidget *m_recentlyModifiedDetails = nullptr;
    QComboBox *m_countMenu = nullptr;
    QTimer *m_showDetailsTimer = nullptr;
    QTimer *m_hideDetailsTimer = nullptr;
    int m_pendingDetailsTag = 0;
    QLineEdit *m_filterPrefixField = nullptr;
};
