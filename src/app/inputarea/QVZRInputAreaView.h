// The upper strip of the main window: the icon of the focused item, its
// title line, and at the right end the typed abbreviation with its search
// progress bar or one indicator (the staged-items badge, the autohide-off
// image, the item's tag colours, a key-cap image); while a text input handler
// is attached, a text field takes the title's place. QVZRWindow owns it and
// forwards every change of what is shown; the window's controller decides
// what that is.
//
// The title line is laid out into up to six title components (the title,
// separator and subtitle or send-to target; and the line shown while the
// action-menu area is visible: the title and the item's open action). They
// are a cache: text is measured and truncated only when the line is laid
// out, so redraws for hover highlights, key changes and search progress
// reuse them; only a change of what is shown, a resize, a theme change, a
// modifier change or a "ShowTags" change lays out again.
//
// Coordinates are the view's own (y downward). Theme values come from the
// theme the window gives it (setTheme()). Main thread only.
#pragma once

#include "QVImage.h"
#include "QVZRTextInputTextField.h"
#include "QVZRTitleComponent.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QMimeData;
class QPixmap;
class QToolButton;

namespace zinnor {

class QVZRWindowDelegate;
class QVSingleLineTextField;
class QVZRDisplayContext;
class QVZRItem;
class QVZRMultipleSelectionItem;
class QVZRTextInputHandler;
class QVZRTheme;

class QVZRInputAreaView : public QWidget
{
    Q_OBJECT
public:
    // Bits of the abbreviation search state.
    enum : quint64 { SearchPending = 1, SubsearchShown = 2 };

    explicit QVZRInputAreaView(QWidget *parent = nullptr);
    ~QVZRInputAreaView() override;

    // Strings of the input area's table.
    static QString localizationTable() { return QStringLiteral("InputArea"); }

    const std::shared_ptr<QVZRTheme> &theme() const { return m_theme; }
    void setTheme(std::shared_ptr<QVZRTheme> theme) { m_theme = std::move(theme); }

    // ------------------------------------------------------------------
    // What is shown.

    void setItem(std::shared_ptr<QVZRItem> item, std::shared_ptr<QVZRDisplayContext> context,
                 const QString &abbreviation, const QString &accessibilitySupplement);
    void setSendToTargetItem(std::shared_ptr<QVZRItem> target, std::shared_ptr<QVZRItem> transientSource);
    void setMultipleSelectionItem(std::shared_ptr<QVZRMultipleSelectionItem> item);
    const std::shared_ptr<QVZRMultipleSelectionItem> &multipleSelectionItem() const { return m_multipleSelectionItem; }
    void setDraggingTitle(const QString &title, const QVImage &icon);
    QString draggingTitle() const { return m_draggingTitle; }
    // A text shown in the title's place while no item is (the index is
    // still being read); empty: none.
    void setPlaceholderTitle(const QString &title);
    const QString &placeholderTitle() const { return m_placeholderTitle; }
    const QVImage &draggingIcon() const { return m_draggingIcon; }
    quint64 abbreviationSearchState() const { return m_abbreviationSearchState; }
    void setAbbreviationSearchState(quint64 state);
    void setShowsInstantSendIndication(bool shows);
    void setShowsAutohideOffIndication(bool shows);
    void setShowsAutoActivationIndication(bool shows);
    bool showsInstantSendIndication() const { return m_showsInstantSendIndication; }
    bool showsAutoActivationIndication() const { return m_showsAutoActivationIndication; }
    bool showsAutohideOffIndication() const { return m_showsAutohideOffIndication; }
    bool isItemListOpen() const { return m_isItemListOpen; }
    void setIsItemListOpen(bool open);
    // The modifier keys changed: the send-to action's name may follow them.
    void flagsChanged();

    const QString &abbreviation() const { return m_abbreviation; }
    QString accessibilitySupplement() const { return m_accessibilitySupplement; }
    const std::shared_ptr<QVZRItem> &sourceItem() const { return m_sourceItem; }
    const std::shared_ptr<QVZRItem> &targetItem() const { return m_targetItem; }
    bool isSendToInProgress() const { return bool(m_targetItem); }
    std::shared_ptr<QVZRItem> sendToSourceItem() const;
    std::shared_ptr<QVZRItem> focusedItem() const;

    // ------------------------------------------------------------------
    // Geometry and layout.

    QRectF iconFrame() const;
    QRectF titleFrame() const;
    QRectF iconAndPrefixFrame() const;
    QRectF actionMenuButtonFrame() const { return m_actionMenuButtonFrame; }
    QSizeF abbreviationSize() const { return m_abbreviationSize; }
    // The x at which the title line starts in the theme.
    static double titleOriginX(QVZRTheme &theme);

    void invalidateLayoutOfTitleComponents();
    void updateLayoutOfTitleComponents();
    // How often the title line was laid out.
    quint64 layoutCount() const { return m_layoutCount; }
    const QVZRTitleComponent *titlePrefixComponent() const { return m_titlePrefix ? &*m_titlePrefix : nullptr; }
    const QVZRTitleComponent *titleSeparatorComponent() const
    {
        return m_titleSeparator ? &*m_titleSeparator : nullptr;
    }
    const QVZRTitleComponent *titleSuffixComponent() const { return m_titleSuffix ? &*m_titleSuffix : nullptr; }
    const QVZRTitleComponent *titleActionPrefixComponent() const
    {
        return m_titleActionPrefix ? &*m_titleActionPrefix : nullptr;
    }
    const QVZRTitleComponent *titleActionSeparatorComponent() const
    {
        return m_titleActionSeparator ? &*m_titleActionSeparator : nullptr;
    }
    const QVZRTitleComponent *titleActionSuffixComponent() const
    {
        return m_titleActionSuffix ? &*m_titleActionSuffix : nullptr;
    }

    // The two-part layout of a line in the width: the focused part truncated
    // in its middle, the other at its tail to at most a quarter of the width
    // while the focused part needs room. Answers (focused text, other text).
    static std::pair<QString, QString> twoPartTruncation(double width, double separatorWidth, const QString &focused,
                                                         const QString &other, const QFont &focusedFont,
                                                         const QFont &defocusedFont);

    // ------------------------------------------------------------------
    // Drawing.

    // YES when "Autohide" is off and nothing is dragged over the window.
    bool dimmedInactiveWindowIndication() const;
    QVImage iconForTheme(QVZRTheme &theme) const;
    // The staged count as the badge shows it: 999, 1k, 1k9, 9k9, ∞.
    static QString stagedItemsCountText(quint64 count);
    QVImage stagedItemsIconWithSize(const QSizeF &size, const std::shared_ptr<QVZRTheme> &theme) const;
    // Draws the whole view into the painter.
    void drawRect(QPainter &painter, const QRectF &rect);

    // ------------------------------------------------------------------
    // The action-menu area and the menu button.

    bool allowsShowingActionMenuButton() const;
    bool isActionMenuButtonVisible();
    void setActionMenuButtonVisible(bool visible);
    void updateZinnorMenuButtonVisibility();
    bool isZinnorMenuButtonHidden() const { return m_zinnorMenuButtonAlpha == 0; }
    QToolButton *zinnorMenuButton() const { return m_zinnorMenuButton; }
    QMenu *zinnorMenu() const { return m_zinnorMenu; }
    QRectF zinnorMenuButtonFrame() const;
    void themeDidChange();

    // The hover handling (the seams of the mouse handling): hover
    // rectangles, whether the mouse is over the menu button, and switching
    // the action-menu area off while the window slides.
    void initMouseEvents();
    bool mouseIsInsideZinnorMenuButton() const;
    void updateTrackingAreas();
    void updateTrackingRects();
    void disableActionMenuTrackingArea(bool disable) { m_disableActionMenuTrackingArea = disable; }
    bool isActionMenuTrackingAreaDisabled() const { return m_disableActionMenuTrackingArea; }
    QRectF actionMenuButtonTrackingRect() const { return m_actionMenuButtonTrackingRect; }
    QRectF zinnorMenuButtonTrackingRect() const { return m_zinnorMenuButtonTrackingRect; }

    // ------------------------------------------------------------------
    // Text input.

    void setTextInputHandler(std::shared_ptr<QVZRTextInputHandler> handler);
    void invalidateTextInputHandler();
    QVZRTextInputHandler *textInputHandler() const { return m_textInputHandler.get(); }
    std::shared_ptr<QVZRTextInputHandler> sharedTextInputHandler() const { return m_textInputHandler; }
    QVZRTextInputTextField *textInputTextField() const { return m_textInputTextField; }
    bool isTextInputInProgress() const { return bool(m_textInputHandler); }
    QRectF textInputTextFieldFrame() const;
    void updateTextInputField();

    // Accessibility.
    QString accessibilityTitle() const;

    // The menus: the application menu drops from its button; the action
    // menu, which the window's controller fills, pops up under the title.
    void popUpZinnorMenu();
    void popUpActionMenu();
    Q_SIGNAL void actionMenuRequested(const QPoint &globalPosition);

    // ------------------------------------------------------------------
    // Mouse handling: the two hover areas, a click or press-and-hold on the
    // item or the action-menu area opening the action menu, and dragging the
    // selected items out of the window.

    // Shows a pop-up menu at a global position; tests replace it (null: the
    // menu's own popup). The menu deletes itself when it closes.
    using MenuPresenter = std::function<void(QMenu *menu, const QPoint &globalPosition)>;
    static void setMenuPresenter(MenuPresenter presenter);
    // Runs a drag of the data with the image and its hot spot; answers the
    // drop action it ended with. Tests replace it (null: a QDrag).
    using DragStarter = std::function<Qt::DropAction(QVZRInputAreaView &view, QMimeData *data, const QPixmap &image,
                                                     const QPoint &hotSpot)>;
    static void setDragStarter(DragStarter starter);
    // The hover area holding the pointer: 0 none, 1 the action-menu area, 2
    // the application-menu area.
    quint64 activeTrackingRectID() const { return m_activeTrackingRectID; }
    void updateActiveTrackingRectIDBecauseMouseMoved(bool moved);
    bool didClickOnItem(const QPointF &position) const;
    bool didClickOnActionMenuButton(const QPointF &position) const;
    // Whether a press is being followed (hold, release or drag pending).
    bool isTrackingMouseDown() const { return m_mouseDown.has_value(); }
    // The pressing of a mouse button anywhere, as the tracking sees it.
    static void setPressedMouseButtonsFunction(std::function<Qt::MouseButtons()> function);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    // A left press being followed: where (global), with which modifiers,
    // whether the window was key, whether Shift was held, and whether it is
    // on the item (or Shift-pressed) so that it may drag.
    struct MouseDown
    {
        QPointF screenLocation;
        Qt::KeyboardModifiers modifiers;
        bool windowWasKey = false;
        bool shift = false;
        bool draggable = false;
    };
    void mouseEnteredTrackingRect(quint64 id);
    void mouseExitedTrackingRect(quint64 id);
    void endMouseDown();
    void performDragging();
    QVZRWindowDelegate *zinnorWindowDelegate() const;

    void setFocusedItem(std::shared_ptr<QVZRItem> item);
    void layoutTitleComponentsForWidth(double width);
    void layoutComponentsWithAction(bool action, double width, const QString &prefix, const QString &suffix,
                                    bool focusOnPrefix);
    void layoutSubtitle(QVZRTheme &theme, double width, const QString &title, const QString &subtitle,
                        const QVZRItem &source);
    void drawTitleInActiveWindow(QPainter &painter, bool key);
    void updateZinnorMenuButtonFrame();
    void postAccessibilityTitleChanged();
    double alignToPixels(double value) const;
    QRectF alignedRect(const QRectF &rect) const;

    std::shared_ptr<QVZRTheme> m_theme;
    QRectF m_zinnorMenuButtonTrackingRect;
    QRectF m_actionMenuButtonTrackingRect;
    quint64 m_activeTrackingRectID = 0;
    std::shared_ptr<QVZRItem> m_sourceItem;
    std::shared_ptr<QVZRItem> m_targetItem;
    std::shared_ptr<QVZRItem> m_transientSendToSourceItem;
    std::shared_ptr<QVZRMultipleSelectionItem> m_multipleSelectionItem;
    std::shared_ptr<QVZRDisplayContext> m_displayContext;
    QString m_abbreviation;
    QString m_placeholderTitle;
    QString m_accessibilitySupplement;
    QString m_draggingTitle;
    QVImage m_draggingIcon;
    quint64 m_abbreviationSearchState = 0;
    std::shared_ptr<QVZRTextInputHandler> m_textInputHandler;
    QPointer<QVZRTextInputTextField> m_textInputTextField;
    std::optional<QVZRTitleComponent> m_titlePrefix, m_titleSeparator, m_titleSuffix;
    std::optional<QVZRTitleComponent> m_titleActionPrefix, m_titleActionSeparator, m_titleActionSuffix;
    QSizeF m_abbreviationSize;
    bool m_showsInstantSendIndication = false;
    bool m_showsAutoActivationIndication = false;
    bool m_showsAutohideOffIndication = false;
    bool m_isItemListOpen = false;
    bool m_isActionMenuButtonVisible = false;
    bool m_didInvalidateTextInputHandler = false;
    bool m_disableActionMenuTrackingArea = false;
    QRectF m_actionMenuButtonFrame;
    QToolButton *m_zinnorMenuButton = nullptr;
    QMenu *m_zinnorMenu = nullptr;
    int m_zinnorMenuButtonAlpha = 0;
    quint64 m_layoutCount = 0;
    QTimer m_flagsChangedLayout;
    QTimer m_accessibilityAnnouncement;
    std::vector<QMetaObject::Connection> m_connections;
    std::optional<MouseDown> m_mouseDown;
    QTimer m_mouseHoldTimer;
    QTimer m_clickMenuTimer;
};

} // namespace zinnor
