// The main input window: a frameless tool window that stays on top, with the
// background view (QVZRBackgroundView) filling it, the input area
// (QVZRInputAreaView) across its top and, while open, the result list below
// it; the window grows downward to hold the list. The window manager makes
// one at start-up; it makes its controller (QVZRWindowDelegate) and the
// result list's view controller, holds the current theme and applies it.
//
// Placement: the input area goes on the preferred screen (the screen under
// the pointer) at the stored width and relative position, or the theme's
// defaults. One width and one relative position serve every screen; moving
// and resizing store them again. Showing and hiding fade or slide as
// "_AutohideAnimation" says (QVZRWindowAnimation); with "Autohide" on the
// window goes when it loses the focus, when the user clicks into another
// application, and after an item was opened. While hidden the window is
// unmapped, so it comes up on the current workspace.
//
// The window sees every key of its widgets before they do: shortcuts and
// keys go to the controller first. What the desktop answers (the pointer's
// buttons, the front application, compositing, full-screen windows, the
// valid frames of screens) comes through Environment, which tests replace.
// Main thread only.
#pragma once

#include "QVImage.h"
#include "QVZRWindowAnimation.h"
#include "QVZRWindowGeometry.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QScreen;

namespace zinnor {

class QVKeyboardInputSource;
class QVZRBackgroundView;
class QVZRIndexingRule;
class QVZRInputAreaView;
class QVZRItem;
class QVZRItemListViewController;
class QVZRItemListViewControllerDelegate;
class QVZRMultipleSelectionItem;
class QVZRDisplayContext;
class QVZRTextInputHandler;
class QVZRTheme;
class QVZRWindowDelegate;
class QVZRWindowResizeHandle;
class QVSingleLineTextField;

class QVZRWindow : public QWidget, private QVZRWindowAnimation::Host
{
    Q_OBJECT
public:
    // What the window asks of the desktop. Each has a default for this system.
    struct Environment
    {
        // The valid frame of a screen (its geometry with the top cut at the
        // available area's top).
        std::function<QRectF(const QScreen *)> validFrame;
        // The visible frame (available geometry) of a screen.
        std::function<QRectF(const QScreen *)> visibleFrame;
        // The main screen: the screen under the pointer.
        std::function<QScreen *()> mainScreen;
        // Whether the left mouse button is held (the X server's pointer state).
        std::function<bool()> mouseButtonDown;
        // Whether this application is the front application: on X11 its own
        // window has the keyboard focus or it holds the pointer grab.
        std::function<bool()> isFrontApplication;
        // Whether the screen shows a full-screen window of another program.
        std::function<bool(const QScreen *)> screenShowsFullscreenWindow;
        // Whether a compositing manager draws translucent windows.
        std::function<bool()> isCompositing;
    };
    static Environment defaultEnvironment();
    // Replaces the environment of windows (tests); fields left empty keep
    // their defaults.
    static void setEnvironment(const Environment &environment);
    static const Environment &environment();

    // User defaults of the window.
    static void registerDefaults();
    static bool isNonactivatingPanel();

    explicit QVZRWindow(QWidget *parent = nullptr);
    ~QVZRWindow() override;

    QVZRWindowDelegate *delegate() const { return m_delegate.get(); }
    QVZRBackgroundView *backgroundView() const { return m_backgroundView; }
    QVZRInputAreaView *inputAreaView() const { return m_inputAreaView; }
    QVZRItemListViewController *itemListViewController() const { return m_itemListViewController.get(); }

    // ------------------------------------------------------------------
    // Placement (frames in global coordinates).

    QRectF validFrameForScreen(const QScreen *screen) const; // null: the preferred screen
    QRectF validScreenFrameAtPoint(const QPointF &point) const;
    QScreen *preferredScreen() const;
    QScreen *lastScreen() const;
    QScreen *currentScreen() const;
    double zinnorWidthForScreenFrame(const QRectF &validFrame) const;
    QPointF relativeZinnorPosition() const;
    QRectF proposedInputAreaFrameOnScreen() const;
    // The input area's frame in global coordinates.
    QRectF inputAreaScreenFrame() const;
    void updateLocationOnScreen();
    void restoreWindowFrameFromUserDefaults();
    void saveWindowFrameToUserDefaults();
    // The window's frame (global, without decorations: there are none).
    QRectF frameRect() const { return QRectF(geometry()); }
    void setFrame(const QRectF &frame);
    void setFrameOrigin(const QPointF &origin);
    void updateRoundedCorners();

    // ------------------------------------------------------------------
    // Height and result list.

    double inputAreaHeight() const;
    void updateInputAreaViewHeight();
    void updateWindowHeightAndDisplay(bool display);
    // 0 opens now, a positive delay after that many seconds, a negative one
    // at the next key-up of the application.
    void openItemListAfterDelay(double delay);
    void openItemList();
    void closeItemList();
    bool isItemListOpen() const;

    // ------------------------------------------------------------------
    // Theme.

    const std::shared_ptr<QVZRTheme> &theme() const { return m_theme; }
    std::shared_ptr<QVZRTheme> preferredTheme() const;
    void setTheme(std::shared_ptr<QVZRTheme> theme);
    void setThemeWithOptions(std::shared_ptr<QVZRTheme> theme, bool display, bool setDefaultWidth,
                             bool setDefaultPosition);
    void themeDidChange(bool display, bool setDefaultWidth, bool setDefaultPosition);

    // ------------------------------------------------------------------
    // What the input area shows (passed on).

    QRectF iconFrame() const; // in window coordinates
    void popUpActionMenu();
    void popUpZinnorMenu();
    bool isTextInputInProgress() const;
    QVZRTextInputHandler *textInputHandler() const;
    std::shared_ptr<QVZRTextInputHandler> sharedTextInputHandler() const;
    QVSingleLineTextField *textInputTextField() const;
    void invalidateTextInputHandler();
    bool attachTextInputHandler(std::shared_ptr<QVZRTextInputHandler> handler);
    bool detachTextInputHandler();
    void setShowsAutoActivationIndication(bool shows);
    void setShowsInstantSendIndication(bool shows);
    void setMultipleSelectionItem(std::shared_ptr<QVZRMultipleSelectionItem> item);
    void setSendToTargetItem(std::shared_ptr<QVZRItem> target, std::shared_ptr<QVZRItem> transientSource);
    void setItem(std::shared_ptr<QVZRItem> item, std::shared_ptr<QVZRDisplayContext> context,
                 const QString &abbreviation, const QString &accessibilitySupplement);
    void setDraggingTitle(const QString &title, const QVImage &icon);
    // The input area's text in the title's place while no item is shown.
    void setPlaceholderTitle(const QString &title);
    QString placeholderTitle() const;
    void becomeDraggingDestination();
    void resignDraggingDestination();
    // Accepts drags carrying any of the pasteboard types (empty: none); the
    // controller answers them.
    void registerForDraggedTypes(const QStringList &pasteboardTypes);
    QStringList registeredDraggedTypes() const { return m_draggedTypes; }
    bool showsSubsearchIndication() const { return m_showsSubsearchIndication; }
    void setShowsSubsearchIndication(bool shows);
    void updateAbbreviationSearchState();
    void setShowingIndeterminateProgress(bool showing) { Q_UNUSED(showing) }
    bool isShowingIndeterminateProgress() const { return false; }

    // ------------------------------------------------------------------
    // Showing, hiding and focus.

    // Places the window, shows it and gives it the keyboard focus.
    void showAndActivate();
    // Draws what the hidden window's first show draws (the background's
    // image kept, the input area into a pixmap thrown away), so that the
    // show finds its fonts, icons and blurred shadow ready.
    void prepareFirstShow();
    // Shows it without the focus.
    void showWithoutActivating();
    // Hides it, now or after the pending delay.
    void hideWindow();
    void applyHideDelay();
    void hideWithAnimation(qint64 animation);
    void preventHideAfterMouseButtonReleased();
    // Hides the whole application (the Close command).
    void performClose();
    bool hasWindowFocus() const;
    // Shown and the key window, and neither hiding (after a delay or by its
    // animation) nor still being shown by it: showing it again would change
    // nothing, and costs several round trips to the display server.
    bool isShownSteadily() const
    {
        return m_visible && hasWindowFocus() && !m_hideTimer.isActive() && !m_animation.isRunning()
            && m_animation.opacity() == 1.0;
    }
    bool isVisibleWindow() const { return m_visible; }
    double alphaValue() const { return m_animation.opacity(); }
    void setAlphaValue(double alpha) { m_animation.setOpacity(alpha); }
    void setAlphaValue(double alpha, bool animate) { m_animation.setOpacity(alpha, animate); }
    QVZRWindowAnimation &animation() { return m_animation; }
    // Called when the window stopped being the key window (also by tests,
    // with the window that became key, null for another application's).
    void resignActiveWindow(QWidget *newActiveWindow);
    void becomeActiveWindow();
    // A mouse button was released anywhere: unless this application is the
    // front one, the window goes a tenth of a second later.
    void mouseButtonReleased();
    // Whether that hide is still to come.
    bool isHideAfterMouseButtonReleasedPending() const { return m_hideAfterMouseUpTimer.isActive(); }

    // ------------------------------------------------------------------
    // Moving and resizing.

    void resizeTo(double width);
    void resizeBy(double amount);
    QVZRWindowGeometry::Edge resizeEdgeForLocationInWindow(const QPointF &location) const;
    bool isBeingMoved() const { return m_beingMoved; }
    bool isBeingResized() const { return m_beingResized; }
    void setBeingMoved(bool moved);
    void setBeingResized(bool resized);
    // The mouse handling of a move or resize (press, drags, release), in
    // global coordinates; the window's own mouse events call them.
    void trackingMouseDown(const QPointF &globalPosition, QVZRWindowGeometry::Edge edge);
    void trackingMouseDragged(const QPointF &globalPosition, Qt::KeyboardModifiers modifiers);
    void trackingMouseUp();
    bool isTracking() const { return m_tracking.active; }

signals:
    // The list is asked to open (now, after a delay or at the next key up).
    void itemListWillOpen();
    void itemListDidOpen();
    void itemListDidClose();
    // Hiding begins (with autohide off the window then stays), and the window
    // was hidden.
    void willHide();
    void didHide();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // QVZRWindowAnimation::Host
    void applyAnimationOpacity(double opacity) override;
    double animationY() const override;
    double setAnimationY(double y) override;
    double visibleFractionOfWindow() const override;
    void fadeDidReachZero() override;

    void placeForShowing();
    void beginHiding();
    void hideAndReset();
    void cancelDelayedHide();
    void slideToY(double y, double increment, std::function<void()> completion);
    void resizeWithWidth(double width, double amount);
    void layoutChildren();
    void updateWindowMask();
    void windowDidChangeScreen();
    void selectPreferredKeyboardInputSource();
    void pollSelectedKeyboardInputSource();
    void restorePreviousKeyboardInputSource();
    void autohideDidChange();
    void nonactivatingModeDidChange();
    void ruleItemsDidChange(QVZRIndexingRule *rule);
    void singleClick();
    bool handleKeyEvent(QKeyEvent *event);
    bool ownsWidget(const QObject *object) const;
    bool isAlertWindow(const QWidget *window) const;

    std::unique_ptr<QVZRWindowDelegate> m_delegate;
    std::unique_ptr<QVZRItemListViewControllerDelegate> m_defaultItemListDelegate;
    std::unique_ptr<QVZRItemListViewController> m_itemListViewController;
    QVZRBackgroundView *m_backgroundView = nullptr;
    QVZRInputAreaView *m_inputAreaView = nullptr;
    QVZRWindowResizeHandle *m_leftHandle = nullptr;
    QVZRWindowResizeHandle *m_rightHandle = nullptr;
    std::shared_ptr<QVZRTheme> m_theme;
    QVZRWindowAnimation m_animation;

    double m_hideDelay = 0;
    QTimer m_hideTimer;
    QTimer m_hideAfterMouseUpTimer;
    QTimer m_delayedItemListOpening;
    QTimer m_keyboardInputSourceCheckTimer;
    QTimer m_endBeingMovedTimer;
    QTimer m_endBeingResizedTimer;
    std::shared_ptr<QVKeyboardInputSource> m_previousKeyboardInputSource;
    std::shared_ptr<QVKeyboardInputSource> m_preferredKeyboardInputSource;
    bool m_showsSubsearchIndication = false;
    bool m_beingMoved = false;
    bool m_beingResized = false;
    bool m_visible = false;
    bool m_wasActive = false;
    QPointer<QScreen> m_lastReportedScreen;

    // A mouse press being tracked for a move or resize.
    struct Tracking
    {
        bool active = false;
        QRectF startFrame;
        QPointF grabOffset; // from the input area's top left
        QPointF startPosition; // global
        QVZRWindowGeometry::Edge edge = QVZRWindowGeometry::Edge::None;
        bool dragged = false;
        double previousValidWidth = 0;
    } m_tracking;
    std::vector<QMetaObject::Connection> m_connections;
    // The MIME types of the registered dragged types.
    QStringList m_draggedTypes;
};

} // namespace zinnor
